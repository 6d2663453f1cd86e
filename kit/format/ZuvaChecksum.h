#pragma once
// SHA-256 of a file, streamed in chunks, and a quick change detector over a file's size and two samples.
// Both throw std::filesystem::filesystem_error when the file cannot be examined, opened, read or moved in.
#include <cstdint>
#include <filesystem>
#include <string>

namespace zuva {

struct ZuvaChecksum {
    ZuvaChecksum() = delete;

    // 64 lower-case hexadecimal digits; `chunkSize` must be positive.
    static std::string sha256(const std::filesystem::path& of, std::int64_t chunkSize);
    // SHA-256 over the size (8 bytes, little-endian), the first `sampleBytes` bytes and, when the file is
    // longer than that, its last `sampleBytes` bytes. Equal size, head and tail give equal fingerprints.
    static std::string partialFingerprint(const std::filesystem::path& of, std::int64_t sampleBytes);
};

}  // namespace zuva
