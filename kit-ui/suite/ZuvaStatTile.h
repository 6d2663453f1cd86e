#pragma once
// A small statistic tile: a muted label, a value in the tile's tint and an optional detail, on a surface1
// rounded rectangle. A value too wide first shrinks down to 0.8 of its size, then is cut at the end; the
// detail is cut in the middle.
#include <QColor>
#include <QString>
#include <QWidget>

namespace zuva {

class ZuvaStatTile : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal minimumValueScale = 0.8;

    ZuvaStatTile(const QString& label, const QString& value, const QString& detail, QColor tint,
                 QWidget* parent = nullptr);

    QString label() const { return label_; }
    QString value() const { return value_; }
    QString detail() const { return detail_; }
    QColor tint() const { return tint_; }

    struct FittedText {
        qreal scale = 1;
        QString text;
    };
    // How the value is drawn in `width`: at full size when it fits, else shrunk as far as needed down to 0.8,
    // cut at the end when even that does not fit.
    static FittedText fitValue(const QString& value, const QFont& font, qreal width);
    FittedText shownValue() const;
    QString shownDetail() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF content() const;

    QString label_, value_, detail_;
    QColor tint_;
    QFont labelFont_, valueFont_, detailFont_;
};

}  // namespace zuva
