/*
 * Replaces the program's plain and array operator new with one function that consults a per-thread
 * countdown before calling malloc; the deletes return that memory with free.
 */
#include "support/allocations/FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace zuva::test {

thread_local long allocationsBeforeFailure = -1;
thread_local bool allocationFailedOnRequest = false;

}  // namespace zuva::test

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
bool zuva::test::allocationsFailOnRequest() {
    return true;
}

namespace {
void* allocated(std::size_t size) {
    using namespace zuva::test;
    // The count stays at 0 after a failure, so the thread's later allocations throw as well until
    // it is set again: from 2, two allocations pass and the third throws.
    if (allocationsBeforeFailure == 0) {
        allocationFailedOnRequest = true;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    // malloc(0) may return null, while operator new must return a non-null pointer even for zero
    // bytes.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return allocated(size);
}
void* operator new[](std::size_t size) {
    return allocated(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
#else
// A sanitizer's allocator stays in place.
bool zuva::test::allocationsFailOnRequest() {
    return false;
}
#endif
