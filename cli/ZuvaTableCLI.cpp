#include "cli/ZuvaTableCLI.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "core/read/ReadParts.h"
#include "core/read/TabularFileReader.h"
#include "core/sqlite/SheetSQLError.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/release/ZuvaAppVersion.h"

namespace zuva {

namespace {

constexpr std::string_view jsonFlag = "--json";
constexpr std::string_view limitOption = "--limit";

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

void appendJoined(std::string& out, const auto& cells, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += '\t';
        out += cells[i];
    }
    out += '\n';
}

struct ReadSheet {
    std::filesystem::path file;  // the expanded, absolute, standardised path
    std::optional<LoadedSheetPayload> payload;
    std::string failure;  // the error's description when there is no payload
};

// "~", relative paths and "."/".." resolved, then the file read with every guess of the readers.
ReadSheet readSheet(const std::string& argument) {
    ReadSheet read;
    try {
        read.file = ZuvaURL::standardizedPath(argument);
        read.payload.emplace(TabularFileReader().readFile(read.file, std::nullopt, std::nullopt, std::nullopt));
    } catch (const std::exception& error) {
        read.failure = error.what();
    }
    return read;
}

// Thrown once the first rows held pass FirstRows::mostBytes without an answer: the whole read answers instead.
struct NotInFirstRows {};

// The rows of a file's first parts, held in the file's order as the parts come in from the reading threads; every
// time they have doubled, the query is asked over them, and once they answer it the reading stops (RowsEnough). A query
// that the first rows do not answer (a WHERE that few rows meet) stops it too, for reading the rest in parts would hold
// every row much as the whole read does, and ask the query over them again and again.
class FirstRows {
public:
    static constexpr std::size_t mostBytes = std::size_t{64} << 20;

    FirstRows(const SheetSQLEngine& engine, const std::string& query, std::vector<SheetColumnSchema> columns,
              std::int64_t wanted, std::int64_t limit, std::shared_ptr<ZuvaCancellationToken> cancellation)
        : engine_(engine), query_(query), columns_(std::move(columns)), wanted_(std::min(wanted, limit)), limit_(limit),
          cancellation_(std::move(cancellation)), rows_(columns_.size()) {}

    void take(std::size_t part, const SheetRows& rows) {
        const std::lock_guard lock(lock_);
        waiting_.emplace(part, rows);
        for (auto next = waiting_.find(next_); next != waiting_.end(); next = waiting_.find(next_)) {
            rows_.append(next->second);
            bytes_ += next->second.memoryBytes();
            waiting_.erase(next);
            ++next_;
        }
        const bool last = bytes_ > mostBytes;
        if (rows_.rowCount() < askAt_ && !last) return;
        askAt_ = rows_.rowCount() * 2;
        SheetSQLResult result = engine_.execute(query_, columns_, rows_, limit_, cancellation_);
        if (static_cast<std::int64_t>(result.rows.rowCount()) >= wanted_) {
            answer_ = std::move(result);
            throw ReadParts::RowsEnough();
        }
        if (last) throw NotInFirstRows();
    }

