#pragma once
// A glass card: its content inset by `padding` on every side, over a rounded rectangle filled with surface1 and
// bordered in borderSubtle (inside the edge). Add the content to contentLayout().
#include <QWidget>

class QVBoxLayout;

namespace zuva {

class ZuvaGlassCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal defaultPadding = 16;
    static constexpr qreal defaultCornerRadius = 14;

    explicit ZuvaGlassCard(qreal padding = defaultPadding, qreal cornerRadius = defaultCornerRadius,
                           QWidget* parent = nullptr);

    qreal padding() const { return padding_; }
    qreal cornerRadius() const { return cornerRadius_; }
    QVBoxLayout* contentLayout() const { return contentLayout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal padding_;
    qreal cornerRadius_;
    QVBoxLayout* contentLayout_;
};

}  // namespace zuva
