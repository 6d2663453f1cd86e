/*
 * Builds and paints small widgets from shared shape and font helpers. The two button classes fill
 * their rectangle with a rounded shape and accept clicks on that same shape. The capsule functions
 * return ready frames with a label inside. The folding card keeps no flag of its own: a header
 * click flips the owner's flag through a reference, and sync() carries it to the header, the
 * spacing and the content.
 */
#include "kit-ui/settings/ZuvaAICardPieces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

constexpr qreal chipFontSize = 11;
constexpr qreal chipHorizontalPadding = 10;
constexpr qreal chipVerticalPadding = 4.5;

}  // namespace

ZuvaTileButton::ZuvaTileButton(qreal radius, int padding, int spacing, QWidget* parent)
    : QAbstractButton(parent), content_(new QVBoxLayout(this)), radius_(radius) {
    content_->setContentsMargins(padding, padding, padding, padding);
    content_->setSpacing(spacing);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ZuvaTileButton::setColors(QColor fill, QColor border) {
    fill_ = fill;
    border_ = border;
    update();
}

void ZuvaTileButton::letClicksThrough() {
    // findChildren() reaches nested widgets too, but only those present at the call; a widget
    // added later could take the clicks itself until this runs again.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZuvaTileButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) painter.setOpacity(0.85);
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), radius_, fill_, border_);
}

bool ZuvaTileButton::hitButton(const QPoint& position) const {
    return ZuvaGlassShapes::roundedRect(rect(), radius_).contains(position);
}

// The frame has no parent, so the caller must place it in a layout or own it. The label belongs to
// the frame, and a pointer got through `label` is good only as long as the frame lives.
ZuvaFilledFrame* zuvaCapsule(const QString& text, QColor textColor, QColor fill, QColor border, qreal size,
                             QFont::Weight weight, int horizontalPadding, int verticalPadding, QLabel** label) {
    auto* frame = new ZuvaFilledFrame(fill, border, ZuvaFilledFrame::capsuleRadius);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    QLabel* inside = zuvaPlainLabel(text, size, weight, textColor);
    layout->addWidget(inside);
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (label) *label = inside;
    return frame;
}

ZuvaFilledFrame* zuvaChip(const QString& text, QColor tint) {
    // The opacity scales the tint's own alpha: a tint at 0.5 gives a fill at 0.5 * 0.14 = 0.07.
    return zuvaCapsule(text, tint, zuvaWithOpacity(tint, tint.alphaF() * 0.14), QColor(), 10, QFont::Medium, 6, 2);
}

ZuvaFilterChipButton::ZuvaFilterChipButton(const QString& text, QColor accent, QWidget* parent)
    : QAbstractButton(parent), accent_(accent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(fontFor(false));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont ZuvaFilterChipButton::fontFor(bool checked) const {
    return ZuvaKitLook::font(chipFontSize, checked ? QFont::DemiBold : QFont::Medium);
}

// Sized for the semibold face, so checking a chip never moves its neighbours.
QSize ZuvaFilterChipButton::sizeHint() const {
    // For a semibold text 40 wide and 13 high this gives 40 + 20 + 1 = 61 by 13 + 9 = 22.
    const QFontMetricsF metrics(fontFor(true));
    return QSizeF(metrics.horizontalAdvance(text()) + 2 * chipHorizontalPadding + 1,
                  metrics.height() + 2 * chipVerticalPadding)
        .toSize();
}

void ZuvaFilterChipButton::checkStateSet() {
    QAbstractButton::checkStateSet();
    setFont(fontFor(isChecked()));
}

void ZuvaFilterChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool checked = isChecked();
    ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), height() / 2.0, checked ? accent_ : T::surface2,
                                         checked ? QColor() : T::borderSubtle);
    // Chosen from the checked state and not from the widget's font, so the drawn face fits the
    // fill whichever way the state changed.
    painter.setFont(fontFor(checked));
    painter.setPen(checked ? zuvaBlack(0.9) : T::textPrimary);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

bool ZuvaFilterChipButton::hitButton(const QPoint& position) const {
    return ZuvaGlassShapes::capsule(rect()).contains(position);
}

// `expanded` is kept as a reference, so the owner's flag must outlive the card. The content is
// reparented into the card and goes with it.
ZuvaAIDisclosureCard::ZuvaAIDisclosureCard(const QString& title, const QString& headerName, bool& expanded,
                                           QWidget* content, std::function<void()> toggled, QWidget* parent)
    : ZuvaGlassCard(12, 14, parent), expanded_(expanded), content_(content) {
    header_ = new ZuvaDisclosureButton(title, 10.5, T::textSecondary, 12);
    header_->setObjectName(headerName);
    header_->textLabel()->setFont(ZuvaKitLook::font(12, QFont::DemiBold));
    contentLayout()->addWidget(header_);
    contentLayout()->addWidget(content_);
    connect(header_, &QAbstractButton::clicked, this, [this, toggled = std::move(toggled)] {
        // The flag flips and the card shows it before `toggled` runs, so the callback already
        // finds the new state; an empty callback is skipped.
        expanded_ = !expanded_;
        sync();
        if (toggled) toggled();
    });
    sync();
}

void ZuvaAIDisclosureCard::setTitle(const QString& title) {
    header_->setTitle(title);
}

// Reads the flag and never writes it, so an owner that changes the flag itself must call this to
// bring the card in line.
void ZuvaAIDisclosureCard::sync() {
    header_->setUnfolded(expanded_);
    zuvaSetLabelColor(*header_->textLabel(), expanded_ ? T::textPrimary : T::textSecondary);
    contentLayout()->setSpacing(expanded_ ? 12 : 0);
    content_->setVisible(expanded_);
}

}  // namespace zuva
