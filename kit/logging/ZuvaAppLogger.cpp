/*
 * Turns a message into a masked JSON entry, copies it to the system log or a replacement sink, and
 * appends it to a file that is rotated by size. The copy goes out before the file is touched, so a
 * failed file write does not lose it. Reading walks the current file from its end and decodes line
 * by line; the plain-text export reverses that result. The sink and its lock serve the whole
 * process, while lock_ belongs to one logger and guards its files.
 */
#include "kit/logging/ZuvaAppLogger.h"

#include "kit/platform/ZuvaFileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <system_error>
#include <unistd.h>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/process/ZuvaOpener.h"

#ifdef ZUVA_HAVE_LIBSYSTEMD
#include <systemd/sd-journal.h>
#endif

namespace zuva {

namespace fs = std::filesystem;

namespace {

// In the replacement, $1, $2 and so on insert what the pattern's groups captured.
struct RedactionRule {
    std::unique_ptr<icu::RegexPattern> pattern;  // none when it did not compile: the rule is skipped
    icu::UnicodeString replacement;
};

// The names whose assigned values are masked (the name may be quoted), with the separator.
constexpr std::string_view kSecretAssignment = R"((?:api[_-]?key|token|secret|password)["']?\s*[=:])";

// One character of an assigned value that does not begin another assignment.
std::string valueCharacter(std::string_view character) {
    // The lookahead is tested before each character, so a repeated value stops where a new name
    // begins: in token=abcpassword=x the first value is abc, and password=x is left for the next
    // match. It has no capturing group, so embedding it does not shift the $ numbers.
    return "(?:(?!" + std::string(kSecretAssignment) + ")" + std::string(character) + ")";
}

// Applied in this order, each to the output of the one before.
const std::vector<RedactionRule>& redactionRules() {
    // Compiled once, on first use; the language makes that initialisation thread-safe. The
    // patterns are only read afterwards, and each redactSecrets call makes its own matchers.
    static const std::vector<RedactionRule> rules = [] {
        const std::string assignment = std::string(kSecretAssignment);
        // In the last rule group 1 is the name with its separator, 2 and 3 are the double quotes,
        // 4 and 5 the single ones. Groups of a branch that did not match insert nothing:
        // password="a b" becomes password="[REDACTED]", and token=abc becomes token=[REDACTED].
        const std::pair<std::string, const char*> sources[] = {
            // Bearer tokens: the word and the white space stay. A token, like an assigned value, ends before
            // another assignment (bearer password=…): taking the name would leave its value bare.
            {R"((?i)(bearer\s+))" + valueCharacter(R"([A-Za-z0-9._\-])") + "{8,}", "$1[REDACTED]"},
            // Secret API keys of the two vendors whose keys begin "sk-" and "AIza".
            {R"(\bsk-[A-Za-z0-9_\-]{10,}\b)", "[REDACTED_KEY]"},
            {R"(\bAIza[0-9A-Za-z\-_]{16,}\b)", "[REDACTED_KEY]"},
            // An empty quoted value right before another value ("" "secret", ""secret) is dropped, so that the
            // next rule masks what follows it instead of the empty quotes.
            {"(?i)(" + assignment + R"(\s*)(?:""|'')[ \t]*(?=[^\s,;]))", "$1"},
            // Assignments: the name (quoted or not) and the separator stay. A quoted value is masked up to its
            // closing quote, which stays (a doubled quote inside it does not close it), or, unclosed, to the end
            // of the text, whatever lines it spans; a bare value up to white space, comma, semicolon or quote.
            // Either ends before another assignment (api_key="abc password: "…", token= password: "…"): a value
            // that swallowed the next name would leave the next value bare.
            {"(?i)(" + assignment + R"re(\s*)(?:("))re" + valueCharacter(R"re((?:[^"]|""))re") + R"re(*("?)|('))re" +
                 valueCharacter(R"re((?:[^']|''))re") + R"re(*('?)|)re" + valueCharacter(R"re([^\s,;"'])re") + "+)",
             "$1$2$4[REDACTED]$3$5"},
        };
        std::vector<RedactionRule> result;
        for (const auto& [source, replacement] : sources) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError{};
            std::unique_ptr<icu::RegexPattern> pattern(
                icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), parseError, status));
            if (U_FAILURE(status)) pattern.reset();
            result.push_back({std::move(pattern), icu::UnicodeString::fromUTF8(replacement)});
        }
        return result;
    }();
    return rules;
}

