#pragma once
// A symbol image as a widget: the named symbol drawn in one colour at a fixed size, sharp at any pixel ratio.
#include <QColor>
#include <QWidget>
#include <string>

namespace zuva {

class ZuvaSymbolView : public QWidget {
    Q_OBJECT

public:
    ZuvaSymbolView(std::string name, QColor color, int size, QWidget* parent = nullptr);

    const std::string& symbolName() const { return name_; }
    QColor color() const { return color_; }
    void setSymbol(std::string name, QColor color);

    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name_;
    QColor color_;
    int size_;
};

}  // namespace zuva
