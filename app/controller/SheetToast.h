#pragma once
// The studio's one toast: a message shown for a while, and whether it reports an error. A newer message
// replaces the shown one at once and gets its own full time. When the time is up only the message goes; the
// error flag stays for the banner's fade-out. GUI thread only.
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zuva {

class SheetToast {
public:
    static constexpr std::chrono::milliseconds defaultDuration{3600};

    // `changed` runs after each change of the message or the flag.
    explicit SheetToast(std::function<void()> changed);

    const std::optional<std::string>& message() const { return message_; }
    bool isError() const { return isError_; }
    void show(const std::string& message, bool isError);
    // How long a message stays; for tests.
    void setDuration(std::chrono::milliseconds duration) { duration_ = duration; }

private:
    std::function<void()> changed_;
    std::optional<std::string> message_;
    bool isError_ = false;
    QTimer timer_;
    std::chrono::milliseconds duration_ = defaultDuration;
};

}  // namespace zuva
