#pragma once
// Work over a sheet's rows that was given a cancellation token (profiles, a pivot, a cleaning step, an export, a
// column's quick summary) looks at it as it passes a block of rows, and ends by throwing SheetWorkCancelled once
// the token is cancelled: no result, and nothing it would have written is left behind. Not a failure.
#include <cstddef>
#include <exception>

#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class SheetWorkCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The work was cancelled."; }
};

// Throws SheetWorkCancelled when `token`, if any, is cancelled.
inline void throwIfCancelled(const ZuvaCancellationToken* token) {
    if (ZuvaCancellationToken::cancelled(token)) throw SheetWorkCancelled();
}

// For work that visits rows one at a time: whether it goes on at row `index`. The token is looked at once every
// `rowsBetweenLooks` rows, where a look costs nothing beside the rows' own work.
inline constexpr std::size_t rowsBetweenLooks = 4096;
inline bool goesOnAt(std::size_t index, const ZuvaCancellationToken* token) {
    return index % rowsBetweenLooks != 0 || !ZuvaCancellationToken::cancelled(token);
}

}  // namespace zuva
