#pragma once
// The sheet table's column headers: a dark fill, a short separator at each section's trailing edge and a line
// along the bottom, the title in semibold white, inset 10 in the "#" section and 8 elsewhere, centred
// vertically, cut at the end. Sections are clicked (the table reports it), never sorted by Qt itself.
#include <QColor>
#include <QHeaderView>

#include "kit-ui/toolkit/ZuvaColor.h"

namespace zuva {

class SheetHeaderView : public QHeaderView {
    Q_OBJECT

public:
    static constexpr int headerHeight = 28;
    static constexpr QColor separatorColor = zuvaWhite(0.10);
    static constexpr QColor titleColor = zuvaWhite(0.90);
    static QColor fillColor();
    static QFont titleFont();

    explicit SheetHeaderView(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

}  // namespace zuva
