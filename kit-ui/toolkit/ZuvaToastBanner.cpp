/*
 * Builds a notice from a symbol and a wrapping label in a row, and paints the capsule behind them.
 * The label holds the message and is the only place it is stored; the error flag is kept here and
 * decides the symbol and its colour. sizeHint() asks for the one-line width, and the size policy
 * lets a narrower parent trade width for height.
 */
#include "kit-ui/toolkit/ZuvaToastBanner.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"

namespace zuva {

ZuvaToastBanner::ZuvaToastBanner(const QString& message, bool isError, QWidget* parent)
    : QWidget(parent), isError_(isError) {
    setObjectName(QStringLiteral("toastBanner"));
    const QFont font = ZuvaKitLook::font(ZuvaTextStyle::callout, QFont::Medium);
    // The symbol's side follows the line height of the font: a height of 17 gives 15.
    icon_ = new ZuvaSymbolView(isError ? errorSymbol : successSymbol,
                               isError ? ZuvaGlassTokens::warning : ZuvaGlassTokens::success,
                               QFontMetrics(font).height() - 2, this);
    icon_->setObjectName(QStringLiteral("toastBanner.icon"));
    message_ = new QLabel(message, this);
    message_->setObjectName(QStringLiteral("toastBanner.message"));
    // Shows markup in a message literally; the label would otherwise detect and render rich text.
    message_->setTextFormat(Qt::PlainText);
    message_->setFont(font);
    message_->setWordWrap(true);
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    message_->setPalette(palette);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);
    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    layout->addWidget(message_, 1, Qt::AlignVCenter);
    // Maximum makes the hinted width an upper limit: the banner may be squeezed but does not
    // stretch. The height-for-width flag has the parent's layout ask how tall the wrapped text
    // gets.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(zuvaBlack(0.35));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
}

QSize ZuvaToastBanner::sizeHint() const {
    // A wrapping label guesses a width of its own; the banner wants the message on one line where it fits.
    const QMargins margins = layout()->contentsMargins();
    // With a symbol of 15 and text 200 wide, the hint is 16 + 15 + 8 + 201 + 16 = 256; the extra 1
    // is slack so the text is not wrapped for want of a fraction.
    const int line = message_->fontMetrics().horizontalAdvance(message_->text()) + 1;
    const int width = margins.left() + icon_->sizeHint().width() + layout()->spacing() + line + margins.right();
    return {width, heightForWidth(width)};
}

QString ZuvaToastBanner::message() const {
    return message_->text();
}

void ZuvaToastBanner::setMessage(const QString& message) {
    message_->setText(message);
    // The hint is computed from the text, so the parent's layout has to ask again.
    updateGeometry();
}

// Symbol size and text stay the same, so no new layout is needed.
void ZuvaToastBanner::setError(bool isError) {
    isError_ = isError;
    icon_->setSymbol(isError ? errorSymbol : successSymbol,
                     isError ? ZuvaGlassTokens::warning : ZuvaGlassTokens::success);
}

void ZuvaToastBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds = rect();
    // Half the height as radius keeps the ends round: 36 high gives 18, and a wrapped banner 60
    // high gives 30.
    ZuvaGlassShapes::fillWithInnerBorder(painter, bounds, bounds.height() / 2, zuvaBlack(0.84),
                                         ZuvaGlassTokens::borderSubtle);
}

}  // namespace zuva
