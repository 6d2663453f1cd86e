#pragma once
// A short text on a capsule: the common shape of the format pill and the column-type badge. Fixed size, no
// input, the same in every language.
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QWidget>

namespace zuva {

class SheetCapsuleTag : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QColor textColor;
        QColor fill;
        QColor border;  // invalid: no border
        qreal borderWidth = 0;
        QMarginsF padding;
    };

    SheetCapsuleTag(QString text, Look look, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const Look& look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void setTextAndLook(QString text, Look look);
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Look look_;
};

}  // namespace zuva