// "My App" becomes "my-app". The log file name and the system log identifier both come from this,
// so a change here would make existing log files invisible to recentEntries and clear.
std::string slugOf(const std::string& appName) {
    std::string slug = ZuvaUnicode::lowercased(appName);
    std::replace(slug.begin(), slug.end(), ' ', '-');
    return slug;
}

// Local to the function, so it exists as soon as anyone logs, even from another file's static
// initialiser.
std::mutex& sinkLock() {
    static std::mutex lock;
    return lock;
}

// Read or replace it only while holding sinkLock(). Empty means that entries go to the real system
// log.
ZuvaAppLogger::SystemLogSink& systemLogSink() {
    static ZuvaAppLogger::SystemLogSink sink;
    return sink;
}

// Warnings and errors share one priority, so only the JSON line in the file tells them apart.
int priorityOf(ZuvaLogLevel level) {
    switch (level) {
        case ZuvaLogLevel::debug: return LOG_DEBUG;
        case ZuvaLogLevel::info: return LOG_INFO;
        case ZuvaLogLevel::warn:
        case ZuvaLogLevel::error: return LOG_ERR;
    }
    // Reached only by a value outside the enum's four cases.
    return LOG_INFO;
}

// A syslog datagram to /dev/log; nothing happens when no one listens there.
void sendToDevLog(int priority, const std::string& identifier, const std::string& text) {
    ZuvaFileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf keeps the path within sun_path and ends it with a zero byte.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", "/dev/log");
    // The number in angle brackets joins facility and priority: LOG_USER (8) with LOG_INFO (6)
    // gives "<14>com.velquorix.my-app: [lifecycle] text".
    const std::string datagram = "<" + ZuvaNumbers::integer(LOG_USER | priority) + ">" + identifier + ": " + text;
    ::sendto(socket.get(), datagram.data(), datagram.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
             sizeof address);
}

void sendToSystemLog(int priority, const std::string& identifier, const std::string& text) {
#ifdef ZUVA_HAVE_LIBSYSTEMD
    // The text is passed as an argument to %s, so a percent sign in a message is not taken for a
    // format. The closing nullptr ends the variadic list. A negative result falls through to
    // /dev/log.
    if (sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%i", priority, "SYSLOG_IDENTIFIER=%s", identifier.c_str(),
                        "ZUVA_LOG_CATEGORY=runtime", nullptr) >= 0)
        return;
#endif
    sendToDevLog(priority, identifier, text);
}

// write() may take only part of the bytes, so the loop goes on with the remainder until none is
// left. Any error but an interruption is thrown with its errno and the path.
void writeAll(int fd, std::string_view bytes, const fs::path& path) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw fs::filesystem_error("cannot write", path, std::error_code(errno, std::generic_category()));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

// The registry keeps its own reference, so a logger made here lives until the process ends and all
// users of the name share one lock_. The registry lock is held during construction, so two threads
// cannot create two loggers for one name.
std::shared_ptr<ZuvaAppLogger> ZuvaAppLogger::shared(const std::string& appName, VersionProvider versionProvider) {
    static std::mutex registryLock;
    static std::map<std::string, std::shared_ptr<ZuvaAppLogger>> registry;
    std::lock_guard guard(registryLock);
    // operator[] inserts a null pointer for a new name; should construction throw, that null stays
    // and the next call tries again.
    auto& logger = registry[appName];
    if (!logger)
        logger = std::make_shared<ZuvaAppLogger>(appName, std::nullopt, defaultMaxFileBytes, defaultMaxRotatedFiles,
                                                 std::move(versionProvider));
    return logger;
}

ZuvaAppLogger::ZuvaAppLogger(std::string appName, std::optional<fs::path> directory, std::uint64_t maxFileBytes,
                             int maxRotatedFiles, VersionProvider versionProvider)
    : appName_(std::move(appName)), maxFileBytes_(std::max<std::uint64_t>(maxFileBytes, 4096)),
      maxRotatedFiles_(std::max(maxRotatedFiles, 1)), versionProvider_(std::move(versionProvider)) {
    // Calling an empty std::function throws, and log() would swallow that and lose the entry, so
    // the default is filled in here.
    if (!versionProvider_) versionProvider_ = [] { return ZuvaAppVersion::current(); };
    // The parameter appName has already been moved from; the body has to read appName_.
    logDirectoryURL_ = directory ? *directory : ZuvaFolders::velquorixData() / appName_ / "logs";
    const std::string slug = slugOf(appName_);
    currentLogFileURL_ = logDirectoryURL_ / (slug + ".log");
    systemLogIdentifier_ = "com.velquorix." + slug;
}

