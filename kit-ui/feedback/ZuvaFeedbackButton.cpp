/*
 * Sets up a button that passes its stored app name, version, kind, language and base URL to the
 * feedback service on a click. The style given to the constructor decides who does the rest. The
 * labelled pill gets a font, icon and text and leaves measuring and painting to ZuvaGlassButton,
 * while the compact icon sets none of these and is measured and painted here. Each override
 * therefore branches on style_ first.
 */
#include "kit-ui/feedback/ZuvaFeedbackButton.h"

#include <QPainter>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/feedback/ZuvaFeedbackService.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

// The compact capsule: the symbol at about the height of 10-point text, inset like the version badge.
constexpr qreal compactSymbolSide = 12;
// With the 12-unit symbol these insets make the capsule 12 + 2 * 6.5 = 25 wide and 12 + 2 * 3 = 18
// high.
constexpr qreal compactHorizontalInset = 6.5;
constexpr qreal compactVerticalInset = 3;

}  // namespace

ZuvaFeedbackButton::ZuvaFeedbackButton(std::string appName, ZuvaAppVersion version, ZuvaFeedbackKind kind,
                                       ZuvaLanguage language, ZuvaFeedbackButtonStyle style,
                                       std::optional<std::string> baseURL, QWidget* parent)
    : ZuvaGlassButton(QString(), parent), appName_(std::move(appName)), version_(std::move(version)), kind_(kind),
      language_(language), style_(style), baseURL_(std::move(baseURL)) {
    setObjectName("feedbackButton");
    // Reads language_ like the rest of the body; the string and version parameters were moved into
    // their members and must not be used here.
    const QString tooltip = toQString(zuvaText("Listening to you — Report a bug or share an idea",
                                               "Sizi dinliyoruz — Hata bildir veya fikir paylaş", {}, language_));
    setToolTip(tooltip);
    if (style_ == ZuvaFeedbackButtonStyle::compactIcon) {
        // The compact look has no text, so assistive tools get the tooltip as its name.
        setAccessibleName(tooltip);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        setFont(ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::Medium));
        // Taken after setFont, so the icon is as tall as the ascent of the caption font really in
        // use.
        const int iconSide = QFontMetrics(font()).ascent();
        setIconSize(QSize(iconSide, iconSide));
        setIcon(ZuvaSymbols::icon(symbolName, ZuvaGlassTokens::textPrimary));
        setText(toQString(zuvaText("Send Feedback & Ideas", "Geri Bildirim & Fikir Gönder", {}, language_)));
    }
    // The form opens in the browser; the button itself never changes.
    connect(this, &QAbstractButton::clicked, this,
            [this] { ZuvaFeedbackService::openInBrowser(appName_, version_, kind_, language_, baseURL_); });
}

QSize ZuvaFeedbackButton::sizeHint() const {
    if (style_ == ZuvaFeedbackButtonStyle::labeledPill) return ZuvaGlassButton::sizeHint();
    return QSizeF(compactSymbolSide + 2 * compactHorizontalInset, compactSymbolSide + 2 * compactVerticalInset)
        .toSize();
}

QSize ZuvaFeedbackButton::minimumSizeHint() const {
    // The compact look may not shrink below its hint, which would cut into the capsule.
    return style_ == ZuvaFeedbackButtonStyle::labeledPill ? ZuvaGlassButton::minimumSizeHint() : sizeHint();
}

void ZuvaFeedbackButton::paintEvent(QPaintEvent* event) {
    // Delegates before a painter is opened here, as a widget takes only one active painter at a
    // time.
    if (style_ == ZuvaFeedbackButtonStyle::labeledPill) {
        ZuvaGlassButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // A radius of half the height makes the ends semicircles: 9 for a height of 18.
    ZuvaGlassShapes::fillWithInnerBorder(painter, bounds, bounds.height() / 2, ZuvaGlassTokens::surface2,
                                         ZuvaGlassTokens::borderSubtle);
    // Centred on the actual bounds: in a 25 x 18 button the symbol starts at (6.5, 3), which
    // matches the insets.
    const QRectF symbol(bounds.center().x() - compactSymbolSide / 2, bounds.center().y() - compactSymbolSide / 2,
                        compactSymbolSide, compactSymbolSide);
    ZuvaSymbols::paint(painter, symbolName, symbol, ZuvaGlassTokens::textSecondary);
}

}  // namespace zuva
