#pragma once
// A progress bar of the suite widgets: a white track capsule and, from the leading edge, a fill capsule
// painted with a gradient from `startColor` to `endColor`. The fill covers the fraction (clamped to 0…1; a
// negative or undefined fraction counts as 0) of the width, but at least `minimumFill` when above 0.
#include <QColor>
#include <QWidget>

namespace zuva {

class ZuvaGaugeBar : public QWidget {
    Q_OBJECT

public:
    struct Look {
        qreal height = 6;
        qreal trackOpacity = 0.08;
        QColor startColor;
        QColor endColor;
        qreal minimumFill = 4;
    };
    ZuvaGaugeBar(double fraction, Look look, QWidget* parent = nullptr);

    double fraction() const { return fraction_; }
    void setFraction(double fraction);
    const Look& look() const { return look_; }
    // The fill's width on a bar `width` wide.
    static qreal fillWidth(double fraction, qreal width, qreal minimumFill);
    qreal fillWidth() const { return fillWidth(fraction_, width(), look_.minimumFill); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
    Look look_;
};

}  // namespace zuva
