// Reads arbitrary text as a delimited file in one pass and in small parts side by side: both must give the same
// sheet, cell for cell, or fail the same way. The first byte picks the part size (1 to 64 bytes), so that part
// edges land everywhere; the second how many times the rest is repeated, since the reader splits a file into
// parts only past its first 200 records. The spans between the cuts must also parse into the records of one
// parse.
#include <algorithm>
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

// The sheet's column names and cells, or the error's message.
struct Outcome {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::string error;

    bool operator==(const Outcome&) const = default;
};

Outcome outcome(const std::filesystem::path& path, std::size_t partBytes) {
    Outcome outcome;
    try {
        const zuva::LoadedSheetPayload payload = zuva::TabularFileReader(partBytes).readFile(path);
        for (const auto& column : payload.columns) outcome.columns.push_back(column.name);
        outcome.rows = payload.rows.toVectors();
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    return outcome;
}

// Repeated up to this size, so that a run stays quick.
constexpr std::size_t largestText = std::size_t{64} << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parted = zuva::fuzz::partedText(data, size, largestText);
    if (!parted) return 0;
    const std::size_t partBytes = parted->partBytes;
    const std::string& text = parted->text;

    const auto whole = zuva::TabularFileReader::parseDelimitedText(text, zuva::SheetDelimiterKind::comma).toVectors();
    std::vector<std::vector<std::string>> inParts;
    const std::vector<std::size_t> cuts = zuva::DelimitedRecordCuts::find(text, ',', 0, partBytes);
    for (std::size_t part = 0; part + 1 < cuts.size(); ++part) {
        const auto some =
            zuva::TabularFileReader::parseDelimitedText(
                std::string_view(text).substr(cuts[part], cuts[part + 1] - cuts[part]), zuva::SheetDelimiterKind::comma)
                .toVectors();
        inParts.insert(inParts.end(), some.begin(), some.end());
    }
    if (inParts != whole) std::abort();

    const auto path = zuva::fuzz::writeFile(zuva::fuzz::scratchFolder() / "parts.csv", text);
    if (outcome(path, partBytes) != outcome(path, std::numeric_limits<std::size_t>::max())) std::abort();
    return 0;
}