    // The answer once the first rows gave it, or over every row once all are held (a small file).
    SheetSQLResult answer() {
        if (!answer_) answer_ = engine_.execute(query_, columns_, std::move(rows_), limit_, cancellation_);
        return std::move(*answer_);
    }

private:
    const SheetSQLEngine& engine_;
    const std::string& query_;
    std::vector<SheetColumnSchema> columns_;
    std::int64_t wanted_, limit_;
    std::shared_ptr<ZuvaCancellationToken> cancellation_;
    std::mutex lock_;
    SheetRows rows_;
    std::size_t next_ = 0, askAt_ = 0, bytes_ = 0;
    std::map<std::size_t, SheetRows> waiting_;
    std::optional<SheetSQLResult> answer_;
};

// The answer from the file read part by part: for an aggregate (SheetSQLStreamedAggregate) with no row kept, for
// a query that reads the rows in order (SheetSQLEngine::firstRowsLimit) with only the first rows that answer it
// kept. None when the query needs the rows held, the file is not read so, or a row is one the parts do not
// answer as the held rows do (SheetSQLStreamedAggregate::Declined). A JSON file's first records may lack a column
// the query names: it is then read for its keys first, and the rows handed over again under all of them.
std::optional<SheetSQLResult> answerInParts(const std::string& argument, const std::string& query, std::int64_t limit,
                                            const SheetSQLEngine& engine,
                                            const std::shared_ptr<ZuvaCancellationToken>& cancellation) {
    const double start = ZuvaClock::monotonicSeconds();
    std::vector<SheetColumnSchema> columns;
    std::unique_ptr<SheetSQLStreamedAggregate> aggregate;
    std::optional<FirstRows> firstRows;
    try {
        const std::filesystem::path file = ZuvaURL::standardizedPath(argument);
        const SheetFormatKind format = detectSheetFormat(file);
        const bool json = format == SheetFormatKind::json || format == SheetFormatKind::jsonl;
        const bool read = TabularFileReader().readInParts(
            file,
            [&](const std::vector<SheetColumnSchema>& found) -> std::optional<std::vector<char>> {
                columns = found;
                firstRows.reset();
                aggregate = engine.streamedAggregate(query, columns);
                if (aggregate) return aggregate->columnsRead();
                if (const auto wanted = engine.firstRowsLimit(query, columns)) {
                    firstRows.emplace(engine, query, columns, *wanted, limit, cancellation);
                    return std::vector<char>(columns.size(), 1);
                }
                // A JSON file's later keys may bring the columns the query names: only they are read until then.
                if (json && !engine.compiles(query, columns)) return std::vector<char>(columns.size(), 0);
                return std::nullopt;
            },
            [&](std::size_t part, const SheetRows& rows) {
                if (aggregate)
                    aggregate->take(part, rows, cancellation);
                else if (firstRows)
                    firstRows->take(part, rows);
            },
            // A JSON file's later keys are columns too: the rows, read without them, answer only a query they leave
            // alone (no `*`), and a key that SQLite refuses fails the query as it fails over the whole read.
            [&](const std::vector<SheetColumnSchema>& all) { return engine.answersAlikeOver(query, columns, all); });
        if (!read || (!aggregate && !firstRows)) return std::nullopt;
    } catch (const NotInFirstRows&) {
        return std::nullopt;
    } catch (const SheetSQLError&) {
        throw;  // cancelled, or the query failing over the first rows as it fails over all of them
    } catch (const std::exception&) {
        // Declined by a row, or a read that fails: the whole read answers, or reports the failure as it always has.
        return std::nullopt;
    }
    if (firstRows) return firstRows->answer();
    return engine.answer(query, columns, *aggregate, limit, start);
}

// Turns SIGINT and SIGTERM into a cancellation while it lives. The signals are blocked in every thread and
// taken by a thread of its own, so nothing runs in a signal handler; a run that does not end within the grace
// period after the signal (it is reading a file) is ended with status 1.
class InterruptWatch {
public:
    InterruptWatch() : token_(ZuvaCancellationToken::make()) {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
        watcher_ = std::thread([this] { watch(); });
    }
    ~InterruptWatch() {
        done_ = true;
        watcher_.join();
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    const std::shared_ptr<ZuvaCancellationToken>& token() const { return token_; }

private:
    void watch() {
        const timespec slice{0, 100'000'000};
        while (!done_) {
            if (sigtimedwait(&signals_, nullptr, &slice) < 0) continue;
            token_->cancel();
            const auto giveUp = std::chrono::steady_clock::now() + ZuvaTableCLI::interruptGracePeriod;
            while (!done_ && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done_) return;
            static constexpr std::string_view message = "Error: Interrupted.\n";
            (void)::write(STDERR_FILENO, message.data(), message.size());
            std::_Exit(1);
        }
    }

    std::shared_ptr<ZuvaCancellationToken> token_;
    sigset_t signals_{};
    std::atomic<bool> done_ = false;
    std::thread watcher_;
};

}  // namespace

int ZuvaTableCLI::main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    Streams streams;
    int status = 1;
    {
        const InterruptWatch interrupts;
        try {
            status = run(arguments, streams, interrupts.token());
        } catch (const std::exception& error) {
            // Whatever a run throws (out of memory while building a large answer) ends it as a failure.
            streams.out.clear();
            status = emitError(error.what(), false, 1, streams);
        }
    }
    std::fwrite(streams.out.data(), 1, streams.out.size(), stdout);
    std::fwrite(streams.err.data(), 1, streams.err.size(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}

std::string ZuvaTableCLI::usageText() {
    return "ZuvaTable CLI (zuvatable) \u2014 Headless CSV/TSV/JSONL/XLSX SQL Query CLI\n"
           "\n"
           "USAGE:\n"
           "  zuvatable schema <file> [--json]\n"
           "  zuvatable sql <file> \"SELECT * FROM sheet LIMIT 20\" [--limit <N>] [--json]\n"
           "  zuvatable --version\n";
}

std::string ZuvaTableCLI::versionLine() {
    return "zuvatable " + ZuvaAppVersion::current(ZuvaBundle::main(), "1.0.0", "100").detailedDisplay() +
           " (Velquorix Headless Tabular SQL CLI)";
}

std::int64_t ZuvaTableCLI::rowLimit(const std::vector<std::string>& arguments) {
    const auto text = optionValue(limitOption, arguments);
    const auto value = text ? ZuvaNumbers::parseInt64(*text) : std::nullopt;
    return std::clamp<std::int64_t>(value.value_or(defaultRowLimit), 1, maximumRowLimit);
}

void ZuvaTableCLI::printJSON(const nlohmann::json& value, Streams& streams) {
    std::string line;
    try {
        line = ZuvaJSONWriter::compact(value);
    } catch (const std::exception&) {
        return;  // text that is no valid UTF-8 cannot be encoded
    }
    streams.out += line;
    streams.out += '\n';
}

int ZuvaTableCLI::emitError(std::string_view message, bool jsonMode, std::int32_t exitCode, Streams& streams) {
    if (jsonMode) {
        printJSON({{"error", message}, {"ok", false}, {"summary", message}}, streams);
    } else {
        streams.err += "Error: ";
        streams.err += message;
        streams.err += '\n';
    }
    return exitCode;
}

std::optional<std::string> ZuvaTableCLI::optionValue(std::string_view option,
                                                     const std::vector<std::string>& arguments) {
    const auto found = std::find(arguments.begin(), arguments.end(), option);
    if (found == arguments.end() || found + 1 == arguments.end()) return std::nullopt;
    return *(found + 1);
}

std::vector<std::string> ZuvaTableCLI::collectPositionals(const std::vector<std::string>& arguments,
                                                          const std::set<std::string, std::less<>>& flagsWithValues) {
    std::vector<std::string> positionals;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == jsonFlag) continue;
        if (flagsWithValues.contains(arguments[i])) {
            ++i;  // the option's value goes with it, whatever it is
            continue;
        }
        positionals.push_back(arguments[i]);
    }
    return positionals;
}

