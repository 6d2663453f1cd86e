#include "core/export/SheetExportEngine.h"

#include <functional>

#include "core/export/SheetExportRows.h"
#include "core/export/SheetExportWriters.h"
#include "core/model/SheetWorkCancelled.h"
#include "kit/platform/ZuvaAtomicFile.h"

namespace zuva {
namespace {

using Writer = std::function<void(SheetExportOutput&)>;

// A piece of the text that the chosen encoding cannot hold: the whole file is written again in UTF-8.
struct NotEncodable {};

// The user's file: streamed to its temporary file piece by piece and replaced whole at the end, through a
// symbolic link, keeping an existing file's permissions. The text is written in `encoding`. A cancelled token
// stops it at the next piece, the file untouched.
void writeStreamed(const std::filesystem::path& destination, const Writer& writer, const ZuvaCancellationToken* cancel,
                   SheetEncodingKind encoding = SheetEncodingKind::utf8) {
    const bool codePage = encoding != SheetEncodingKind::utf8 && encoding != SheetEncodingKind::utf8BOM;
    SheetExportWriters::naming(destination, [&] {
        ZuvaAtomicFile::streamDocument(destination, [&](const ZuvaAtomicFile::Write& write) {
            if (encoding == SheetEncodingKind::utf8BOM) write(SheetExportWriters::utf8ByteOrderMark);
            SheetExportOutput out([&](std::string_view piece) {
                throwIfCancelled(cancel);
                if (!codePage) return write(piece);
                // Pieces end where rows end, between whole characters, and none of the code pages keeps a state
                // from one piece to the next.
                const auto converted = SheetExportWriters::inCodePage(piece, encoding);
                if (!converted) throw NotEncodable{};
                write(*converted);
            });
            writer(out);
            out.finish();
        });
    });
}

}  // namespace

void SheetExportEngine::exportSheet(const std::vector<SheetColumnSchema>& columns, const SheetOrderedRows& rows,
                                    SheetExportFormat format, const std::filesystem::path& destination,
                                    SheetEncodingKind encoding, bool sanitizeFormulas, std::string_view tableName,
                                    const ZuvaCancellationToken* cancel) {
    const auto delimited = [&](SheetDelimiterKind delimiter) {
        const Writer writer = [&](SheetExportOutput& out) {
            SheetExportWriters::delimited(columns, rows, delimiter, sanitizeFormulas, out);
        };
        try {
            writeStreamed(destination, writer, cancel, encoding);
        } catch (const NotEncodable&) {
            writeStreamed(destination, writer, cancel);
        }
    };
    switch (format) {
        case SheetExportFormat::csvComma: return delimited(SheetDelimiterKind::comma);
        case SheetExportFormat::csvSemicolon: return delimited(SheetDelimiterKind::semicolon);
        case SheetExportFormat::tsv: return delimited(SheetDelimiterKind::tab);
        case SheetExportFormat::json:
            return writeStreamed(
                destination, [&](SheetExportOutput& out) { SheetExportWriters::json(columns, rows, out); }, cancel);
        case SheetExportFormat::jsonl:
            return writeStreamed(
                destination, [&](SheetExportOutput& out) { SheetExportWriters::jsonl(columns, rows, out); }, cancel);
        case SheetExportFormat::markdown:
            return writeStreamed(
                destination, [&](SheetExportOutput& out) { SheetExportWriters::markdown(columns, rows, out); }, cancel);
        case SheetExportFormat::sqlInsert:
            return writeStreamed(
                destination,
                [&](SheetExportOutput& out) { SheetExportWriters::sqlInserts(columns, rows, tableName, out); }, cancel);
        case SheetExportFormat::sqliteDB: return exportToSQLite(columns, rows, tableName, destination, cancel);
    }
}

void SheetExportEngine::splitWorkForTesting(std::size_t rows) {
    SheetExportRows::forcedBatchRows = rows;
}

}  // namespace zuva
