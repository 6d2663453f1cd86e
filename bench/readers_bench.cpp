// Reading JSON, JSON Lines and XLSX files of 100,000 records into typed sheets. The files are generated once
// into a temporary folder. Each run reports the file size and the peak resident memory of the read.
// The JSON parse alone (bytes in memory to cells) is measured beside the reference reader the product's
// reader replaced (tests/core/read/ReferenceJSONReader), on 100,000 and on 1,000,000 records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/read/JSONSheetReader.h"
#include "core/read/TabularFileReader.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "tests/core/read/ReferenceJSONReader.h"

namespace {

using namespace zuva;

constexpr int recordCount = 100000;
// The counts of both lists matter elsewhere: records pick by i % 8 and i % 6, and makeWorkbook's
// shared string positions rest on there being six names.
const char* const cities[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Antalya", "Eskişehir", "Köln", "Zürich"};
const char* const names[] = {"Ayşe Yılmaz", "Mehmet Öztürk", "Zeynep Çelik", "Ali Şahin", "Elif Doğan", "John Smith"};

// A record follows from its index alone, so each run reads the same data. Record 1 has the amount
// 1.62, active true, the date 2024-02-11 and the note "regular customer". The month stays within 1
// to 9 and the day within 10 to 19, so the fixed "0" and "1" before them always make a valid date.
// Every fourth note holds escaped quotes, which makes the parser unescape.
std::string jsonRecord(int i) {
    return "{\"id\":" + std::to_string(i) + ",\"name\":\"" + names[i % 6] + "\",\"city\":\"" + cities[i % 8] +
           "\",\"amount\":" + ZuvaNumbers::fixed(i * 1.37 + 0.25, 2) + ",\"active\":" + (i % 3 ? "true" : "false") +
           ",\"created\":\"2024-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10) +
           "T10:30:00Z\",\"score\":" + ZuvaNumbers::shortest(i / 8.0) + ",\"tags\":[\"t" + std::to_string(i % 5) +
           "\",\"new\"],\"email\":\"user" + std::to_string(i) +
           "@example.com\",\"note\":" + (i % 4 ? "\"regular customer\"" : "\"call \\\"soon\\\"\"") +
           ",\"count\":" + std::to_string(i % 97) + "}";
}

struct Files {
    std::filesystem::path folder, jsonl, json, xlsx, millionLines;
    // The error code overload keeps a failed removal from throwing out of a destructor, which
    // would end the program.
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void writeText(const std::filesystem::path& path, const std::string& text) {
    // The workbook's parts lie in nested folders that do not exist yet; for the other files this
    // changes nothing.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Columns count from 0 and rows from 1, so (3, 2) gives "D2". One letter is enough only for
// columns 0 to 25; the workbook uses 0 to 10.
std::string cellRef(int column, int row) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row);
}

void makeWorkbook(const std::filesystem::path& folder, const std::filesystem::path& target) {
    // The order of the three loops below fixes the positions that cells refer to: headers 0 to 10,
    // names 11 to 16, cities 17 to 24. Texts go in without XML escaping, so a new one must not
    // contain & or <.
    std::string shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst>";
    const char* const headers[] = {"id",    "name", "city",  "amount", "active", "created",
                                   "score", "tag",  "email", "note",   "count"};
    for (const char* h : headers) shared += std::string("<si><t>") + h + "</t></si>";
    for (const char* n : names) shared += std::string("<si><t>") + n + "</t></si>";
    for (const char* c : cities) shared += std::string("<si><t>") + c + "</t></si>";
    shared += "</sst>";
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet><sheetData><row r=\"1\">";
    for (int c = 0; c < 11; ++c) sheet += "<c r=\"" + cellRef(c, 1) + "\" t=\"s\"><v>" + std::to_string(c) + "</v></c>";
    sheet += "</row>";
    for (int i = 0; i < recordCount; ++i) {
        // Sheet rows count from 1 and the headers take the first, so record 0 lands in row 2 and
        // the last record in row 100,001.
        const int row = i + 2;
        const auto num = [&](int c, const std::string& v) {
            sheet += "<c r=\"" + cellRef(c, row) + "\"><v>" + v + "</v></c>";
        };
        // Writes a position in the shared strings, not the text itself; inl below carries its text
        // in the cell, so the reader meets both kinds.
        const auto str = [&](int c, int index) {
            sheet += "<c r=\"" + cellRef(c, row) + "\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
        };
        const auto inl = [&](int c, const std::string& v) {
            sheet += "<c r=\"" + cellRef(c, row) + "\" t=\"inlineStr\"><is><t>" + v + "</t></is></c>";
        };
        sheet += "<row r=\"" + std::to_string(row) + "\">";
        num(0, std::to_string(i));
        // The offsets skip the 11 headers, and for the city the 6 names as well: record 7 gets 12,
        // "Mehmet Öztürk", and 24, "Zürich".
        str(1, 11 + i % 6);
        str(2, 17 + i % 8);
        num(3, ZuvaNumbers::fixed(i * 1.37 + 0.25, 2));
        sheet += "<c r=\"" + cellRef(4, row) + "\" t=\"b\"><v>" + (i % 3 ? "1" : "0") + "</v></c>";
        // Plain numbers from 45000 to 45399 stand here, where the JSON records have a timestamp
        // text.
        num(5, std::to_string(45000 + i % 400));
        num(6, ZuvaNumbers::shortest(i / 8.0));
        inl(7, "t" + std::to_string(i % 5));
        inl(8, "user" + std::to_string(i) + "@example.com");
        inl(9, i % 4 ? "regular customer" : "needs a call");
        num(10, std::to_string(i % 97));
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    writeText(folder / "xl/workbook.xml", "<workbook><sheets><sheet name=\"Data\" sheetId=\"1\"/></sheets></workbook>");
    writeText(folder / "xl/sharedStrings.xml", shared);
    writeText(folder / "xl/worksheets/sheet1.xml", sheet);
    // Zipping "." from inside the parts folder makes the entry names start at xl/, where a
    // workbook's parts belong. The target lies outside that folder, so the archive does not take
    // itself in.
    ZuvaProcessRunner::run("/usr/bin/zip", {"-q", "-X", "-r", target.string(), "."}, folder);
}

// Generated once; the folder goes when the program ends.
const Files& files() {
    // The initialiser of ready does the work once, on the first call, and fills made, which is
    // already constructed by then. Later calls skip straight to the return.
    static Files made;
    static const bool ready = [] {
        // mkdtemp writes the name it chose over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/zuva-readers-bench.XXXXXX";
        made.folder = mkdtemp(pattern);
        made.jsonl = made.folder / "records.jsonl";
        made.json = made.folder / "records.json";
        made.xlsx = made.folder / "records.xlsx";
        std::string lines, array = "[\n";
        for (int i = 0; i < recordCount; ++i) {
            const std::string record = jsonRecord(i);
            lines += record + "\n";
            // A comma follows each record but the last, which is followed by the closing bracket.
            array += record + (i + 1 < recordCount ? ",\n" : "\n]\n");
        }
        writeText(made.jsonl, lines);
        writeText(made.json, array);
        made.millionLines = made.folder / "million.jsonl";
        std::ofstream million(made.millionLines, std::ios::binary);
        // Ten copies of the 100,000 lines make a million records, with ids that repeat from 0 in
        // each copy. The stream closes when the lambda returns, so the file is complete before a
        // benchmark opens it.
        for (int copy = 0; copy < 10; ++copy) million << lines;
        makeWorkbook(made.folder / "parts", made.xlsx);
        return true;
    }();
    (void)ready;
    return made;
}

// Resident memory in MB from /proc/self/status: "VmRSS:" now, "VmHWM:" the peak since the last reset.
void resetPeakMemory() {
    // Writing 5 makes Linux set VmHWM back to the present resident size. The temporary stream
    // closes at the end of the statement, so the reset has happened before the caller goes on.
    std::ofstream("/proc/self/clear_refs") << "5";
}
// The field is matched at the start of a line, with its colon. strtod skips the blanks after it
// and stops at the unit: "VmRSS: 204800 kB" gives 200. A field that is not found gives 0.
double memoryMB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;
    return 0;
}

void readBenchmark(benchmark::State& state, const std::filesystem::path& path) {
    const double fileMB = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    double peak = 0, before = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        // The reset comes first so that the peak read after the file belongs to this pass and not
        // to an earlier, larger one.
        resetPeakMemory();
        before = memoryMB("VmRSS:");
        const LoadedSheetPayload payload = TabularFileReader().readFile(path);
        rows = payload.rows.size();
        benchmark::DoNotOptimize(payload);
        peak = std::max(peak, memoryMB("VmHWM:"));
    }
    // The read's own peak: the process's peak less what it held before the read.
    state.counters["read_peak_MB"] = peak - before;
    state.counters["file_MB"] = fileMB;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_RSS_MB"] = peak;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileMB * 1e6));
}

void BM_ReadJSONLines(benchmark::State& state) {
    // files() is evaluated before readBenchmark is entered, so generating the data on first use
    // stays outside the timed loop.
    readBenchmark(state, files().jsonl);
}
void BM_ReadJSONArray(benchmark::State& state) {
    readBenchmark(state, files().json);
}
void BM_ReadXLSX(benchmark::State& state) {
    readBenchmark(state, files().xlsx);
}

void BM_ReadJSONLinesMillion(benchmark::State& state) {
    readBenchmark(state, files().millionLines);
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes already in memory to cells, by `parse`; the read's own peak memory beside it.
void parseBenchmark(benchmark::State& state, const std::filesystem::path& path,
                    SheetReadResult (*parse)(std::string_view)) {
    // Loaded before the loop, so disk time is not measured; the text is also part of the memory
    // held before each parse, and so is not counted in read_peak_MB.
    const std::string bytes = fileText(path);
    double peak = 0, before = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        resetPeakMemory();
        before = memoryMB("VmRSS:");
        const SheetReadResult result = parse(bytes);
        rows = result.rows.rowCount();
        benchmark::DoNotOptimize(result);
        peak = std::max(peak, memoryMB("VmHWM:"));
    }
    state.counters["read_peak_MB"] = peak - before;
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ParseJSONLines(benchmark::State& state) {
    parseBenchmark(state, files().jsonl, JSONSheetReader::parseLines);
}
// Takes the same file through the same loop as BM_ParseJSONLines; only the function handed over
// differs, so the two results compare directly.
void BM_ParseJSONLinesReference(benchmark::State& state) {
    parseBenchmark(state, files().jsonl, test::ReferenceJSONReader::parseLines);
}
void BM_ParseJSONArray(benchmark::State& state) {
    parseBenchmark(state, files().json, JSONSheetReader::parseDocument);
}
void BM_ParseJSONArrayReference(benchmark::State& state) {
    parseBenchmark(state, files().json, test::ReferenceJSONReader::parseDocument);
}
void BM_ParseJSONLinesMillion(benchmark::State& state) {
    parseBenchmark(state, files().millionLines, JSONSheetReader::parseLines);
}
void BM_ParseJSONLinesMillionReference(benchmark::State& state) {
    parseBenchmark(state, files().millionLines, test::ReferenceJSONReader::parseLines);
}

// Wall-clock time is reported because the library's default, the CPU time of the benchmark's
// thread, leaves out work done on other threads.
BENCHMARK(BM_ParseJSONLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseJSONLinesReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseJSONArray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseJSONArrayReference)->Unit(benchmark::kMillisecond)->UseRealTime();
// The million-record runs are held to three passes instead of letting the library choose how many.
BENCHMARK(BM_ParseJSONLinesMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ParseJSONLinesMillionReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadJSONLinesMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadJSONLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadJSONArray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadXLSX)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
