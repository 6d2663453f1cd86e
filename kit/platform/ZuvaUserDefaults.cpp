#include "kit/platform/ZuvaUserDefaults.h"

#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaBase64.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFileDescriptor.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaJSONNesting.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaNotificationCenter.h"
#include "kit/platform/ZuvaUnicode.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace zuva {
namespace {

// Whether every key and string in the value is UTF-8; walked without recursion.
bool holdsOnlyUTF8(const nlohmann::json& value) {
    std::vector<const nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        const nlohmann::json* item = pending.back();
        pending.pop_back();
        if (item->is_string() && !ZuvaUnicode::isValidUTF8(item->get_ref<const std::string&>())) return false;
        if (item->is_object())
            for (auto it = item->begin(); it != item->end(); ++it) {
                if (!ZuvaUnicode::isValidUTF8(it.key())) return false;
                pending.push_back(&it.value());
            }
        if (item->is_array())
            for (const auto& element : *item) pending.push_back(&element);
    }
    return true;
}

// A write fails when every descriptor is taken; the sanitizers' check of a virtual call needs a pipe of its own and
// then calls a sound object invalid. The object is the exception just caught, so the check is left out here.
__attribute__((no_sanitize("vptr"))) std::string reasonOf(const std::exception& error) {
    return error.what();
}

__attribute__((no_sanitize("vptr"))) std::error_code codeOf(const std::system_error& error) {
    return error.code();
}

// "generic:24": the cause as the notification names it.
__attribute__((no_sanitize("vptr"))) std::string causeText(const std::error_code& cause) {
    return std::string(cause.category().name()) + ":" + std::to_string(cause.value());
}

}  // namespace

ZuvaUserDefaults::ZuvaUserDefaults(std::string domain) : domain_(std::move(domain)) {}

ZuvaUserDefaults& ZuvaUserDefaults::standard() {
    // Never destroyed: a detached thread (a keyring call ending at exit) may still write a setting.
    static auto* defaults = new ZuvaUserDefaults(ZuvaBundle::main().identifier);
    return *defaults;
}

std::filesystem::path ZuvaUserDefaults::filePath() const {
    return ZuvaFolders::configHome() / "Velquorix" / "defaults" / (domain_ + ".json");
}

ZuvaUserDefaults::Loaded ZuvaUserDefaults::load() const {
    const std::optional<std::string> contents =
        ZuvaFileContents::read(filePath(), ZuvaFileContents::settingsLimit, ZuvaFileContents::Links::follow);
    if (!contents) {
        const int error = errno;
        switch (error) {
            case ENOENT:
            case ENOTDIR: return {nlohmann::json::object(), false, 0};
            // What is there is no settings file of ours: it goes aside rather than being written over.
            case EISDIR:
            case EINVAL:
            case EFBIG: return {nlohmann::json::object(), true, 0};
            // A full descriptor table, a denied or failing read says nothing about the file, which stays.
            default: return {nlohmann::json::object(), false, error};
        }
    }
    if (contents->empty()) return {nlohmann::json::object(), false, 0};
    nlohmann::json parsed = ZuvaJSONNesting::parse(*contents);
    // One byte of another encoding would fail the whole file: invalid bytes become U+FFFD and every key stays.
    if (parsed.is_discarded() && !ZuvaUnicode::isValidUTF8(*contents))
        parsed = ZuvaJSONNesting::parse(ZuvaUnicode::repairedUTF8(*contents));
    // A file that still does not read (or nests too deeply) reads as empty rather than failing every lookup.
    if (!parsed.is_object()) return {nlohmann::json::object(), true, 0};
    return {std::move(parsed), false, 0};
}

void ZuvaUserDefaults::setAside(const std::filesystem::path& path) {
    for (int attempt = 1; attempt <= maxSetAsideFiles; ++attempt) {
        std::filesystem::path aside = path;
        aside += attempt == 1 ? ".unreadable" : ".unreadable-" + std::to_string(attempt);
        std::error_code error;
        if (std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found) continue;
        std::filesystem::rename(path, aside);  // throws: nothing is written over a file that was not kept
        return;
    }
    throw std::filesystem::filesystem_error("cannot set the unreadable defaults file aside", path,
                                            std::make_error_code(std::errc::file_exists));
}

std::optional<nlohmann::json> ZuvaUserDefaults::value(std::string_view key) const {
    nlohmann::json all = load().values;
    const auto it = all.find(std::string(key));
    if (it == all.end()) return std::nullopt;
    return std::move(*it);
}

ZuvaUserDefaults::WriteResult ZuvaUserDefaults::update(std::string_view key, std::optional<nlohmann::json> newValue) {
    // JSON holds text only as UTF-8: a value with other bytes (a file name of another encoding) would make a
    // file that reads back as empty, and the next write would keep nothing else. It fails alone instead.
    if (!ZuvaUnicode::isValidUTF8(key) || (newValue && !holdsOnlyUTF8(*newValue)))
        return WriteFailure{std::make_error_code(std::errc::illegal_byte_sequence),
                            "Cannot store the value of " + ZuvaUnicode::repairedUTF8(key) + ": its text is not UTF-8."};
    std::unique_lock lock(mutex_);
    WriteFailure failure;
    try {
        write(key, std::move(newValue));
        failedCause_.reset();
        return std::nullopt;
    } catch (const std::system_error& error) {
        failure = {codeOf(error), reasonOf(error)};
    } catch (const std::exception& error) {
        failure = {std::make_error_code(std::errc::io_error), reasonOf(error)};
    }
    const bool newCause = failedCause_ != failure.cause;
    failedCause_ = failure.cause;
    lock.unlock();
    if (newCause)
        ZuvaNotificationCenter::shared().post(
            ZuvaNotification{std::string(writeFailedNotification),
                             {{"domain", domain_}, {"reason", failure.reason}, {"cause", causeText(failure.cause)}}});
    return failure;
}

