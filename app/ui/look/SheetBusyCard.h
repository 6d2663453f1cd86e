#pragma once
// The card a workspace shows while its work runs: a spinner, what runs, the whole seconds since it began, and a
// Cancel where the work can stop. The clock starts when the card shows and stops when it hides; the caller shows
// it while the controller's busy flag is set. Parts: <name>.title, <name>.elapsed, <name>.cancel.
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit/text/ZuvaLanguage.h"

class QLabel;

namespace zuva {

class ZuvaGlassButton;

class SheetBusyCard : public ZuvaGlassCard {
    Q_OBJECT

public:
    SheetBusyCard(const QString& name, QWidget* parent);

    // What runs, in `language`; `cancel` empty: the work cannot stop and no Cancel shows.
    void setWork(const QString& title, ZuvaLanguage language, std::function<void()> cancel = {});
    qint64 elapsedSeconds() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showElapsed();

    QLabel* title_;
    QLabel* elapsed_;
    ZuvaGlassButton* cancel_;
    std::function<void()> onCancel_;
    ZuvaLanguage language_ = ZuvaLanguage::en;
    QElapsedTimer clock_;
    QTimer tick_;
};

}  // namespace zuva
