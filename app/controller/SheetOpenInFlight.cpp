/*
 * Tracks one open at a time: begin cancels the read before it, numbers the new request and follows
 * its progress by timer, while supersede and end bring the loading state down. Both begin and
 * supersede raise the number, so one handed out earlier no longer equals the current request.
 */
#include "app/controller/SheetOpenInFlight.h"

#include <utility>

namespace zuva {

SheetOpenInFlight::SheetOpenInFlight(Reports reports) : reports_(std::move(reports)) {
    timer_.setInterval(progressInterval);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { showProgress(); });
}

std::uint64_t SheetOpenInFlight::begin(std::optional<std::filesystem::path> file,
                                       std::shared_ptr<SheetReadProgress> read) {
    stopRead();
    ++request_;
    isLoading_ = true;
    file_ = std::move(file);
    reports_.loadingChanged();
    running_ = read;
    follow(std::move(read));
    return request_;
}

void SheetOpenInFlight::supersede() {
    ++request_;
    stopRead();
    if (isLoading_) setLoading(false);
}

void SheetOpenInFlight::end() {
    setLoading(false);
}

void SheetOpenInFlight::stopRead() {
    // The pointer is emptied as the read is cancelled, so a later call does not cancel it again.
    if (running_) std::exchange(running_, nullptr)->cancel();
}

void SheetOpenInFlight::setLoading(bool loading) {
    isLoading_ = loading;
    if (!loading) follow(nullptr);
    reports_.loadingChanged();
}

void SheetOpenInFlight::follow(std::shared_ptr<const SheetReadProgress> read) {
    followed_ = std::move(read);
    if (followed_)
        timer_.start();
    else
        timer_.stop();
    // Shows the first value without waiting for a tick, and drops the old one when nothing is
    // followed.
    showProgress();
}

void SheetOpenInFlight::showProgress() {
    const std::optional<double> shown = followed_ ? followed_->fraction() : std::nullopt;
    // Ticks reading 0.4, 0.4 and 0.5 after none make two reports, not three.
    if (shown == progress_) return;
    progress_ = shown;
    reports_.progressChanged();
}

}  // namespace zuva