// The number is added after the whole name: my-app.log becomes my-app.log.1.
fs::path ZuvaAppLogger::rotatedFileURL(int index) const {
    return fs::path(currentLogFileURL_.string() + "." + ZuvaNumbers::integer(index));
}

// Waits for a sink call in progress, so the old sink is no longer running when this returns.
void ZuvaAppLogger::setSystemLogSink(SystemLogSink sink) {
    std::lock_guard guard(sinkLock());
    systemLogSink() = std::move(sink);
}

std::string ZuvaAppLogger::redactSecrets(std::string_view text) {
    icu::UnicodeString current =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The order matters. In "password=Bearer abcdefgh1" the bearer rule masks the token first,
    // then the assignment rule masks the word Bearer. The other way round the word would be gone
    // and the token would no longer be recognised.
    for (const auto& rule : redactionRules()) {
        if (!rule.pattern) continue;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(rule.pattern->matcher(current, status));
        if (U_FAILURE(status)) continue;
        // The matcher refers to `current` rather than copying it, so the result is built in a
        // separate string and assigned only when the replacement succeeded.
        icu::UnicodeString replaced = matcher->replaceAll(rule.replacement, status);
        if (U_SUCCESS(status)) current = replaced;
    }
    std::string result;
    current.toUTF8String(result);
    return result;
}

void ZuvaAppLogger::mirror(ZuvaLogLevel level, std::string_view category, std::string_view message) const {
    const int priority = priorityOf(level);
    const std::string text = "[" + std::string(category) + "] " + std::string(message);
    {
        // The sink runs with this non-recursive lock held, so it must not log through any
        // ZuvaAppLogger or call setSystemLogSink: either would deadlock. The real system log is
        // written after the lock is released.
        std::lock_guard guard(sinkLock());
        if (systemLogSink()) {
            systemLogSink()(priority, systemLogIdentifier_, text);
            return;
        }
    }
    sendToSystemLog(priority, systemLogIdentifier_, text);
}

void ZuvaAppLogger::log(ZuvaLogLevel level, std::string_view category, std::string_view message) const noexcept {
    try {
        // Asked anew for each entry, so a provider may change its answer while the app runs.
        const ZuvaAppVersion version = versionProvider_();
        ZuvaLogEntry entry;
        entry.message = redactSecrets(ZuvaUnicode::repairedUTF8(message));
        entry.timestamp = ZuvaClock::iso8601Now();
        entry.id = ZuvaIdentifiers::uuidString();
        entry.level = level;
        entry.category = ZuvaUnicode::repairedUTF8(category);
        entry.version = version.shortVersion;
        entry.build = version.buildNumber;

        // Done before taking lock_, so a slow system log does not hold up threads that only need
        // the file. With several threads the mirrored order can therefore differ from the file's.
        mirror(level, entry.category, entry.message);

        std::lock_guard guard(lock_);
        // The inner handler reports file and encoding failures; whatever fails earlier ends
        // silently in the outer one.
        try {
            // JSON escapes line breaks inside strings, so the added newline is the only one and
            // recentEntries can split on it.
            append(ZuvaJSONWriter::compact(nlohmann::json(entry)) + "\n");
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "[ZuvaAppLogger:%s] write failed: %s\n", appName_.c_str(), failure.what());
        }
    } catch (...) {
        // Logging never takes the caller down.
    }
}

void ZuvaAppLogger::debug(std::string_view message, std::string_view category) const noexcept {
    log(ZuvaLogLevel::debug, category, message);
}
void ZuvaAppLogger::info(std::string_view message, std::string_view category) const noexcept {
    log(ZuvaLogLevel::info, category, message);
}
void ZuvaAppLogger::warn(std::string_view message, std::string_view category) const noexcept {
    log(ZuvaLogLevel::warn, category, message);
}
void ZuvaAppLogger::error(std::string_view message, std::string_view category) const noexcept {
    log(ZuvaLogLevel::error, category, message);
}

