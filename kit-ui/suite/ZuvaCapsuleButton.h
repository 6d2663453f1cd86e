#pragma once
// A capsule button of the suite widgets: an optional dot, an optional symbol and a one-line title in a row,
// inset in a capsule filled with the tint at one opacity and bordered inside its edge at another. The row
// follows the layout direction; the title keeps its own.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <string>

namespace zuva {

class ZuvaCapsuleButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QColor tint;
        qreal fillOpacity = 0.14;
        qreal borderOpacity = 0.32;
        QColor content;  // dot, symbol and title
        bool dot = false;
        std::string symbol;  // none when empty
        qreal symbolSize = 10;
        QFont titleFont;
        qreal horizontalInset = 10;
        qreal verticalInset = 5;
        qreal spacing = 5;
    };
    static constexpr qreal dotSize = 6;

    ZuvaCapsuleButton(const QString& title, Look look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void setLook(Look look);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    Look look_;
};

}  // namespace zuva
