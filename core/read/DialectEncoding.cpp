#include "core/read/DialectDetector.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// In Windows-1254 the letters Ğ ğ Ş ş İ ı Ç ç Ö ö Ü ü.
constexpr std::array<unsigned char, 12> turkishLetterBytes = {0xD0, 0xF0, 0xDE, 0xFE, 0xDD, 0xFD,
                                                              0xC7, 0xE7, 0xD6, 0xF6, 0xDC, 0xFC};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Whether the bytes are valid UTF-8, checked in ranges side by side. Ranges start at a byte that begins a character
// (valid text never has four continuation bytes in a row), so the text is valid exactly when every range is.
bool isValidUTF8SideBySide(std::string_view bytes) {
    constexpr std::size_t minimumRangeBytes = std::size_t{1} << 20;
    std::atomic<bool> valid = true;
    // The first offset from `at` on that starts a character; none (the size + 1) after a run of four continuations.
    const auto characterStart = [&](std::size_t at) {
        for (std::size_t step = 0; step < 4; ++step, ++at)
            if (at >= bytes.size() || !isContinuation(static_cast<unsigned char>(bytes[at]))) return at;
        return bytes.size() + 1;
    };
    ZuvaParallel::forRanges(bytes.size(), minimumRangeBytes, [&](std::size_t, std::size_t begin, std::size_t end) {
        const std::size_t first = begin == 0 ? 0 : characterStart(begin);
        const std::size_t last = end == bytes.size() ? end : characterStart(end);
        if (first > bytes.size() || last > bytes.size() || !ZuvaUnicode::isValidUTF8(bytes.substr(first, last - first)))
            valid = false;
    });
    return valid;
}

// Length of a possibly incomplete UTF-8 sequence at the very end of `bytes` that could still be completed
// by the bytes after it (0 when the end is not inside a character).
std::size_t incompleteTail(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if (isContinuation(byte)) continue;
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (needed <= back) return 0;
        // Complete it with the smallest continuation the lead byte allows and see whether that is valid.
        std::string completed(bytes.substr(size - back));
        if (back == 1) completed.push_back(byte == 0xE0 ? '\xA0' : byte == 0xF0 ? '\x90' : '\x80');
        while (completed.size() < needed) completed.push_back('\x80');
        return ZuvaUnicode::isValidUTF8(completed) ? back : 0;
    }
    return 0;
}

}  // namespace

SheetEncodingKind DialectDetector::detectEncoding(std::string_view bytes) {
    std::string_view sample = bytes.substr(0, encodingSampleBytes);
    if (sample.empty()) return SheetEncodingKind::utf8;
    if (sample.size() >= 2) {
        if (sample.starts_with(utf8ByteOrderMark)) return SheetEncodingKind::utf8BOM;
        if (sample.starts_with("\xFE\xFF")) return SheetEncodingKind::utf16BE;
        if (sample.starts_with("\xFF\xFE")) return SheetEncodingKind::utf16LE;
    }
    // A sample cut inside a character is judged without that character's first bytes.
    if (bytes.size() > sample.size()) sample.remove_suffix(incompleteTail(sample));
    if (ZuvaUnicode::isValidUTF8(sample)) return SheetEncodingKind::utf8;
    const auto letters = std::count_if(sample.begin(), sample.end(), [](char c) {
        return std::find(turkishLetterBytes.begin(), turkishLetterBytes.end(), static_cast<unsigned char>(c)) !=
               turkishLetterBytes.end();
    });
    return letters > 0 ? SheetEncodingKind::windows1254 : SheetEncodingKind::windows1252;
}

std::optional<std::string_view> DialectDetector::decodedView(std::string_view bytes, SheetEncodingKind encoding) {
    if (encoding == SheetEncodingKind::utf8BOM && bytes.starts_with(utf8ByteOrderMark)) bytes.remove_prefix(3);
    if (encoding != SheetEncodingKind::utf8 && encoding != SheetEncodingKind::utf8BOM) return std::nullopt;
    if (!isValidUTF8SideBySide(bytes)) return std::nullopt;
    return bytes;
}

}  // namespace zuva
