#pragma once
// glibc's heap asking for transparent huge pages. Where the system gives them only to memory that asks
// ("madvise", the default of many distributions), glibc's heap asks once its hugetlb tunable is set, which it reads
// only as a program starts: a program sets it for the program it executes, or starts itself again with it set. On a
// virtual machine a megabyte written fresh 4 KB at a time cost 1.3 ms, in huge pages 0.13 ms, and the arenas'
// growth and every block mapped on its own went 4 KB at a time. Twenty million orders' session, two sittings of two
// runs each way: its CPU time 97–117 → 94–111 s, the sort 467–509 → 397–476 ms, the trim 545–633 → 473–541, Profile &
// Clean 2.5–2.9 → 2.3–2.8 s, undoing the promotion 88–122 → 39–50 ms; at five million the CPU time lower in eight
// pairs of runs of nine (by 1–8 %), the actions level within the runs' spread; at a million level. Peaks unchanged
// (1.60, 1.72 and 2.37–2.40 times the file). A start through the studio's launcher sets it for the studio program,
// which then need not start again (starting again loads its libraries twice: some 40 ms).
//
// The program that starts with it set puts GLIBC_TUNABLES back as it was, so that the programs it starts in turn
// get what it got.

namespace zuva {

struct ZuvaHugePageHeap {
    // Sets, in this process's environment, what makes the next program it executes ask: false, and nothing set,
    // where a sanitizer's allocator replaces glibc's, where the system gives huge pages to all memory or to none, or
    // where GLIBC_TUNABLES names the tunable already (set either way).
    static bool askInNextProgram();
    // First thing in main. In a program started with what askInNextProgram() set, puts GLIBC_TUNABLES back;
    // otherwise, where askInNextProgram() sets it, runs this program again (the same arguments, open files and
    // signal dispositions), and returns where that cannot be done.
    static void startAsking(char** argv);
};

}  // namespace zuva
