// Reads arbitrary bytes as a JSON document (first byte even) or as JSON Lines (odd): a sheet, a parse error
// or a reader error, never a crash. Each row must be as wide as the headers, and the reader must give what
// the reference reader (tests/core/read/ReferenceJSONReader, on nlohmann's parser) gives: the same sheet, or
// a failure of the same kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/read/JSONSheetReader.h"
#include "core/read/SheetReaderError.h"
#include "tests/core/read/ReferenceJSONReader.h"

namespace {

std::string outcome(zuva::SheetReadResult (*parse)(std::string_view), std::string_view bytes) {
    try {
        const zuva::SheetReadResult result = parse(bytes);
        if (result.rows.rowCount() > 0 && result.rows.columnCount() != result.headers.size()) std::abort();
        std::string text;
        for (const auto& header : result.headers) text += header + '\x1F';
        for (std::size_t r = 0; r < result.rows.rowCount(); ++r) {
            text += '\x1E';
            for (std::size_t c = 0; c < result.rows.columnCount(); ++c)
                text += std::string(result.rows.cell(r, c)) + '\x1F';
        }
        return text;
    } catch (const nlohmann::json::parse_error&) {
        return "parse error";
    } catch (const nlohmann::json::out_of_range&) {
        return "out of range";
    } catch (const zuva::SheetReaderError&) {
        return "reader error";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool document = data[0] % 2 == 0;
    const auto parse = document ? zuva::JSONSheetReader::parseDocument : zuva::JSONSheetReader::parseLines;
    const auto reference =
        document ? zuva::test::ReferenceJSONReader::parseDocument : zuva::test::ReferenceJSONReader::parseLines;
    if (outcome(parse, bytes) != outcome(reference, bytes)) std::abort();
    return 0;
}
