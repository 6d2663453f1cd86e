#include "kit-ui/settings/ZuvaLanguageAwareUIState.h"

#include <mutex>
#include <string>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

struct ZuvaLanguageAwareUIState::Target {
    std::mutex mutex;
    ZuvaLanguageAwareUIState* state = nullptr;  // null once the state is going
};

ZuvaLanguageAwareUIState::ZuvaLanguageAwareUIState(QObject* parent)
    : QObject(parent), target_(std::make_shared<Target>()) {
    target_->state = this;
    token_ = ZuvaNotificationCenter::shared().addObserver(
        std::string(zuvaLanguageDidChange), [target = target_](const ZuvaNotification&) {
            std::lock_guard lock(target->mutex);
            if (!target->state) return;
            // Queued on the state itself: Qt drops the call if the state is destroyed before it runs.
            QMetaObject::invokeMethod(
                target->state,
                [state = target->state] {
                    ++state->languageRevision_;
                    emit state->languageRevisionChanged(state->languageRevision_);
                },
                Qt::QueuedConnection);
        });
}

ZuvaLanguageAwareUIState::~ZuvaLanguageAwareUIState() {
    ZuvaNotificationCenter::shared().removeObserver(token_);
    std::lock_guard lock(target_->mutex);
    target_->state = nullptr;
}

}  // namespace zuva
