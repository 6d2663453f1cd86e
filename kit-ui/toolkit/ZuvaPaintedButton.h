#pragma once
// The base of the kit's painted buttons: an optional icon and one line of text, centred inside fixed padding on
// a rounded rectangle that is also the clickable shape; squeezed, the text is elided. Subclasses paint the
// shape and call paintLabel().
#include <QAbstractButton>

namespace zuva {

class ZuvaPaintedButton : public QAbstractButton {
    Q_OBJECT

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    struct Metrics {
        qreal horizontalPadding;
        qreal verticalPadding;
        qreal cornerRadius;
    };
    ZuvaPaintedButton(const QString& title, const QFont& font, Metrics metrics, QWidget* parent);

    const Metrics& metrics() const { return metrics_; }
    void paintLabel(QPainter& painter, const QRectF& bounds, const QColor& color) const;
    bool hitButton(const QPoint& position) const override;

private:
    QSize labelSize(const QString& text) const;

    Metrics metrics_;
};

}  // namespace zuva
