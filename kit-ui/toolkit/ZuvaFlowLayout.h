#pragma once
// A layout that places its children like words in a paragraph: left to right (right to left in a right-to-left
// layout), each at its size hint, starting a new line when the next child would not fit. Its height follows its
// width (heightForWidth). The arithmetic is ZuvaFlowGeometry's.
#include <QLayout>
#include <QList>

namespace zuva {

class ZuvaFlowLayout : public QLayout {
    Q_OBJECT

public:
    explicit ZuvaFlowLayout(qreal spacing = 8, qreal lineSpacing = 8, QWidget* parent = nullptr);
    ~ZuvaFlowLayout() override;

    // The gap between neighbours on a line, and between two lines.
    qreal itemSpacing() const { return spacing_; }
    void setItemSpacing(qreal spacing);
    qreal lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(qreal lineSpacing);
    // QLayout's own spacing is the item spacing.
    int spacing() const override { return qRound(spacing_); }
    void setSpacing(int spacing) override { setItemSpacing(spacing); }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> visibleSizes() const;

    QList<QLayoutItem*> items_;
    qreal spacing_;
    qreal lineSpacing_;
};

}  // namespace zuva
