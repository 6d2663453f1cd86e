/*
 * Turns a Parquet file into a sheet by having the external duckdb program print it as CSV. read()
 * first checks the file's leading bytes, then locates duckdb, runs the text built by query(), and
 * passes the output to the same delimited parser and header rules that TabularFileReader offers.
 * Cancellation is checked before the program starts and handed to the runner while it works.
 */
#include "core/read/ParquetSheetReader.h"

#include <string_view>

#include "core/read/GlobSafePath.h"
#include "core/read/MappedFile.h"
#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaBinaryLocator.h"
#include "kit/process/ZuvaProcessError.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

SheetReaderError installMessage() {
    return SheetReaderError::unsupportedParquet(
        zuvaText("Valid Parquet (PAR1) detected. Install DuckDB (`duckdb` on your PATH) to load Parquet files "
                 "natively inside ZuvaTable.",
                 "Geçerli Parquet (PAR1) dosyası algılandı. Parquet dosyalarını ZuvaTable içinde açmak için "
                 "DuckDB kurun (`duckdb` PATH üzerinde olmalı)."));
}

}  // namespace

std::string ParquetSheetReader::query(const std::filesystem::path& path) {
    std::string quoted;
    for (const char c : path.string()) {
        // The path sits inside a single-quoted SQL literal, so an apostrophe in it would end the
        // literal early: it's.parquet becomes it''s.parquet.
        if (c == '\'') quoted.push_back('\'');
        quoted.push_back(c);
    }
    return "SELECT * FROM read_parquet('" + quoted + "') LIMIT " + std::to_string(rowLimit) + ";";
}

SheetReadResult ParquetSheetReader::read(const std::filesystem::path& path, const SheetReadProgress* progress) {
    {
        // The inner block unmaps the file before duckdb starts. A file shorter than four bytes,
        // even an empty one, yields a shorter view and so fails as a missing header, not as
        // emptyFile.
        const MappedFile file(path);
        if (file.bytes().substr(0, 4) != "PAR1")
            throw SheetReaderError::unsupportedParquet(
                zuvaText("Invalid Parquet file header (missing PAR1 magic).",
                         "Geçersiz Parquet dosya başlığı (PAR1 imzası bulunamadı)."));
    }
    const auto duckdb = ZuvaBinaryLocator::locate("duckdb", ZuvaBundle::main(), {});
    if (!duckdb) throw installMessage();
    const GlobSafePath safePath(path, "data.parquet");
    if (progress) progress->stopIfCancelled();
    ZuvaProcessResult output;
    try {
        output = ZuvaProcessRunner::run(*duckdb, {"-csv", "-c", query(safePath.path())}, std::nullopt, std::nullopt,
                                        true, progress ? progress->programCancellation() : nullptr);
    } catch (const ZuvaProcessError&) {
        // The runner throws only for a cancelled run.
        if (progress) progress->stopIfCancelled();
        throw;
    }
    if (output.exitCode != 0) throw installMessage();

    // Declared outside the branch because `text` may view it, and the parse below still reads
    // through that view.
    std::string repaired;
    std::string_view text = output.stdout;
    if (!ZuvaUnicode::isValidUTF8(text)) {
        repaired = output.stdoutString();
        text = repaired;
    }
    const DelimitedRecords records = TabularFileReader::parseDelimitedText(text, SheetDelimiterKind::comma);
    if (records.empty()) throw SheetReaderError::emptyFile();

    SheetReadResult result;
    // Record 0 holds the column names, so the data starts at record 1 and is laid out to the
    // header's width.
    const std::vector<std::string_view> header = records.record(0);
    result.headers = TabularFileReader::normalizeHeaders(header, header.size());
    result.rows = records.rows(1, result.headers.size());
    return result;
}

}  // namespace zuva
