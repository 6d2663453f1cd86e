#pragma once
// How a program that holds large sheets keeps freed memory. glibc gives each thread that allocates at the same
// time as another an arena of its own; malloc_trim() hands back the free pages inside every arena but shrinks
// only the main arena's top, so what the workers' arenas freed last (the transients of a pivot, profile or
// clean over a million rows) stays resident after the document closes: 229 MB of a 1M-row session did. With
// one arena, every freed page goes back at the next trim; the heavy-actions benchmark spent the same CPU time
// with it (34 s over the whole session), and peaked 30% lower. Lowering the trim threshold instead returns
// memory at every free, but the pages then fault in again: 35–60% more CPU time over the same session.
//
// glibc also raises the size from which a block is mapped on its own to that of the largest mapped block freed
// (and the trim threshold to twice that): after the first sort of a million rows, the keys, orders and result
// buffers of every later step came from the heap, and what they left free there (11–30 MB) stayed resident. With
// both fixed, a block of a megabyte or more is mapped on its own and goes back when freed; the heap keeps at most
// 16 MB free at its top.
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
    static constexpr std::size_t keptTopBytes = std::size_t{16} << 20;

    // At the start of main, before any other thread runs.
    static void apply();
    // Gives the memory freed so far back to the system; call it where much has just been freed (a document
    // closed, a large result dropped), off the GUI thread when that may take a while. Any thread may call it.
    static void giveBackFreedMemory();
};

}  // namespace zuva
