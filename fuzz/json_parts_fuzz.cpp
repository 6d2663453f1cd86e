// Reads arbitrary bytes as JSON Lines, or as a JSON document, in one pass and in small parts side by side: both
// must give the same sheet, cell for cell, or the same failure; and records handed over part by part, when the
// hand-over does not leave the text to the whole read, must be that sheet too. The first byte picks the part size and
// the form (its high bit: a document), the second how many times the rest is repeated (FuzzSupport's partedText), so
// that part edges land everywhere and later parts bring keys of their own. A document is the repeats inside
// "[" and "{}]", so that an input such as {"a":1}, makes a valid array of many elements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/read/JSONSheetReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string outcome(bool document, std::string_view text, std::size_t partBytes) {
    try {
        const zuva::SheetReadResult result = document ? zuva::JSONSheetReader::parseDocumentInParts(text, partBytes)
                                                      : zuva::JSONSheetReader::parseLinesInParts(text, partBytes);
        std::string sheet;
        for (const auto& header : result.headers) sheet += header + '\x1F';
        result.rows.forEachRow([&](std::size_t, const zuva::SheetRowView& row) {
            sheet += '\x1E';
            for (std::size_t c = 0; c < row.size(); ++c) sheet += std::string(row[c]) + '\x1F';
            return true;
        });
        return sheet;
    } catch (const nlohmann::json::exception& error) {
        return error.what();
    }
}

// The records handed over (every column asked for, the head at least `firstRows` records) as outcome() writes a
// sheet; none when the hand-over leaves the text to the whole read.
std::optional<std::string> handedOver(bool document, std::string_view text, std::size_t partBytes,
                                      std::size_t firstRows) {
    std::string sheet;
    std::mutex lock;
    std::map<std::size_t, zuva::SheetRows> parts;
    const auto hand = document ? zuva::JSONSheetReader::handDocumentOver : zuva::JSONSheetReader::handLinesOver;
    const bool handed = hand(
        text, nullptr, firstRows, partBytes,
        [&](const zuva::SheetReadResult& head) {
            for (const auto& header : head.headers) sheet += header + '\x1F';
            return std::optional(std::vector<char>{});
        },
        [&](std::size_t part, const zuva::SheetRows& rows) {
            const std::lock_guard held(lock);
            parts.emplace(part, rows);
        });
    if (!handed) return std::nullopt;
    for (const auto& [number, rows] : parts)
        rows.forEachRow([&](std::size_t, const zuva::SheetRowView& row) {
            sheet += '\x1E';
            for (std::size_t c = 0; c < row.size(); ++c) sheet += std::string(row[c]) + '\x1F';
            return true;
        });
    return sheet;
}

// Repeated up to this size, so that a run stays quick.
constexpr std::size_t largestText = std::size_t{16} << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parted = zuva::fuzz::partedText(data, size, largestText);
    if (!parted) return 0;
    const bool document = (data[0] & 0x80) != 0;
    const std::string text = document ? "[" + parted->text + "{}]" : parted->text;
    const std::string whole = outcome(document, text, std::numeric_limits<std::size_t>::max());
    if (outcome(document, text, parted->partBytes) != whole) std::abort();
    if (const auto handed = handedOver(document, text, parted->partBytes, data[1] % 8); handed && *handed != whole)
        std::abort();
    return 0;
}
