/*
 * publish and clear fill the same pending slot, and one pool thread empties it into the shared
 * telemetry bus. A clear therefore replaces a waiting tile, and a tile a waiting clear. The mutex
 * guards the slot and the draining flag and is not held during the bus call.
 */
#include "app/controller/SheetLiveTileWriter.h"

#include <utility>

#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"

namespace zuva {

SheetLiveTileWriter::SheetLiveTileWriter() {
    worker_.setMaxThreadCount(1);
}

SheetLiveTileWriter::~SheetLiveTileWriter() {
    waitUntilWritten();
    worker_.waitForDone();
}

void SheetLiveTileWriter::publish(ZuvaLiveActivityTile tile) {
    submit(std::move(tile));
}

void SheetLiveTileWriter::clear() {
    submit(std::nullopt);
}

void SheetLiveTileWriter::submit(std::optional<ZuvaLiveActivityTile> tile) {
    std::lock_guard lock(mutex_);
    // An empty tile still fills the outer optional, which is how a clear counts as a waiting
    // write.
    pending_ = std::move(tile);
    if (draining_) return;
    draining_ = true;
    worker_.start([this] { drain(); });
}

void SheetLiveTileWriter::drain() {
    auto& bus = ZuvaSuiteTelemetryBus::shared();
    for (;;) {
        std::optional<ZuvaLiveActivityTile> tile;
        {
            std::lock_guard lock(mutex_);
            if (!pending_) {
                draining_ = false;
                idle_.notify_all();
                return;
            }
            tile = std::move(*pending_);
            // Moving the value out leaves the outer optional filled; without the reset the loop
            // would take the slot again.
            pending_.reset();
        }
        if (tile)
            bus.publishLiveTile(*tile, false);
        else
            bus.clearLiveTile(ZuvaSuiteApp::zuvaTable);
    }
}

void SheetLiveTileWriter::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !draining_; });
}

}  // namespace zuva
