#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// The families whose glyphs draw `text` in `font`, one per run, in lower case (as Qt names a family it reached
// through a substitution).
QStringList drawingFamilies(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName().toLower();
    return families;
}

TEST(ZuvaKitLookTests, FusionOneFamilyAndDesignSizesInPixels) {
    const auto* kitStyle = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(kitStyle, nullptr);
    EXPECT_EQ(kitStyle->baseStyle()->name().toLower(), QStringLiteral("fusion"));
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

// 直, 骨 and 説 take other forms in Simplified and Traditional Chinese, Japanese and Korean: the UI fonts draw Han
// in the chosen language's, whatever the system's language, a font made before the switch included, and Latin
// stays in the UI family.
TEST(ZuvaKitLookTests, HanTakesTheFormsOfTheChosenLanguage) {
    using L = ZuvaLanguage;
    const QFont held = ZuvaKitLook::font(ZuvaTextStyle::body);
    const std::pair<L, QString> cases[] = {{L::zhHans, "SC"}, {L::zhHant, "TC"}, {L::ja, "JP"},
                                           {L::ko, "KR"},     {L::zhHans, "SC"}, {L::ja, "JP"}};
    for (const auto& [language, region] : cases) {
        zuvaFollowLanguage(language);
        EXPECT_EQ(ZuvaKitLook::hanFamily(language), QStringLiteral("Noto Sans CJK ") + region);
        for (const QString& sample : {QStringLiteral("直"), QStringLiteral("骨"), QStringLiteral("説")}) {
            const QStringList own{QStringLiteral("noto sans cjk ") + region.toLower()};
            EXPECT_EQ(drawingFamilies(ZuvaKitLook::font(ZuvaTextStyle::body), sample), own) << rawValue(language);
            EXPECT_EQ(drawingFamilies(ZuvaKitLook::font(ZuvaTextStyle::headline), sample), own) << rawValue(language);
            EXPECT_EQ(drawingFamilies(held, sample), own) << rawValue(language);
            EXPECT_EQ(drawingFamilies(QApplication::font(), sample), own) << rawValue(language);
            const QStringList monospaced{QStringLiteral("noto sans mono cjk ") + region.toLower()};
            EXPECT_EQ(drawingFamilies(ZuvaKitLook::monospacedFont(12), sample), monospaced) << rawValue(language);
            EXPECT_EQ(drawingFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont), sample), monospaced)
                << rawValue(language);
        }
        EXPECT_EQ(drawingFamilies(held, QStringLiteral("Ab")), QStringList{ZuvaKitLook::fontFamily().toLower()});
    }
    zuvaFollowLanguage(L::en);
    EXPECT_EQ(ZuvaKitLook::hanFamily(L::en), QString());
    EXPECT_EQ(QFont::substitutes(ZuvaKitLook::fontFamily()), QStringList()) << "the system's fallbacks again";
}

// A text laid out before a switch, as a field's is, takes the new language's forms at once.
TEST(ZuvaKitLookTests, TextShapedBeforeASwitchTakesTheNewForms) {
    const auto field = [](QWidget& parent) {
        auto* made = new QLineEdit(QStringLiteral("直骨"), &parent);
        made->setFont(ZuvaKitLook::font(28));
        made->setFrame(false);
        made->setGeometry(0, 0, 120, 48);
        return made;
    };
    QWidget window;
    window.resize(120, 48);
    zuvaFollowLanguage(ZuvaLanguage::ja);
    QLineEdit* shaped = field(window);
    window.show();
    const QImage japanese = test::renderWidget(*shaped, Qt::white);
    zuvaFollowLanguage(ZuvaLanguage::zhHans);
    QWidget other;
    other.resize(120, 48);
    QLineEdit* fresh = field(other);
    other.show();
    const QImage chinese = test::renderWidget(*fresh, Qt::white);
    EXPECT_NE(japanese, chinese) << "the forms differ";
    EXPECT_EQ(test::renderWidget(*shaped, Qt::white), chinese);
    zuvaFollowLanguage(ZuvaLanguage::en);
}

// A right-to-left push button with an icon (the file panels' Save and Cancel in Arabic) keeps its text beside the
// icon, the two centred together, not pushed over the button's leading edge. Qt's painter takes the application's
// direction, as the studio sets it for a right-to-left language.
TEST(ZuvaKitLookTests, ARightToLeftButtonKeepsItsTextBesideItsIcon) {
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        QGuiApplication::setLayoutDirection(direction);
        QPushButton button(QStringLiteral("ا&حفظ"));
        button.setIcon(button.style()->standardIcon(QStyle::SP_DialogSaveButton));
        button.setLayoutDirection(direction);
        button.resize(140, 28);
        const QImage image = button.grab().toImage();
        // The columns holding the label's ink (dark text, the icon), inside the frame.
        int first = -1, last = -1;
        for (int x = 3; x < image.width() - 3; ++x)
            for (int y = 4; y < image.height() - 4; ++y)
                if (image.pixelColor(x, y).lightness() < 150) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        ASSERT_GE(first, 0) << direction;
        const int leading = first, trailing = image.width() - 1 - last;
        EXPECT_GE(leading, 10) << direction;
        EXPECT_NEAR(leading, trailing, 4) << direction << " centred";
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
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
