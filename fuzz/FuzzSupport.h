#pragma once
// What several fuzz targets share: a scratch folder of the process's own for the files a reader must find on
// disk, and an HTTP client that answers every request with the fuzzed reply instead of the network.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/net/ZuvaHTTPClient.h"
#include "kit/net/ZuvaHTTPError.h"

namespace zuva::fuzz {

// Made on first use under the temporary folder, one per process, so that parallel runs never share files.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("zuva-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Writes the bytes to the path (its folder made when missing) and returns the path.
inline std::filesystem::path writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The input of a target that reads text in parts: the first byte picks the part size (1 to 64 bytes), so that
// part edges land everywhere; the second how many times the rest is repeated, up to about `largestText` bytes.
// None for fewer than three bytes.
struct PartedText {
    std::size_t partBytes = 0;
    std::string text;
};
inline std::optional<PartedText> partedText(const std::uint8_t* data, std::size_t size, std::size_t largestText) {
    if (size < 3) return std::nullopt;
    PartedText parted{data[0] % 64 + std::size_t{1}, {}};
    const std::string_view once(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t repeats = std::min<std::size_t>(std::size_t{data[1]} * 4 + 1, largestText / once.size() + 1);
    parted.text.reserve(once.size() * repeats);
    for (std::size_t i = 0; i < repeats; ++i) parted.text += once;
    return parted;
}

// Answers each request with `status`, `headers` and `body`. A request that streams its body gets it in pieces
// cut at `cuts` (offsets into the body), the way a network delivers it; a handler that stops the transfer
// makes it fail as cancelled, as the real client does.
class ScriptedHTTPClient : public ZuvaHTTPClient {
public:
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<std::size_t> cuts;

    ZuvaHTTPResponse send(const ZuvaHTTPRequest& request) const override {
        ZuvaHTTPResponse response;
        response.status = status;
        response.url = request.url;
        response.headers = headers;
        if (!request.onBodyChunk) {
            response.body = body;
            return response;
        }
        std::vector<std::size_t> ends = cuts;
        ends.push_back(body.size());
        std::sort(ends.begin(), ends.end());
        std::size_t begin = 0;
        for (const std::size_t end : ends) {
            if (end < begin || end > body.size()) continue;
            if (!request.onBodyChunk(response, std::string_view(body).substr(begin, end - begin)))
                throw ZuvaHTTPError(ZuvaHTTPErrorCode::cancelled);
            begin = end;
        }
        return response;
    }
};

}  // namespace zuva::fuzz
