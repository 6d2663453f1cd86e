#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <gtest/gtest.h>

#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"

namespace zuva {
namespace {

TEST(ZuvaKitLookTests, FusionOneFamilyAndDesignSizesInPixels) {
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(ZuvaKitLook::fontFamily(), QStringLiteral("Noto Sans")) << "installed by the bootstrap";
    EXPECT_EQ(QApplication::font().family(), ZuvaKitLook::fontFamily());
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
    const std::pair<ZuvaTextStyle, int> sizes[] = {
        {ZuvaTextStyle::largeTitle, 26}, {ZuvaTextStyle::title, 22},       {ZuvaTextStyle::title2, 17},
        {ZuvaTextStyle::title3, 15},     {ZuvaTextStyle::headline, 13},    {ZuvaTextStyle::body, 13},
        {ZuvaTextStyle::callout, 12},    {ZuvaTextStyle::subheadline, 11}, {ZuvaTextStyle::footnote, 10},
        {ZuvaTextStyle::caption, 10},    {ZuvaTextStyle::caption2, 10},
    };
    for (const auto& [style, pixels] : sizes) {
        const QFont font = ZuvaKitLook::font(style);
        EXPECT_EQ(font.pixelSize(), pixels);
        EXPECT_EQ(font.pointSize(), -1) << "never sized in points";
    }
    EXPECT_EQ(ZuvaKitLook::font(ZuvaTextStyle::headline).weight(), QFont::DemiBold);
    EXPECT_EQ(ZuvaKitLook::font(12.5, QFont::Medium).pixelSize(), 12);
    EXPECT_EQ(QFontInfo(ZuvaKitLook::font(ZuvaTextStyle::body)).family(), QStringLiteral("Noto Sans"));
}

// Qt cuts a placeholder with "…" and offers no tooltip: the kit's look gives the field the whole placeholder as its
// tooltip while it is cut, and leaves a tooltip of the field's own alone.
TEST(ZuvaKitLookTests, ACutPlaceholderIsTheFieldsToolTip) {
    const QString hint = QStringLiteral("Instant search across all rows & columns of the sheet…");
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* own = new QLineEdit(&window);
    for (QLineEdit* each : {field, own}) each->setPlaceholderText(hint);
    own->setToolTip(QStringLiteral("Search"));
    const int whole = field->fontMetrics().horizontalAdvance(hint);
    field->setGeometry(0, 0, whole / 2, 24);
    own->setGeometry(0, 30, whole / 2, 24);
    window.resize(whole * 2, 80);
    window.show();
    EXPECT_TRUE(zuvaPlaceholderIsCut(*field));
    EXPECT_EQ(field->toolTip(), hint);
    EXPECT_EQ(own->toolTip(), QStringLiteral("Search"));
    field->resize(whole + 40, 24);
    EXPECT_FALSE(zuvaPlaceholderIsCut(*field));
    EXPECT_EQ(field->toolTip(), QString());
    field->resize(whole / 2, 24);
    field->setText(QStringLiteral("x"));
    EXPECT_FALSE(zuvaPlaceholderIsCut(*field)) << "a text hides the placeholder";
}

TEST(ZuvaSymbolsTests, BundledSymbolsDrawInTheGivenColourAndUnknownOnesDrawNothing) {
    for (const char* name : {"globe", "checkmark", "checkmark.circle.fill", "exclamationmark.triangle.fill"}) {
        ASSERT_TRUE(ZuvaSymbols::exists(name)) << name;
        const QPixmap pixmap = ZuvaSymbols::pixmap(name, QColor(0x3E, 0xE6, 0xA8), QSizeF(24, 24), 2);
        EXPECT_EQ(pixmap.size(), QSize(48, 48)) << name;
        const QImage image = pixmap.toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++opaque;
                    EXPECT_EQ(pixel.rgb() & 0xFFFFFF, 0x3EE6A8u) << name;
                }
            }
        EXPECT_GT(opaque, 0) << name;
    }
    EXPECT_FALSE(ZuvaSymbols::exists("no.such.symbol"));
    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    ZuvaSymbols::paint(painter, "no.such.symbol", QRectF(0, 0, 10, 10), Qt::red);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(5, 5).alpha(), 0);
}

}  // namespace
}  // namespace zuva
