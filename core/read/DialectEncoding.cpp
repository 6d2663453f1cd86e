#include "core/read/DialectDetector.h"

#include <algorithm>
#include <array>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// In Windows-1254 the letters Ğ ğ Ş ş İ ı Ç ç Ö ö Ü ü.
constexpr std::array<unsigned char, 12> turkishLetterBytes = {0xD0, 0xF0, 0xDE, 0xFE, 0xDD, 0xFD,
                                                              0xC7, 0xE7, 0xD6, 0xF6, 0xDC, 0xFC};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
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
    if (!ZuvaUnicode::isValidUTF8(bytes)) return std::nullopt;
    return bytes;
}

}  // namespace zuva