int ZuvaTableCLI::run(const std::vector<std::string>& arguments, Streams& streams,
                      const std::shared_ptr<ZuvaCancellationToken>& cancellation, SheetSQLEngine::Strategy strategy) {
    if (arguments.empty()) {
        streams.out += usageText();
        return 0;
    }
    const std::string command = ZuvaUnicode::lowercased(arguments.front());
    const bool jsonMode = std::find(arguments.begin(), arguments.end(), jsonFlag) != arguments.end();
    const std::vector<std::string> commandArguments(arguments.begin() + 1, arguments.end());

    if (isOneOf(command, {"-h", "--help", "help"})) {
        streams.out += usageText();
        return 0;
    }
    if (isOneOf(command, {"-v", "--version", "version"})) {
        streams.out += versionLine() + '\n';
        return 0;
    }
    if (isOneOf(command, {"schema", "info"})) return runSchema(commandArguments, jsonMode, streams);
    if (isOneOf(command, {"sql", "query"})) return runSQL(commandArguments, jsonMode, streams, cancellation, strategy);
    return emitError("Unknown command '" + command + "'. Run `zuvatable --help`.", jsonMode, 2, streams);
}

int ZuvaTableCLI::runSchema(const std::vector<std::string>& arguments, bool jsonMode, Streams& streams) {
    const auto path = std::find_if(arguments.begin(), arguments.end(),
                                   [](const std::string& argument) { return !argument.starts_with('-'); });
    if (path == arguments.end()) return emitError("Usage: zuvatable schema <file-path> [--json]", jsonMode, 2, streams);

    auto [file, payload, failure] = readSheet(*path);
    if (!payload) return emitError(failure, jsonMode, 1, streams);

    const std::string summary = file.filename().string() + ": " + std::to_string(payload->columns.size()) +
                                " column(s), " + std::to_string(payload->rows.rowCount()) + " row(s).";
    if (jsonMode) {
        nlohmann::json columns = nlohmann::json::array();
        for (const auto& column : payload->columns)
            columns.push_back({{"name", column.name}, {"type", std::string(rawValue(column.inferredType))}});
        printJSON({{"columns", std::move(columns)},
                   {"file", file.string()},
                   {"ok", true},
                   {"rowCount", payload->rows.rowCount()},
                   {"summary", summary}},
                  streams);
    } else {
        streams.out += summary + '\n';
        for (const auto& column : payload->columns) {
            streams.out += "  \u2022 " + column.name + " (";
            streams.out += rawValue(column.inferredType);
            streams.out += ")\n";
        }
    }
    return 0;
}

