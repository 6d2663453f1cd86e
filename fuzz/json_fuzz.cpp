// Reads arbitrary bytes as a JSON document (first byte even) or as JSON Lines (odd): a sheet, a parse error
// or a reader error, never a crash. Each row must be as wide as the headers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/read/JSONSheetReader.h"
#include "core/read/SheetReaderError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        const zuva::SheetReadResult result =
            data[0] % 2 == 0 ? zuva::JSONSheetReader::parseDocument(bytes) : zuva::JSONSheetReader::parseLines(bytes);
        if (result.rows.rowCount() > 0 && result.rows.columnCount() != result.headers.size()) std::abort();
    } catch (const nlohmann::json::exception&) {
    } catch (const zuva::SheetReaderError&) {}
    return 0;
}
