/*
 * Checks how a request for an emblem (app, point size, scale, template flag) turns into a pixel
 * count, a cache key and a shared image, and how a drawing becomes PNG bytes. Expected pixels come
 * from R::bitmap, so image and pngData are measured against the plain drawing. The image cache
 * outlives a single test, so the cache tests hold on to the images they got and compare pointers.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "EmblemTestSupport.h"
#include "kit-ui/brand/ZuvaEmblemRenderer.h"

namespace zuva {
namespace {

using A = ZuvaAppIdentity;
namespace R = ZuvaEmblemRenderer;

// The point size is raised to 10 and the scale held within 1 to 3 before they are multiplied; the
// product is rounded and then raised to 16. So -5 at scale 3 gives 10 x 3 = 30, while 4 at scale 1
// gives 10 and ends at 16.
TEST(ZuvaEmblemRendererTests, PixelCountClampsAndRounds) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double pointSize, scale;
        int expected;
    };
    // The three half cases have an even whole part, which tells the two roundings apart: rounding
    // to even would give 18, 32 and 20. Infinity falls back to 10 points instead of being clamped
    // to some upper bound.
    const Case cases[] = {
        {4, 1, 16},                                                         // 10 points at least, 16 pixels at least
        {32, 2, 64},                                                        //
        {20, 2, 40},                                                        //
        {40, 1, 40},                                                        //
        {20, 0.5, 20},                                                      // scale below 1 counts as 1
        {20, 5, 60},                                                        // and above 3 as 3
        {18.5, 1, 19},                                                      // halves away from zero, not to even
        {16.25, 2, 33},                                                     // 32.5
        {10.25, 2, 21},                                                     // 20.5
        {nan, 2, 20},                                                       // not a number counts as 10 points
        {infinity, 2, 20}, {-infinity, 1, 16}, {-5, 3, 30}, {22, nan, 22},  // nor does a scale that is no number
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::pixelCount(c.pointSize, c.scale), c.expected) << c.pointSize << " x " << c.scale;
}

// The point size is no part of the key, so requests that reach the same pixel count by different
// sizes and scales share an entry.
TEST(ZuvaEmblemRendererTests, CacheKeys) {
    EXPECT_EQ(R::cacheKey(A::zuvaTable, 64, false), "zuvatable_64_glass");
    EXPECT_EQ(R::cacheKey(A::zuvaRoverScout, 16, true), "zuvaroverscout_16_tpl");
}

TEST(ZuvaEmblemRendererTests, ImageIsBackedByThePixelCountAtItsPointSize) {
    const auto small = R::image(A::zuvaBureau, 4, 1, false);
    EXPECT_EQ(small->image.size(), QSize(16, 16));
    // 16 pixels shown at 10 points need a device pixel ratio of 1.6, not the requested scale of 1.
    EXPECT_EQ(small->image.deviceIndependentSize(), QSizeF(10, 10));
    EXPECT_EQ(small->image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(small->isTemplate);

    const auto large = R::image(A::zuvaBureau, 48, 2, true);
    EXPECT_EQ(large->image.size(), QSize(96, 96));
    EXPECT_EQ(large->image.deviceIndependentSize(), QSizeF(48, 48));
    EXPECT_TRUE(large->isTemplate);
    // QImage equality looks at size, format and pixels and ignores the device pixel ratio, so the
    // ratio set for 48 points does not disturb this comparison.
    EXPECT_EQ(large->image, R::bitmap(A::zuvaBureau, 96)) << "both variants are white glass";
}

TEST(ZuvaEmblemRendererTests, CacheHitsReturnTheSameImage) {
    const auto first = R::image(A::zuvaSeeker, 20, 2, false);
    EXPECT_EQ(R::image(A::zuvaSeeker, 20, 2, false), first);
    EXPECT_EQ(R::image(A::zuvaSeeker, 40, 1, false), first) << "the same pixel count, whatever the point size";
    EXPECT_EQ(first->image.deviceIndependentSize(), QSizeF(20, 20)) << "the first request's point size";

    const auto asTemplate = R::image(A::zuvaSeeker, 20, 2, true);
    EXPECT_NE(asTemplate, first);
    EXPECT_TRUE(asTemplate->isTemplate);
    EXPECT_EQ(R::image(A::zuvaSeeker, 20, 2, true), asTemplate);
}

TEST(ZuvaEmblemRendererTests, ThreadsAskingAtOnceShareOneImage) {
    std::vector<std::shared_ptr<const ZuvaEmblemImage>> results(8);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, so each thread writes to its own slot
    // and nothing is reallocated; the slots are read after the joins. No other test here asks for
    // 77 pixels, so the threads race on a missing entry.
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = R::image(A::zuvaGridline, 77, 1, false); });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, results.front());
    EXPECT_EQ(results.front()->image, R::bitmap(A::zuvaGridline, 77));
}

// The n-th of many small images with keys of their own (app, template flag, 16 to 20 pixels).
void requestSmall(int n) {
    const auto apps = allCases<A>();
    // Works like a counter: the app changes at each step, the flag after a full round of apps, the
    // size after two rounds. Different n therefore give different keys as long as the sizes stay
    // apart from those of other requests.
    R::image(apps[n % apps.size()], 16 + n / (2 * apps.size()), 1, (n / apps.size()) % 2 == 1);
}

TEST(ZuvaEmblemRendererTests, CacheKeepsTheLast256Images) {
    const auto oldest = R::image(A::zuvaMnemo, 40, 1, false);
    // These 255 keys and the 40 pixel image make exactly 256. Images left by earlier tests are
    // older and go first.
    for (int n = 0; n < 255; ++n) requestSmall(n);
    EXPECT_EQ(R::image(A::zuvaMnemo, 40, 1, false), oldest) << "still among the last 256, and now the newest";
    for (int n = 255; n < 255 + 256; ++n) requestSmall(n);
    // Holding oldest keeps its memory in use, so a redrawn image cannot get the same address and
    // pass for the old one.
    EXPECT_NE(R::image(A::zuvaMnemo, 40, 1, false), oldest) << "pushed out, drawn anew";
}

TEST(ZuvaEmblemRendererTests, PngDataIsAnRGBAImageOfTheAskedSize) {
    const QByteArray png = R::pngData(A::zuvaTable, 64);
    // The 8 byte signature and the 25 byte IHDR chunk make 33 bytes. Width and height end at byte
    // 23, which puts the bit depth at 24 and the colour type at 25.
    ASSERT_GT(png.size(), 33);
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(static_cast<unsigned char>(png[24]), 8) << "bits per sample";
    EXPECT_EQ(static_cast<unsigned char>(png[25]), 6) << "colour type RGBA";
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    EXPECT_EQ(decoded.size(), QSize(64, 64));
    // PNG stores straight alpha, so the decoded image has to go back to the premultiplied format
    // before it can equal the bitmap.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied), R::bitmap(A::zuvaTable, 64));

    for (const int pixels : {0, -3}) EXPECT_TRUE(R::pngData(A::zuvaTable, pixels).isEmpty()) << pixels;
    EXPECT_EQ(R::pngData(A::zuvaTable, 1).isEmpty(), false) << "no clamping below 16";
}

TEST(ZuvaEmblemRendererTests, TableIsUprightInItsPng) {
    QImage image;
    ASSERT_TRUE(image.loadFromData(R::pngData(A::zuvaTable, 100), "PNG"));
    // Rows 21 and 79 lie about equally far from the middle, so a picture flipped top to bottom
    // would fail here.
    EXPECT_GT(qAlpha(image.pixel(50, 21)), 240) << "the header bar at the top";
    EXPECT_EQ(qAlpha(image.pixel(50, 79)), 0) << "the mirrored point falls between the lower cells";
}

}  // namespace
}  // namespace zuva
