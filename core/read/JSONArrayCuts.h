#pragma once
// Where a JSON text whose top level is an array can be cut so that its parts read side by side: after commas
// between the array's elements. Whether a comma lies in a string or deeper down depends on everything before
// it, so the text is first cut into nominal segments, and each segment is run both as if it started outside a
// string and inside one, counting brackets; chaining the segments from the first gives each one's true state
// and depth, and each cut then goes after the first comma between elements past its nominal place.
//
// The cuts are only as right as the text is JSON: the parts' reads must check it, and a text that is not
// gives cuts that are no use (JSONScanner::scanArrayPart fails on some part).
#include <cstddef>
#include <string_view>
#include <vector>

namespace zuva::JSONArrayCuts {

// Ascending offsets into `text`, the first `from` and the last text.size(), with about `partBytes` between
// neighbours; each offset but these two follows a comma between the top-level array's elements. `from` is 0 or
// itself such an offset. Segments are scanned on several threads.
std::vector<std::size_t> find(std::string_view text, std::size_t partBytes, std::size_t from = 0);

}  // namespace zuva::JSONArrayCuts
