/*
 * Holds the small building blocks of the credits views: plain labels, filled frames, the error
 * row, dots, dividers, a fold button and two spinners. Colours go through palettes or custom
 * painting, and the setters of painted widgets store the value and ask for a repaint. Both
 * spinners share one drawing routine and one step: the progress spinner paints itself, while the
 * button spinner turns the same frames into icons for a button it is attached to. Widgets made
 * without a parent belong to the caller until a layout or parent takes them.
 */
#include "kit-ui/settings/ZuvaCreditsWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

// With 30 degrees a step, a full turn takes 12 steps, or 960 ms.
constexpr int spinnerStepMs = 80;
constexpr int spinnerStepDegrees = 30;

// The angle is in whole degrees. Its sign is turned in the draw call, so a growing angle moves the
// arc clockwise.
void paintSpinner(QPainter& painter, const QRectF& bounds, QColor color, int angle) {
    painter.setRenderHint(QPainter::Antialiasing);
    // An eighth of the width, but at least 1.5: a 24 px spinner gets a 3 px line, a 10 px one gets
    // 1.5 and not 1.25.
    const qreal width = std::max<qreal>(1.5, bounds.width() / 8);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    // The pen is centred on the arc, so half of its width falls outside. Moving in by a whole
    // width keeps the line and its round ends within the bounds.
    const QRectF arc = bounds.adjusted(width, width, -width, -width);
    // Qt counts angles in 1/16 degree, counter-clockwise; the arc covers three quarters.
    painter.drawArc(arc, -angle * 16, 270 * 16);
}

}  // namespace

QString zuvaCreditsText(std::string_view en, std::string_view tr, ZuvaLanguage language) {
    return toQString(zuvaText(en, tr, {}, language));
}

// Plain text format shows markup in the text as typed, so account data such as an e-mail cannot
// change the label's look.
QLabel* zuvaPlainLabel(const QString& text, qreal size, QFont::Weight weight, QColor color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(ZuvaKitLook::font(size, weight));
    zuvaSetLabelColor(*label, color);
    return label;
}

// Sets the same colour in the three groups, so the text does not change when its window is
// inactive or the label is disabled.
void zuvaSetLabelColor(QLabel& label, QColor color) {
    QPalette palette = label.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, color);
    label.setPalette(palette);
}

// Reads the label's current colour group; after zuvaSetLabelColor that is the set colour in
// whichever state the label is.
QColor zuvaLabelColor(const QLabel& label) {
    return label.palette().color(QPalette::WindowText);
}

ZuvaFilledFrame::ZuvaFilledFrame(QColor fill, QColor border, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

void ZuvaFilledFrame::setColors(QColor fill, QColor border) {
    fill_ = fill;
    border_ = border;
    update();
}

void ZuvaFilledFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A negative radius asks for a pill: a frame 24 px high gets 12. It is worked out at each
    // paint and so follows a change of height.
    const qreal radius = radius_ < 0 ? height() / 2.0 : radius_;
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), radius, fill_, border_);
}

ZuvaErrorRow::ZuvaErrorRow(int padding, qreal textSize, QWidget* parent)
    : ZuvaFilledFrame(zuvaWithOpacity(ZuvaGlassTokens::danger, 0.16), QColor(), 8, parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(6);
    auto* symbol = new ZuvaSymbolView("exclamationmark.triangle.fill", ZuvaGlassTokens::warning, 11);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    // The store's text as published, never read as markup.
    text_ = zuvaPlainLabel({}, textSize, QFont::Normal, ZuvaGlassTokens::textPrimary);
    text_->setWordWrap(true);
    layout->addWidget(text_, 1);
    // Hidden from the start. An explicit hide also holds when the parent is shown, so the row
    // stays away until setError has a text.
    hide();
}

// No error and an empty one are treated alike: the text is cleared and the row hidden, so it takes
// no room in its layout.
void ZuvaErrorRow::setError(const std::optional<std::string>& error) {
    const bool shown = error && !error->empty();
    text_->setText(shown ? toQString(*error) : QString());
    setVisible(shown);
}

ZuvaDot::ZuvaDot(int diameter, QColor color, QWidget* parent) : QWidget(parent), diameter_(diameter), color_(color) {
    setFixedSize(diameter, diameter);
}

void ZuvaDot::setColor(QColor color) {
    color_ = color;
    update();
}

void ZuvaDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without an outline the circle fills just the widget's square; a pen would draw partly beyond
    // it and be cut off.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(rect()));
}

// The fonts are measured once, here, so both labels need their final fonts before the call. The
// row has no parent until the caller adds it to a layout.
QHBoxLayout* zuvaBaselineRow(QLabel* large, QLabel* small, int spacing) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    // Box layouts cannot align baselines: both sit on the bottom, the smaller text raised by the difference of
    // the two fonts' descents.
    const int descentGap = QFontMetrics(large->font()).descent() - QFontMetrics(small->font()).descent();
    // With descents of 6 and 3 the small label gets a bottom margin of 3. If its own descent is
    // the larger one, the margin is 0 and not negative.
    small->setContentsMargins(0, 0, 0, std::max(0, descentGap));
    row->addWidget(large, 0, Qt::AlignBottom);
    row->addWidget(small, 0, Qt::AlignBottom);
    row->addStretch();
    return row;
}

QWidget* zuvaDivider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A plain widget paints no background of its own; this makes Qt fill it with the palette's
    // Window colour set below.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ZuvaGlassTokens::borderSubtle);
    line->setPalette(palette);
    return line;
}