// Under the lock.
void ZuvaAppLogger::append(const std::string& line) const {
    // Repeated for each line, so a folder deleted while the app runs comes back with the next
    // entry.
    fs::create_directories(logDirectoryURL_);
    // Must come before the existence check: after a rotation the current file is gone and the
    // branch below starts a new one.
    rotateIfNeeded();
    std::error_code ignored;
    if (fs::exists(currentLogFileURL_, ignored)) {
        ZuvaFileDescriptor file(::open(currentLogFileURL_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        if (!file)
            throw fs::filesystem_error("cannot open", currentLogFileURL_,
                                       std::error_code(errno, std::generic_category()));
        writeAll(file.get(), line, currentLogFileURL_);
    } else {
        ZuvaAtomicFile::write(currentLogFileURL_, line, 0600, false);
    }
}

// Under the lock. Every failure here is ignored: the write that follows reports its own.
void ZuvaAppLogger::rotateIfNeeded() const {
    std::error_code error;
    // A missing file sets the error and ends here. The size is taken before the new line is added,
    // so a file can pass the threshold by that one line.
    const auto size = fs::file_size(currentLogFileURL_, error);
    if (error || size < maxFileBytes_) return;
    fs::remove(rotatedFileURL(maxRotatedFiles_), error);
    // Runs from the highest index down so that each target name is already free. With five kept,
    // .5 is deleted, .4 becomes .5, and so on to .1 becoming .2; going upwards would overwrite .2
    // before it had moved. With one kept the loop does nothing.
    for (int index = maxRotatedFiles_ - 1; index >= 1; --index)
        if (fs::exists(rotatedFileURL(index), error))
            fs::rename(rotatedFileURL(index), rotatedFileURL(index + 1), error);
    fs::rename(currentLogFileURL_, rotatedFileURL(1), error);
}

std::vector<ZuvaLogEntry> ZuvaAppLogger::recentEntries(int limit, ZuvaLogLevel minimumLevel) const {
    std::vector<ZuvaLogEntry> entries;
    // A negative limit would turn into a huge number in the std::size_t cast below.
    if (limit <= 0) return entries;
    std::lock_guard guard(lock_);
    std::string text;
    {
        std::FILE* file = std::fopen(currentLogFileURL_.c_str(), "rbe");
        if (!file) return entries;
        char buffer[65536];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, got);
        const bool failed = std::ferror(file);
        std::fclose(file);
        if (failed || !ZuvaUnicode::isValidUTF8(text)) return entries;
    }
    std::string_view rest(text);
    // The limit counts entries that were kept, not lines read, so filtered or undecodable lines do
    // not use it up.
    while (!rest.empty() && entries.size() < static_cast<std::size_t>(limit)) {
        // For "a\nb\n" the first pass finds the final newline and an empty line, which is skipped;
        // the next two yield b and then a.
        auto newline = rest.rfind('\n', rest.size() - 1);
        std::string_view line = newline == std::string_view::npos ? rest : rest.substr(newline + 1);
        rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(0, newline);
        if (line.empty()) continue;
        // The false turns parse exceptions off; broken text comes back as a discarded value.
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) continue;
        try {
            auto entry = json.get<ZuvaLogEntry>();
            // Relies on the enum's declaration order being the order of severity.
            if (entry.level >= minimumLevel) entries.push_back(std::move(entry));
        } catch (const nlohmann::json::exception&) {
            // A line of another shape is skipped.
        }
    }
    return entries;
}

// The limit picks the newest entries before the order is reversed: with A, B, C logged and a limit
// of 2, the text holds B, then C.
std::string ZuvaAppLogger::exportPlainText(int limit, ZuvaLogLevel minimumLevel) const {
    const auto entries = recentEntries(limit, minimumLevel);
    std::string text;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!text.empty()) text += '\n';
        text += "[" + entry->timestamp + "] [" + std::string(label(entry->level)) + "] [v" + entry->version + "#" +
                entry->build + "] [" + entry->category + "] " + entry->message;
    }
    return text;
}

// Missing files are no error, and the next append creates the current file again.
void ZuvaAppLogger::clear() {
    std::lock_guard guard(lock_);
    std::error_code ignored;
    fs::remove(currentLogFileURL_, ignored);
    for (int index = 1; index <= maxRotatedFiles_; ++index) fs::remove(rotatedFileURL(index), ignored);
}

void ZuvaAppLogger::revealInFinder() const {
    std::error_code ignored;
    // The folder may not exist yet when nothing has been logged.
    fs::create_directories(logDirectoryURL_, ignored);
    ZuvaOpener::open(logDirectoryURL_.string());
}

}  // namespace zuva
