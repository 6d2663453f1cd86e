#pragma once
// Makes a view redraw when the app language changes: every "com.velquorix.languageDidChange" posted on
// ZuvaNotificationCenter::shared() adds 1 to languageRevision, through a queued call on this object's (the GUI)
// thread, never inside the notification and never on a destroyed object. Only the change matters, not the value.
#include <QObject>
#include <memory>

#include "kit/platform/ZuvaNotificationCenter.h"

namespace zuva {

class ZuvaLanguageAwareUIState : public QObject {
    Q_OBJECT

public:
    explicit ZuvaLanguageAwareUIState(QObject* parent = nullptr);
    ~ZuvaLanguageAwareUIState() override;

    int languageRevision() const { return languageRevision_; }

signals:
    void languageRevisionChanged(int revision);

private:
    // Shared with the observer, which runs on the posting thread and may still run while this object goes.
    struct Target;

    std::shared_ptr<Target> target_;
    ZuvaNotificationCenter::Token token_ = 0;
    int languageRevision_ = 0;
};

}  // namespace zuva
