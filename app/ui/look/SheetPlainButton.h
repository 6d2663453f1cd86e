#pragma once
// A plain button: a symbol or a short text (or both) in one colour, no background, no border. Used for the
// small in-place actions: clearing a field, removing a chip, resetting filters. Drawn at 0.6 opacity while
// pressed.
#include <QAbstractButton>
#include <QColor>
#include <optional>
#include <string>

namespace zuva {

class SheetPlainButton : public QAbstractButton {
    Q_OBJECT

public:
    // A symbol of `symbolSide` pixels, or a text in `font`, in `color`.
    SheetPlainButton(std::string symbol, QColor color, int symbolSide, QWidget* parent = nullptr);
    SheetPlainButton(const QString& text, const QFont& font, QColor color, QWidget* parent = nullptr);

    const std::optional<std::string>& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> symbol_;
    QColor color_;
    int symbolSide_ = 0;
};

}  // namespace zuva
