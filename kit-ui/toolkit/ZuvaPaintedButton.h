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
    // Whether the title shows beside the icon (the default). Without it the button shows its icon alone, and its
    // owner gives it the title as its tooltip: a row short of room shows its buttons so, the title kept.
    void setTitleShown(bool shown);
    bool isTitleShown() const { return titleShown_; }
    // The size hint with the title shown or not, whichever it is now.
    QSize sizeHintWithTitle(bool titleShown) const;
    // Where the icon is drawn, in the button's coordinates; empty when it has none.
    QRectF iconRect() const;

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
    // The label laid out in `bounds`: the icon's place (empty without one), the title as shown and its place.
    struct LabelLayout {
        QRectF icon;
        QString shownText;
        QRectF text;
    };
    LabelLayout layOutLabel(const QRectF& bounds) const;
    QSize labelSize(const QString& text) const;

    QString shownTitle() const;

    Metrics metrics_;
    bool titleShown_ = true;
};

}  // namespace zuva
