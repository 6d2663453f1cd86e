/*
 * Shows one tinted symbol in a fixed square, asking for its load as soon as the name is known,
 * ahead of the first paint.
 */
#include "kit-ui/toolkit/ZuvaSymbolView.h"

#include <QPainter>

#include "kit-ui/toolkit/ZuvaSymbols.h"

namespace zuva {

ZuvaSymbolView::ZuvaSymbolView(std::string name, QColor color, int size, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), color_(color), size_(size) {
    setFixedSize(size, size);
    ZuvaSymbols::prepare(name_);
}

// The size stays as constructed, so a repaint is enough.
void ZuvaSymbolView::setSymbol(std::string name, QColor color) {
    name_ = std::move(name);
    color_ = color;
    ZuvaSymbols::prepare(name_);
    update();
}

void ZuvaSymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ZuvaSymbols::paint(painter, name_, rect(), color_);
}

}  // namespace zuva
