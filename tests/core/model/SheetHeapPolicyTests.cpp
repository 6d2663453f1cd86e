#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/model/SheetHeapPolicy.h"
#include "support/ResidentMemory.h"

namespace zuva {
namespace {

long residentMB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// Runs `measure` in a process of its own, since the policy holds for a whole process: its result (0 to 255), or
// -1 when the process did not end normally.
int inOwnProcess(int (*measure)()) {
    const pid_t child = ::fork();
    if (child == 0) _exit(std::clamp(measure(), 0, 255));
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Workers allocate side by side, as a parallel pivot does, after a large block came and went (which raises
// glibc's trim threshold, as a session does); once all of it is freed, a trim gives it back. Without the policy
// 98 of the 96 + 2 MB stay resident.
int residentGrowthAfterWorkersFreed() {
    SheetHeapPolicy::apply();
    std::free(std::memset(std::malloc(std::size_t{16} << 20), 1, std::size_t{16} << 20));
    const long before = residentMB();
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([] {
            std::vector<std::unique_ptr<char[]>> blocks;
            for (int i = 0; i < 24 * 1024; ++i) {
                blocks.emplace_back(new char[1024]);
                std::memset(blocks.back().get(), 1, 1024);
            }
        });
    for (auto& worker : workers) worker.join();
    SheetHeapPolicy::giveBackFreedMemory();
    return static_cast<int>(residentMB() - before);
}

TEST(SheetHeapPolicyTests, WhatWorkersFreedGoesBackAtTheNextTrim) {
    if (!SheetHeapPolicy::active) GTEST_SKIP() << "the policy tunes glibc's allocator, which is not in use";
    const int growth = inOwnProcess(residentGrowthAfterWorkersFreed);
    ASSERT_GE(growth, 0);
    // 96 MB were allocated; a few MB of it may stay.
    EXPECT_LE(growth, 8);
}

// Runs `work` on a thread that then lives on, as a pool's threads do, until `measure` has run on this one.
void whileAWorkerLivesOn(const std::function<void()>& work, const std::function<void()>& measure) {
    std::mutex mutex;
    std::condition_variable changed;
    bool worked = false, measured = false;
    std::thread worker([&] {
        work();
        std::unique_lock lock(mutex);
        worked = true;
        changed.notify_all();
        changed.wait(lock, [&] { return measured; });
    });
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return worked; });
    measure();
    measured = true;
    changed.notify_all();
    lock.unlock();
    worker.join();
}

// In a process of its own: a worker that lives on, as a pool's threads do, allocates 12 MB in small blocks (a
// profile's or a sort's pieces) and frees them. Returns how many MB of them stay resident while it lives on, after
// the trim that follows large work (100 and more: the blocks were never resident).
int residentLeftByALiveWorker() {
    SheetHeapPolicy::apply();
    long held = 0, stayed = 0;
    const long before = residentMB();
    whileAWorkerLivesOn(
        [&] {
            std::vector<std::unique_ptr<char[]>> blocks;
            for (int i = 0; i < 12 * 1024; ++i) {
                blocks.emplace_back(new char[1024]);
                std::memset(blocks.back().get(), 1, 1024);
            }
            held = residentMB();
        },
        [&] {
            SheetHeapPolicy::giveBackFreedMemory();
            stayed = std::max(0L, residentMB() - before);
        });
    return static_cast<int>(stayed) + (held - before < 11 ? 100 : 0);
}

TEST(SheetHeapPolicyTests, WhatALiveWorkerFreedGoesBack) {
    if (!SheetHeapPolicy::active) GTEST_SKIP() << "the policy tunes glibc's allocator, which is not in use";
    const int stayed = inOwnProcess(residentLeftByALiveWorker);
    ASSERT_GE(stayed, 0);
    // What a worker's arena keeps free at its top, no trim reaches: a little at most.
    EXPECT_LE(stayed, 3);
}

// In a process of its own: a worker that lives on allocates eight blocks of 224 kB (too large for a thread's cache,
// too small to be mapped on their own: a part's table or buffer), then frees them last first, so that each joins the
// free space at the top of its arena, which no trim reaches. Returns how much of the blocks' 1,792 kB stays resident
// while the worker lives on, in 16 kB (255: they were never resident).
int blocksLeftResidentByALiveWorker() {
    SheetHeapPolicy::apply();
    constexpr long blockKB = 224, blocksKB = 8 * blockKB;
    long held = 0, ownKB = 0, stayed = 0;
    const long before = test::residentKB();
    whileAWorkerLivesOn(
        [&] {
            std::array<void*, blocksKB / blockKB> blocks{};
            for (void*& block : blocks) {
                block = std::memset(std::malloc(blockKB << 10), 1, blockKB << 10);
                asm volatile("" : : "r"(block) : "memory");
            }
            held = test::residentKB();
            for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) std::free(*block);
        },
        [&] {
            // The worker's own pages (its stack, its arena's first ones) were resident with the blocks and stay.
            ownKB = held - before - blocksKB;
            stayed = std::max(0L, test::residentKB() - before - ownKB);
        });
    return ownKB < 0 ? 255 : static_cast<int>(std::min(254L, stayed / 16));
}

// A pool's worker lives as long as the program and keeps its arena: what the arena keeps free at its top stays
// resident, once per worker.
TEST(SheetHeapPolicyTests, AWorkersArenaKeepsLittleFreeAtItsTop) {
    if (!SheetHeapPolicy::active) GTEST_SKIP() << "the policy tunes glibc's allocator, which is not in use";
    const int stayed = inOwnProcess(blocksLeftResidentByALiveWorker);
    ASSERT_GE(stayed, 0);
    ASSERT_NE(stayed, 255) << "the blocks were never resident";
    EXPECT_LE(stayed * 16, 512) << "kB of the blocks stayed resident";
}

// In a process of its own: after a large block came and went (which, left to glibc, raises the size from which
// blocks are mapped on their own and the heap's trim threshold with it), a block of a few MB, as a sort's keys
// or a projection are, is freed without a trim. Returns how many MB of it stayed resident.
int residentAfterABlockFreedWithoutATrim() {
    SheetHeapPolicy::apply();
    // Written blocks the compiler cannot leave out.
    const auto written = [](std::size_t bytes) {
        void* block = std::memset(std::malloc(bytes), 1, bytes);
        asm volatile("" : : "r"(block) : "memory");
        return block;
    };
    std::free(written(std::size_t{24} << 20));
    const long before = residentMB();
    void* block = written(std::size_t{12} << 20);
    const long held = residentMB();
    std::free(block);
    return static_cast<int>(std::max(0L, residentMB() - before)) + (held - before < 11 ? 100 : 0);
}

TEST(SheetHeapPolicyTests, ALargeBlockGoesBackWhenFreed) {
    if (!SheetHeapPolicy::active) GTEST_SKIP() << "the policy tunes glibc's allocator, which is not in use";
    const int stayed = inOwnProcess(residentAfterABlockFreedWithoutATrim);
    ASSERT_GE(stayed, 0);
    // 12 MB were resident while the block was held (100 and more: they were not).
    EXPECT_LE(stayed, 1);
}

// In a process of its own: how many arenas glibc reports once the main thread and a worker have each allocated,
// the worker while the main thread holds a block.
int arenasOfTheMainThreadAndAWorker() {
    SheetHeapPolicy::apply();
    void* mine = std::malloc(64);
    std::thread([] {
        void* block = std::malloc(64);
        asm volatile("" : : "r"(block) : "memory");
        std::free(block);
    }).join();
    char* report = nullptr;
    std::size_t length = 0;
    FILE* out = ::open_memstream(&report, &length);
    ::malloc_info(0, out);
    std::fclose(out);
    const std::string text(report, length);
    std::free(report);
    std::free(mine);
    int arenas = 0;
    for (std::size_t at = text.find("<heap nr="); at != std::string::npos; at = text.find("<heap nr=", at + 1))
        ++arenas;
    return arenas;
}

// The GUI thread allocates from an arena no worker takes the lock of, nor fills with the small blocks it frees.
TEST(SheetHeapPolicyTests, WorkersAllocateOutsideTheMainThreadsArena) {
    if (!SheetHeapPolicy::active) GTEST_SKIP() << "the policy tunes glibc's allocator, which is not in use";
    EXPECT_GE(inOwnProcess(arenasOfTheMainThreadAndAWorker), 2);
}

// Whether malloc is glibc's own, as the program finds it at run time: a sanitizer's allocator takes its place.
bool glibcAllocates() {
    void* libc = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!libc) return false;
    const bool own = ::dlsym(RTLD_DEFAULT, "malloc") == ::dlsym(libc, "malloc");
    ::dlclose(libc);
    return own;
}

// Documents are freed on pool threads, and each trims: the first trims of a program may come at once. That is
// safe on glibc's own allocator only, so the policy must be on exactly where that allocator is in use.
TEST(SheetHeapPolicyTests, TrimsOnSeveralThreadsAtOnceAreSafe) {
    ASSERT_EQ(SheetHeapPolicy::active, glibcAllocates());
    for (int run = 0; run < 20; ++run) {
        // A process of its own, so that every run makes the program's first trims.
        const pid_t child = ::fork();
        if (child == 0) {
            SheetHeapPolicy::apply();
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) threads.emplace_back([] { SheetHeapPolicy::giveBackFreedMemory(); });
            for (auto& thread : threads) thread.join();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << ", status " << status;
    }
}

}  // namespace
}  // namespace zuva
