#pragma once
// Capsules of the suite widgets: a tint filled at one opacity with a 1-pixel inner border at another, and a
// one-line text badge on such a capsule.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace zuva {

namespace ZuvaCapsule {
// Fills the capsule with `tint` at `fillOpacity` and, when `borderOpacity` is above 0, draws its border inside
// the edge at that opacity.
void paint(QPainter& painter, const QRectF& rect, const QColor& tint, qreal fillOpacity, qreal borderOpacity = 0);
}  // namespace ZuvaCapsule

// A text on a filled capsule, fixed to the size of its text plus insets.
class ZuvaCapsuleBadge : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QColor textColor;
        QColor fill;  // drawn as it is
        qreal horizontalInset = 6;
        qreal verticalInset = 2;
    };
    ZuvaCapsuleBadge(const QString& text, Look look, QWidget* parent = nullptr);

    QString text() const { return text_; }
    const Look& look() const { return look_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Look look_;
};

}  // namespace zuva
