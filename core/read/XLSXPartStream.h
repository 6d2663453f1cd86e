#pragma once
// One member of an XLSX archive, inflated by the system's /usr/bin/unzip and handed to an XML part parser piece
// by piece as it comes: a part is never held whole, and one that inflates past a limit stops the read.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/read/SheetReadProgress.h"
#include "core/read/XLSXEventParser.h"

namespace zuva {

struct XLSXPartStream {
    static constexpr const char* unzipPath = "/usr/bin/unzip";
    // The most XML one part may inflate to: a small archive can inflate to gigabytes.
    static constexpr std::uint64_t byteLimit = std::uint64_t{1} << 30;

    int exitCode = 0;         // unzip's status: not 0 when the member is missing or damaged
    std::uint64_t bytes = 0;  // what it inflated

    // Parses `member` of `archive` (an absolute path, so that it never reads as an option) with `parser`.
    // Throws SheetReaderError::xlsxParseFailed, naming the member and `file`, when the XML is not well-formed
    // or grows past `limit`; a member unzip cannot extract is left to the caller, which knows whether the part
    // is optional. Throws the launch error when unzip cannot be started, and SheetReadCancelled, with unzip
    // stopped, once `progress` is cancelled.
    static XLSXPartStream read(const std::filesystem::path& archive, const std::string& member, XLSXEventParser& parser,
                               const std::filesystem::path& file, std::uint64_t limit = byteLimit,
                               const SheetReadProgress* progress = nullptr);
};

}  // namespace zuva
