// A small `duckdb` command-line program: `duckdb -csv -c <query>` runs the query in an in-memory database
// and writes its result as comma-separated text with a header row to standard output. On failure it writes a
// message to standard error and exits with status 1.
//
// DuckDB's C library is loaded at run time; the few functions used are declared here. Extensions are never
// downloaded or loaded automatically.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using idx_t = std::uint64_t;
using duckdb_state = int;  // 0 success, 1 error
using duckdb_database = void*;
using duckdb_connection = void*;
using duckdb_config = void*;

// The caller provides the storage and the library fills it through a pointer, so the order and
// size of these fields must match what the library writes. Nothing here reads them directly;
// counts, names, values and the error text come through the accessor functions.
struct duckdb_result {
    idx_t columnCount;
    idx_t rowCount;
    idx_t rowsChanged;
    void* columns;
    char* errorMessage;
    void* internalData;
};

// Each pointer stays null until bindAll fills it, and main calls through the table only after
// bindAll has succeeded. The signatures must agree with the library's, because the lookup casts a
// bare address and nothing checks the types.
struct DuckDBLibrary {
    duckdb_state (*createConfig)(duckdb_config*) = nullptr;
    duckdb_state (*setConfig)(duckdb_config, const char*, const char*) = nullptr;
    void (*destroyConfig)(duckdb_config*) = nullptr;
    duckdb_state (*openExt)(const char*, duckdb_database*, duckdb_config, char**) = nullptr;
    void (*close)(duckdb_database*) = nullptr;
    duckdb_state (*connect)(duckdb_database, duckdb_connection*) = nullptr;
    void (*disconnect)(duckdb_connection*) = nullptr;
    duckdb_state (*query)(duckdb_connection, const char*, duckdb_result*) = nullptr;
    void (*destroyResult)(duckdb_result*) = nullptr;
    const char* (*resultError)(duckdb_result*) = nullptr;
    idx_t (*columnCount)(duckdb_result*) = nullptr;
    idx_t (*rowCount)(duckdb_result*) = nullptr;
    const char* (*columnName)(duckdb_result*, idx_t) = nullptr;
    bool (*valueIsNull)(duckdb_result*, idx_t, idx_t) = nullptr;
    char* (*valueVarchar)(duckdb_result*, idx_t, idx_t) = nullptr;
    void (*free)(void*) = nullptr;
};

// Returns the exit status 1, so a caller can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "Error: %s\n", message.c_str());
    return 1;
}

