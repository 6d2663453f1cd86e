#pragma once
// Where a delimited text can be cut so that its parts parse side by side into exactly the records of one pass.
// A cut must fall between records as DelimitedParser sees them, and a line break inside quotes is no record
// end. Whether a byte lies inside quotes depends on everything before it (a quote opens a field only as its
// first byte), so the text is first cut into nominal segments, and each segment is run from every state the
// parser can be in at its start at once; chaining the segments from the first gives each one's true state, and
// each cut then goes to the first record end after its nominal place.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zuva::DelimitedRecordCuts {

// Ascending offsets into `text`, the first `from` (where a record starts) and the last text.size(), with about
// `partBytes` between neighbours: parsing each span between two neighbours alone yields, in order, the records
// a single parse from `from` yields. Segments are scanned on several threads. `lineBreaks`, when given, gets the
// line breaks of the text from `from` on (CR LF once, quoted ones too) counted in the same scan: a bound on its
// records that costs no pass of its own.
std::vector<std::size_t> find(std::string_view text, char delimiter, std::size_t from, std::size_t partBytes,
                              std::uint64_t* lineBreaks = nullptr);

}  // namespace zuva::DelimitedRecordCuts
