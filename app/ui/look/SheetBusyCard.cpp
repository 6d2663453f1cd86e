/*
 * Keeps a busy card's seconds current with a single-shot timer that is armed again after every
 * refresh. The start time startedMs_ ties the methods together: startClock() or else showEvent()
 * sets it, hideEvent() clears it, and without it the count reads 0. Showing, new work and each
 * tick all end in showElapsed(), which writes the label and arms the next tick. A start made
 * before the card shows survives the show, but not a later hide.
 */
#include "app/ui/look/SheetBusyCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "app/ui/look/SheetSpinner.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/platform/ZuvaClock.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

constexpr qint64 secondMs = 1000;

// Changes a copy of the label's own palette, so its other colour roles stay as they were.
void setColor(QLabel& label, QColor color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

}  // namespace

// The default clock turns seconds into whole milliseconds, rounded down: 12.3456 s becomes 12345.
SheetBusyCard::SheetBusyCard(const QString& name, QWidget* parent, Ground ground)
    : ZuvaGlassCard(16, 12, parent), ground_(ground),
      clock_([] { return static_cast<qint64>(std::floor(ZuvaClock::monotonicSeconds() * secondMs)); }) {
    setObjectName(name);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new SheetSpinner(Qt::white, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(name + QStringLiteral(".title"));
    title_->setFont(ZuvaKitLook::font(ZuvaTextStyle::callout, QFont::DemiBold));
    title_->setWordWrap(true);
    setColor(*title_, Qt::white);
    texts->addWidget(title_);
    elapsed_ = new QLabel(this);
    elapsed_->setObjectName(name + QStringLiteral(".elapsed"));
    elapsed_->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    setColor(*elapsed_, ZuvaGlassTokens::textSecondary);
    texts->addWidget(elapsed_);
    row->addLayout(texts, 1);
    cancel_ = new ZuvaGlassButton({}, this);
    cancel_->setObjectName(name + QStringLiteral(".cancel"));
    cancel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        // A copy: the work it cancels may set the card's work anew, and with it onCancel_.
        if (const auto cancel = onCancel_) cancel();
    });
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    // A coarse timer may fire a little early, which would leave the count a whole second behind.
    tick_.setSingleShot(true);
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &SheetBusyCard::showElapsed);
}

// Leaves startedMs_ alone, so a new title in the middle of the work does not restart the count.
// showElapsed() comes last because it words the seconds in language_.
void SheetBusyCard::setWork(const QString& title, ZuvaLanguage language, std::function<void()> cancel) {
    language_ = language;
    title_->setText(title);
    onCancel_ = std::move(cancel);
    cancel_->setText(toQString(zuvaText("Cancel", "İptal", {}, language)));
    cancel_->setVisible(static_cast<bool>(onCancel_));
    showElapsed();
}

// A second call starts the count again from zero. On a hidden card only the start is kept;
// showEvent() writes the label later.
void SheetBusyCard::startClock() {
    startedMs_ = clock_();
    if (isVisible()) showElapsed();
}

qint64 SheetBusyCard::elapsedSeconds() const {
    // Whole seconds, rounded down: a start at 5000 and a clock at 7999 give 2999 / 1000 = 2. A
    // clock behind the start counts as 0.
    return startedMs_ ? std::max<qint64>(clock_() - *startedMs_, 0) / secondMs : 0;
}

void SheetBusyCard::setClock(std::function<qint64()> clock) {
    clock_ = std::move(clock);
    // A start read from the old clock cannot be compared with the new one, so it is dropped, even
    // one set by startClock() on a hidden card.
    startedMs_.reset();
    if (isVisible()) startedMs_ = clock_();
}

void SheetBusyCard::showEvent(QShowEvent* event) {
    ZuvaGlassCard::showEvent(event);
    if (!startedMs_) startedMs_ = clock_();
    showElapsed();
}

void SheetBusyCard::hideEvent(QHideEvent* event) {
    ZuvaGlassCard::hideEvent(event);
    tick_.stop();
    // Without this the next show would go on counting from the previous work's start.
    startedMs_.reset();
}

void SheetBusyCard::paintEvent(QPaintEvent* event) {
    if (ground_ == Ground::opaque) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
        QColor ground = palette().color(QPalette::Window);
        // The window colour may be translucent; full alpha is what hides the content behind. The
        // painter ends with this block, before the base class paints the glass on top.
        ground.setAlpha(255);
        painter.fillPath(shape, ground);
    }
    ZuvaGlassCard::paintEvent(event);
}

void SheetBusyCard::showElapsed() {
    const std::string seconds = std::to_string(elapsedSeconds());
    elapsed_->setText(toQString(zuvaText(seconds + " s elapsed", seconds + " sn geçti", {}, language_)));
    // The next whole second of the work, not a second from now.
    if (startedMs_ && isVisible()) {
        const qint64 elapsedMs = std::max<qint64>(clock_() - *startedMs_, 0);
        // At 2300 ms this waits 700 ms, at exactly 3000 ms a full 1000, so the wait is never 0.
        // Starting a running timer replaces its pending tick, so calls from several places leave
        // just one.
        tick_.start(static_cast<int>(secondMs - elapsedMs % secondMs));
    }
}

}  // namespace zuva
