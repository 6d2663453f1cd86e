// Reads arbitrary bytes as an app's release history file (JSON Lines): lines that do not decode are skipped,
// nothing throws, and the records of one app are among all records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "kit/release/ZuvaReleaseLogReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    const auto path =
        fuzz::writeFile(fuzz::scratchFolder() / "release-log.jsonl", {reinterpret_cast<const char*>(data), size});
    const auto all = ZuvaReleaseLogReader::load(path, std::nullopt);
    const auto mine = ZuvaReleaseLogReader::load(path, std::string("ZuvaTable"));
    if (mine.size() > all.size()) std::abort();
    return 0;
}
