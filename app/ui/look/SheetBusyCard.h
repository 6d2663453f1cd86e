#pragma once
// The card a workspace shows while its work runs: a spinner, what runs, the whole seconds since it began, and a
// Cancel where the work can stop. The clock starts when the work begins (startClock), else when the card shows, and
// stops when it hides; each whole second shows as it is reached. The caller shows it while the controller's busy
// flag is set. Over other content (`Ground::opaque`) the card fills its shape with the ground's colour first, so
// nothing behind shows through its texts. Parts: <name>.title, <name>.elapsed, <name>.cancel.
#include <QTimer>
#include <functional>
#include <optional>

#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit/text/ZuvaLanguage.h"

class QLabel;

namespace zuva {

class ZuvaGlassButton;

class SheetBusyCard : public ZuvaGlassCard {
    Q_OBJECT

public:
    enum class Ground { glass, opaque };
    SheetBusyCard(const QString& name, QWidget* parent, Ground ground = Ground::glass);

    // What runs, in `language`; `cancel` empty: the work cannot stop and no Cancel shows.
    void setWork(const QString& title, ZuvaLanguage language, std::function<void()> cancel = {});
    // The work begins now, before the card shows (a card shown after a delay counts from here).
    void startClock();
    qint64 elapsedSeconds() const;
    // Milliseconds on a monotonic clock: the one the seconds count on (for tests).
    void setClock(std::function<qint64()> clock);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showElapsed();

    QLabel* title_;
    QLabel* elapsed_;
    ZuvaGlassButton* cancel_;
    std::function<void()> onCancel_;
    ZuvaLanguage language_ = ZuvaLanguage::en;
    Ground ground_;
    std::function<qint64()> clock_;
    std::optional<qint64> startedMs_;
    QTimer tick_;  // at the next whole second
};

}  // namespace zuva
