#include <QAction>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainterPath>
#include <gtest/gtest.h>
#include <string_view>

#include "app/ui/look/SheetBusyCard.h"
#include "app/ui/look/SheetColumnTypeBadge.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetFormatPill.h"
#include "app/ui/look/SheetGlassMenuChip.h"
#include "app/ui/look/SheetMenuChipButton.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaProductPalette.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

// A card shown after a delay counts from the work's start, and each whole second shows as it is reached (the
// clock here is the test's own, in milliseconds).
TEST(SheetBusyCardTests, TheSecondsCountFromTheWorksStartAndShowOnTime) {
    qint64 now = 50'000;
    QWidget window;
    window.resize(360, 90);
    auto* card = new SheetBusyCard(QStringLiteral("busy"), &window);
    card->setGeometry(0, 0, 360, 90);
    card->setClock([&] { return now; });
    card->hide();
    window.show();
    auto* elapsed = card->findChild<QLabel*>(QStringLiteral("busy.elapsed"));
    card->setWork(QStringLiteral("Sorting the rows…"), ZuvaLanguage::en, [] {});
    card->startClock();
    now += 1999;  // the card comes up late
    card->show();
    EXPECT_EQ(elapsed->text(), QStringLiteral("1 s elapsed"));
    now += 1;
    EXPECT_TRUE(test::processEventsUntil([&] { return elapsed->text() == QStringLiteral("2 s elapsed"); }))
        << "the second whole second of the work, at once";
    // Shown again for other work without startClock: from its showing.
    card->hide();
    card->show();
    EXPECT_EQ(elapsed->text(), QStringLiteral("0 s elapsed"));
    now += 2500;
    card->setWork(QStringLiteral("Searching…"), ZuvaLanguage::en, [] {});
    EXPECT_EQ(elapsed->text(), QStringLiteral("2 s elapsed"));
}

// Over the grid's cells the card's ground hides what lies behind its title and Cancel, on every product palette's
// ground; on the ground itself it stays glass.
TEST(SheetBusyCardTests, AnOpaqueCardHidesWhatLiesBehindIt) {
    for (const ZuvaProductPalette palette : allCases<ZuvaProductPalette>()) {
        SCOPED_TRACE(rawValue(palette));
        ZuvaGroundBackground ground(palette);
        ground.resize(360, 90);
        auto* opaque = new SheetBusyCard(QStringLiteral("busy"), &ground, SheetBusyCard::Ground::opaque);
        auto* glass = new SheetBusyCard(QStringLiteral("glass"), &ground);
        for (SheetBusyCard* card : {opaque, glass}) {
            card->setWork(QStringLiteral("Sorting the rows…"), ZuvaLanguage::en, [] {});
            card->setGeometry(0, 0, 360, 90);
        }
        const QImage shown = test::renderWidget(*opaque);
        const QImage clear = test::renderWidget(*glass);
        // Every pixel inside the rounded shape (a pixel in from its edge, past the corners' curve).
        QPainterPath shape;
        shape.addRoundedRect(QRectF(1, 1, 358, 88), opaque->cornerRadius(), opaque->cornerRadius());
        int inside = 0, covered = 0, seeThrough = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (!shape.contains(QRectF(x, y, 1, 1))) continue;
                ++inside;
                if (shown.pixelColor(x, y).alpha() == 255) ++covered;
                if (clear.pixelColor(x, y).alpha() < 128) ++seeThrough;
            }
        EXPECT_GT(inside, 300 * 80);
        EXPECT_EQ(covered, inside);
        EXPECT_GT(seeThrough, inside / 2) << "the glass card lets its ground through";
    }
}

TEST(SheetVisualStyleTests, AccentIsTheDeepCyanAccentMadeOnce) {
    EXPECT_EQ(SheetVisualStyle::accent(), accentColor(ZuvaProductPalette::deepCyan));
    EXPECT_EQ(&SheetVisualStyle::accent(), &SheetVisualStyle::accent());
}

TEST(SheetVisualStyleTests, MonospacedIsTheSystemFixedFontAtTheDesignSize) {
    const QFont font = SheetVisualStyle::monospacedFont(11.5, QFont::Medium);
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // What it promises is text in columns: every glyph as wide as the next. Fontconfig does not mark every
    // monospaced face as such (Noto Sans Mono), so QFontInfo::fixedPitch() cannot tell.
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
    EXPECT_GT(advance, 0);
    for (const QChar glyph : QStringLiteral("iW.m1 |"))
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(glyph), advance) << QString(glyph).toStdString();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), QFont::Medium);
}

