/*
 * Draws a globe and a short language code on a capsule and opens a language menu under it on a
 * click. The code, tooltip and accessible name come from language_, which only the constructor and
 * setLanguage write; the flag in state_ affects just the menu's check mark. A click runs openMenu,
 * whose popup emits aboutToShow, and that runs rebuildMenu, so the entries follow the current
 * language and flag. Choosing an entry updates state_ first and emits languageSelected afterwards.
 */
#include "kit-ui/toolkit/ZuvaLanguageMenuButton.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <cmath>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassMenuLook.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaLanguageMenu.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit-ui/toolkit/ZuvaTextLine.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr qreal fontSize = 11;
constexpr qreal globeSize = 11;
constexpr qreal spacing = 4;
constexpr qreal horizontalPadding = 8;
constexpr qreal verticalPadding = 4;

}  // namespace

ZuvaLanguageMenuButton::ZuvaLanguageMenuButton(ZuvaLanguage language, QWidget* parent, ZuvaProductPalette palette)
    : QAbstractButton(parent), language_(language), menu_(new QMenu(this)) {
    ZuvaGlassMenuLook::apply(*menu_, palette);
    zuvaMakeMenuScrollable(*menu_);
    setObjectName(QStringLiteral("languageMenuButton"));
    menu_->setObjectName(QStringLiteral("languageMenuButton.menu"));
    setFont(ZuvaKitLook::font(fontSize, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLanguage(language);
    connect(menu_, &QMenu::aboutToShow, this, &ZuvaLanguageMenuButton::rebuildMenu);
    connect(this, &QAbstractButton::clicked, this, &ZuvaLanguageMenuButton::openMenu);
    // Gives menu() its entries from construction on, so a caller can look up an action or the
    // marked entry before the first opening.
    rebuildMenu();
    // A hidden menu lays its items out on the resize Qt sends it before it is first shown, and a render of the
    // window (a toast fading in) sends every such resize at once. These items name each language in its own
    // script, which loads a font per script (hundreds of milliseconds): left to the menu's first opening.
    menu_->setAttribute(Qt::WA_PendingResizeEvent, false);
}

// The two Portuguese and two Chinese cases are spelled out because upper-casing the raw value
// would not give these short forms: pt-BR would read "PT-BR" instead of "PT".
QString ZuvaLanguageMenuButton::code(ZuvaLanguage language) {
    switch (language) {
        case ZuvaLanguage::ptBR: return QStringLiteral("PT");
        case ZuvaLanguage::ptPT: return QStringLiteral("PT-PT");
        case ZuvaLanguage::zhHans: return QStringLiteral("ZH");
        case ZuvaLanguage::zhHant: return QStringLiteral("ZH-TW");
        default: return toQString(rawValue(language)).toUpper();
    }
}

// Emits no signal, so a slot of languageSelected can call it without a loop. The text is set
// before updateGeometry because sizeHint measures text(), and the tooltip before the accessible
// name, which is read back from it.
void ZuvaLanguageMenuButton::setLanguage(ZuvaLanguage language) {
    language_ = language;
    setText(code(language));
    setToolTip(toQString(zuvaText("Language", "Dil", {}, language)));
    setAccessibleName(toolTip());
    updateGeometry();
    update();
}

void ZuvaLanguageMenuButton::rebuildMenu() {
    // The flag callback runs before the choice is made, so a slot of languageSelected that asks
    // isFollowingSystem() already gets the new answer. language_ is left alone here.
    ZuvaLanguageMenu::fill(
        *menu_, language_, state_.isFollowingSystem(), layoutDirection(),
        [this](bool following) { state_.setFollowingSystem(following); },
        [this](ZuvaLanguage chosen) { emit languageSelected(chosen); });
}

void ZuvaLanguageMenuButton::openMenu() {
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QPoint anchor = mapToGlobal(rightToLeft ? rect().bottomRight() : rect().bottomLeft());
    // Set before sizeHint is asked for below, so the menu is measured in the direction it will
    // open in.
    menu_->setLayoutDirection(layoutDirection());
    // popup takes the menu's top left corner, so in a right-to-left layout the menu's width is
    // subtracted to line up the right edges: with the anchor at x 300 and a menu 220 wide it opens
    // at x 80. The 2 leaves a small gap under the button.
    menu_->popup(QPoint(rightToLeft ? anchor.x() - menu_->sizeHint().width() : anchor.x(), anchor.y() + 2));
}

QSize ZuvaLanguageMenuButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // A code 14.2 wide needs 11 + 4 + 14.2 + 16 = 45.2, which is rounded up to 46 so that the text
    // is not squeezed.
    const qreal width = globeSize + spacing + metrics.horizontalAdvance(text()) + 2 * horizontalPadding;
    const qreal height = std::max<qreal>(globeSize, metrics.height()) + 2 * verticalPadding;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void ZuvaLanguageMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath capsule = ZuvaGlassShapes::capsule(bounds);
    painter.fillPath(capsule, ZuvaGlassTokens::surface2);
    // This outline is stroked on the edge, not inside it.
    painter.setPen(QPen(ZuvaGlassTokens::borderSubtle, 1));
    painter.drawPath(capsule);

    const QFontMetricsF metrics(font());
    const qreal textWidth = metrics.horizontalAdvance(text());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const qreal contentWidth = globeSize + spacing + textWidth;
    // Globe, gap and code are centred as one block. In a button 46 wide with a code of 14.2 the
    // block is 29.2 wide and starts at 8.4: left to right the globe is at 8.4 and the code at
    // 23.4; right to left the code is at 8.4 and the globe at 26.6.
    const qreal left = bounds.center().x() - contentWidth / 2;
    const qreal globeX = rightToLeft ? left + contentWidth - globeSize : left;
    const qreal textX = rightToLeft ? left : left + globeSize + spacing;
    ZuvaSymbols::paint(painter, "globe", QRectF(globeX, bounds.center().y() - globeSize / 2, globeSize, globeSize),
                       ZuvaGlassTokens::textPrimary);
    painter.setFont(font());
    painter.setPen(ZuvaGlassTokens::textPrimary);
    ZuvaTextLine::paint(painter, QRectF(textX, bounds.top(), textWidth + 1, bounds.height()), text());
}

void ZuvaLanguageMenuButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    // The stored preference may have changed while the button was hidden. The result is ignored
    // because the button's own face does not depend on the flag, and the menu reads it again when
    // it opens.
    state_.syncFromDefaults();
}

}  // namespace zuva
