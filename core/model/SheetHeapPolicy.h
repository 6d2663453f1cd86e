#pragma once
// How a program that holds large sheets keeps freed memory. glibc raises the size from which a block is mapped on
// its own to that of the largest mapped block freed (and the trim threshold to twice that): after the first sort of
// a million rows, the keys, orders and result buffers of every later step came from the heap, and what they left
// free there (11–30 MB) stayed resident. With both fixed, a block of a megabyte or more is mapped on its own and
// goes back when freed; a heap keeps at most a quarter of a megabyte free at its top, and malloc_trim() hands back
// the free pages inside every heap. Nothing but a free trims the top of a worker's arena (malloc_trim() reaches only
// the main one's), so each of a session's twenty or so arenas (the GUI thread's, the pool's, Qt's) keeps up to the
// threshold: with 16 MB, a million orders' session held 40–50 MB more than it used, a tenth of its peak; with two
// megabytes still 13–22 MB, which took the peak of a million orders past 2.5 times the file in some runs. A quarter
// of a megabyte keeps 5–6 MB: the arenas give back and take again more often, a third more page faults over such a
// session, for no time measured beside the machine's noise.
//
// Each thread keeps the arena glibc gives it. With one arena for the whole process, every worker's malloc and free
// took the lock the GUI thread's painting needs too, and the GUI thread's next malloc consolidated the small
// blocks the workers had freed: during a regex step over five million rows the window froze for 300 ms, of which
// 60 ms were the GUI thread consolidating and the rest waiting for the lock.
#include <cstddef>

#include "kit/platform/ZuvaSanitizers.h"

namespace zuva {

class SheetHeapPolicy {
public:
    // Whether the policy tunes anything. A sanitizer's allocator replaces glibc's, arenas and trim alike;
    // glibc's malloc_trim() still runs there, on an allocator nothing has set up, and two threads making the
    // first call together race inside its set-up. So under any of them the policy does nothing.
    static constexpr bool active = !builtWithSanitizerAllocator;

    static constexpr std::size_t mappedBlockBytes = std::size_t{1} << 20;
    static constexpr std::size_t keptTopBytes = std::size_t{256} << 10;

    // At the start of main, before any other thread runs.
    static void apply();
    // Gives the memory freed so far back to the system; call it where much has just been freed (a document
    // closed, a large result dropped), off the GUI thread when that may take a while. Any thread may call it.
    static void giveBackFreedMemory();
};

}  // namespace zuva
