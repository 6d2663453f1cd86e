#include <QWidget>
#include <gtest/gtest.h>

#include "kit-ui/suite/ZuvaAdaptiveGridLayout.h"

namespace zuva {
namespace {

// Cells of a fractional width still tile the row: each starts where the one before ended plus the spacing, and the
// last ends on the row's edge in either direction (rounding the width too once put it a pixel outside).
TEST(ZuvaAdaptiveGridLayoutTests, CellsOfAFractionalWidthEndOnTheRowsEdge) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const int width : {283, 284, 429, 430}) {
            QWidget row;
            row.setLayoutDirection(direction);
            auto* grid = new ZuvaAdaptiveGridLayout(135, 6, 6, &row);
            for (int i = 0; i < 4; ++i) grid->addWidget(new QWidget);
            row.resize(width, 200);
            grid->setGeometry(row.rect());
            int covered = 0;
            for (int i = 0; i < grid->count(); ++i) {
                const QRect cell = grid->itemAt(i)->geometry();
                EXPECT_TRUE(row.rect().contains(cell)) << width << " " << i;
                if (cell.top() == 0) covered += cell.width();
            }
            const int columns = ZuvaAdaptiveGridLayout::columnCount(width, 135, 6);
            EXPECT_EQ(covered + 6 * (columns - 1), width) << width;
        }
    }
}

}  // namespace
}  // namespace zuva
