#pragma once
// Symbol images by the design's symbol names ("globe", "checkmark.circle.fill" …): SVGs drawn for the project in
// the resources' symbols/ folder (<name>.svg, black on clear), drawn in one colour. GUI thread only.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <string_view>

class QPainter;

namespace zuva::ZuvaSymbols {

bool exists(std::string_view name);
// Loads the symbol in a later turn of the event loop, a few a turn, so that its first paint (often in a busy turn:
// a document just shown) finds it ready. Icons and symbol views ask for theirs when made.
void prepare(std::string_view name);
// Draws the symbol centred in `rect`, aspect kept, in `color`, sharp at the painter's device pixel ratio.
// An unknown name draws nothing (and warns once).
void paint(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color);
QPixmap pixmap(std::string_view name, const QColor& color, const QSizeF& size, qreal devicePixelRatio = 1);
// An icon that renders the symbol afresh at every size and pixel ratio asked.
QIcon icon(std::string_view name, const QColor& color);

}  // namespace zuva::ZuvaSymbols
