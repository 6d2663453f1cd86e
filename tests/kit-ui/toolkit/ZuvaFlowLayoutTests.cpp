/*
 * Checks a layout that fills lines with children and wraps, first as plain arithmetic on sizes,
 * then as a live Qt layout. The geometry is asked for a total size by measuring and for positions
 * by placing, both with a spacing of 8 between children and 6 between lines. The two differ at the
 * edge: measuring wraps on a quarter pixel of excess, placing forgives half a pixel. The last test
 * puts the same three child sizes into real widgets, so its numbers match the tables.
 */
#include <QWidget>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kit-ui/toolkit/ZuvaFlowGeometry.h"
#include "kit-ui/toolkit/ZuvaFlowLayout.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// Without a width everything goes on one line and the expected width is that line's. With one, the
// expected width is the given width, even when a child is wider.
struct MeasureCase {
    std::string rule;
    std::vector<QSizeF> sizes;
    std::optional<qreal> width;
    QSizeF expected;
};

TEST(ZuvaFlowGeometryTests, Measure) {
    // 40 + 8 + 40 = 88 fits in 100, but a third child would end at 136, so it wraps below the
    // tallest child of line one.
    const std::vector<QSizeF> three{{40, 20}, {40, 30}, {40, 20}};
    const MeasureCase cases[] = {
        {"the third child starts line two at 30 + 6", three, 100, {100, 56}},
        {"no width: one line, the sum plus spacing, the tallest", three, std::nullopt, {136, 30}},
        {"no children, a width", {}, 100, {100, 0}},
        {"no children, no width", {}, std::nullopt, {0, 0}},
        {"ending exactly at the width stays on the line", {{46, 10}, {46, 10}}, 100, {100, 10}},
        {"no tolerance when measuring: 0.25 over wraps", {{46, 10}, {46.25, 10}}, 100, {100, 26}},
        {"a first child wider than the width keeps its line", {{150, 12}, {10, 10}}, 100, {100, 28}},
        {"widest line without a width", {{150, 12}}, std::nullopt, {150, 12}},
    };
    for (const auto& c : cases) EXPECT_EQ(ZuvaFlowGeometry::measure(c.sizes, 8, 6, c.width), c.expected) << c.rule;
}

struct PlaceCase {
    std::string rule;
    std::vector<QSizeF> sizes;
    QRectF bounds;
    std::vector<QPointF> expected;
};

TEST(ZuvaFlowGeometryTests, Place) {
    const std::vector<QSizeF> three{{40, 20}, {40, 30}, {40, 20}};
    const PlaceCase cases[] = {
        {"two on line one, the third at y 36", three, {0, 0, 100, 100}, {{0, 0}, {48, 0}, {0, 36}}},
        {"offset bounds", three, {10, 5, 100, 100}, {{10, 5}, {58, 5}, {10, 41}}},
        {"ending exactly at the right edge stays", {{46, 10}, {46, 10}}, {0, 0, 100, 50}, {{0, 0}, {54, 0}}},
        {"half a pixel over stays when placing", {{46, 10}, {46.5, 10}}, {0, 0, 100, 50}, {{0, 0}, {54, 0}}},
        {"more than half a pixel over wraps", {{46, 10}, {46.6, 10}}, {0, 0, 100, 50}, {{0, 0}, {0, 16}}},
        {"a wide first child is never moved", {{150, 12}, {10, 10}}, {0, 0, 100, 50}, {{0, 0}, {0, 18}}},
        {"no children", {}, {0, 0, 100, 50}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ZuvaFlowGeometry::place(c.sizes, c.bounds, 8, 6), c.expected) << c.rule;
}

class FixedChild : public QWidget {
public:
    explicit FixedChild(QSize size) : size_(size) {}
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

TEST(ZuvaFlowLayoutTests, ARealLayoutPlacesChildrenAtTheirSizeHintsAndGrowsInHeight) {
    QWidget holder;
    auto* flow = new ZuvaFlowLayout(8, 6, &holder);
    std::vector<QWidget*> children;
    for (const QSize size : {QSize(40, 20), QSize(40, 30), QSize(40, 20)}) {
        children.push_back(new FixedChild(size));
        // Adding the child reparents it to the holder, which then deletes it; the vector only
        // borrows the pointers.
        flow->addWidget(children.back());
    }
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->heightForWidth(100), 56);
    EXPECT_EQ(flow->sizeHint(), QSize(136, 30));
    EXPECT_EQ(flow->minimumSize(), QSize(40, 30));

    holder.resize(100, 56);
    holder.show();
    // Lays out at once instead of waiting for the event loop, so the geometries can be read right
    // away.
    flow->activate();
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(children[1]->geometry(), QRect(48, 0, 40, 30));
    EXPECT_EQ(children[2]->geometry(), QRect(0, 36, 40, 20));

    // Right to left, lines start at the right edge.
    holder.setLayoutDirection(Qt::RightToLeft);
    flow->activate();
    EXPECT_EQ(children[0]->geometry(), QRect(60, 0, 40, 20));
    EXPECT_EQ(children[2]->geometry(), QRect(60, 36, 40, 20));

    // A hidden child takes no place.
    children[1]->hide();
    flow->activate();
    // Without the middle child, 40 + 8 + 40 = 88 fits on one line of height 20. From the right
    // edge, the third child ends at 60 - 8 = 52 and so starts at 12.
    EXPECT_EQ(flow->heightForWidth(100), 20);
    EXPECT_EQ(children[2]->geometry(), QRect(12, 0, 40, 20));
}

}  // namespace
}  // namespace zuva