std::string executableFolder() {
    std::vector<char> buffer(4096);
    // readlink adds no terminating null, so the path is built from the returned length. For
    // /opt/app/duckdb the function gives /opt/app; a failed call gives an empty string, which
    // makes openLibrary skip this candidate.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

// The library beside the program (installed layout), else the copy the build was made against.
void* openLibrary(std::string& error) {
    std::vector<std::string> candidates;
    if (const auto folder = executableFolder(); !folder.empty()) candidates.push_back(folder + "/libduckdb.so");
    candidates.emplace_back(ZUVA_DUCKDB_LIBRARY);
    for (const auto& candidate : candidates) {
        // An unreadable candidate is passed over, but the first readable one decides: if loading
        // it fails, its error is returned and no further candidate is tried.
        if (access(candidate.c_str(), R_OK) != 0) continue;
        // RTLD_NOW makes an unresolved function fail here instead of in the middle of a query.
        // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later; dlsym on the
        // handle still finds them.
        if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        error = dlerror();
        return nullptr;
    }
    error = "DuckDB library (libduckdb.so) not found";
    return nullptr;
}

// Function is deduced from the field passed in, so the address is cast to exactly that field's
// pointer type. A name the library lacks leaves the field null and returns false.
template <typename Function>
bool bind(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

bool bindAll(void* handle, DuckDBLibrary& db, std::string& missing) {
    const auto check = [&](bool ok, const char* name) {
        // Keeps the first missing name only, which is the one main reports.
        if (!ok && missing.empty()) missing = name;
        return ok;
    };
    bool ok = true;
    // The &= operator does not short-circuit, so the remaining lookups still run after one has
    // failed.
    ok &= check(bind(handle, "duckdb_create_config", db.createConfig), "duckdb_create_config");
    ok &= check(bind(handle, "duckdb_set_config", db.setConfig), "duckdb_set_config");
    ok &= check(bind(handle, "duckdb_destroy_config", db.destroyConfig), "duckdb_destroy_config");
    ok &= check(bind(handle, "duckdb_open_ext", db.openExt), "duckdb_open_ext");
    ok &= check(bind(handle, "duckdb_close", db.close), "duckdb_close");
    ok &= check(bind(handle, "duckdb_connect", db.connect), "duckdb_connect");
    ok &= check(bind(handle, "duckdb_disconnect", db.disconnect), "duckdb_disconnect");
    ok &= check(bind(handle, "duckdb_query", db.query), "duckdb_query");
    ok &= check(bind(handle, "duckdb_destroy_result", db.destroyResult), "duckdb_destroy_result");
    ok &= check(bind(handle, "duckdb_result_error", db.resultError), "duckdb_result_error");
    ok &= check(bind(handle, "duckdb_column_count", db.columnCount), "duckdb_column_count");
    ok &= check(bind(handle, "duckdb_row_count", db.rowCount), "duckdb_row_count");
    ok &= check(bind(handle, "duckdb_column_name", db.columnName), "duckdb_column_name");
    ok &= check(bind(handle, "duckdb_value_is_null", db.valueIsNull), "duckdb_value_is_null");
    ok &= check(bind(handle, "duckdb_value_varchar", db.valueVarchar), "duckdb_value_varchar");
    ok &= check(bind(handle, "duckdb_free", db.free), "duckdb_free");
    return ok;
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside
// it: a"b,c becomes "a""b,c", while abc is added unchanged.
void appendField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// Clears the buffer only once all of it has been written; a short write returns false. An empty
// buffer counts as success.
bool flush(std::string& out) {
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return false;
    out.clear();
    return true;
}

int writeResult(DuckDBLibrary& db, duckdb_result& result) {
    const idx_t columns = db.columnCount(&result);
    if (columns == 0) return 0;  // a statement without a result set (COPY, CREATE, ...)
    const idx_t rows = db.rowCount(&result);
    std::string out;
    out.reserve(1 << 20);
    for (idx_t c = 0; c < columns; ++c) {
        if (c > 0) out.push_back(',');
        const char* name = db.columnName(&result, c);
        appendField(out, name ? name : "");
    }
    out.push_back('\n');
    for (idx_t r = 0; r < rows; ++r) {
        for (idx_t c = 0; c < columns; ++c) {
            if (c > 0) out.push_back(',');
            // A NULL leaves nothing between its commas, so a row of 1, NULL, 3 is written as 1,,3.
            // An empty string gives the same text.
            if (db.valueIsNull(&result, c, r)) continue;
            // The text is a separate allocation for each value and must go back through the
            // library's own free, once appendField has copied it.
            char* text = db.valueVarchar(&result, c, r);
            if (text) {
                appendField(out, text);
                db.free(text);
            }
        }
        out.push_back('\n');
        // The size is checked after whole rows, so the buffer can pass 1 MiB by up to a row before
        // it is written out and reused.
        if (out.size() >= (1 << 20) && !flush(out)) return fail("could not write the result");
    }
    // fwrite may leave data in stdio's buffer, so a full disk can show up only at fflush; without
    // this check the program could report success for lost output.
    if (!flush(out) || std::fflush(stdout) != 0) return fail("could not write the result");
    return 0;
}

int usage() {
    std::fprintf(stderr, "Usage: duckdb -csv -c QUERY\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string query;
    bool haveQuery = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-csv") continue;  // the only output mode
        // A final -c with no value falls through to the usage message. If -c is repeated, the last
        // query wins.
        if (argument == "-c" && i + 1 < argc) {
            query = argv[++i];
            haveQuery = true;
            continue;
        }
        return usage();
    }
    // A separate flag, not query.empty(), decides this, so an empty query given with -c still goes
    // to the library.
    if (!haveQuery) return usage();

    std::string error;
    void* handle = openLibrary(error);
    if (!handle) return fail(error);
    DuckDBLibrary db;
    std::string missing;
    if (!bindAll(handle, db, missing)) return fail("DuckDB library lacks " + missing);

    duckdb_config config = nullptr;
    if (db.createConfig(&config) != 0) return fail("could not create the database configuration");
    // Only what is built into the library: no extension is fetched from the network or loaded on demand.
    const bool configured = db.setConfig(config, "autoinstall_known_extensions", "false") == 0 &&
                            db.setConfig(config, "autoload_known_extensions", "false") == 0;
    if (!configured) {
        db.destroyConfig(&config);
        return fail("could not turn off extension autoloading");
    }
    duckdb_database database = nullptr;
    char* openError = nullptr;
    // The null path asks for an in-memory database. The configuration is needed only during this
    // call and is destroyed right after it, whether or not opening succeeded.
    const duckdb_state opened = db.openExt(nullptr, &database, config, &openError);
    db.destroyConfig(&config);
    if (opened != 0) {
        // The message is copied into a string before the library's buffer is freed, since fail
        // still needs it.
        const std::string message = openError ? openError : "could not open the database";
        if (openError) db.free(openError);
        return fail(message);
    }
    duckdb_connection connection = nullptr;
    if (db.connect(database, &connection) != 0) {
        db.close(&database);
        return fail("could not connect to the database");
    }

    duckdb_result result{};
    int status;
    if (db.query(connection, query.c_str(), &result) != 0) {
        // The error text is read through the result, so it has to be printed before destroyResult
        // runs.
        const char* message = db.resultError(&result);
        status = fail(message ? message : "query failed");
    } else {
        status = writeResult(db, result);
    }
    // Both outcomes of the query come through here. Release runs in reverse order of creation:
    // result, connection, then database.
    db.destroyResult(&result);
    db.disconnect(&connection);
    db.close(&database);
    return status;
}
