#pragma once
// A grid of equal columns that fits as many columns of at least `minimumColumnWidth` as the width allows:
// columns = max(1, ⌊(width + spacing) ÷ (minimum + spacing)⌋). Children fill their cells left to right (right
// to left in a right-to-left layout), rows as tall as their tallest child; the height follows the width.
#include <QLayout>
#include <QList>

namespace zuva {

class ZuvaAdaptiveGridLayout : public QLayout {
    Q_OBJECT

public:
    ZuvaAdaptiveGridLayout(qreal minimumColumnWidth, qreal columnSpacing, qreal rowSpacing, QWidget* parent = nullptr);
    ~ZuvaAdaptiveGridLayout() override;

    static int columnCount(qreal width, qreal minimumColumnWidth, qreal columnSpacing);
    int columnCount(qreal width) const { return columnCount(width, minimumColumnWidth_, columnSpacing_); }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the children out in `rect` (only measuring when `apply` is false); returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    qreal minimumColumnWidth_;
    qreal columnSpacing_;
    qreal rowSpacing_;
};

}  // namespace zuva