TEST(SheetColumnTypeBadgeTests, TextsAndColoursPerType) {
    struct Case {
        SheetColumnType type;
        const char* text;
        QColor color;
    };
    const Case cases[] = {
        {SheetColumnType::integer, "INT", QColor(62, 230, 168)},
        {SheetColumnType::decimal, "NUM", SheetVisualStyle::accent()},
        {SheetColumnType::boolean, "BOOL", QColor(198, 148, 255)},
        {SheetColumnType::date, "DATE", QColor(255, 184, 77)},
        // The glass look's own secondary text colour, not a colour of the badge's.
        {SheetColumnType::text, "TEXT", ZuvaGlassTokens::textSecondary},
    };
    for (const Case& c : cases) {
        SheetColumnTypeBadge badge(c.type);
        EXPECT_EQ(badge.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(SheetColumnTypeBadge::color(c.type), c.color) << c.text;
        EXPECT_EQ(badge.look().textColor, c.color) << c.text;
        EXPECT_NEAR(badge.look().fill.alphaF(), c.color.alphaF() * 0.16, 0.001) << c.text;
        EXPECT_FALSE(badge.look().border.isValid()) << "a badge has no border";
    }
    // The exact n/255 fractions: whole 8-bit channels.
    const QColor integer = SheetColumnTypeBadge::color(SheetColumnType::integer);
    EXPECT_EQ(integer.rgba64(), QColor(62, 230, 168).rgba64());
}

TEST(SheetFormatPillTests, ShortTagsInCapitals) {
    const std::pair<SheetFormatKind, const char*> cases[] = {
        {SheetFormatKind::csv, "CSV"},         {SheetFormatKind::tsv, "TSV"},   {SheetFormatKind::xlsx, "XLSX"},
        {SheetFormatKind::jsonl, "JSONL"},     {SheetFormatKind::json, "JSON"}, {SheetFormatKind::sqlite, "SQLITE"},
        {SheetFormatKind::parquet, "PARQUET"},
    };
    for (const auto& [format, text] : cases) {
        SheetFormatPill pill(format);
        EXPECT_EQ(pill.text(), QString::fromUtf8(text));
    }
    SheetFormatPill pill(SheetFormatKind::csv);
    pill.setFormat(SheetFormatKind::sqlite);
    EXPECT_EQ(pill.text(), QStringLiteral("SQLITE"));
    EXPECT_EQ(pill.size(), pill.sizeHint()) << "the pill follows its text";
}

TEST(SheetFormatPillTests, AccentCapsuleOverBlack) {
    SheetFormatPill pill(SheetFormatKind::csv);
    const QImage image = test::renderWidget(pill, Qt::black);
    const QColor& accent = SheetVisualStyle::accent();
    // Inside the capsule, left of the text: the accent at 18 % over black.
    const QColor fill = image.pixelColor(4, image.height() / 2);
    EXPECT_TRUE(test::nearColor(
        fill, QColor(qRound(accent.red() * 0.18), qRound(accent.green() * 0.18), qRound(accent.blue() * 0.18)), 2))
        << fill.name().toStdString();
}

// The columns of `image` (within the chip's padding rows) holding a pixel brighter than the chip's fill.
std::vector<int> inkColumns(const QImage& image) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 6; y < image.height() - 6; ++y)
            if (qGray(image.pixel(x, y)) > 60) {
                columns.push_back(x);
                break;
            }
    return columns;
}

QImage renderedChip(const SheetGlassMenuChip::Content& content, Qt::LayoutDirection direction = Qt::LeftToRight) {
    SheetGlassMenuChip chip(content);
    chip.setLayoutDirection(direction);
    chip.resize(chip.sizeHint());
    return test::renderWidget(chip, Qt::black);
}

TEST(SheetGlassMenuChipTests, WidthLimitsClampTheIdealWidth) {
    const SheetGlassMenuChip::Content plain{QStringLiteral("city"), {}, {}, {}};
    const int ideal = SheetGlassMenuChip::sizeFor(plain).width();
    struct Case {
        std::optional<int> minWidth, maxWidth;
        int expected;
    };
    for (const Case& c : {Case{{}, {}, ideal}, Case{210, {}, 210}, Case{{}, 40, 40}, Case{128, 168, 128}}) {
        SheetGlassMenuChip::Content content = plain;
        content.minWidth = c.minWidth;
        content.maxWidth = c.maxWidth;
        EXPECT_EQ(SheetGlassMenuChip::sizeFor(content).width(), c.expected);
    }
    const SheetGlassMenuChip::Content withIcon{QStringLiteral("city"), "character.book.closed", {}, {}};
    EXPECT_GT(SheetGlassMenuChip::sizeFor(withIcon).width(), ideal) << "the icon takes room only when given";
}

TEST(SheetGlassMenuChipTests, ALongTitleIsCutAndTheChevronStays) {
    const SheetGlassMenuChip::Content content{
        QStringLiteral("Western (Windows-1252) and a much longer title"), {}, {}, 126};
    const QString shown =
        SheetGlassMenuChip::shownTitle(QRectF(QPointF(), SheetGlassMenuChip::sizeFor(content)), content);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QImage image = renderedChip(content);
    const auto ink = inkColumns(image);
    ASSERT_FALSE(ink.empty());
    // The chevron: muted ink in the last columns before the trailing padding.
    EXPECT_GE(ink.back(), image.width() - 9 - 3);
}