void ZuvaUserDefaults::write(std::string_view key, std::optional<nlohmann::json> newValue) {
    // Other processes write the same file: the read, the change and the write happen under a file lock, so that
    // no process writes over a change it has not read.
    const std::filesystem::path path = filePath();
    std::filesystem::create_directories(path.parent_path());
    const ZuvaFileDescriptor lockFile(::open((path.parent_path() / ("." + path.filename().string() + ".lock")).c_str(),
                                             O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lockFile) {
        while (::flock(lockFile.get(), LOCK_EX) != 0 && errno == EINTR) {}
    }
    Loaded loaded = load();
    if (loaded.readError != 0)
        throw std::system_error(
            loaded.readError, std::generic_category(),
            "Cannot save the setting " + std::string(key) + ": " +
                ZuvaFileContents::failureDescription(path, loaded.readError, ZuvaFileContents::settingsLimit));
    // A file that is there but does not read is kept beside itself before a new one starts empty.
    if (loaded.unreadable) setAside(path);
    nlohmann::json& all = loaded.values;
    if (newValue)
        all[std::string(key)] = std::move(*newValue);
    else
        all.erase(std::string(key));
    ZuvaAtomicFile::write(path, ZuvaJSONWriter::pretty(all) + "\n", 0600);
}  // the lock goes with its descriptor

std::optional<nlohmann::json> ZuvaUserDefaults::checkedValue(std::string_view key) const {
    Loaded loaded = load();
    if (loaded.readError != 0)
        throw std::system_error(
            loaded.readError, std::generic_category(),
            ZuvaFileContents::failureDescription(filePath(), loaded.readError, ZuvaFileContents::settingsLimit));
    const auto it = loaded.values.find(std::string(key));
    if (it == loaded.values.end()) return std::nullopt;
    return std::move(*it);
}

bool ZuvaUserDefaults::contains(std::string_view key) const {
    return value(key).has_value();
}

std::optional<std::string> ZuvaUserDefaults::string(std::string_view key) const {
    const auto v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> ZuvaUserDefaults::boolean(std::string_view key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    return std::nullopt;
}

std::optional<std::int64_t> ZuvaUserDefaults::integer(std::string_view key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_float()) return static_cast<std::int64_t>(v->get<double>());
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    return std::nullopt;
}

std::optional<double> ZuvaUserDefaults::number(std::string_view key) const {
    const auto v = value(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> ZuvaUserDefaults::data(std::string_view key) const {
    const auto v = value(key);
    if (!v || !v->is_object() || !v->contains("data") || !(*v)["data"].is_string()) return std::nullopt;
    return ZuvaBase64::decode((*v)["data"].get<std::string>());
}

std::optional<std::vector<std::string>> ZuvaUserDefaults::stringList(std::string_view key) const {
    const auto v = value(key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& item : *v) {
        if (!item.is_string()) return std::nullopt;
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::optional<ZuvaUserDefaults::Dictionary> ZuvaUserDefaults::dictionary(std::string_view key) const {
    const auto v = value(key);
    if (!v || !v->is_object()) return std::nullopt;
    return std::move(*v);
}

ZuvaUserDefaults::WriteResult ZuvaUserDefaults::setString(std::string_view key, std::string_view v) {
    return update(key, nlohmann::json(std::string(v)));
}
ZuvaUserDefaults::WriteResult ZuvaUserDefaults::setBoolean(std::string_view key, bool v) {
    return update(key, nlohmann::json(v));
}
ZuvaUserDefaults::WriteResult ZuvaUserDefaults::setInteger(std::string_view key, std::int64_t v) {
    return update(key, nlohmann::json(v));
}
ZuvaUserDefaults::WriteResult ZuvaUserDefaults::setNumber(std::string_view key, double v) {
    return update(key, nlohmann::json(v));
}
ZuvaUserDefaults::WriteResult ZuvaUserDefaults::setData(std::string_view key, std::string_view bytes) {
    // Wrapped so raw bytes never read back as a plain string.
    return update(key, nlohmann::json{{"data", ZuvaBase64::encode(bytes)}});
}
ZuvaUserDefaults::WriteResult ZuvaUserDefaults::setStringList(std::string_view key, const std::vector<std::string>& v) {
    return update(key, nlohmann::json(v));
}
ZuvaUserDefaults::WriteResult ZuvaUserDefaults::setDictionary(std::string_view key, const Dictionary& v) {
    return update(key, v);
}
ZuvaUserDefaults::WriteResult ZuvaUserDefaults::remove(std::string_view key) {
    return update(key, std::nullopt);
}

}  // namespace zuva
