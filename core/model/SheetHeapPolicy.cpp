#include "core/model/SheetHeapPolicy.h"

#include <malloc.h>

namespace zuva {

void SheetHeapPolicy::apply() {
    ::mallopt(M_ARENA_MAX, 1);
}

void SheetHeapPolicy::giveBackFreedMemory() {
    ::malloc_trim(0);
}

}  // namespace zuva
