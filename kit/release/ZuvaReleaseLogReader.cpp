/*
 * Splits a release log into lines, decodes each line on its own and returns the kept records in
 * reverse file order. The bundled variant only finds the file and hands it to the general one. A
 * file that cannot be used as a whole gives an empty list, while a bad line costs only itself.
 */
#include "kit/release/ZuvaReleaseLogReader.h"

#include "kit/platform/ZuvaFileContents.h"

#include <string_view>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

std::vector<ZuvaReleaseLogRecord> ZuvaReleaseLogReader::loadBundled(const std::optional<std::string>& forApp,
                                                                    const ZuvaBundle& in) {
    if (in.resourcesFolder.empty()) return {};
    const auto file = in.resource("release-log.jsonl");
    // With an error code the check reports failure as false instead of throwing, so a missing file
    // or a folder ends here.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    return load(file, forApp);
}

std::vector<ZuvaReleaseLogRecord> ZuvaReleaseLogReader::load(const std::filesystem::path& from,
                                                             const std::optional<std::string>& forApp) {
    const std::optional<std::string> contents = ZuvaFileContents::read(from, ZuvaFileContents::settingsLimit);
    if (!contents) return {};
    const std::string& text = *contents;
    // Invalid UTF-8 anywhere gives up the whole file, unlike a malformed line.
    if (text.empty() || !ZuvaUnicode::isValidUTF8(text)) return {};

    const std::optional<std::string> wanted = forApp ? std::optional(ZuvaUnicode::lowercased(*forApp)) : std::nullopt;
    std::vector<ZuvaReleaseLogRecord> records;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        // A last line without a newline is still read; the empty rest then ends the loop.
        rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
        if (line.empty()) continue;
        // The false argument turns off parse exceptions; malformed text comes back as a discarded
        // value.
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded()) continue;
        try {
            auto record = json.get<ZuvaReleaseLogRecord>();
            if (wanted && ZuvaUnicode::lowercased(record.app) != *wanted) continue;
            records.push_back(std::move(record));
        } catch (const nlohmann::json::exception&) {
            // One bad line never hides the others.
        }
    }
    return {records.rbegin(), records.rend()};
}

}  // namespace zuva
