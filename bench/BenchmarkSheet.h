#pragma once
// The benchmarks' large sheet, built in memory: the generated 11-column rows (see RowsCSVGenerator.h)
// split by the engine's own parser and typed by its inference, made once per row count.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "RowsCSVGenerator.h"
#include "core/model/DialectTypeInference.h"
#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetDelimiterKind.h"
#include "core/model/SheetRows.h"
#include "core/read/TabularFileReader.h"

namespace zuva::bench {

struct BenchmarkSheet {
    std::string csv;  // the same rows as delimited text, header first
    std::vector<SheetColumnSchema> columns;
    SheetRows rows;
};

inline const BenchmarkSheet& benchmarkSheet(std::size_t rowCount) {
    static std::mutex lock;
    static std::map<std::size_t, BenchmarkSheet> made;
    const std::lock_guard guard(lock);
    auto found = made.find(rowCount);
    if (found != made.end()) return found->second;
    BenchmarkSheet sheet;
    sheet.csv = generateRowsCSV(rowCount);
    const DelimitedRecords records = TabularFileReader::parseDelimitedText(sheet.csv, SheetDelimiterKind::comma);
    std::vector<std::string> headers;
    for (const auto header : records.record(0)) headers.emplace_back(header);
    sheet.rows = records.rows(1, headers.size());
    sheet.columns = DialectDetector::inferColumnTypes(headers, sheet.rows, 400);
    return made.emplace(rowCount, std::move(sheet)).first->second;
}

}  // namespace zuva::bench
