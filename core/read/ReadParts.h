#pragma once
// How large the parts of a text read side by side are: one per thread, none below minimumPartBytes.
#include <algorithm>
#include <cstddef>

#include "kit/platform/ZuvaParallel.h"

namespace zuva::ReadParts {

// Below two parts of this size a text takes one pass: threads would cost more than they save.
inline constexpr std::size_t minimumPartBytes = std::size_t{1} << 20;

// `requested` when not 0 (tests cut parts of any size); else one part per thread, the whole text (one pass)
// when it is small or there is one thread.
inline std::size_t partBytesFor(std::size_t textBytes, std::size_t requested) {
    if (requested != 0) return requested;
    const std::size_t threads = ZuvaParallel::threadCount();
    return threads == 1 || textBytes < 2 * minimumPartBytes
               ? textBytes
               : std::max(minimumPartBytes, (textBytes + threads - 1) / threads);
}

}  // namespace zuva::ReadParts
