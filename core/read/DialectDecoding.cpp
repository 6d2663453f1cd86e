#include "core/read/DialectDetector.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unicode/ucnv.h>

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

Converter openConverter(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string terminated(name);
    Converter converter(ucnv_open(terminated.c_str(), &status), &ucnv_close);
    if (U_FAILURE(status)) return Converter(nullptr, &ucnv_close);
    // Stop at the first byte the encoding cannot map, so that the caller can fall back.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

// The UTF-8 form of every byte of a single-byte code page, made once through its converter.
class ByteTable {
public:
    explicit ByteTable(std::string_view converterName) {
        Converter converter = openConverter(converterName);
        for (int byte = 0; byte < 256; ++byte) {
            if (!converter) break;
            const char input = static_cast<char>(byte);
            UChar unit[4];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_reset(converter.get());
            const int32_t units = ucnv_toUChars(converter.get(), unit, 4, &input, 1, &status);
            if (U_FAILURE(status) || units != 1 || U16_IS_SURROGATE(unit[0])) continue;
            std::string encoded;
            ZuvaUnicode::appendUTF8(encoded, unit[0]);
            length_[byte] = static_cast<std::uint8_t>(encoded.size());
            std::memcpy(utf8_[byte].data(), encoded.data(), encoded.size());
        }
    }

    // The decoded text; none when a byte has no character in the code page.
    std::optional<std::string> decode(std::string_view bytes) const {
        std::size_t size = 0;
        for (const char c : bytes) {
            const std::uint8_t length = length_[static_cast<unsigned char>(c)];
            if (length == 0) return std::nullopt;
            size += length;
        }
        std::string text(size, '\0');
        char* out = text.data();
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80 && length_[byte] == 1 && utf8_[byte][0] == c) {
                *out++ = c;
                continue;
            }
            std::memcpy(out, utf8_[byte].data(), length_[byte]);
            out += length_[byte];
        }
        return text;
    }

private:
    std::array<std::array<char, 4>, 256> utf8_{};
    std::array<std::uint8_t, 256> length_{};
};

const ByteTable& byteTable(SheetEncodingKind encoding) {
    static const ByteTable windows1254(stringEncoding(SheetEncodingKind::windows1254));
    static const ByteTable isoLatin5(stringEncoding(SheetEncodingKind::isoLatin5));
    static const ByteTable windows1252(stringEncoding(SheetEncodingKind::windows1252));
    return encoding == SheetEncodingKind::windows1254 ? windows1254
           : encoding == SheetEncodingKind::isoLatin5 ? isoLatin5
                                                      : windows1252;
}

// UTF-16 in the given byte order to UTF-8 through the converter; none when the text holds an unpaired
// surrogate. A stray last byte (an odd byte count) becomes U+FFFD after the complete code units.
std::optional<std::string> decodeUTF16(std::string_view bytes, SheetEncodingKind encoding) {
    if (bytes.size() % 2 != 0) {
        std::optional<std::string> text = decodeUTF16(bytes.substr(0, bytes.size() - 1), encoding);
        if (text) *text += "\uFFFD";
        return text;
    }
    const bool littleEndian = encoding == SheetEncodingKind::utf16LE;
    // Exact size of the result first, so that the text is allocated once.
    std::size_t size = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
        const auto high = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        const unsigned unit = high << 8 | low;
        size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : (unit >= 0xD800 && unit < 0xE000) ? 2 : 3;
    }
    return convertStrictly(bytes, stringEncoding(encoding), "UTF-8", size);
}

}  // namespace

std::string DialectDetector::decodeText(std::string_view bytes, SheetEncodingKind encoding) {
    if (encoding == SheetEncodingKind::utf8BOM && bytes.starts_with(utf8ByteOrderMark)) bytes.remove_prefix(3);
    if (encoding == SheetEncodingKind::utf8 || encoding == SheetEncodingKind::utf8BOM)
        return ZuvaUnicode::repairedUTF8(bytes);
    std::optional<std::string> text = encoding == SheetEncodingKind::utf16LE || encoding == SheetEncodingKind::utf16BE
                                          ? decodeUTF16(bytes, encoding)
                                          : byteTable(encoding).decode(bytes);
    if (text) return std::move(*text);
    return ZuvaUnicode::repairedUTF8(bytes);
}

}  // namespace zuva
