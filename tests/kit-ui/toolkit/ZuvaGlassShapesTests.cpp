#include <QPainter>
#include <gtest/gtest.h>

#include <thread>

#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"

namespace zuva {
namespace {

struct ShapeCase {
    const char* name;
    QSize size;
    qreal radius;
    QColor fill, border;
    qreal borderWidth;
    int pixelRatio;
};

const ShapeCase shapeCases[] = {
    {"card", {296, 180}, 12, ZuvaGlassTokens::surface1, ZuvaGlassTokens::borderSubtle, 1, 1},
    {"wide card", {1100, 260}, 14, ZuvaGlassTokens::surface1, ZuvaGlassTokens::borderSubtle, 1, 1},
    {"twice the pixels", {296, 180}, 12, ZuvaGlassTokens::surface1, ZuvaGlassTokens::borderSubtle, 1, 2},
    {"fractional radius", {120, 40}, 7.5, QColor(40, 90, 200, 120), QColor(255, 255, 255, 60), 0.8, 1},
    {"thick border", {90, 90}, 9, QColor(0, 0, 0, 70), QColor(255, 255, 255, 90), 2, 1},
    {"no border", {200, 60}, 10, QColor(10, 200, 150, 40), QColor(), 1, 1},
    {"no fill", {200, 60}, 10, QColor(), QColor(255, 255, 255, 40), 1, 1},
    {"square corners", {64, 48}, 0, QColor(255, 0, 0, 90), QColor(0, 0, 255, 200), 1, 1},
    // As small as a straight stretch allows: 2 × (12 + 1 + 1) + 1.
    {"smallest", {29, 29}, 12, ZuvaGlassTokens::surface1, ZuvaGlassTokens::borderSubtle, 1, 1},
};

QImage transparentImage(QSize size, int pixelRatio) {
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int shift : {0, 8, 16, 24})
                largest = std::max(
                    largest, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
        }
    return largest;
}

TEST(ZuvaGlassShapesTests, TheShapeImageIsTheShapePaintedWhole) {
    for (const ShapeCase& c : shapeCases) {
        QImage painted = transparentImage(c.size, c.pixelRatio);
        {
            QPainter painter(&painted);
            ZuvaGlassShapes::fillPathsWithInnerBorder(painter, QRectF(QPointF(), c.size), c.radius, c.fill, c.border,
                                                      c.borderWidth);
        }
        const QImage built =
            ZuvaGlassShapes::shapeImage(c.size, c.radius, c.fill, c.border, c.borderWidth, c.pixelRatio);
        ASSERT_FALSE(built.isNull()) << c.name;
        EXPECT_EQ(built.devicePixelRatio(), c.pixelRatio) << c.name;
        // The stroke's own seam (where the outline starts and ends) falls on the straight stretch at some sizes
        // and on one pixel of the patch at others: a unit of one pixel, at most.
        EXPECT_LE(largestDifference(built, painted), 1) << c.name;
    }
}

TEST(ZuvaGlassShapesTests, AShapeWithoutAStraightStretchHasNoImage) {
    EXPECT_TRUE(ZuvaGlassShapes::shapeImage({28, 200}, 12, Qt::white, Qt::black, 1, 1).isNull());
    EXPECT_TRUE(ZuvaGlassShapes::shapeImage({200, 28}, 12, Qt::white, Qt::black, 1, 1).isNull());
    EXPECT_TRUE(ZuvaGlassShapes::shapeImage({200, 200}, 12, Qt::white, Qt::black, 1, 0).isNull());
}

// Over a background, under a translation, a fractional one, half opacity: what the glass look paints, but for the
// roundings of blending the shape as one image (its pixels kept in eight bits, then blended: two units at most).
TEST(ZuvaGlassShapesTests, PaintsWhatTheGlassLookPaints) {
    struct Setting {
        const char* name;
        QPointF translation;
        qreal opacity;
        int tolerance;
    };
    const Setting settings[] = {
        {"in place", {0, 0}, 1, 2},
        {"translated", {7, 3}, 1, 2},
        // Painted by the glass look itself: exactly the same.
        {"fractional translation", {7.5, 3.25}, 1, 0},
        {"half opacity", {2, 2}, 0.5, 0},
    };
    const QRect rect(5, 9, 296, 180);
    // Painted first, beside it: a larger shape, whose pixels the next one reuses.
    const QRect larger(350, 0, 330, 200);
    for (const Setting& s : settings) {
        QImage expected(700, 220, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(30, 60, 90));
        QImage actual = expected;
        for (QImage* image : {&expected, &actual}) {
            QPainter painter(image);
            painter.translate(s.translation);
            painter.setOpacity(s.opacity);
            for (const auto& [shape, fill] :
                 {std::pair{larger, QColor(200, 40, 40, 90)}, std::pair{rect, ZuvaGlassTokens::surface1}}) {
                if (image == &expected)
                    ZuvaGlassShapes::fillPathsWithInnerBorder(painter, shape, 12, fill, ZuvaGlassTokens::borderSubtle);
                else
                    ZuvaGlassShapes::fillWithInnerBorder(painter, shape, 12, fill, ZuvaGlassTokens::borderSubtle);
            }
        }
        EXPECT_LE(largestDifference(actual, expected), s.tolerance) << s.name;
        EXPECT_NE(actual.pixel(rect.center() + s.translation.toPoint()), QColor(30, 60, 90).rgb()) << s.name;
    }
}

// A shape drawn on the GUI thread, band after band, is the shape's image blended whole, to the last bit: shapes of
// many bands (the last one short), of less than one, at twice the pixels, over a background and moved.
TEST(ZuvaGlassShapesTests, AShapeDrawnInBandsIsItsImageBlendedWhole) {
    const struct {
        const char* name;
        QRect rect;
        int pixelRatio;
    } cases[] = {
        {"tall card", {5, 9, 296, 517}, 1},
        {"twice the pixels", {3, 4, 180, 141}, 2},
        {"one band", {0, 0, 120, 31}, 1},
        {"smallest", {11, 13, 29, 29}, 1},
    };
    for (const auto& c : cases) {
        const QSize size(c.rect.right() + 20, c.rect.bottom() + 20);
        QImage expected = transparentImage(size, c.pixelRatio);
        expected.fill(QColor(30, 60, 90));
        QImage actual = expected;
        {
            QPainter painter(&expected);
            painter.drawImage(c.rect.topLeft(),
                              ZuvaGlassShapes::shapeImage(c.rect.size(), 12, ZuvaGlassTokens::surface1,
                                                          ZuvaGlassTokens::borderSubtle, 1, c.pixelRatio));
        }
        {
            QPainter painter(&actual);
            ZuvaGlassShapes::fillWithInnerBorder(painter, c.rect, 12, ZuvaGlassTokens::surface1,
                                                 ZuvaGlassTokens::borderSubtle);
        }
        EXPECT_EQ(actual, expected) << c.name;
    }
}

// A rect off whole pixels, and any shape painted away from the GUI thread (the kept patches are the GUI thread's),
// are painted as paths: exactly what the glass look paints.
TEST(ZuvaGlassShapesTests, ShapesOffWholePixelsOrOffTheGUIThreadArePaintedAsPaths) {
    const auto painted = [](const QRectF& rect, bool direct) {
        QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(30, 60, 90));
        QPainter painter(&image);
        if (direct)
            ZuvaGlassShapes::fillPathsWithInnerBorder(painter, rect, 12, ZuvaGlassTokens::surface1,
                                                      ZuvaGlassTokens::borderSubtle);
        else
            ZuvaGlassShapes::fillWithInnerBorder(painter, rect, 12, ZuvaGlassTokens::surface1,
                                                 ZuvaGlassTokens::borderSubtle);
        return image;
    };
    const QRectF offPixels(5.5, 9, 296, 180.25);
    EXPECT_EQ(painted(offPixels, false), painted(offPixels, true));
    const QRectF whole(5, 9, 296, 180);
    QImage onAWorker;
    std::thread([&] { onAWorker = painted(whole, false); }).join();
    EXPECT_EQ(onAWorker, painted(whole, true));
}

}  // namespace
}  // namespace zuva
