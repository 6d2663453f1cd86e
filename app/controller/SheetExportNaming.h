#pragma once
// Names an export takes from the document: the file's base name, the path the save panel proposes and the
// hand-over link to ZuvaAlmanac.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zuva {

struct SheetExportNaming {
    static constexpr std::string_view fallbackBaseName = "ZuvaTable_Export";

    // The title's last component without its last extension ("a.tar.gz" → "a.tar"; ".csv" stays ".csv"; a
    // trailing "/" is ignored); "ZuvaTable_Export" when nothing is left.
    static std::string baseName(std::string_view title);
    // Where the save panel starts: `fileName` in `folder`, but never the document's own `source` (the same
    // file, by any path): then the name gets " (export)" before its extension.
    static std::filesystem::path proposedPath(const std::filesystem::path& folder, const std::string& fileName,
                                              const std::optional<std::filesystem::path>& source);
    // "zuvaalmanac://open?path=" and the path with everything but the unreserved characters and "/"
    // percent-encoded, so "&", "=", "+" and "#" in a name reach the other app as part of the path.
    static std::string handOverURL(const std::filesystem::path& file);
};

}  // namespace zuva