ZuvaDisclosureButton::ZuvaDisclosureButton(const QString& text, qreal chevronSize, QColor chevronColor, qreal textSize,
                                           QWidget* parent)
    : QAbstractButton(parent), chevronColor_(chevronColor) {
    setCursor(Qt::PointingHandCursor);
    // Runs before the title label exists, which is why setTitle tests for it; the label gets the
    // same text when it is made.
    setTitle(text);
    // As high as its wrapped title at its width (a fixed height would be the one-line hint's).
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    chevron_ = new ZuvaSymbolView("chevron.right", chevronColor, qRound(chevronSize), this);
    text_ = zuvaPlainLabel(text, textSize, QFont::Medium, ZuvaGlassTokens::textSecondary, this);
    text_->setWordWrap(true);
    trailing_ = zuvaPlainLabel({}, 11, QFont::Medium, ZuvaGlassTokens::textSecondary, this);
    trailing_->hide();
    layout->addWidget(chevron_, 0, Qt::AlignVCenter);
    layout->addWidget(text_, 1);
    layout->addWidget(trailing_);
}

// A button's text reads "&" as a shortcut mark; a title such as "Catalog sync & manual endpoint" shows it as
// written and makes no shortcut.
void ZuvaDisclosureButton::setTitle(const QString& text) {
    // Works on a copy, since replace changes the string in place. "A & B" becomes "A && B" for the
    // button only; the accessible name and the label take the text unchanged.
    setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setAccessibleName(text);
    if (text_) text_->setText(text);
}

// Changes only the stored state and the chevron. It emits nothing and does not touch the folded
// content, which is left to the caller.
void ZuvaDisclosureButton::setUnfolded(bool unfolded) {
    unfolded_ = unfolded;
    showChevron();
}

void ZuvaDisclosureButton::showChevron() {
    // A folded chevron points along the reading direction, so it is mirrored in right-to-left
    // layouts; the unfolded one points down in both.
    const char* folded = layoutDirection() == Qt::RightToLeft ? "chevron.left" : "chevron.right";
    chevron_->setSymbol(unfolded_ ? "chevron.down" : folded, chevronColor_);
}

void ZuvaDisclosureButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The symbol depends on the direction, so it is chosen again when the direction changes after
    // construction.
    if (event->type() == QEvent::LayoutDirectionChange) showChevron();
}

void ZuvaDisclosureButton::setTrailingText(const QString& text) {
    trailing_->setText(text);
    trailing_->setVisible(!text.isEmpty());
}

// The timer is only set up here; showEvent starts it, so a spinner that is never shown uses no
// ticks.
ZuvaProgressSpinner::ZuvaProgressSpinner(int size, QColor color, QWidget* parent)
    : QWidget(parent), size_(size), color_(color) {
    setFixedSize(size, size);
    timer_.setInterval(spinnerStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // The remainder keeps the angle in 0 to 359: after 330 comes 0.
        angle_ = (angle_ + spinnerStepDegrees) % 360;
        update();
    });
}

QPixmap ZuvaProgressSpinner::frame(int size, QColor color, int angle, qreal devicePixelRatio) {
    // Sized in device pixels: a size of 12 at a ratio of 2 gives 24 x 24. With the ratio set on
    // the pixmap, the drawing below still uses 12 x 12 coordinates.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, so it is cleared before the arc is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintSpinner(painter, QRectF(0, 0, size, size), color, angle);
    return pixmap;
}

void ZuvaProgressSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSpinner(painter, rect(), color_, angle_);
}

void ZuvaProgressSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With animations off the arc is still painted, but stands still.
    if (ZuvaKitLook::animationsEnabled()) timer_.start();
}

void ZuvaProgressSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

// The button is the parent, so the spinner lives no longer than the button it refers to. From here
// on the spinner sets the button's icon; change it through setIdleIcon, or it is lost at the next
// stop.
ZuvaButtonSpinner::ZuvaButtonSpinner(QAbstractButton& button, int size, QColor color, QIcon idleIcon)
    : QObject(&button), button_(button), size_(size), color_(color), idleIcon_(std::move(idleIcon)) {
    timer_.setInterval(spinnerStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + spinnerStepDegrees) % 360;
        showFrame();
    });
    button_.setIcon(idleIcon_);
}

void ZuvaButtonSpinner::setSpinning(bool spinning) {
    // An unchanged value does nothing, so callers may pass the state at each update without
    // restarting the timer.
    if (spinning == spinning_) return;
    spinning_ = spinning;
    if (spinning) {
        // Shows the first frame at once and not a step later; with animations off it is the only
        // one. The angle goes on from where the last run stopped.
        showFrame();
        if (ZuvaKitLook::animationsEnabled()) timer_.start();
    } else {
        timer_.stop();
        button_.setIcon(idleIcon_);
    }
}

void ZuvaButtonSpinner::setIdleIcon(QIcon icon) {
    idleIcon_ = std::move(icon);
    // During a spin the new icon is only stored, and appears when setSpinning(false) restores the
    // idle icon.
    if (!spinning_) button_.setIcon(idleIcon_);
}

// Reads the pixel ratio for each frame, so while the timer runs, a button moved to another screen
// gets a matching frame at the next tick.
void ZuvaButtonSpinner::showFrame() {
    button_.setIcon(QIcon(ZuvaProgressSpinner::frame(size_, color_, angle_, button_.devicePixelRatioF())));
}

}  // namespace zuva
