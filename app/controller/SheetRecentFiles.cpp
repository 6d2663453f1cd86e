#include "app/controller/SheetRecentFiles.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "kit/platform/ZuvaBase64.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {
namespace {

using Files = std::vector<std::filesystem::path>;

// The defaults file holds UTF-8 only: a name in another encoding is stored as its bytes in base64 behind a
// prefix that no absolute path starts with.
constexpr std::string_view bytesPrefix = "base64:";

std::string storedEntry(const std::filesystem::path& file) {
    if (ZuvaUnicode::isValidUTF8(file.native())) return file.native();
    return std::string(bytesPrefix) + ZuvaBase64::encode(file.native());
}

std::optional<std::filesystem::path> entryFile(const nlohmann::json& entry) {
    if (!entry.is_string()) return std::nullopt;
    const std::string& text = entry.get_ref<const std::string&>();
    if (!text.starts_with(bytesPrefix)) return std::filesystem::path(text);
    auto bytes = ZuvaBase64::decode(text.substr(bytesPrefix.size()));
    if (!bytes) return std::nullopt;
    return std::filesystem::path(std::move(*bytes));
}

// The stored list; throws std::system_error when the file is there but could not be read.
Files storedFiles() {
    const auto stored = ZuvaUserDefaults::standard().checkedValue(SheetRecentFiles::defaultsKey);
    Files files;
    if (!stored || !stored->is_array()) return files;
    for (const auto& entry : *stored)
        if (auto file = entryFile(entry); file && !file->empty()) files.push_back(std::move(*file));
    return files;
}

bool listed(const Files& list, const std::filesystem::path& file) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.native() == file.native(); });
}

// `extra`'s entries that `list` lacks go behind it, up to the limit; with `existingOnly`, only files still there.
void appendMissing(Files& list, const Files& extra, bool existingOnly) {
    for (const auto& entry : extra) {
        if (list.size() >= SheetRecentFiles::limit) return;
        std::error_code error;
        if (listed(list, entry) || (existingOnly && !std::filesystem::exists(entry, error))) continue;
        list.push_back(entry);
    }
}

}  // namespace

SheetRecentFiles::SheetRecentFiles(std::shared_ptr<SheetResultGate> gate, std::shared_ptr<ZuvaAppLogger> logger,
                                   Reports reports)
    : gate_(std::move(gate)), logger_(std::move(logger)), reports_(std::move(reports)) {
    Files stored;
    try {
        stored = storedFiles();
    } catch (const std::exception& error) {
        unread_ = true;
        logger_->log(ZuvaLogLevel::error, "io", std::string("The recent files could not be read: ") + error.what());
    }
    appendMissing(files_, stored, true);
}

QFuture<void> SheetRecentFiles::record(const std::filesystem::path& file) {
    Files list{file};
    appendMissing(list, files_, false);
    files_ = list;
    // The write locks the defaults file and syncs it to disk: it runs off the GUI thread, each write after the
    // one before, so the newest list is the one that stays.
    return writer_.submit([this, list = std::move(list)]() mutable {
        Files stored;
        if (unread_) {
            try {
                stored = storedFiles();
            } catch (const std::exception& error) {
                logger_->log(ZuvaLogLevel::error, "io",
                             std::string("The recent files could not be read: ") + error.what());
                gate_->postPartial([report = reports_.unread, reason = std::string(error.what())] { report(reason); });
                return;
            }
            appendMissing(list, stored, false);
        }
        std::vector<std::string> entries;
        for (const auto& entry : list) entries.push_back(storedEntry(entry));
        // A failure is reported by the defaults; the next recording tries again.
        if (const auto failure = ZuvaUserDefaults::standard().setStringList(defaultsKey, entries)) {
            logger_->log(ZuvaLogLevel::error, "io", "Could not store the recent files: " + failure->reason);
            return;
        }
        if (!unread_) return;
        unread_ = false;
        gate_->postPartial([this, stored = std::move(stored)] { adopt(stored); });
    });
}

void SheetRecentFiles::adopt(const Files& stored) {
    appendMissing(files_, stored, true);
    if (reports_.merged) reports_.merged();
}

}  // namespace zuva
