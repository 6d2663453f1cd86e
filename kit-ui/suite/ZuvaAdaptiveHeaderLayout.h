#pragma once
// A header of a leading part (which may wrap, such as a flow of badges) and a trailing part (such as a group of
// buttons): one row when the leading part's one-line width, a gap of at least `minimumGap` and the trailing
// part fit the width, the trailing part at the trailing edge, both centred vertically; otherwise two rows, the
// trailing part under the leading one at the leading edge, `rowSpacing` apart. An absent or hidden trailing
// part leaves the leading part alone. The height follows the width.
#include <QLayout>
#include <QPointer>

namespace zuva {

class ZuvaAdaptiveHeaderLayout : public QLayout {
    Q_OBJECT

public:
    ZuvaAdaptiveHeaderLayout(QWidget* leading, QWidget* trailing, qreal minimumGap, qreal rowSpacing,
                             QWidget* parent = nullptr);
    ~ZuvaAdaptiveHeaderLayout() override;

    // Whether `width` puts the two parts on two rows.
    bool isTwoRows(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    bool hasTrailing() const;
    int arrange(const QRect& rect, bool apply) const;

    QLayoutItem* leading_ = nullptr;
    QLayoutItem* trailing_ = nullptr;
    qreal minimumGap_;
    qreal rowSpacing_;
};

}  // namespace zuva
