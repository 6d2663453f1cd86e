/*
 * Lays out, measures and paints one clickable row from a stored path. sizeHint() asks for the
 * width at which both names fit whole, and geometry() divides whatever width the row really gets,
 * so a narrow row shortens only the file name. Painting takes its rectangles from geometry() and
 * mirrors them for right-to-left layouts. The measuring code and the painting code share the same
 * two fonts and padding constants, so a change to one must be carried into the others.
 */
#include "app/ui/welcome/SheetRecentFileRow.h"

#include <QPainter>
#include <QStyle>
#include <cmath>

#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"

namespace zuva {
namespace {

constexpr qreal pressedOpacity = 0.6;

}  // namespace

SheetRecentFileRow::SheetRecentFileRow(std::filesystem::path file, QWidget* parent)
    : QAbstractButton(parent), file_(std::move(file)),
      nameFont_(ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::DemiBold)),
      folderFont_(SheetVisualStyle::monospacedFont(designSize(ZuvaTextStyle::caption2))) {
    setObjectName("welcomeView.recentRow");
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row shows only the last folder, so the tooltip is where the full path can be read.
    setToolTip(toQString(file_.string()));
}

QString SheetRecentFileRow::fileName() const {
    return toQString(file_.filename().string());
}

QString SheetRecentFileRow::folderName() const {
    // For /data/2024/a.csv this gives "2024". A file directly under the root, or a bare file name,
    // gives an empty string, and the folder part is then zero wide.
    return toQString(file_.parent_path().filename().string());
}

// Works in left-to-right coordinates; paintEvent() does the mirroring. In a row 300 wide with a 10
// wide symbol and a 60 wide folder name, the symbol spans 6 to 16, the folder 234 to 294, and the
// name gets 24 to 226. The method hides QWidget::geometry(), so an unqualified call in this class
// returns these parts and not the widget's frame.
SheetRecentFileRow::Geometry SheetRecentFileRow::geometry() const {
    const QRectF content =
        QRectF(rect()).adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const qreal symbolSide = QFontMetricsF(ZuvaKitLook::font(ZuvaTextStyle::caption)).ascent();
    const qreal folderWidth = std::ceil(QFontMetricsF(folderFont_).horizontalAdvance(folderName()));
    Geometry result;
    result.symbol = QRectF(content.left(), content.center().y() - symbolSide / 2, symbolSide, symbolSide);
    // The folder name stays whole on its line; the file name gives way.
    result.folder = QRectF(content.right() - folderWidth, content.top(), folderWidth, content.height());
    const qreal nameLeft = result.symbol.right() + spacing;
    // Clamped at zero, because a long folder name in a narrow row would otherwise give the name a
    // negative width.
    result.name = QRectF(nameLeft, content.top(), std::max<qreal>(0, result.folder.left() - spacing - nameLeft),
                         content.height());
    return result;
}

QString SheetRecentFileRow::shownFileName() const {
    // The cast rounds the width down, so the shortened name is never measured against more room
    // than it has.
    return QFontMetrics(nameFont_).elidedText(fileName(), Qt::ElideMiddle, static_cast<int>(geometry().name.width()));
}

QSize SheetRecentFileRow::sizeHint() const {
    const QFontMetricsF name(nameFont_);
    const QFontMetricsF folder(folderFont_);
    const qreal symbolSide = QFontMetricsF(ZuvaKitLook::font(ZuvaTextStyle::caption)).ascent();
    // Adds up the same parts and gaps that geometry() takes apart. If the two disagree, names are
    // cut even at the ideal width.
    const qreal width = symbolSide + spacing + name.horizontalAdvance(fileName()) + spacing +
                        folder.horizontalAdvance(folderName()) + 2 * horizontalPadding;
    const qreal height = std::max(name.height(), folder.height()) + 2 * verticalPadding;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize SheetRecentFileRow::minimumSizeHint() const {
    // A zero minimum width lets a layout make the row narrower than its names, which is when the
    // file name is shortened.
    return QSize(0, sizeHint().height());
}

void SheetRecentFileRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A painter takes the application's direction, not the widget's: leading and trailing follow the row.
    painter.setLayoutDirection(layoutDirection());
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the symbol and both texts dim together while the button is
    // held down.
    if (isDown()) painter.setOpacity(pressedOpacity);
    const Geometry parts = geometry();
    const auto place = [this](const QRectF& logical) {
        // In a right-to-left row 300 wide, a part at 6 to 16 lands at 284 to 294.
        return QStyle::visualRect(layoutDirection(), rect(), logical.toRect());
    };
    ZuvaSymbols::paint(painter, "doc.text.fill", place(parts.symbol), SheetVisualStyle::accent());
    // File and folder names read in their own direction; their places follow the layout's.
    painter.setFont(nameFont_);
    painter.setPen(Qt::white);
    painter.drawText(place(parts.name), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shownFileName());
    painter.setFont(folderFont_);
    painter.setPen(ZuvaGlassTokens::textMuted);
    painter.drawText(place(parts.folder), Qt::AlignVCenter | Qt::AlignTrailing | Qt::TextSingleLine, folderName());
}

}  // namespace zuva
