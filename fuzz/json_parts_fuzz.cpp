// Reads arbitrary bytes as JSON Lines, or as a JSON document, in one pass and in small parts side by side: both
// must give the same sheet, cell for cell, or the same failure; and records handed over part by part, when the
// hand-over does not leave the text to the whole read, must be that sheet too, under the columns settled once every
// record is read (later keys among them) and with the cells of the head's columns, or whole where the taker refuses
// those columns and gets every record again; and a taker that has rows enough after the head must still learn them.
// The first byte picks the part size and the form (its high bit: a document; the next: that document's array as the
// last member of an object), the second how many times the rest is repeated (FuzzSupport's partedText), so that part
// edges land everywhere and later parts bring keys of their own. A document is the repeats inside "[" and "{}]", so
// that an input such as {"a":1}, makes a valid array of many elements.
#include <algorithm>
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
#include <vector>

#include "core/read/JSONSheetReader.h"
#include "core/read/ReadParts.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The sheet or the failure, each row with the cells of its first `width` columns.
std::string outcome(bool document, std::string_view text, std::size_t partBytes,
                    std::size_t width = std::numeric_limits<std::size_t>::max()) {
    try {
        const zuva::SheetReadResult result = document ? zuva::JSONSheetReader::parseDocumentInParts(text, partBytes)
                                                      : zuva::JSONSheetReader::parseLinesInParts(text, partBytes);
        std::string sheet;
        for (const auto& header : result.headers) sheet += header + '\x1F';
        result.rows.forEachRow([&](std::size_t, const zuva::SheetRowView& row) {
            sheet += '\x1E';
            for (std::size_t c = 0; c < std::min(width, row.size()); ++c) sheet += std::string(row[c]) + '\x1F';
            return true;
        });
        return sheet;
    } catch (const nlohmann::json::exception& error) {
        return error.what();
    }
}

struct Handed {
    std::string sheet;
    std::size_t width = 0;  // the head's columns
};

// The records handed over (every column asked for, the head at least `firstRows` records) as outcome() writes a
// sheet of the head's columns; none when the hand-over leaves the text to the whole read. With `enough`, the taker
// has enough after the head, and the sheet is the settled columns alone; with `refuse`, it refuses later keys.
std::optional<Handed> handedOver(bool document, std::string_view text, std::size_t partBytes, std::size_t firstRows,
                                 bool enough, bool refuse) {
    Handed handed;
    std::vector<std::string> headers;
    std::mutex lock;
    std::map<std::size_t, zuva::SheetRows> parts;
    const auto hand = document ? zuva::JSONSheetReader::handDocumentOver : zuva::JSONSheetReader::handLinesOver;
    const bool read = hand(
        text, nullptr, firstRows, partBytes,
        [&](const zuva::SheetReadResult& head) {
            headers = head.headers;
            handed.width = headers.size();
            parts.clear();
            return std::optional(std::vector<char>{});
        },
        [&](std::size_t part, const zuva::SheetRows& rows) {
            if (enough) throw zuva::ReadParts::RowsEnough();
            const std::lock_guard held(lock);
            parts.emplace(part, rows);
        },
        [&](const std::vector<std::string>& columns) {
            if (!refuse) headers = columns;
            return !refuse;
        });
    if (!read) return std::nullopt;
    for (const auto& header : headers) handed.sheet += header + '\x1F';
    for (const auto& [number, rows] : parts)
        rows.forEachRow([&](std::size_t, const zuva::SheetRowView& row) {
            handed.sheet += '\x1E';
            for (std::size_t c = 0; c < row.size(); ++c) handed.sheet += std::string(row[c]) + '\x1F';
            return true;
        });
    return handed;
}

// Repeated up to this size, so that a run stays quick.
constexpr std::size_t largestText = std::size_t{16} << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parted = zuva::fuzz::partedText(data, size, largestText);
    if (!parted) return 0;
    const bool document = (data[0] & 0x80) != 0, inObject = (data[0] & 0x40) != 0;
    std::string text = document ? "[" + parted->text + "{}]" : parted->text;
    if (document && inObject) text = "{\"m\":{\"t\":[1,\"]\"]},\"rows\":" + text + "}";
    const std::string whole = outcome(document, text, std::numeric_limits<std::size_t>::max());
    if (outcome(document, text, parted->partBytes) != whole) std::abort();
    const std::size_t firstRows = data[1] % 8;
    const bool refuse = (data[1] & 0x80) != 0;
    if (const auto handed = handedOver(document, text, parted->partBytes, firstRows, false, refuse);
        handed && handed->sheet != outcome(document, text, std::numeric_limits<std::size_t>::max(), handed->width))
        std::abort();
    if (const auto handed = handedOver(document, text, parted->partBytes, firstRows, true, false);
        handed && handed->sheet != whole.substr(0, whole.find('\x1E')))
        std::abort();
    return 0;
}
