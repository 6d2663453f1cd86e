#pragma once
// The runtime log of a desktop app: one JSON object per line in
// $XDG_DATA_HOME/Velquorix/<app name>/logs/<slug>.log, rotated by size, mirrored to the system log
// (journald or /dev/log, silent when neither listens), with secrets masked before either sees a message.
// Thread-safe: one lock per logger covers every file operation, so lines never interleave.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/logging/ZuvaLogEntry.h"
#include "kit/logging/ZuvaLogLevel.h"
#include "kit/release/ZuvaAppVersion.h"

namespace zuva {

class ZuvaAppLogger {
public:
    using VersionProvider = std::function<ZuvaAppVersion()>;
    // Receives each mirrored entry instead of the system log: priority (syslog numbering), identifier
    // ("com.velquorix.<slug>") and text ("[category] message").
    using SystemLogSink = std::function<void(int priority, const std::string& identifier, const std::string& text)>;

    static constexpr std::uint64_t defaultMaxFileBytes = 2097152;
    static constexpr int defaultMaxRotatedFiles = 5;

    // The one logger of that app name in this process, made on first use; a later call's version provider
    // is ignored. Without a provider the logger reports ZuvaAppVersion::current().
    static std::shared_ptr<ZuvaAppLogger> shared(const std::string& appName, VersionProvider versionProvider = nullptr);

    // `directory` none: $XDG_DATA_HOME/Velquorix/<appName>/logs. The threshold is at least 4096 bytes and at
    // least one rotated file is kept. Nothing is created on disk until the first entry.
    explicit ZuvaAppLogger(std::string appName, std::optional<std::filesystem::path> directory = std::nullopt,
                           std::uint64_t maxFileBytes = defaultMaxFileBytes,
                           int maxRotatedFiles = defaultMaxRotatedFiles, VersionProvider versionProvider = nullptr);
    ZuvaAppLogger(const ZuvaAppLogger&) = delete;
    ZuvaAppLogger& operator=(const ZuvaAppLogger&) = delete;

    // Never throws: a failed write prints one line to standard error and the entry is lost. Adding a line needs no
    // more than a const logger; only clear() takes lines away.
    void log(ZuvaLogLevel level, std::string_view category, std::string_view message) const noexcept;
    void debug(std::string_view message, std::string_view category) const noexcept;
    void info(std::string_view message, std::string_view category) const noexcept;
    void warn(std::string_view message, std::string_view category) const noexcept;
    void error(std::string_view message, std::string_view category) const noexcept;

    // Newest first, from the current file only; lines that do not decode are skipped.
    std::vector<ZuvaLogEntry> recentEntries(int limit, ZuvaLogLevel minimumLevel) const;
    // Oldest first, one "[time] [LEVEL] [vVERSION#BUILD] [category] message" line each.
    std::string exportPlainText(int limit, ZuvaLogLevel minimumLevel) const;
    // Deletes the current and every rotated file.
    void clear();
    // Opens the log folder in the file manager.
    void revealInFinder() const;

    // Masks bearer tokens, vendor API keys and the values of api key, token, secret and password
    // assignments (quoted or not).
    static std::string redactSecrets(std::string_view text);

    const std::string& appName() const { return appName_; }
    const std::filesystem::path& logDirectoryURL() const { return logDirectoryURL_; }
    const std::filesystem::path& currentLogFileURL() const { return currentLogFileURL_; }
    std::uint64_t maxFileBytes() const { return maxFileBytes_; }
    int maxRotatedFiles() const { return maxRotatedFiles_; }
    // The name of rotated file `index` (1 is the newest).
    std::filesystem::path rotatedFileURL(int index) const;

    // Process-wide; empty restores the system log.
    static void setSystemLogSink(SystemLogSink sink);

private:
    void mirror(ZuvaLogLevel level, std::string_view category, std::string_view message) const;
    void rotateIfNeeded() const;
    void append(const std::string& line) const;

    std::string appName_;
    std::filesystem::path logDirectoryURL_;
    std::filesystem::path currentLogFileURL_;
    std::uint64_t maxFileBytes_;
    int maxRotatedFiles_;
    mutable std::mutex lock_;
    std::string systemLogIdentifier_;
    VersionProvider versionProvider_;
};

}  // namespace zuva
