#pragma once
// A thin ratio bar: a 5 px capsule track in surface2 across the offered width and, from the leading edge, a
// capsule in the tint over the clamped ratio of it, at least 4 px wide whenever the ratio is above 0.
#include <QColor>
#include <QWidget>

namespace zuva {

class ZuvaCompactProgressBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 5;
    static constexpr double minimumFill = 4;

    ZuvaCompactProgressBar(double ratio, QColor tint, QWidget* parent = nullptr);

    double ratio() const { return ratio_; }
    QColor tint() const { return tint_; }
    void setValue(double ratio, QColor tint);

    // The ratio brought into 0…1 (NaN counts as 0), and the fill's width on a track of `width`.
    static double clampedRatio(double ratio);
    static double fillWidth(double ratio, double width);

    QSize sizeHint() const override { return QSize(120, barHeight); }
    QSize minimumSizeHint() const override { return QSize(0, barHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double ratio_;
    QColor tint_;
};

}  // namespace zuva
