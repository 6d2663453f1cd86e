#include "core/read/TabularFileReader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/read/DelimitedParser.h"
#include "core/read/DelimitedRowsReader.h"
#include "core/read/DialectDetector.h"
#include "core/read/JSONSheetReader.h"
#include "core/read/MappedFile.h"
#include "core/read/ParquetSheetReader.h"
#include "core/read/ReadParts.h"
#include "core/read/SQLiteSheetReader.h"
#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReaderError.h"
#include "core/read/SheetUnreadableFile.h"
#include "core/read/XLSXSheetReader.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

constexpr std::size_t delimiterSampleCharacters = 16384;

// The first `count` characters (grapheme clusters) of the text, found without walking all of a large text.
std::string_view characterPrefix(std::string_view text, std::size_t count) {
    std::size_t window = count * 4 + 64;
    while (true) {
        if (window >= text.size()) return ZuvaUnicode::graphemePrefix(text, count);
        // Cut the window between characters; a cluster cut in two is detected because the prefix reaches the cut.
        std::size_t cut = window;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        const std::string_view prefix = ZuvaUnicode::graphemePrefix(text.substr(0, cut), count);
        if (prefix.size() < cut) return prefix;
        window *= 2;
    }
}

// Whether the start of a decoded text reads as text: no NUL, and controls other than tab, CR and LF (C0, DEL and
// C1) at most one character in twenty. Random bytes hold about one in nine.
bool startsAsText(std::string_view text) {
    const std::string_view sample = text.substr(0, DialectDetector::encodingSampleBytes);
    std::size_t characters = 0, controls = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const auto byte = static_cast<unsigned char>(sample[i]);
        if ((byte & 0xC0) == 0x80) continue;
        ++characters;
        if (byte == 0) return false;
        const bool c0 = byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
        const bool c1 = byte == 0xC2 && i + 1 < sample.size() && static_cast<unsigned char>(sample[i + 1]) <= 0x9F;
        if (c0 || c1 || byte == 0x7F) ++controls;
    }
    return controls * 20 <= characters;
}

struct RecordsCollector {
    // How much text passes between two looks at the progress.
    static constexpr std::size_t progressStepBytes = std::size_t{1} << 20;

    DelimitedRecords records;
    SheetReadProgress* progress = nullptr;
    std::size_t reported = 0;  // the text's bytes the progress was told of

    void field(std::string_view text) { records.appendField(text); }
    void endRecord(std::size_t next) {
        records.endRecord();
        if (progress && next - reported >= progressStepBytes) report(next);
    }
    void report(std::size_t passed) {
        progress->advance(passed - reported);
        reported = passed;
        progress->stopIfCancelled();
    }
};

}  // namespace

bool TabularFileReader::holdsBinaryData(std::string_view text) {
    return !startsAsText(text) || text.find('\0') != std::string_view::npos;
}

std::string TabularFileReader::withoutNUL(std::string name) {
    // SQLite reads a column name as a C string: a NUL would cut the name the query sees short of the name shown.
    for (std::size_t at = name.find('\0'); at != std::string::npos; at = name.find('\0', at))
        name.replace(at, 1, "\uFFFD");
    return name;
}

LoadedSheetPayload TabularFileReader::readFile(const std::filesystem::path& at,
                                               std::optional<SheetEncodingKind> encodingOverride,
                                               std::optional<SheetDelimiterKind> delimiterOverride,
                                               std::optional<std::string> sheetNameOverride,
                                               SheetReadProgress* progress) const {
    const double startTime = ZuvaClock::monotonicSeconds();
    std::error_code error;
    const auto status = std::filesystem::status(at, error);
    if (error) throwUnreadableFile(at, error);
    if (!std::filesystem::exists(status))
        throwUnreadableFile(at, std::make_error_code(std::errc::no_such_file_or_directory));
    std::int64_t fileSize = 0;
    if (std::filesystem::is_regular_file(status)) {
        const auto size = std::filesystem::file_size(at, error);
        if (!error) fileSize = static_cast<std::int64_t>(size);
    }
    const SheetFormatKind format = detectSheetFormat(at);
    switch (format) {
        case SheetFormatKind::xlsx:
            return XLSXSheetReader::read(at, sheetNameOverride, progress).payload(at, format, fileSize, startTime);
        case SheetFormatKind::jsonl:
            return JSONSheetReader::readLines(at, progress).payload(at, format, fileSize, startTime);
        case SheetFormatKind::json:
            return JSONSheetReader::readDocument(at, progress).payload(at, format, fileSize, startTime);
        case SheetFormatKind::sqlite:
            return SQLiteSheetReader::read(at, sheetNameOverride, SQLiteSheetReader::timeLimit, progress)
                .payload(at, format, fileSize, startTime);
        case SheetFormatKind::parquet:
            return ParquetSheetReader::read(at, progress).payload(at, format, fileSize, startTime);
        case SheetFormatKind::csv:
        case SheetFormatKind::tsv: break;
    }
    return readDelimited(at, format, fileSize, encodingOverride, delimiterOverride, startTime, progress);
}

