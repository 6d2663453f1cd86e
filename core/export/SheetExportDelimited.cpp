// Delimited text: rendering with quoting and the formula guard, and the bytes of the chosen encoding.
#include "core/export/SheetExportEngine.h"

#include <array>

#include "core/export/SheetExportRows.h"
#include "core/export/SheetExportWriters.h"
#include "core/model/DialectNumberReading.h"
#include "kit/format/ZuvaByteFormatter.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// Whether the value's first user-perceived character is one of = + - @ tab carriage return, and the value is
// not a number as the readers read one (a negative amount, "-1.234,50" as much as "-1234.5", is data, not a
// formula: the number rule lets no function call through).
bool startsWithFormulaCharacter(std::string_view value) {
    if (value.empty()) return false;
    const char first = value.front();
    if (first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' && first != '\r') return false;
    if (value.size() == 1) return true;
    if (DialectDetector::parseNumericValue(value)) return false;
    const auto next = static_cast<unsigned char>(value[1]);
    // Between two ASCII characters there is always a character boundary, except inside CR LF.
    if (next < 0x80) return !(first == '\r' && next == '\n');
    return ZuvaUnicode::firstGrapheme(value).size() == 1;
}

class DelimitedWriter {
public:
    explicit DelimitedWriter(SheetDelimiterKind delimiter) : delimiter_(asciiByte(delimiter)) {
        special_[static_cast<unsigned char>(delimiter_)] = true;
        special_['"'] = special_['\n'] = special_['\r'] = true;
        // A .csv file's delimiter is found again by counting the candidates outside quotes: a value holding
        // another one (an address with commas in a semicolon file) is quoted, or the file reads back split at it.
        if (delimiter != SheetDelimiterKind::tab)
            for (const SheetDelimiterKind candidate : allCases<SheetDelimiterKind>())
                special_[static_cast<unsigned char>(asciiByte(candidate))] = true;
    }

    // `alone`: the line's only value. Empty, it is written quoted: an empty line is no row.
    void appendField(std::string& out, std::string_view value, bool alone) const {
        bool quote = alone && value.empty();
        for (const char c : value)
            if (special_[static_cast<unsigned char>(c)]) {
                quote = true;
                break;
            }
        if (!quote) {
            out.append(value);
            return;
        }
        out.push_back('"');
        for (const char c : value) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }

    char delimiter() const { return delimiter_; }

private:
    char delimiter_;
    std::array<bool, 256> special_{};
};

}  // namespace

void SheetExportWriters::delimited(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                                   SheetDelimiterKind delimiter, bool sanitizeFormulas, SheetExportOutput& output) {
    const DelimitedWriter writer(delimiter);
    std::string& out = output.text();
    output.expect(SheetExportRows::estimatedBytes(rows, columns.size(), 1));
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (j > 0) out.push_back(writer.delimiter());
        writer.appendField(out, columns[j].name, columns.size() == 1);
    }
    SheetExportRows::writeRows(columns.size(), rows, output, [&] {
        return [&](std::string& text, std::size_t, const std::vector<std::string_view>& values) {
            text.push_back('\n');
            for (std::size_t j = 0; j < values.size(); ++j) {
                if (j > 0) text.push_back(writer.delimiter());
                if (sanitizeFormulas && startsWithFormulaCharacter(values[j]))
                    text += ZuvaByteFormatter::csvSafeField(values[j]);
                else
                    writer.appendField(text, values[j], values.size() == 1);
            }
        };
    });
}

std::string SheetExportEngine::renderDelimited(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows,
                                               SheetDelimiterKind delimiter, bool sanitizeFormulas) {
    SheetExportOutput out;
    SheetExportWriters::delimited(columns, rows, delimiter, sanitizeFormulas, out);
    return std::move(out.text());
}

std::optional<std::string> SheetExportWriters::inCodePage(std::string_view text, SheetEncodingKind encoding) {
    // No code page takes more than two bytes for one byte of UTF-8.
    return convertStrictly(text, "UTF-8", stringEncoding(encoding), text.size() * 2 + 16);
}

std::string SheetExportEngine::encodeText(std::string text, SheetEncodingKind encoding) {
    switch (encoding) {
        case SheetEncodingKind::utf8: return text;
        case SheetEncodingKind::utf8BOM: return std::string(SheetExportWriters::utf8ByteOrderMark) + text;
        case SheetEncodingKind::windows1254:
        case SheetEncodingKind::isoLatin5:
        case SheetEncodingKind::windows1252:
        case SheetEncodingKind::utf16LE:
        case SheetEncodingKind::utf16BE: break;
    }
    if (auto converted = SheetExportWriters::inCodePage(text, encoding)) return std::move(*converted);
    return text;
}

}  // namespace zuva
