#pragma once
// Turns one file on disk into a typed sheet. Stateless; instances share nothing and may run on any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/LoadedSheetPayload.h"
#include "core/read/DelimitedRecords.h"

namespace zuva {

class SheetReadProgress;

class TabularFileReader {
public:
    TabularFileReader() = default;
    // Reads delimited text in parts of about `delimitedPartBytes` parsed side by side, or in one pass when the text
    // is no larger, whatever the machine; the default chooses by the text's size and the threads at hand
    // (DelimitedRowsReader). readInParts() hands JSON over in parts of that size too. For tests.
    explicit TabularFileReader(std::size_t delimitedPartBytes) : partBytes_(delimitedPartBytes) {}

    // Picks the format from the file name and reads the file. Throws SheetReaderError; a file that is missing
    // or cannot be opened gives its unreadableFile case, worded in the current language and naming the file.
    // Delimited text that is blank has no rows (emptyFile); decoded text holding a NUL, or more than one control
    // character in twenty (tab, CR and LF aside) in its first 64 KiB, is binary data (notTextTable).
    // `progress`, when given, follows the parse of delimited text (its decoded size); other formats leave it
    // unknown.
    LoadedSheetPayload readFile(const std::filesystem::path& at,
                                std::optional<SheetEncodingKind> encodingOverride = std::nullopt,
                                std::optional<SheetDelimiterKind> delimiterOverride = std::nullopt,
                                std::optional<std::string> sheetNameOverride = std::nullopt,
                                SheetReadProgress* progress = nullptr) const;

    // The file's rows handed over part by part instead of kept, for work that needs no row after it has seen it:
    // begin(columns) gets the columns readFile() would give (their types from the first rows) and answers which
    // columns it reads (a flag for each; the cells of the others may come empty, or rows end before them), or none to
    // stop the reading; then take(part, rows) gets every row of the file in parts numbered 0, 1, … in the file's order,
    // from several threads at once (DelimitedRowsReader::readInParts), until it throws ReadParts::RowsEnough. Delimited
    // text, JSON Lines and JSON arrays are read so, a JSON read under the columns of its first records
    // (JSONSheetReader::handLinesOver): when later records bring keys those lack, settle(columns) gets readFile()'s
    // columns once every record is read (the rows handed over end before the further ones) and answers whether what
    // was handed over stands under them; if not (or when it is not given), that is to be forgotten, and begin() and
    // take() get every row again from the start under those columns. For any other format nothing is read and the
    // result is false, as it is when begin() stops it, the text proves to need decoding after all (invalid UTF-8), or
    // a JSON text is one a whole read must answer (a part that is not JSON), when what was handed over is to be
    // forgotten. Throws what readFile() throws, and what begin(), take() and settle() throw.
    bool readInParts(
        const std::filesystem::path& at,
        const std::function<std::optional<std::vector<char>>(const std::vector<SheetColumnSchema>& columns)>& begin,
        const std::function<void(std::size_t part, const SheetRows& rows)>& take,
        const std::function<bool(const std::vector<SheetColumnSchema>& columns)>& settle = nullptr) const;

    // Splits delimited text into records of fields (double quotes, doubled quotes inside them, CR, LF and
    // CR LF line ends). Empty lines are dropped. Never fails; `progress`, when given, follows the text passed and
    // stops the parse when cancelled (SheetReadCancelled).
    static DelimitedRecords parseDelimitedText(std::string_view text, SheetDelimiterKind delimiter,
                                               SheetReadProgress* progress = nullptr);

    // Exactly `count` unique names: trimmed, NUL replaced by U+FFFD, "Column_<n>" for empty ones, "_2", "_3", ...
    // for repeats.
    static std::vector<std::string> normalizeHeaders(std::span<const std::string_view> headers, std::size_t count);
    static std::vector<std::string> normalizeHeaders(const std::vector<std::string>& headers, std::size_t count);
    // Whether decoded text is binary data by the rule readFile applies: a NUL anywhere, or more than one control
    // character in twenty (tab, CR and LF aside) in its first 64 KiB.
    static bool holdsBinaryData(std::string_view text);
    // The name with every NUL replaced by U+FFFD.
    static std::string withoutNUL(std::string name);

private:
    LoadedSheetPayload readDelimited(const std::filesystem::path& url, SheetFormatKind format, std::int64_t fileSize,
                                     std::optional<SheetEncodingKind> encodingOverride,
                                     std::optional<SheetDelimiterKind> delimiterOverride, double startTime,
                                     SheetReadProgress* progress) const;

    std::size_t partBytes_ = 0;
};

}  // namespace zuva
