#include "app/controller/SheetStudioSettings.h"

#include <utility>

#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {

SheetStudioSettings::SheetStudioSettings(std::shared_ptr<SheetResultGate> gate, std::shared_ptr<ZuvaAppLogger> logger,
                                         std::function<void()> tell)
    : gate_(std::move(gate)), logger_(std::move(logger)), tell_(std::move(tell)) {
    current_ = ZuvaTableSettings::load(&unread_);
    if (unread_)
        logger_->log(ZuvaLogLevel::error, "io",
                     "The settings could not be read or decoded; they are not written until they are");
    failures_ = ZuvaNotificationCenter::shared().addObserver(
        std::string(ZuvaUserDefaults::writeFailedNotification),
        [gate = gate_, logger = logger_, this](const ZuvaNotification& notification) {
            const auto item = [&notification](const char* key) {
                const auto found = notification.userInfo.find(key);
                return found == notification.userInfo.end() ? std::string() : found->second;
            };
            // Logged here, on the writing thread: a write that fails at quit, once the gate is closed, is still
            // logged, though nobody is told any more.
            logNotSaved(*logger, item("reason"));
            gate->postPartial([this, cause = item("cause")] { tellNotSaved(cause); });
        });
}

SheetStudioSettings::~SheetStudioSettings() {
    writer_.waitUntilWritten();
    ZuvaNotificationCenter::shared().removeObserver(failures_);
}

void SheetStudioSettings::update(const ZuvaTableSettings& settings) {
    ZuvaTableSettings next = settings;
    if (unread_) {
        // The user's stored settings are known only once they read: then the fields this run changed go onto
        // them, those set back to what they were at start too.
        changedUnread_.merge(ZuvaTableSettings::changedFields(current_, settings));
        bool unread = true;
        const ZuvaTableSettings stored = ZuvaTableSettings::load(&unread);
        if (!unread) {
            next = ZuvaTableSettings::merged(stored, changedUnread_, settings);
            changedUnread_.clear();
        }
        unread_ = unread;
    }
    current_ = std::move(next);
    if (unread_)
        notSaved(unreadCause, "the stored settings could not be read or decoded, so they are not written over");
    else
        writer_.submit([gate = gate_, settings = current_, this] {
            // A failure is reported by the defaults, through the gate too, so both arrive in write order.
            if (settings.save()) gate->postPartial([this] { told_.reset(); });
        });
}

void SheetStudioSettings::notSaved(std::string_view cause, const std::string& reason) {
    logNotSaved(*logger_, reason);
    tellNotSaved(cause);
}

void SheetStudioSettings::logNotSaved(ZuvaAppLogger& logger, const std::string& reason) {
    logger.log(ZuvaLogLevel::error, "io", "A setting could not be saved: " + reason);
}

void SheetStudioSettings::tellNotSaved(std::string_view cause) {
    if (told_ == cause) return;
    told_ = std::string(cause);
    tell_();
}

}  // namespace zuva
