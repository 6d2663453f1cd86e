#pragma once
// Per-domain typed preferences in one JSON file, $XDG_CONFIG_HOME/Velquorix/defaults/<domain>.json. Every
// write is atomic and holds a file lock from its read to its write, so that processes writing at once lose
// none of each other's changes; a read sees what another process wrote since the last read. No setter throws:
// one that stores nothing returns the failure. A key or text that is not UTF-8 fails alone (cause
// std::errc::illegal_byte_sequence). Bytes that are not UTF-8 in the file read as U+FFFD; a file that still
// does not read (not JSON, nested too deeply, too large, not a regular file) reads as empty and is renamed to
// "<domain>.json.unreadable" by the next write, never written over. A read that fails for any other reason (no
// descriptor free, access denied, an I/O error) also reads as empty, but leaves the file as it is: the next
// write fails with that reason and changes nothing.
//
// A failed write whose cause differs from the last failure's (or that follows a write that did not fail) also
// posts writeFailedNotification to ZuvaNotificationCenter::shared() on the writing thread, with the domain and
// the reason in its user info, and the cause as "<category>:<value>": a program shows each cause once, not once
// per write, until a write succeeds.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zuva {

class ZuvaUserDefaults {
public:
    using Dictionary = nlohmann::json;  // a JSON object

    // Why a write stored nothing. Failures of one cause are one failure to the user.
    struct WriteFailure {
        std::error_code cause;
        std::string reason;  // for the user and the log, names the file or the key
    };
    using WriteResult = std::optional<WriteFailure>;  // none: stored

    explicit ZuvaUserDefaults(std::string domain);
    // The program's own domain (its bundle identifier); one instance per process.
    static ZuvaUserDefaults& standard();

    const std::string& domain() const { return domain_; }
    std::filesystem::path filePath() const;

    std::optional<std::string> string(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<std::string> data(std::string_view key) const;  // raw bytes (stored base64)
    std::optional<std::vector<std::string>> stringList(std::string_view key) const;
    std::optional<Dictionary> dictionary(std::string_view key) const;
    bool contains(std::string_view key) const;
    // The key's stored value, none when nothing is stored. Unlike the getters above, a file that is there but
    // could not be read for a reason other than its contents throws std::system_error: the caller can tell "no
    // setting" from "could not read the settings".
    std::optional<nlohmann::json> checkedValue(std::string_view key) const;

    WriteResult setString(std::string_view key, std::string_view value);
    WriteResult setBoolean(std::string_view key, bool value);
    WriteResult setInteger(std::string_view key, std::int64_t value);
    WriteResult setNumber(std::string_view key, double value);
    WriteResult setData(std::string_view key, std::string_view bytes);
    WriteResult setStringList(std::string_view key, const std::vector<std::string>& value);
    WriteResult setDictionary(std::string_view key, const Dictionary& value);
    WriteResult remove(std::string_view key);

    static constexpr std::string_view writeFailedNotification = "com.velquorix.userDefaults.writeFailed";

    // How many unreadable files are kept beside the defaults file (".unreadable", ".unreadable-2", …).
    static constexpr int maxSetAsideFiles = 20;

private:
    struct Loaded {
        nlohmann::json values;  // an object
        bool unreadable;        // the file is there but could not be read as an object
        int readError;          // errno of a read that failed for another reason (the file is left alone), or 0
    };
    Loaded load() const;  // reads the file on every call, so other processes' writes are seen
    static void setAside(const std::filesystem::path& path);
    WriteResult update(std::string_view key, std::optional<nlohmann::json> value);
    // The read, change and write of update(), under mutex_ and the file lock.
    void write(std::string_view key, std::optional<nlohmann::json> value);
    std::optional<nlohmann::json> value(std::string_view key) const;

    std::string domain_;
    // Serializes this process's writes and guards failedCause_. Reads take no lock: a write replaces the file
    // in one rename, so a read sees the old file or the new one and never waits for a writer that waits for
    // another process's file lock.
    std::mutex mutex_;
    std::optional<std::error_code> failedCause_;  // the last write's, when it failed
};

}  // namespace zuva
