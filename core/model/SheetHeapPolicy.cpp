#include "core/model/SheetHeapPolicy.h"

#include <malloc.h>

namespace zuva {

void SheetHeapPolicy::apply() {
    if constexpr (active) {
        // Fixed, so that freeing a large block never raises them (glibc would, up to 32 and 64 MB).
        ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(mappedBlockBytes));
        ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(keptTopBytes));
    }
}

void SheetHeapPolicy::giveBackFreedMemory() {
    if constexpr (active) ::malloc_trim(0);
}

}  // namespace zuva
