#pragma once
// What several fuzz targets share: a scratch folder of the process's own for the files a reader must find on
// disk, and an HTTP client that answers every request with the fuzzed reply instead of the network.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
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