TEST(SheetGlassMenuChipTests, AWideChipKeepsTheTitleLeadingAndTheChevronTrailing) {
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const QImage image = renderedChip({QStringLiteral("Sum"), {}, 210, {}}, direction);
        ASSERT_EQ(image.width(), 210);
        const auto ink = inkColumns(image);
        ASSERT_FALSE(ink.empty());
        // Without an icon the title starts right after the padding; the chevron ends at the other padding.
        const int leadingInk = direction == Qt::LeftToRight ? ink.front() : image.width() - 1 - ink.back();
        const int trailingInk = direction == Qt::LeftToRight ? image.width() - 1 - ink.back() : ink.front();
        EXPECT_LE(leadingInk, 9 + 2) << direction;
        EXPECT_LE(trailingInk, 9 + 2) << direction;
        // And nothing in the middle: the flexible space.
        const int middle = image.width() / 2;
        EXPECT_TRUE(std::none_of(ink.begin(), ink.end(), [&](int x) { return std::abs(x - middle) < 40; }));
    }
}

TEST(SheetMenuChipButtonTests, OpensItsMenuAtOnceAndDrawsOnlyTheChip) {
    SheetMenuChipButton button({QStringLiteral("UTF-8"), "character.book.closed", {}, {}});
    EXPECT_EQ(button.popupMode(), QToolButton::InstantPopup);
    ASSERT_NE(button.menu(), nullptr);
    EXPECT_EQ(button.sizeHint(), SheetGlassMenuChip::sizeFor(button.content()));
    button.resize(button.sizeHint());
    SheetGlassMenuChip chip(button.content());
    chip.resize(button.size());
    EXPECT_EQ(test::renderWidget(button, Qt::black), test::renderWidget(chip, Qt::black));
    button.setTitle(QStringLiteral("Win-1252"));
    EXPECT_EQ(button.content().title, QStringLiteral("Win-1252"));
}

// Every symbol the studio's views name has an image.
TEST(SheetSymbolTests, EverySymbolOfTheStudioViewsResolves) {
    for (const auto name : SheetVisualStyle::symbolNames) {
        EXPECT_TRUE(ZuvaSymbols::exists(name)) << name;
        const QPixmap image = ZuvaSymbols::pixmap(name, Qt::white, QSizeF(16, 16));
        EXPECT_FALSE(image.toImage().isNull()) << name;
    }
}

// A chip's menu is drawn in the studio's dark glass, not as a plain light menu.
TEST(SheetMenuChipButtonTests, TheMenuIsDarkGlass) {
    SheetMenuChipButton chip({QStringLiteral("UTF-8"), std::nullopt, std::nullopt, std::nullopt});
    for (const char* choice : {"UTF-8", "Windows-1254", "ISO-8859-9"})
        chip.menu()->addAction(QString::fromLatin1(choice));
    chip.menu()->ensurePolished();
    chip.menu()->resize(chip.menu()->sizeHint());
    const QImage image = chip.menu()->grab().toImage();
    // Beside the items' text, inside the menu's padding.
    const QColor ground = image.pixelColor(image.width() - 8, image.height() / 2);
    EXPECT_LT(ground.lightness(), 90) << ground.name().toStdString();
}

// In a right-to-left view the chip's menu opens right to left, and a Latin choice keeps its order ("Comma (,)",
// not "(,) Comma"); a left-to-right menu keeps its choices as they are.
TEST(SheetMenuChipButtonTests, TheMenuTakesTheChipsDirectionAndIsolatesItsChoices) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SheetMenuChipButton chip({QStringLiteral("Comma (,)"), std::nullopt, std::nullopt, std::nullopt});
        chip.setLayoutDirection(direction);
        QAction* comma = chip.menu()->addAction(QStringLiteral("Comma (,)"));
        chip.menu()->addSeparator();
        for (int show = 0; show < 2; ++show) emit chip.menu()->aboutToShow();
        EXPECT_EQ(chip.menu()->layoutDirection(), direction);
        const QString expected =
            direction == Qt::RightToLeft ? zuvaIsolatedText(QStringLiteral("Comma (,)")) : QStringLiteral("Comma (,)");
        EXPECT_EQ(comma->text(), expected) << direction;
    }
}

// Devanagari and Arabic alone on a line are laid out with their fallback fonts' taller ascents; an elided label's
// text sits on the baseline of its font whatever its script.
TEST(SheetElidedLabelTests, TextsInEveryScriptShareOneBaseline) {
    const QFont font = ZuvaKitLook::font(13);
    const int height = SheetElidedLabel::sizeFor(font, QStringLiteral("Grid")).height();
    EXPECT_EQ(test::textsOffTheBaseline(
                  [&font, height](const QString& text) {
                      SheetElidedLabel label(font, Qt::white);
                      label.setText(text);
                      label.resize(200, height);
                      return test::renderWidget(label, Qt::black);
                  },
                  font),
              "");
}

}  // namespace
}  // namespace zuva
