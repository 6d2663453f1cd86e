// Reads arbitrary text as a delimited file in one pass and in small parts side by side: both must give the same
// sheet, or fail the same way. The first byte picks the part size (1 to 64 bytes), so that part edges land
// everywhere; the spans between the cuts must also parse into the records of one parse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/read/DelimitedRecordCuts.h"
#include "core/read/TabularFileReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The sheet as text, or the error's message.
std::string outcome(const std::filesystem::path& path, std::size_t partBytes) {
    try {
        const zuva::LoadedSheetPayload payload = zuva::TabularFileReader(partBytes).readFile(path);
        std::string text;
        for (const auto& column : payload.columns) text += column.name + '\x1F';
        payload.rows.forEachRow([&](std::size_t, const zuva::SheetRowView& row) {
            for (std::size_t c = 0; c < row.size(); ++c) (text += row[c]) += '\x1F';
            text += '\x1E';
            return true;
        });
        return text;
    } catch (const std::exception& error) {
        return std::string("error: ") + error.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t partBytes = data[0] % 64 + 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto whole = zuva::TabularFileReader::parseDelimitedText(text, zuva::SheetDelimiterKind::comma).toVectors();
    std::vector<std::vector<std::string>> inParts;
    const std::vector<std::size_t> cuts = zuva::DelimitedRecordCuts::find(text, ',', 0, partBytes);
    for (std::size_t part = 0; part + 1 < cuts.size(); ++part) {
        const auto some = zuva::TabularFileReader::parseDelimitedText(
                              text.substr(cuts[part], cuts[part + 1] - cuts[part]), zuva::SheetDelimiterKind::comma)
                              .toVectors();
        inParts.insert(inParts.end(), some.begin(), some.end());
    }
    if (inParts != whole) std::abort();

    const auto path = zuva::fuzz::writeFile(zuva::fuzz::scratchFolder() / "parts.csv", text);
    if (outcome(path, partBytes) != outcome(path, std::numeric_limits<std::size_t>::max())) std::abort();
    return 0;
}
