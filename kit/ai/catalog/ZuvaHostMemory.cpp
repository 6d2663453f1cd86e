/*
 * Works out how much memory the host has from the text files the Linux kernel exposes. Counting
 * online memory blocks comes first, and the MemTotal line is the fallback when that count gives
 * nothing. Inside the file a failed read travels as an empty optional and becomes 0 only at the
 * end. Results for the real root pass through a small cache guarded by a mutex.
 */
#include "kit/ai/catalog/ZuvaHostMemory.h"

#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::ZuvaHostMemory {
namespace {

constexpr double kBytesPerGiB = 1024.0 * 1024.0 * 1024.0;

// Accepts the text only if all of it, after trimming, is a number in the given base. from_chars
// stops at the first foreign character, so the end check rejects "12abc", and in base 16 also
// "0x80", where it stops at the x. Empty text, a minus sign and a value beyond 64 bits give none
// too.
std::optional<std::uint64_t> number(std::string_view text, int base) {
    text = ZuvaUnicode::trimmedView(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The sum of the online memory blocks; none when the block size or no block can be read.
std::optional<std::uint64_t> onlineBlockBytes(const std::filesystem::path& root) {
    const auto folder = root / "sys/devices/system/memory";
    const auto sizeText = ZuvaFileContents::read(folder / "block_size_bytes");
    if (!sizeText) return std::nullopt;
    const auto blockSize = number(*sizeText, 16);  // written in hexadecimal without a prefix
    if (!blockSize || *blockSize == 0) return std::nullopt;
    std::uint64_t blocks = 0;
    std::error_code error;
    // With the error argument a folder that cannot be opened gives an empty loop instead of a
    // throw, and the check after the loop turns that into none.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The folder also holds plain files such as block_size_bytes, which are not blocks.
        if (name.rfind("memory", 0) != 0) continue;
        const auto online = ZuvaFileContents::read(entry.path() / "online");
        if (online && ZuvaUnicode::trimmedView(*online) == "1") ++blocks;
    }
    if (error || blocks == 0) return std::nullopt;
    // Block size text "8000000" is 134217728 bytes, so 128 online blocks make 17179869184 bytes,
    // which installedGiB reports as 16.
    return blocks * *blockSize;
}

std::optional<std::uint64_t> memTotalBytes(const std::filesystem::path& root) {
    const auto text = ZuvaFileContents::read(root / "proc/meminfo");
    if (!text) return std::nullopt;
    constexpr std::string_view key = "MemTotal:";
    std::string_view rest(*text);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // substr shortens itself on a line shorter than the key, so such a line just fails the
        // comparison.
        if (line.substr(0, key.size()) != key) continue;
        std::string_view value = ZuvaUnicode::trimmedView(line.substr(key.size()));
        // "16384000 kB" loses its unit here, number trims the blank left behind, and the result is
        // 16384000 * 1024 = 16777216000 bytes.
        if (value.size() > 2 && value.substr(value.size() - 2) == "kB") value.remove_suffix(2);
        if (const auto kibibytes = number(value, 10)) return *kibibytes * 1024;
        return std::nullopt;
    }
    return std::nullopt;
}

std::uint64_t readInstalledBytes(const std::filesystem::path& root) {
    if (const auto bytes = onlineBlockBytes(root)) return *bytes;
    return memTotalBytes(root).value_or(0);
}

}  // namespace

std::uint64_t installedBytes(const std::filesystem::path& root) {
    // Other roots bypass the cache, so each fixture tree is read afresh and cannot disturb the
    // real answer.
    if (root != std::filesystem::path("/")) return readInstalledBytes(root);
    // A large machine has hundreds of memory blocks to open, and a catalog rebuild asks on every change; the
    // answer is kept for a minute, which still follows memory added or removed while running.
    static std::mutex mutex;
    static std::uint64_t kept = 0;
    static std::chrono::steady_clock::time_point keptAt;
    // Tells "not read yet" from a reading of 0, so a failed reading is also kept for the minute.
    static bool known = false;
    const auto now = std::chrono::steady_clock::now();
    // Held during the reading as well, so callers arriving together wait for one pass over the
    // files instead of each making their own.
    const std::lock_guard lock(mutex);
    if (!known || now - keptAt >= std::chrono::minutes(1)) {
        kept = readInstalledBytes(root);
        keptAt = now;
        known = true;
    }
    return kept;
}

double installedGiB(const std::filesystem::path& root) {
    return static_cast<double>(installedBytes(root)) / kBytesPerGiB;
}

}  // namespace zuva::ZuvaHostMemory
