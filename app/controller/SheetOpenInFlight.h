#pragma once
// The studio's open or paste in flight: whether one is loading, the file it reads, how far its read has come,
// and which request is the newest. Every open, paste, blank sheet, close and link raises the request count,
// so only the newest request's read is applied; the newest open's read may be stopped (superseded, cancelled,
// closed, quit), so no read, nor a program it runs, goes on for a document nobody waits for. However a load
// ends, its progress goes with it. GUI thread only.
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/read/SheetReadProgress.h"

namespace zuva {

class SheetOpenInFlight {
public:
    // How often the shown progress follows the read.
    static constexpr std::chrono::milliseconds progressInterval{100};

    struct Reports {
        std::function<void()> loadingChanged;   // isLoading, file
        std::function<void()> progressChanged;  // progress
    };
    explicit SheetOpenInFlight(Reports reports);

    bool isLoading() const { return isLoading_; }
    // While loading: the file being read, none for a paste.
    const std::optional<std::filesystem::path>& file() const { return file_; }
    // While loading: the share of the read done, 0 to 1, for a read that knows it; none otherwise.
    std::optional<double> progress() const { return progress_; }

    // A new request that reads `file` (none: a paste), followed by `read` when it says how far it is (and
    // stopped through it when superseded): the read before it is stopped. Returns the request.
    std::uint64_t begin(std::optional<std::filesystem::path> file, std::shared_ptr<SheetReadProgress> read);
    bool isNewest(std::uint64_t request) const { return request == request_; }
    // A request that reads nothing (a blank sheet, a close, a cancel): the read in flight is stopped and dropped.
    void supersede();
    // The load is over (its document shown, or refused, or waiting for the unsaved-edits question).
    void end();
    // Stops the newest read, if it may still run; at quit.
    void stopRead();
    // The newest read while it may run, when it takes a progress.
    const std::shared_ptr<SheetReadProgress>& runningRead() { return running_; }
    // Shows how far `read` is while the load runs (none: the load does not say).
    void follow(std::shared_ptr<const SheetReadProgress> read);
    // Takes the progress now, as the read's last step shows while its document is taken in.
    void showProgress();

private:
    void setLoading(bool loading);

    Reports reports_;
    bool isLoading_ = false;
    std::optional<std::filesystem::path> file_;
    std::optional<double> progress_;
    std::uint64_t request_ = 0;
    std::shared_ptr<const SheetReadProgress> followed_;
    std::shared_ptr<SheetReadProgress> running_;  // the newest open's read while it may run
    QTimer timer_;
};

}  // namespace zuva
