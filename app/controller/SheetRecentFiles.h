#pragma once
// The studio's recent files: the list shown (newest first, at most `limit`), its stored form in the standard user
// defaults, and the writes that store it off the GUI thread, one after another, the newest list last. A name that
// is not UTF-8 keeps its bytes (stored in base64 behind a prefix no absolute path starts with).
//
// A stored list that was there but could not be read at start is never written over: each write first reads it
// again and keeps its entries behind the new ones. Once such a write has stored the whole list, the shown list
// takes the entries read, and later writes store the shown list alone.
#include <QFuture>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/controller/SheetLatestWriter.h"
#include "app/controller/SheetResultGate.h"
#include "kit/logging/ZuvaAppLogger.h"

namespace zuva {

class SheetRecentFiles {
public:
    static constexpr std::string_view defaultsKey = "com.velquorix.zuvatable.recentFiles.v1";
    static constexpr std::size_t limit = 8;

    struct Reports {
        // The shown list took the stored entries that could not be read at start.
        std::function<void()> merged;
        // The stored list still could not be read, so the new one was not stored.
        std::function<void(const std::string& reason)> unread;
    };
    // Reads the stored list on the calling thread; files that are gone are not shown (they stay stored until the
    // next write). The reports run on the gate's receiver's thread while the gate is open, which the receiver
    // closes before this goes.
    SheetRecentFiles(std::shared_ptr<SheetResultGate> gate, std::shared_ptr<ZuvaAppLogger> logger, Reports reports);

    const std::vector<std::filesystem::path>& files() const { return files_; }
    // Puts `file` first (names compared as bytes, no normalising) and stores the list; the future finishes once it
    // is written (or the write failed: the defaults report that).
    QFuture<void> record(const std::filesystem::path& file);

private:
    void adopt(const std::vector<std::filesystem::path>& stored);

    std::shared_ptr<SheetResultGate> gate_;
    std::shared_ptr<ZuvaAppLogger> logger_;
    Reports reports_;
    std::vector<std::filesystem::path> files_;
    // The stored list has not been read since it could not be at start; once writes began only they touch it.
    bool unread_ = false;
    SheetLatestWriter writer_;  // last, so it is destroyed first: it waits for its writes before the rest goes
};

}  // namespace zuva
