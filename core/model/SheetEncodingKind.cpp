/*
 * Names each encoding for display and for ICU, and converts text between two encodings. The names
 * from stringEncoding() are ones convertStrictly() can open; that function goes through UTF-16 in
 * a single call and gives either the whole converted text or nothing.
 */
#include "core/model/SheetEncodingKind.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <memory>

#include "core/model/SheetEnumJSON.h"

namespace zuva {

std::string_view shortLabel(SheetEncodingKind encoding) {
    switch (encoding) {
        case SheetEncodingKind::utf8: return "UTF-8";
        case SheetEncodingKind::utf8BOM: return "UTF-8 BOM";
        case SheetEncodingKind::windows1254: return "Win-1254 (TR)";
        case SheetEncodingKind::isoLatin5: return "ISO-8859-9";
        case SheetEncodingKind::windows1252: return "Win-1252";
        case SheetEncodingKind::utf16LE: return "UTF-16 LE";
        case SheetEncodingKind::utf16BE: return "UTF-16 BE";
    }
    return "UTF-8";
}

std::string_view stringEncoding(SheetEncodingKind encoding) {
    switch (encoding) {
        case SheetEncodingKind::utf8:
        case SheetEncodingKind::utf8BOM: return "UTF-8";
        case SheetEncodingKind::windows1254: return "windows-1254";
        case SheetEncodingKind::isoLatin5: return "ISO-8859-9";
        case SheetEncodingKind::windows1252: return "windows-1252";
        case SheetEncodingKind::utf16LE: return "UTF-16LE";
        case SheetEncodingKind::utf16BE: return "UTF-16BE";
    }
    return "UTF-8";
}

namespace {

// Leaves the error of a character the target has no bytes for, and so stops there. ICU's own stop callback lets the
// characters ignorable by default (zero-width space and joiners, U+FEFF) drop out instead: they would be lost.
void stopAtEveryUnmapped(const void*, UConverterFromUnicodeArgs*, const UChar*, std::int32_t, UChar32,
                         UConverterCallbackReason, UErrorCode*) {}

}  // namespace

std::optional<std::string> convertStrictly(std::string_view bytes, std::string_view from, std::string_view to,
                                           std::size_t capacity) {
    using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;
    UErrorCode status = U_ZERO_ERROR;
    const std::string fromName(from), toName(to);
    Converter source(ucnv_open(fromName.c_str(), &status), &ucnv_close);
    Converter target(ucnv_open(toName.c_str(), &status), &ucnv_close);
    // ICU calls do nothing once status holds a failure, so one check covers both opens; an unknown
    // converter name ends here.
    if (U_FAILURE(status) || !source || !target) return std::nullopt;
    // Stop at the first byte or character that has no mapping instead of substituting one.
    ucnv_setToUCallBack(source.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(target.get(), stopAtEveryUnmapped, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    // The output never grows: a result longer than `capacity` bytes fails with a buffer overflow
    // and gives none. Windows-1254 text can triple in UTF-8 (the euro sign, one byte, becomes
    // three), so 100 such bytes need a capacity of 300.
    std::string out(capacity, '\0');
    char* written = out.data();
    const char* read = bytes.data();
    std::array<UChar, 8192> pivot{};
    // Both pointers start at the front of the pivot, meaning no UTF-16 waits in it; ICU moves them
    // as it refills the buffer, so input longer than 8192 units still passes in one call.
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    // The two flags are reset and flush: the end of `bytes` is the end of the text, so a character
    // cut off there is an error instead of being left pending.
    ucnv_convertEx(target.get(), source.get(), &written, out.data() + out.size(), &read, bytes.data() + bytes.size(),
                   pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(), true, true, &status);
    // A result that exactly fills `capacity` sets only a not-terminated warning, which U_FAILURE
    // does not count.
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(written - out.data()));
    return out;
}

void to_json(nlohmann::json& json, SheetEncodingKind encoding) {
    enumToJSON(json, encoding);
}
void from_json(const nlohmann::json& json, SheetEncodingKind& encoding) {
    enumFromJSON(json, encoding);
}

}  // namespace zuva
