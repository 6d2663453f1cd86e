#pragma once
// A text of up to `maximumLines` lines, wrapped at words and cut with an ellipsis where it runs out of room
// (at the end, or in the middle for one line when asked). It may shrink to nothing; its hint is the whole text.
// Cut, it shows the whole text as its tooltip.
#include <QColor>
#include <QWidget>

#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"

namespace zuva {

class ZuvaElidedLabel : public QWidget {
    Q_OBJECT

public:
    ZuvaElidedLabel(const QString& text, const QFont& font, QColor color, int maximumLines = 1,
                    Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The lines drawn in `width`.
    QStringList shownLines(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maximumLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text_;
    QColor color_;
    int maximumLines_;
    Qt::TextElideMode mode_;
    ZuvaCutTextToolTip toolTip_;
};

}  // namespace zuva