int ZuvaTableCLI::runSQL(const std::vector<std::string>& arguments, bool jsonMode, Streams& streams,
                         const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                         SheetSQLEngine::Strategy strategy) {
    const std::int64_t limit = rowLimit(arguments);
    const auto positionals = collectPositionals(arguments, {std::string(limitOption)});
    if (positionals.size() < 2)
        return emitError("Usage: zuvatable sql <file-path> <sql-against-sheet> [--limit <N>] [--json]", jsonMode, 2,
                         streams);

    std::string query;
    for (std::size_t i = 1; i < positionals.size(); ++i) {
        if (i > 1) query += ' ';
        query += positionals[i];
    }

    const SheetSQLEngine engine(strategy);
    std::optional<SheetSQLResult> answered;
    try {
        answered = answerInParts(positionals.front(), query, limit, engine, cancellation);
    } catch (const SheetSQLError& error) {
        return emitError(error.what(), jsonMode, 1, streams);
    }
    std::filesystem::path file;
    if (answered) {
        file = ZuvaURL::standardizedPath(positionals.front());
    } else {
        auto [readFile, payload, failure] = readSheet(positionals.front());
        if (!payload) return emitError(failure, jsonMode, 1, streams);
        file = readFile;
        try {
            answered = engine.execute(query, payload->columns, std::move(payload->rows), limit, cancellation);
        } catch (const std::exception& error) {
            return emitError(error.what(), jsonMode, 1, streams);
        }
    }
    const SheetSQLResult& result = *answered;

    const std::size_t rowCount = result.rows.rowCount();
    if (jsonMode) {
        nlohmann::json rows = nlohmann::json::array();
        result.rows.forEachRow([&](std::size_t, const SheetRowView& row) {
            nlohmann::json cells = nlohmann::json::array();
            for (std::size_t i = 0; i < row.size(); ++i) cells.push_back(row[i]);
            rows.push_back(std::move(cells));
            return true;
        });
        const std::string summary = "SQL on " + file.filename().string() + " returned " + std::to_string(rowCount) +
                                    " row(s) in " + ZuvaNumbers::fixed(result.elapsedMs, 1) + " ms.";
        printJSON({{"columns", result.columns},
                   {"elapsedMs", result.elapsedMs},
                   {"ok", true},
                   {"rowCount", rowCount},
                   {"rows", std::move(rows)},
                   {"summary", summary}},
                  streams);
    } else {
        appendJoined(streams.out, result.columns, result.columns.size());
        result.rows.forEachRow([&](std::size_t, const SheetRowView& row) {
            appendJoined(streams.out, row, row.size());
            return true;
        });
    }
    return 0;
}

}  // namespace zuva
