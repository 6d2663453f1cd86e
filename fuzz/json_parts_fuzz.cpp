// Reads arbitrary bytes as JSON Lines in one pass and in small parts side by side: both must give the same
// sheet, cell for cell. The first byte picks the part size, the second how many times the rest is repeated
// (FuzzSupport's partedText), so that part edges land everywhere and later parts bring keys of their own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "core/read/JSONSheetReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string sheetText(const zuva::SheetReadResult& result) {
    std::string text;
    for (const auto& header : result.headers) text += header + '\x1F';
    result.rows.forEachRow([&](std::size_t, const zuva::SheetRowView& row) {
        text += '\x1E';
        for (std::size_t c = 0; c < row.size(); ++c) text += std::string(row[c]) + '\x1F';
        return true;
    });
    return text;
}

// Repeated up to this size, so that a run stays quick.
constexpr std::size_t largestText = std::size_t{16} << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parted = zuva::fuzz::partedText(data, size, largestText);
    if (!parted) return 0;
    const std::string& text = parted->text;
    const std::string whole =
        sheetText(zuva::JSONSheetReader::parseLinesInParts(text, std::numeric_limits<std::size_t>::max()));
    if (sheetText(zuva::JSONSheetReader::parseLinesInParts(text, parted->partBytes)) != whole) std::abort();
    return 0;
}
