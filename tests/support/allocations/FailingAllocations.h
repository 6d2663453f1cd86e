#pragma once
// The test program's allocations on the calling thread fail on request (work that runs out of memory half way).
// Linked only into the programs that ask for it (`zuva_test(LIBS zuva_test_failing_allocations)`): it replaces the
// program's operator new. A sanitizer's allocator is left in place, and nothing fails there.
namespace zuva::test {

// Whether allocations fail on request in this build.
bool allocationsFailOnRequest();

// While at n >= 0, each allocation of the thread counts it down, and the one that finds it at 0 throws
// std::bad_alloc; -1 (the start) lets every one through.
extern thread_local long allocationsBeforeFailure;
// Set once an allocation of the thread has failed on request.
extern thread_local bool allocationFailedOnRequest;

}  // namespace zuva::test