DelimitedRecords TabularFileReader::parseDelimitedText(std::string_view text, SheetDelimiterKind delimiter,
                                                       SheetReadProgress* progress) {
    RecordsCollector collector;
    collector.progress = progress;
    if (progress) progress->begin(text.size());
    DelimitedParser(text, asciiByte(delimiter)).parse(collector);
    if (progress) collector.report(text.size());
    return std::move(collector.records);
}

std::vector<std::string> TabularFileReader::normalizeHeaders(std::span<const std::string_view> headers,
                                                             std::size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    std::unordered_set<std::string> taken;
    // Per repeated name, the suffix to try next: every smaller one is taken already, so a file of thousands of
    // equal names costs one look per name, not one per earlier repeat.
    std::unordered_map<std::string, std::size_t> nextSuffix;
    for (std::size_t position = 1; position <= count; ++position) {
        const std::string_view raw = position <= headers.size() ? headers[position - 1] : std::string_view{};
        std::string name = withoutNUL(ZuvaUnicode::trimmed(raw, ZuvaTrimSet::whitespaceAndNewlines));
        if (name.empty()) name = "Column_" + std::to_string(position);
        if (taken.contains(name)) {
            std::size_t& suffix = nextSuffix.try_emplace(name, 2).first->second;
            std::string candidate;
            do candidate = name + "_" + std::to_string(suffix++);
            while (taken.contains(candidate));
            name = std::move(candidate);
        }
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> TabularFileReader::normalizeHeaders(const std::vector<std::string>& headers,
                                                             std::size_t count) {
    const std::vector<std::string_view> views(headers.begin(), headers.end());
    return normalizeHeaders(std::span<const std::string_view>(views), count);
}

namespace {

// Delimited text as readDelimited reads it: decoded, its byte order mark left out, refused when blank or binary.
struct DelimitedText {
    std::string decoded;
    std::string_view text;
    MappedFile* releasable = nullptr;
    SheetEncodingKind encoding{};
    SheetDelimiterKind delimiter{};
    bool unchecked = false;  // whether the text is yet to be checked to be UTF-8
};

// `opened.text` may lie in `opened.decoded`, so the caller holds both in place.
// With `checkUTF8Later`, text that seems UTF-8 is taken as it stands, unchecked (opened.unchecked), for the
// caller to check as it reads.
void openDelimitedText(const std::filesystem::path& url, MappedFile& file,
                       std::optional<SheetEncodingKind> encodingOverride,
                       std::optional<SheetDelimiterKind> delimiterOverride, SheetReadProgress* progress,
                       DelimitedText& opened, bool checkUTF8Later = false) {
    std::string_view bytes = file.bytes();
    opened.encoding = encodingOverride.value_or(DialectDetector::detectEncoding(bytes));
    const bool utf8 = opened.encoding == SheetEncodingKind::utf8 || opened.encoding == SheetEncodingKind::utf8BOM;
    if (checkUTF8Later && utf8) {
        if (opened.encoding == SheetEncodingKind::utf8BOM && bytes.starts_with(DialectDetector::utf8ByteOrderMark))
            bytes.remove_prefix(DialectDetector::utf8ByteOrderMark.size());
        opened.text = bytes;
        opened.releasable = &file;
        opened.unchecked = true;
    } else if (const auto view = DialectDetector::decodedView(bytes, opened.encoding)) {
        opened.text = *view;
        opened.releasable = &file;
    } else {
        opened.decoded = DialectDetector::decodeText(bytes, opened.encoding);
        file.release(bytes.size());  // the file's bytes are not needed any more
        opened.text = opened.decoded;
        if (progress) progress->stopIfCancelled();
    }
    // A byte order mark that the converter left in place (UTF-16, or UTF-8 read as plain UTF-8) is no part of
    // the first header.
    if (opened.text.starts_with(DialectDetector::utf8ByteOrderMark))
        opened.text.remove_prefix(DialectDetector::utf8ByteOrderMark.size());

    // Blank text has no rows to read, whatever a parse would make of it.
    if (ZuvaUnicode::isBlank(opened.text)) throw SheetReaderError::emptyFile();
    if (!startsAsText(opened.text)) throw SheetReaderError::notTextTable(url.filename().string());

    opened.delimiter = delimiterOverride.value_or(
        DialectDetector::detectDelimiter(characterPrefix(opened.text, delimiterSampleCharacters), pathExtension(url)));
}

}  // namespace

bool TabularFileReader::readInParts(
    const std::filesystem::path& at,
    const std::function<std::optional<std::vector<char>>(const std::vector<SheetColumnSchema>& columns)>& begin,
    const std::function<void(std::size_t part, const SheetRows& rows)>& take,
    const std::function<bool(const std::vector<SheetColumnSchema>& columns)>& settle) const {
    const SheetFormatKind format = detectSheetFormat(at);
    if (format == SheetFormatKind::jsonl || format == SheetFormatKind::json) {
        MappedFile file(at, MappedFile::Pages::asRead);
        // The head's rows, which every column's type comes from, a later key's too.
        SheetRows headRows;
        const auto typed = [&](const SheetReadResult& head) {
            headRows = head.rows;
            return begin(
                DialectDetector::inferColumnTypes(head.headers, headRows, DialectDetector::inferenceSampleRows));
        };
        const auto settleTyped = [&](const std::vector<std::string>& columns) {
            return settle &&
                   settle(DialectDetector::inferColumnTypes(columns, headRows, DialectDetector::inferenceSampleRows));
        };
        const auto hand =
            format == SheetFormatKind::jsonl ? JSONSheetReader::handLinesOver : JSONSheetReader::handDocumentOver;
        return file.reading(at, [&] {
            return hand(file.bytes(), &file, DialectDetector::inferenceSampleRows, partBytes_, typed, take,
                        settleTyped);
        });
    }
    if (format != SheetFormatKind::csv && format != SheetFormatKind::tsv) return false;
    MappedFile file(at, MappedFile::Pages::asRead);
    return file.reading(at, [&] {
        DelimitedText opened;
        // Checked as the parts are read: a check of the whole first would bring every page of the file in at once.
        openDelimitedText(at, file, std::nullopt, std::nullopt, nullptr, opened, true);
        try {
            return DelimitedRowsReader::readInParts(
                opened.text, asciiByte(opened.delimiter), opened.releasable, at.filename().string(),
                DialectDetector::inferenceSampleRows, partBytes_, opened.unchecked,
                [&](const DelimitedRows& head) {
                    return begin(DialectDetector::inferColumnTypes(normalizeHeaders(head.header, head.columnCount),
                                                                   head.rows, DialectDetector::inferenceSampleRows));
                },
                take);
        } catch (const ReadParts::RowsEnough&) {
            return true;
        }
    });
}

LoadedSheetPayload TabularFileReader::readDelimited(const std::filesystem::path& url, SheetFormatKind format,
                                                    std::int64_t fileSize,
                                                    std::optional<SheetEncodingKind> encodingOverride,
                                                    std::optional<SheetDelimiterKind> delimiterOverride,
                                                    double startTime, SheetReadProgress* progress) const {
    (void)format;  // the delimiter decides the reported format
    // Pages come as the side-by-side passes first read them: mapping them all at once holds the process's memory
    // map for as long (some 80 ms for 2 GB), and every other thread that maps memory meanwhile, the GUI's, waits.
    MappedFile file(url, MappedFile::Pages::asRead);
    DelimitedText opened;
    DelimitedRows read = file.reading(url, [&] {
        openDelimitedText(url, file, encodingOverride, delimiterOverride, progress, opened);
        return DelimitedRowsReader::read(opened.text, asciiByte(opened.delimiter), opened.releasable,
                                         url.filename().string(), partBytes_, progress);
    });
    const SheetEncodingKind encoding = opened.encoding;
    const SheetDelimiterKind delimiter = opened.delimiter;
    SheetRows rows = std::move(read.rows);
    std::vector<std::string> headers = normalizeHeaders(read.header, read.columnCount);

    LoadedSheetPayload payload;
    payload.columns = DialectDetector::inferColumnTypes(headers, rows, DialectDetector::inferenceSampleRows);
    payload.rows = std::move(rows);
    const double endTime = ZuvaClock::monotonicSeconds();
    payload.metadata.title = url.filename().string();
    payload.metadata.sourceURL = url;
    payload.metadata.format = delimiter == SheetDelimiterKind::tab ? SheetFormatKind::tsv : SheetFormatKind::csv;
    payload.metadata.encoding = encoding;
    payload.metadata.delimiter = delimiter;
    payload.metadata.fileSizeBytes = fileSize;
    payload.metadata.loadDurationMs = (endTime - startTime) * 1000.0;
    return payload;
}

}  // namespace zuva
