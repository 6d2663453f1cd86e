#pragma once
// Reads an app's release history (JSON Lines, newest step last in the file) and returns it newest first.
// Lines that do not decode are skipped; nothing here throws.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/platform/ZuvaBundle.h"
#include "kit/release/ZuvaReleaseLogRecord.h"

namespace zuva {

struct ZuvaReleaseLogReader {
    ZuvaReleaseLogReader() = delete;

    // The bundle's "release-log.jsonl" resource; empty when it has none.
    static std::vector<ZuvaReleaseLogRecord> loadBundled(const std::optional<std::string>& forApp,
                                                         const ZuvaBundle& in = ZuvaBundle::main());
    // With an app name, only the records of that app (compared in lower case).
    static std::vector<ZuvaReleaseLogRecord> load(const std::filesystem::path& from,
                                                  const std::optional<std::string>& forApp);
};

}  // namespace zuva
