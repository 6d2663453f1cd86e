/*
 * Exercises the virtual memory header pill, the gauge card and the small widgets they are built
 * from. Tests build a summary, turn it into a display model and compare texts, colours and flags
 * exactly, then build real widgets and look up their parts by object name. Clicks are followed
 * through a fake executor, a replaced launch callback or a real command bus in a temporary folder.
 * Results that arrive through the event loop are waited for, so a test must keep processing events
 * before it checks them.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLocale>
#include <QTest>
#include <atomic>
#include <cmath>

#include "FakeCommandExecutor.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/suite/ZuvaAdaptiveGridLayout.h"
#include "kit-ui/suite/ZuvaAdaptiveHeaderLayout.h"
#include "kit-ui/suite/ZuvaGaugeBar.h"
#include "kit-ui/suite/ZuvaStatTile.h"
#include "kit-ui/suite/ZuvaSuiteColors.h"
#include "kit-ui/suite/ZuvaVirtualMemoryGaugeCard.h"
#include "kit-ui/suite/ZuvaVirtualMemoryHeaderPill.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
namespace T = ZuvaGlassTokens;
using A = ZuvaSuiteApp;
using K = ZuvaSuiteCommandKind;
using L = ZuvaLanguage;
// Decimal gigabyte, matching the way sizes are printed: 2 * GB must read "2.00 GB", which a
// 1024-based unit would not give.
constexpr std::int64_t GB = 1'000'000'000;

// Both presence lists are empty, so a card built with this offers no action buttons and a test
// does not depend on what the machine has installed.
ZuvaSuitePresenceProvider nothingInstalled() {
    return ZuvaSuitePresenceProvider::fixed({}, {});
}
// Names the app in both lists. The first one is what Disk Lab depends on, while either is enough
// for the other actions, as the presence table further down shows.
ZuvaSuitePresenceProvider mnemoInstalled() {
    return ZuvaSuitePresenceProvider::fixed({A::zuvaMnemo}, {A::zuvaMnemo});
}

// Leaves physical memory, pools and disks at their defaults, so swap is the sole source of virtual
// memory. The used figure, 512,000,000 bytes, is the one that appears as "512.0 MB" in the pill's
// title.
ZuvaVirtualMemorySummary swapOnly(const char* pressure = "normal") {
    return {.swapTotalBytes = 2 * GB, .swapUsedBytes = 512'000'000, .pressureLevel = pressure};
}

// Fills each virtual source with a different total so that a missing or doubled term shows up in
// the sums: 4 + 8 + 20 = 32 GB in total and 1 + 2 + 3 = 6 GB used. The pressure level is left at
// its default; tests that need another one set it on their copy.
ZuvaVirtualMemorySummary busy() {
    return {.physicalTotalBytes = 16 * GB,
            .physicalUsedBytes = 12 * GB,
            .swapTotalBytes = 4 * GB,
            .swapUsedBytes = GB,
            .isZuvaMnemoRunning = true,
            .activeDiskPoolCount = 2,
            .diskPoolVirtualBytes = 8 * GB,
            .diskPoolActualDiskBytes = 2 * GB,
            .diskPoolNames = {"alpha", "beta"},
            .mountedSparseDiskCount = 1,
            .sparseDiskVirtualBytes = 20 * GB,
            .sparseDiskActualBytes = 3 * GB,
            .sparseDiskNames = {"Overflow"},
            .frozenAppCount = 3};
}

// Colour and symbol are decided separately. For colour, critical pressure beats a pool, a pool
// beats a warning, and a warning beats plain swap. The symbol follows the pool alone, so a
// critical summary with a pool turns red but keeps the drive symbol.
TEST(VirtualMemoryHeaderPill, ColourSymbolAndTitle) {
    // Starts at warning so that the pool case proves precedence: with normal pressure, a violet
    // result would not show that the pool outranks the warning colour.
    auto pool = swapOnly("warning");
    pool.activeDiskPoolCount = 1;
    pool.diskPoolVirtualBytes = 2'100'000'000;
    auto poolCritical = pool;
    poolCritical.pressureLevel = "critical";
    struct Case {
        const char* name;
        ZuvaVirtualMemorySummary summary;
        L language;
        QColor color;
        const char* symbol;
        const char* title;
    };
    // The level is compared with its case, so "Critical" falls back to the normal colour. An empty
    // summary still gets a title, "VM ON", in place of a list of sizes.
    const Case cases[] = {
        {"swap only", swapOnly(), L::en, ZuvaSuiteColors::swapCyan, "memorychip", "VM: Swap 512.0 MB"},
        {"warning", swapOnly("warning"), L::en, T::warning, "memorychip", "VM: Swap 512.0 MB"},
        {"critical", swapOnly("critical"), L::en, T::danger, "memorychip", "VM: Swap 512.0 MB"},
        {"Critical is not critical", swapOnly("Critical"), L::en, ZuvaSuiteColors::swapCyan, "memorychip",
         "VM: Swap 512.0 MB"},
        {"pool over warning", pool, L::en, ZuvaSuiteColors::poolViolet, "externaldrive.badge.timemachine",
         "VM: Pool 2.10 GB + Swap 512.0 MB"},
        {"critical over pool", poolCritical, L::tr, T::danger, "externaldrive.badge.timemachine",
         "Sanal Bellek: Pool 2.10 GB + Swap 512.0 MB"},
        {"nothing", {}, L::en, ZuvaSuiteColors::swapCyan, "memorychip", "VM ON"},
        {"nothing, Turkish", {}, L::tr, ZuvaSuiteColors::swapCyan, "memorychip", "Sanal Bellek ON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = ZuvaVirtualMemoryHeaderPillModel::make(c.summary, c.language);
        EXPECT_EQ(model.color, c.color);
        EXPECT_EQ(model.symbol, c.symbol);
        EXPECT_EQ(model.title, c.title);
        // The tooltip depends on the language alone; swap, pool and pressure leave it unchanged.
        EXPECT_EQ(model.helpText, c.language == L::en ? "Virtual Memory active — click to open ZuvaMnemo"
                                                      : "Sanal Bellek aktif — ZuvaMnemo ile yönetmek için tıklayın");
    }
}

// The tap callback and the launch are alternatives: a click runs the callback if there is one, and
// otherwise launches the memory app through the presence provider.
TEST(VirtualMemoryHeaderPill, AClickCallsTheHostOrOpensTheMemoryApp) {
    std::vector<A> launched;
    auto presence = nothingInstalled();
    // Replaces the launch with a recorder, so the click starts no program and the test can see
    // which app was asked for.
    presence.launch = [&](A app) {
        launched.push_back(app);
        return true;
    };
    int taps = 0;
    ZuvaVirtualMemoryHeaderPill withTap(
        swapOnly(), L::en, [&] { ++taps; }, presence);
    EXPECT_EQ(withTap.objectName(), "virtualMemoryHeaderPill");
    EXPECT_EQ(withTap.text(), "VM: Swap 512.0 MB");
    EXPECT_EQ(withTap.toolTip(), "Virtual Memory active — click to open ZuvaMnemo");
    // The widget is never shown, so no layout has sized it. Giving it its preferred size puts the
    // centre used for the click inside a realistic button.
    withTap.resize(withTap.sizeHint());
    QTest::mouseClick(&withTap, Qt::LeftButton, {}, withTap.rect().center());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(launched.empty()) << "the host's action replaces the launch";

    // An empty callback selects the launch path. The list was still empty after the first pill, so
    // its single entry must come from this click.
    ZuvaVirtualMemoryHeaderPill withoutTap(swapOnly(), L::en, {}, presence);
    withoutTap.resize(withoutTap.sizeHint());
    QTest::mouseClick(&withoutTap, Qt::LeftButton, {}, withoutTap.rect().center());
    EXPECT_EQ(launched, std::vector<A>{A::zuvaMnemo});

    // The text is checked without processing events, so a new summary has to change the title at
    // once and not at the next paint.
    withoutTap.setSummary({});
    EXPECT_EQ(withoutTap.text(), "VM ON");
}

// Zero totals must not be divided by: both the fraction and the printed percentage come out as 0.
// The swap tile leaves its detail empty here, while the two badges that have nothing to say are
// absent, not blank.
TEST(VirtualMemoryGaugeCard, AnAllZeroSummary) {
    const auto m = ZuvaVirtualMemoryGaugeCardModel::make({}, L::en, T::accentCyan, nothingInstalled());
    EXPECT_EQ(m.statusColor, T::success);
    EXPECT_EQ(m.stateBadge, "STANDBY");
    EXPECT_FALSE(m.liveBadge);
    EXPECT_FALSE(m.capacityBadge);
    EXPECT_EQ(m.physicalGauge.valueText, "0 B / 0 B (0%)");
    EXPECT_EQ(m.physicalGauge.fraction, 0);
    EXPECT_EQ(m.virtualGauge.valueText, "0 B (Standby)");
    EXPECT_EQ(m.swapTile.label, "Linux Swap");
    EXPECT_EQ(m.swapTile.value, "0 B / 0 B");
    EXPECT_EQ(m.swapTile.detail, "");
    EXPECT_EQ(m.swapTile.tint, T::textSecondary);
    EXPECT_EQ(m.poolsTile.value, "Off");
    EXPECT_EQ(m.diskTile.label, "Virtual Disk");
    EXPECT_EQ(m.diskTile.value, "Off");
    EXPECT_EQ(m.ramDiskTile.value, "0 frozen");
    EXPECT_EQ(m.ramDiskTile.tint, T::textMuted);
    EXPECT_FALSE(m.showsActions);
    EXPECT_FALSE(m.showsThaw);

    const auto tr = ZuvaVirtualMemoryGaugeCardModel::make({}, L::tr, T::accentCyan, nothingInstalled());
    EXPECT_EQ(tr.stateBadge, "HAZIR");
    EXPECT_EQ(tr.virtualGauge.valueText, "0 B (Boşta)");
    EXPECT_EQ(tr.diskTile.label, "Sanal Disk");
    EXPECT_EQ(tr.ramDiskTile.value, "0 donuk");
}

// Critical pressure outranks pools, pools outrank swap in use, and an idle machine is green.
// Unlike the pill, the card does not colour a warning: idle stays green and used swap stays cyan
// under it. The virtual gauge takes the status colour, while the physical gauge keeps the accent
// passed in.
TEST(VirtualMemoryGaugeCard, StatusColourOrder) {
    auto criticalPools = busy();
    criticalPools.pressureLevel = "critical";
    ZuvaVirtualMemorySummary warningIdle{.pressureLevel = "warning"};
    ZuvaVirtualMemorySummary swapInUse = swapOnly("warning");
    struct Case {
        const char* name;
        ZuvaVirtualMemorySummary summary;
        QColor color;
        const char* badge;
    };
    const Case cases[] = {
        {"critical over pools", criticalPools, T::danger, "ACTIVE"},
        {"pools", busy(), ZuvaSuiteColors::poolViolet, "ACTIVE"},
        {"warning alone changes nothing", warningIdle, T::success, "STANDBY"},
        {"swap in use", swapInUse, ZuvaSuiteColors::swapCyan, "ACTIVE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = ZuvaVirtualMemoryGaugeCardModel::make(c.summary, L::en, T::accentCyan, nothingInstalled());
        EXPECT_EQ(m.statusColor, c.color);
        EXPECT_EQ(m.virtualGauge.tint, c.color);
        EXPECT_EQ(m.stateBadge, c.badge);
        EXPECT_EQ(m.physicalGauge.tint, T::accentCyan);
    }
}

// Adds a 1 GB RAM disk to the busy summary, which raises both the virtual total and the virtual
// use by 1 GB, as a RAM disk counts with its full size on both sides.
TEST(VirtualMemoryGaugeCard, FiguresBadgesAndTiles) {
    auto s = busy();
    s.swapFileCount = 2;
    s.swapEncrypted = false;
    s.mountedRAMDiskCount = 1;
    s.ramDiskTotalBytes = GB;
    s.ramDiskNames = {"Fast"};
    auto m = ZuvaVirtualMemoryGaugeCardModel::make(s, L::tr, T::accentCyan, nothingInstalled());
    EXPECT_EQ(m.liveBadge, "ZuvaMnemo Live");
    // Effective capacity is physical memory plus the virtual total: 16 + (4 swap + 8 pools + 20
    // sparse disks + 1 RAM disk) = 49 GB. Pools and sparse disks count with their virtual size
    // here, not with what they occupy.
    EXPECT_EQ(m.capacityBadge, "Efektif: 49.00 GB");
    EXPECT_EQ(m.physicalGauge.valueText, "12.00 GB / 16.00 GB (75%)");
    // Use counts what is really occupied: 1 swap + 2 pools + 3 sparse disks + 1 RAM disk = 7 GB. 7
    // / 33 is 21.2%, printed as 21%.
    EXPECT_EQ(m.virtualGauge.valueText, "7.00 GB / 33.00 GB (21%)");
    EXPECT_EQ(m.swapTile.label, "Linux Swap (2)");
    // The percentage is swap alone, 1 of 4 GB, and not the share of the whole virtual total shown
    // by the gauge.
    EXPECT_EQ(m.swapTile.detail, "25% • Plain");
    EXPECT_EQ(m.swapTile.tint, ZuvaSuiteColors::swapCyan);
    EXPECT_EQ(m.poolsTile.value, "2.00 GB / 8.00 GB");
    EXPECT_EQ(m.poolsTile.detail, "alpha, beta");
    EXPECT_EQ(m.poolsTile.tint, ZuvaSuiteColors::poolViolet);
    EXPECT_EQ(m.diskTile.tint, ZuvaSuiteColors::diskTeal);
    EXPECT_EQ(m.ramDiskTile.value, "1.00 GB");
    EXPECT_EQ(m.ramDiskTile.detail, "Fast");
    EXPECT_EQ(m.ramDiskTile.tint, T::warning);
    // Reclaimed memory changes the RAM disk tile's detail only; the effective capacity below stays
    // at 49 GB because these bytes are not added to it.
    s.reclaimedFromFrozenBytes = 1'500'000'000;
    m = ZuvaVirtualMemoryGaugeCardModel::make(s, L::en, T::accentCyan, nothingInstalled());
    EXPECT_EQ(m.ramDiskTile.detail, "↓ 1.50 GB") << "the reclaimed size replaces the names";
    EXPECT_EQ(m.capacityBadge, "Effective: 49.00 GB");

    // Swap used above its total: the percentage stays within 0…100; halves round away from zero.
    ZuvaVirtualMemorySummary over{
        .physicalTotalBytes = 200, .physicalUsedBytes = 1, .swapTotalBytes = GB, .swapUsedBytes = 3 * GB};
    m = ZuvaVirtualMemoryGaugeCardModel::make(over, L::en, T::accentCyan, nothingInstalled());
    // The total is raised to the amount used, so 3 GB of 1 GB reads as 3 of 3 and not as 300%. On
    // the physical side, 1 / 200 is 0.5%, which rounds up to 1%.
    EXPECT_EQ(m.virtualGauge.valueText, "3.00 GB / 3.00 GB (100%)");
    EXPECT_EQ(m.physicalGauge.valueText, "1 B / 200 B (1%)");
    EXPECT_EQ(m.swapTile.detail, "100% • Plain");
}

// Sizes are written with the decimal point of the language the views follow (the default locale).
TEST(VirtualMemoryGaugeCard, SizesTakeTheLanguagesDecimalPoint) {
    // The default locale is global to the process, so it is changed just around the call that
    // builds the model and put back before the checks. Left in place, it would give later tests a
    // decimal comma. The language argument alone does not do this: the Turkish figures above are
    // printed with a point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto m = ZuvaVirtualMemoryGaugeCardModel::make(busy(), L::de, T::accentCyan, nothingInstalled());
    QLocale::setDefault(QLocale::c());
    // Compares the first 19 characters, which are the two sizes: 8 + 3 + 8. The percentage behind
    // them is left out of this check.
    EXPECT_EQ(m.physicalGauge.valueText.substr(0, 19), "12,00 GB / 16,00 GB");
    EXPECT_EQ(m.poolsTile.value, "2,00 GB / 8,00 GB");
}

// Smart offload needs the app in either presence list, thaw needs that and at least one frozen
// app, and Disk Lab needs the app in the first list. Another app being present counts for nothing.
TEST(VirtualMemoryGaugeCard, ActionsFollowTheMemoryAppsPresence) {
    struct Case {
        const char* name;
        ZuvaSuitePresenceProvider presence;
        std::int64_t frozen;
        // Expected visibility of smart offload, thaw and Disk Lab, checked twice: as flags of the
        // model and as buttons of the card.
        bool actions, thaw, diskLab;
    };
    const Case cases[] = {
        {"neither", nothingInstalled(), 3, false, false, false},
        {"program only", ZuvaSuitePresenceProvider::fixed({}, {A::zuvaMnemo}), 3, true, true, false},
        {"program only, nothing frozen", ZuvaSuitePresenceProvider::fixed({}, {A::zuvaMnemo}), 0, true, false, false},
        {"installed", ZuvaSuitePresenceProvider::fixed({A::zuvaMnemo}, {}), 0, true, false, true},
        {"installed, frozen", mnemoInstalled(), 1, true, true, true},
        {"another app installed", ZuvaSuitePresenceProvider::fixed({A::zuvaReap}, {A::zuvaReap}), 1, false, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZuvaVirtualMemorySummary s{.frozenAppCount = c.frozen};
        const auto m = ZuvaVirtualMemoryGaugeCardModel::make(s, L::en, T::accentCyan, c.presence);
        EXPECT_EQ(m.showsActions, c.actions);
        EXPECT_EQ(m.showsThaw, c.thaw);
        EXPECT_EQ(m.showsDiskLab, c.diskLab);
        // No button is clicked in this test, so the card gets no executor.
        ZuvaVirtualMemoryGaugeCard card(s, L::en, T::accentCyan, A::zuvaTable, {}, {c.presence, nullptr});
        // A button that does not apply is not created at all, so the lookup must give null; a
        // hidden button would still be found.
        EXPECT_EQ(card.findChild<QAbstractButton*>("virtualMemoryGaugeCard.smartOffload") != nullptr, c.actions);
        EXPECT_EQ(card.findChild<QAbstractButton*>("virtualMemoryGaugeCard.thaw") != nullptr, c.thaw);
        EXPECT_EQ(card.findChild<QAbstractButton*>("virtualMemoryGaugeCard.diskLab") != nullptr, c.diskLab);
    }
    const auto tr =
        ZuvaVirtualMemoryGaugeCardModel::make({.frozenAppCount = 3}, L::tr, T::accentCyan, mnemoInstalled());
    EXPECT_EQ(tr.smartOffloadTitle, "Akıllı RAM Aç");
    EXPECT_EQ(tr.thawTitle, "Uyandır (3)");
    EXPECT_EQ(tr.diskLabTitle, "Disk Lab");
}

TEST(VirtualMemoryGaugeCard, PresenceIsAskedAgainAtARedraw) {
    // Shared, so that copies of the callback made on the way into the card still read the flag the
    // test flips later.
    auto installed = std::make_shared<bool>(false);
    auto presence = nothingInstalled();
    presence.isInstalled = [installed](A app) { return app == A::zuvaMnemo && *installed; };
    ZuvaVirtualMemoryGaugeCard card(busy(), L::en, T::accentCyan, A::zuvaTable, {}, {presence, nullptr});
    card.resize(720, card.heightForWidth(720));
    // The card must be visible, because a hidden widget gets no paint events and presence is asked
    // again when the card redraws.
    card.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.findChild<QWidget*>("virtualMemoryGaugeCard.diskLab"));
    *installed = true;
    // This only schedules a repaint. The new button appears once the event loop has delivered it,
    // hence the wait that follows.
    card.update();
    EXPECT_TRUE(test::processEventsUntil([&] { return card.findChild<QWidget*>("virtualMemoryGaugeCard.diskLab"); }));
}

// A new summary rebuilds the parts, so pointers fetched before it must not be used afterwards; the
// pools tile is looked up only after the change. The lookups run with no events processed in
// between, so the old parts have to be gone as soon as the setter returns.
TEST(VirtualMemoryGaugeCard, PartsAreNamedAndRebuiltWithANewSummary) {
    ZuvaVirtualMemoryGaugeCard card(busy(), L::en, T::accentCyan, A::zuvaTable, {}, {mnemoInstalled(), nullptr});
    EXPECT_EQ(card.objectName(), "virtualMemoryGaugeCard");
    for (const char* part : {"stateBadge", "liveBadge", "capacityBadge", "physicalGauge", "virtualGauge", "swapTile",
                             "poolsTile", "diskTile", "ramDiskTile", "smartOffload", "thaw", "diskLab"})
        EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("virtualMemoryGaugeCard.") + QLatin1String(part))) << part;
    card.setSummary({});
    EXPECT_FALSE(card.findChild<QWidget*>("virtualMemoryGaugeCard.liveBadge"));
    // The app is still present here; the button goes because the new summary has no frozen apps.
    EXPECT_FALSE(card.findChild<QWidget*>("virtualMemoryGaugeCard.thaw"));
    auto* pools = card.findChild<ZuvaStatTile*>("virtualMemoryGaugeCard.poolsTile");
    ASSERT_TRUE(pools);
    EXPECT_EQ(pools->value(), "Off");
}

// Compares the wanted row count with the real positions of the widgets, at one width well below
// the switch and one well above it.
TEST(VirtualMemoryGaugeCard, TheHeaderTakesTwoRowsWhenNarrow) {
    ZuvaVirtualMemoryGaugeCard card(busy(), L::en, T::accentCyan, A::zuvaTable, {}, {mnemoInstalled(), nullptr});
    for (const auto& [width, twoRows] : {std::pair{300, true}, std::pair{900, false}}) {
        SCOPED_TRACE(width);
        card.resize(width, card.heightForWidth(width));
        card.show();
        QCoreApplication::processEvents();
        // Looked up anew for each width, since a redraw may rebuild the parts and leave earlier
        // pointers dangling.
        auto* layout = card.findChild<ZuvaAdaptiveHeaderLayout*>("virtualMemoryGaugeCard.headerLayout");
        ASSERT_TRUE(layout);
        auto* state = card.findChild<QWidget*>("virtualMemoryGaugeCard.stateBadge");
        auto* offload = card.findChild<QWidget*>("virtualMemoryGaugeCard.smartOffload");
        // The layout is asked about its own width, which may be less than the card's once margins
        // are taken off.
        EXPECT_EQ(layout->isTwoRows(layout->geometry().width()), twoRows);
        // Badge and button may have different parents, so both positions are mapped to the card
        // before they are compared. On two rows the button starts at or below the badge's bottom
        // edge; on one row it starts above it.
        const int badgeBottom = state->mapTo(&card, QPoint(0, state->height())).y();
        const int buttonTop = offload->mapTo(&card, QPoint(0, 0)).y();
        EXPECT_EQ(buttonTop >= badgeBottom, twoRows);
        // The gauges stack below two 256-pixel columns.
        auto* physical = card.findChild<QWidget*>("virtualMemoryGaugeCard.physicalGauge");
        auto* virtualGauge = card.findChild<QWidget*>("virtualMemoryGaugeCard.virtualGauge");
        EXPECT_EQ(physical->y() == virtualGauge->y(), !twoRows);
    }
}

// A positive fraction is never drawn narrower than the minimum: 0.001 of 300 is 0.3, raised to 4.
// Zero, negative and NaN fractions draw nothing, and 1.7 is cut to the full 300.
TEST(ZuvaSuiteWidgetPieces, GaugeFillAndAdaptiveColumns) {
    struct Case {
        double fraction;
        qreal expected;
    };
    const Case cases[] = {{0.001, 4}, {0, 0}, {-0.5, 0}, {std::nan(""), 0}, {0.5, 150}, {1.7, 300}};
    for (const auto& c : cases) EXPECT_EQ(ZuvaGaugeBar::fillWidth(c.fraction, 300, 4), c.expected) << c.fraction;

    // The same case through a real bar, where the width comes from the widget's size.
    ZuvaGaugeBar bar(0.001, {.startColor = Qt::white, .endColor = Qt::white, .minimumFill = 4});
    bar.resize(300, 6);
    EXPECT_EQ(bar.fillWidth(), 4);
    const QImage image = test::renderWidget(bar, Qt::black);
    // With a fill 4 pixels wide, x = 2 lies inside it and x = 10 on the track; y = 3 is the middle
    // of the 6-pixel height. The wide thresholds leave room for blending at the edges.
    EXPECT_GT(qRed(image.pixel(2, 3)), 200) << "inside the fill";
    EXPECT_LT(qRed(image.pixel(10, 3)), 60) << "the track";

    // Widths sit on both sides of a switch, with spacing counted between columns but not after the
    // last: 2 * 256 + 14 = 526 holds two and 525 one; 4 * 155 + 3 * 8 = 644 holds four and 643
    // three. A width below the minimum still gives one column.
    const std::tuple<qreal, qreal, qreal, int> columns[] = {
        {526, 256, 14, 2}, {525, 256, 14, 1}, {100, 256, 14, 1}, {644, 155, 8, 4}, {643, 155, 8, 3}};
    for (const auto& [width, minimum, spacing, expected] : columns)
        EXPECT_EQ(ZuvaAdaptiveGridLayout::columnCount(width, minimum, spacing), expected) << width;
}

// A value that is too wide is first scaled down, and is cut with an ellipsis (U+2026) only when
// the smallest allowed scale is not enough.
TEST(ZuvaSuiteWidgetPieces, StatTileShrinksBeforeCutting) {
    const QFont font = ZuvaKitLook::monospacedFont(10.5, QFont::Bold);
    const QString value = QStringLiteral("123.45 GB / 678.90 GB");
    // The widths below are taken relative to the measured text, so the test does not depend on
    // which font the machine supplies. The extra pixel in the first case keeps rounding from
    // triggering a shrink.
    const qreal natural = QFontMetricsF(font).horizontalAdvance(value);
    const auto fits = ZuvaStatTile::fitValue(value, font, natural + 1);
    EXPECT_EQ(fits.scale, 1);
    EXPECT_EQ(fits.text, value);
    const auto shrunk = ZuvaStatTile::fitValue(value, font, natural * 0.9);
    EXPECT_NEAR(shrunk.scale, 0.9, 0.001);
    EXPECT_FALSE(shrunk.text.endsWith(QChar(0x2026)));
    // Half the width would need a scale of 0.5, below the minimum, so the scale stops there and
    // the text is cut to fit.
    const auto cut = ZuvaStatTile::fitValue(value, font, natural * 0.5);
    EXPECT_EQ(cut.scale, ZuvaStatTile::minimumValueScale);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));

    ZuvaStatTile tile("Virtual Disk", "1 / 2", "first-image-name, second-image-name, third-image-name", T::warning);
    // At 120 pixels the three names cannot fit. The detail is cut in the middle, which keeps the
    // start of the first name and the end of the last.
    tile.resize(120, tile.sizeHint().height());
    const QString detail = tile.shownDetail();
    EXPECT_TRUE(detail.contains(QChar(0x2026)));
    EXPECT_FALSE(detail.endsWith(QChar(0x2026))) << "cut in the middle";
    EXPECT_TRUE(detail.startsWith("fir"));
}

using FakeExecutor = test::FakeCommandExecutor;

// Shortens the table below. An empty summary is a case of its own there: it makes the card choose
// the text.
ZuvaSuiteCommandResult result(bool succeeded, std::string summary) {
    return FakeExecutor::result(succeeded, std::move(summary));
}

// A summary from the command is passed on as it is, whatever the language. An empty one becomes a
// localized sentence on success but stays empty on failure, so a failed command is never reported
// as completed.
TEST(VirtualMemoryGaugeCard, FeedbackOfSmartOffloadAndThaw) {
    struct Case {
        const char* button;
        ZuvaSuiteCommandResult result;
        L language;
        K kind;
        std::string expected;
    };
    const Case cases[] = {
        {"smartOffload", result(true, "Done"), L::en, K::mnemoSmartOffload, "Done"},
        {"smartOffload", result(true, ""), L::en, K::mnemoSmartOffload, "Completed ZuvaMnemo Smart RAM Offload"},
        {"smartOffload", result(true, ""), L::tr, K::mnemoSmartOffload, "ZuvaMnemo Akıllı RAM Açma tamamlandı"},
        {"thaw", result(true, ""), L::en, K::mnemoThawAll, "Thawed all frozen apps via ZuvaMnemo CLI"},
        {"thaw", result(false, ""), L::en, K::mnemoThawAll, ""},
        {"thaw", result(false, "ZuvaMnemo CLI not found"), L::tr, K::mnemoThawAll, "ZuvaMnemo CLI not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.expected);
        // A fresh executor for each case, so the recorded calls hold this click alone.
        auto executor = std::make_shared<FakeExecutor>(c.result);
        std::vector<std::string> feedback;
        ZuvaVirtualMemoryGaugeCard card(busy(), c.language, T::accentCyan, A::zuvaTable,
                                        [&](const std::string& text) { feedback.push_back(text); },
                                        {mnemoInstalled(), executor});
        auto* button = card.findChild<QAbstractButton*>(QStringLiteral("virtualMemoryGaugeCard.") + c.button);
        ASSERT_TRUE(button);
        button->click();
        // The answer comes through the event loop. An empty text still adds an entry to the list,
        // so the wait also ends for a failure without a summary.
        ASSERT_TRUE(test::processEventsUntil([&] { return !feedback.empty(); }));
        EXPECT_EQ(feedback, std::vector<std::string>{c.expected});
        EXPECT_EQ(executor->calls(), (std::vector<FakeExecutor::Call>{{c.kind, A::zuvaTable, A::zuvaMnemo, true}}));
    }
}

// Deleting the card while its command runs must not lose the feedback, so the pending command may
// not depend on the card still existing.
TEST(VirtualMemoryGaugeCard, ACommandOutlivesItsCard) {
    // The second argument makes the executor hold its answer until it is released, which leaves a
    // window in which to delete the card.
    auto executor = std::make_shared<FakeExecutor>(result(true, "Offloaded"), true);
    std::vector<std::string> feedback;
    auto* card = new ZuvaVirtualMemoryGaugeCard(busy(), L::en, T::accentCyan, A::zuvaTable,
                                                [&](const std::string& text) { feedback.push_back(text); },
                                                {mnemoInstalled(), executor});
    card->findChild<QAbstractButton*>("virtualMemoryGaugeCard.smartOffload")->click();
    // Waits until the command has reached the executor. Deleting the card earlier would test a
    // command that had not started.
    ASSERT_TRUE(test::processEventsUntil([&] { return executor->calls().size() == 1; }));
    delete card;
    executor->release();
    ASSERT_TRUE(test::processEventsUntil([&] { return !feedback.empty(); }));
    EXPECT_EQ(feedback, std::vector<std::string>{"Offloaded"});
}

// Runs the real path, from the system's presence lookup to the bus on disk: a click must post the
// command into the app's mailbox and also start the app.
TEST(VirtualMemoryGaugeCard, DiskLabPostsIntoTheMemoryAppsMailbox) {
    test::ScopedHome home;
    test::TemporaryFolder folder;
    // Points the shared data folders at a folder that is never created, so an entry installed on
    // the machine cannot be found in place of the one written below.
    test::ScopedEnvironment dataDirs("XDG_DATA_DIRS", (folder / "none").string());
    // Installed with a program that leaves a marker when started.
    const fs::path marker = folder / "started";
    const fs::path program = folder / "mnemo";
    test::writeFile(program, "#!/bin/sh\ntouch \"" + marker.string() + "\"\n");
    // The script needs the execute permission; without it the start would fail and the marker
    // would never appear.
    fs::permissions(program, fs::perms::owner_all);
    test::writeFile(home.path() / "data" / "applications" / (bundleIdentifier(A::zuvaMnemo) + ".desktop"),
                    "[Desktop Entry]\nType=Application\nExec=\"" + program.string() + "\"\n");
    auto bus = ZuvaSuiteCommandBus::make(folder / "suite");

    std::vector<std::string> feedback;
    ZuvaVirtualMemoryGaugeCard card(busy(), L::en, T::accentCyan, A::zuvaTable,
                                    [&](const std::string& text) { feedback.push_back(text); },
                                    {ZuvaSuitePresenceProvider::system(), ZuvaSuiteCommandExecutor::bus(bus)});
    auto* diskLab = card.findChild<QAbstractButton*>("virtualMemoryGaugeCard.diskLab");
    ASSERT_TRUE(diskLab);
    diskLab->click();
    // Read straight after the click, with no events processed, so posting has to happen within the
    // click itself.
    const auto pending = bus->peekPendingCommand(A::zuvaMnemo, ZuvaClock::now(), 25);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->kind, K::mnemoOpenDiskLab);
    EXPECT_EQ(pending->sourceApp, A::zuvaTable);
    EXPECT_FALSE(pending->targetPID || pending->targetName || pending->payload);
    EXPECT_EQ(bus->mailboxPath(A::zuvaMnemo).filename(), "zuvamnemo-cmd.json");
    // The script runs as a separate process, so its marker can turn up some time after the click.
    EXPECT_TRUE(test::processEventsUntil([&] { return fs::exists(marker); })) << "the installed app is started";
    // Gives a queued feedback call the chance to arrive, so that the empty list checked next means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(feedback.empty()) << "Disk Lab never reports";
}

}  // namespace
}  // namespace zuva
