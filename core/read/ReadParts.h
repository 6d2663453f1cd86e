#pragma once
// How large the parts of a text read side by side are (one per thread, none below minimumPartBytes), and where
// they are cut.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "core/model/SheetRows.h"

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

// Marks a segment that holds no place to cut.
inline constexpr std::size_t noCut = static_cast<std::size_t>(-1);

// The cuts of a text of `size` bytes whose reading starts at `from`, from the first place to cut in each of its
// segments (`firstCuts[0]`, the first segment's, is not used; a segment holding none takes the next one's):
// ascending and distinct, the first `from` and the last `size`.
inline std::vector<std::size_t> cutsFrom(std::vector<std::size_t> firstCuts, std::size_t from, std::size_t size) {
    std::size_t following = size;
    for (std::size_t segment = firstCuts.size(); segment-- > 1;) {
        if (firstCuts[segment] == noCut) firstCuts[segment] = following;
        following = firstCuts[segment];
    }
    std::vector<std::size_t> cuts{from};
    for (std::size_t segment = 1; segment < firstCuts.size(); ++segment)
        if (firstCuts[segment] > cuts.back() && firstCuts[segment] < size) cuts.push_back(firstCuts[segment]);
    cuts.push_back(size);
    return cuts;
}

// Thrown by a taker of rows handed over once it needs no more of them: the reading ends there (a JSON read still
// reads the rest for its keys, see JSONSheetReader), as if every row had been taken.
struct RowsEnough {};

// Reads parts 0 … count − 1 on every thread, each as read(part), and hands each over as take(firstNumber + part,
// its rows) on the thread that read it, a part at most a few parts per thread ahead of the earliest one not yet
// handed over, so that few parts are held at once. What read() or take() throws stops the others and is thrown.
void handOver(std::size_t count, std::size_t firstNumber, const std::function<SheetRows(std::size_t part)>& read,
              const std::function<void(std::size_t number, const SheetRows& rows)>& take);

}  // namespace zuva::ReadParts
