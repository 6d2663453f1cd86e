#include "core/model/SheetHeapPolicy.h"

#include <malloc.h>

namespace zuva {

void SheetHeapPolicy::apply() {
    if constexpr (active) ::mallopt(M_ARENA_MAX, 1);
}

void SheetHeapPolicy::giveBackFreedMemory() {
    if constexpr (active) ::malloc_trim(0);
}

}  // namespace zuva
