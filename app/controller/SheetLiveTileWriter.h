#pragma once
// Writes the studio's live tile off the GUI thread. Every search keystroke and filter change republishes the
// tile, and each write is a synced file, so the writes go to one worker thread of their own; a tile published
// while an earlier one is still being written replaces it, and only the newest reaches the disk.
#include <QThreadPool>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "kit/suite/bus/ZuvaLiveActivityTile.h"

namespace zuva {

class SheetLiveTileWriter {
public:
    SheetLiveTileWriter();
    ~SheetLiveTileWriter();  // waits for the newest tile to be written
    SheetLiveTileWriter(const SheetLiveTileWriter&) = delete;
    SheetLiveTileWriter& operator=(const SheetLiveTileWriter&) = delete;

    void publish(ZuvaLiveActivityTile tile);
    void clear();
    // Blocks until everything published so far is on disk.
    void waitUntilWritten();

private:
    void submit(std::optional<ZuvaLiveActivityTile> tile);
    void drain();

    std::mutex mutex_;
    std::condition_variable idle_;
    // Outer optional: is there a write waiting; inner: the tile, or none to clear it.
    std::optional<std::optional<ZuvaLiveActivityTile>> pending_;
    bool draining_ = false;
    QThreadPool worker_;
};

}  // namespace zuva
