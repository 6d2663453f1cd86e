/*
 * Paints a version string into a fixed-size capsule. The text is composed once in the constructor;
 * sizeHint() and paintEvent() both work from it and the widget's font, so the capsule fits the
 * text it draws.
 */
#include "kit-ui/feedback/ZuvaVersionBadge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

namespace zuva {
namespace {

constexpr qreal horizontalInset = 7;
constexpr qreal verticalInset = 2.5;

}  // namespace

ZuvaVersionBadge::ZuvaVersionBadge(ZuvaAppVersion version, bool showBuild, QWidget* parent)
    : QWidget(parent), text_(toQString(text(version, showBuild))) {
    setObjectName("versionBadge");
    setFont(ZuvaKitLook::monospacedFont(10, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

std::string ZuvaVersionBadge::text(const ZuvaAppVersion& version, bool showBuild) {
    std::string result = "v" + version.shortVersion;
    if (showBuild) result += " (" + version.buildNumber + ")";
    return result;
}

// Rounded up so that the text is not cut off: a text 58.3 wide and 13 high gives 58.3 + 14 = 72.3,
// so 73, by 13 + 5 = 18.
QSize ZuvaVersionBadge::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 2 * horizontalInset)),
            static_cast<int>(std::ceil(metrics.height() + 2 * verticalInset))};
}

void ZuvaVersionBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // A radius of half the height turns the short sides into half circles.
    ZuvaGlassShapes::fillWithInnerBorder(painter, bounds, bounds.height() / 2, ZuvaGlassTokens::surface2,
                                         ZuvaGlassTokens::borderSubtle);
    painter.setFont(font());
    painter.setPen(ZuvaGlassTokens::textSecondary);
    // A version reads left to right in every layout.
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(Qt::LeftToRight);
    painter.drawText(bounds, text_, option);
}

}  // namespace zuva
