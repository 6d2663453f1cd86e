/*
 * Tests the suite's quick action chips, the offload progress banner and the elided label as real
 * Qt widgets. Models are compared with tables, and widgets built from the same inputs are searched
 * by object name, such as "suiteQuickActionsStrip." plus a kind's raw value. Taps go one of two
 * ways: through a fake executor, whose answer the tests wait for by processing events, or through
 * a real command bus in a temporary folder, where feedback is there as soon as the click returns.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetricsF>

#include "FakeCommandExecutor.h"
#include "kit-ui/suite/ZuvaCapsuleButton.h"
#include "kit-ui/suite/ZuvaElidedLabel.h"
#include "kit-ui/suite/ZuvaGaugeBar.h"
#include "kit-ui/suite/ZuvaOffloadProgressBanner.h"
#include "kit-ui/suite/ZuvaSuiteColors.h"
#include "kit-ui/suite/ZuvaSuiteQuickActionsStrip.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit/platform/ZuvaDistributedNotificationCenter.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/suite/ZuvaSuitePresence.h"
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

const std::set<A> allThree{A::zuvaMnemo, A::zuvaReap, A::zuvaVitals};

ZuvaVirtualMemorySummary frozen(std::int64_t count) {
    return {.frozenAppCount = count};
}
ZuvaReapLiveStatus problematic(std::int64_t count) {
    ZuvaReapLiveStatus status{};
    status.problematicCount = count;
    return status;
}

// Keeps the order of the chips, so comparing with a list checks the order too.
std::vector<K> kinds(const ZuvaSuiteQuickActionsStripModel& model) {
    std::vector<K> result;
    for (const auto& chip : model.chips) result.push_back(chip.kind);
    return result;
}

TEST(SuiteQuickActionsStrip, GroupsAndChips) {
    struct Case {
        const char* name;
        A current;
        std::set<A> installed, programs;
        std::optional<ZuvaVirtualMemorySummary> vm;
        std::optional<ZuvaReapLiveStatus> reap;
        bool compact;
        std::vector<K> expected;
    };
    // A group shows when its app is installed or has a program, unless that app is the host
    // itself. Within a group, mnemoThawAll also needs a frozen count above zero: 3 adds it, 0 does
    // not. Compact drops mnemoOpenDiskLab, reapOpenAnalytics24h and vitalsOpenThermalsPower, as
    // the two "all" rows show together.
    const Case cases[] = {
        {"the host's own group is left out",
         A::zuvaReap,
         allThree,
         allThree,
         std::nullopt,
         std::nullopt,
         false,
         {K::mnemoSmartOffload, K::mnemoOpenDiskLab, K::vitalsToggleHUD, K::vitalsOpenThermalsPower}},
        {"nothing there", A::zuvaTable, {}, {}, frozen(3), problematic(2), false, {}},
        {"a program alone keeps its group",
         A::zuvaTable,
         {},
         {A::zuvaVitals},
         std::nullopt,
         std::nullopt,
         false,
         {K::vitalsToggleHUD, K::vitalsOpenThermalsPower}},
        {"frozen apps",
         A::zuvaTable,
         {A::zuvaMnemo},
         {},
         frozen(3),
         std::nullopt,
         false,
         {K::mnemoSmartOffload, K::mnemoThawAll, K::mnemoOpenDiskLab}},
        {"nothing frozen",
         A::zuvaTable,
         {A::zuvaMnemo},
         {},
         frozen(0),
         std::nullopt,
         false,
         {K::mnemoSmartOffload, K::mnemoOpenDiskLab}},
        {"all, compact",
         A::zuvaTable,
         allThree,
         {},
         frozen(1),
         problematic(2),
         true,
         {K::mnemoSmartOffload, K::mnemoThawAll, K::reapAllFrozen, K::reapOpenCrosshair, K::reapToggleQuickHUD,
          K::vitalsToggleHUD}},
        {"all",
         A::zuvaTable,
         {},
         allThree,
         std::nullopt,
         problematic(0),
         false,
         {K::mnemoSmartOffload, K::mnemoOpenDiskLab, K::reapAllFrozen, K::reapOpenCrosshair, K::reapToggleQuickHUD,
          K::reapOpenAnalytics24h, K::vitalsToggleHUD, K::vitalsOpenThermalsPower}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto presence = ZuvaSuitePresenceProvider::fixed(c.installed, c.programs);
        const auto model = ZuvaSuiteQuickActionsStripModel::make(c.current, c.vm, c.reap, L::en, c.compact, presence);
        EXPECT_EQ(kinds(model), c.expected);
        QWidget host;
        // The parent matters for the next check: in Qt a widget without a parent counts as hidden
        // until it is shown, while a child counts as hidden only when told to hide. No chip is
        // tapped here, so no executor is needed.
        ZuvaSuiteQuickActionsStrip strip(c.current, c.vm, c.reap, L::en, c.compact, {}, {presence, nullptr}, &host);
        EXPECT_EQ(strip.isHidden(), c.expected.empty());
        if (c.expected.empty()) {
            EXPECT_EQ(strip.sizeHint(), QSize(0, 0));
        }
        for (K kind : c.expected)
            EXPECT_TRUE(strip.findChild<QAbstractButton*>(QStringLiteral("suiteQuickActionsStrip.") +
                                                          QLatin1String(rawValue(kind))))
                << rawValue(kind);
        // The caption belongs to the full form alone, and goes away when there are no chips to
        // head.
        EXPECT_EQ(strip.findChild<QWidget*>("suiteQuickActionsStrip.caption") != nullptr,
                  !c.compact && !c.expected.empty());
    }
}

// The count enters a title only above zero: problematic(0) leaves the plain title, while
// problematic(2) appends "(2)" and also sets emphasis. A frozen count of 3 changes the title but
// not the emphasis, so a count does not by itself mean emphasis.
TEST(SuiteQuickActionsStrip, ChipTextsTintsAndEmphasis) {
    struct Case {
        std::optional<ZuvaVirtualMemorySummary> vm;
        std::optional<ZuvaReapLiveStatus> reap;
        L language;
        K kind;
        std::string title;
        QColor tint;
        bool emphasized;
    };
    const Case cases[] = {
        {frozen(3), std::nullopt, L::en, K::mnemoThawAll, "Thaw Apps (3)", T::warning, false},
        {frozen(3), std::nullopt, L::tr, K::mnemoThawAll, "Donukları Uyandır (3)", T::warning, false},
        // The count beside the title, not inside the text to translate.
        {frozen(3), std::nullopt, L::de, K::mnemoThawAll, "Apps auftauen (3)", T::warning, false},
        {std::nullopt, std::nullopt, L::en, K::reapAllFrozen, "Kill Frozen", T::danger, false},
        {std::nullopt, problematic(0), L::tr, K::reapAllFrozen, "Donmuşları Öldür", T::danger, false},
        {std::nullopt, problematic(2), L::en, K::reapAllFrozen, "Kill Frozen (2)", T::danger, true},
        {std::nullopt, problematic(2), L::tr, K::reapAllFrozen, "Donmuşları Öldür (2)", T::danger, true},
        {std::nullopt, std::nullopt, L::en, K::mnemoSmartOffload, "Smart RAM Offload", ZuvaSuiteColors::poolViolet,
         false},
        {std::nullopt, std::nullopt, L::tr, K::reapOpenAnalytics24h, "24s Analiz", ZuvaSuiteColors::rose, false},
        {std::nullopt, std::nullopt, L::en, K::vitalsOpenThermalsPower, "Thermals & Fan", ZuvaSuiteColors::swapCyan,
         false},
    };
    const auto presence = ZuvaSuitePresenceProvider::fixed(allThree, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto model =
            ZuvaSuiteQuickActionsStripModel::make(A::zuvaTable, c.vm, c.reap, c.language, false, presence);
        const auto chip =
            std::find_if(model.chips.begin(), model.chips.end(), [&](const auto& chip) { return chip.kind == c.kind; });
        // Ends the test before an end iterator could be dereferenced.
        ASSERT_NE(chip, model.chips.end());
        EXPECT_EQ(chip->title, c.title);
        EXPECT_EQ(chip->tint, c.tint);
        EXPECT_EQ(chip->emphasized, c.emphasized);

        ZuvaSuiteQuickActionsStrip strip(A::zuvaTable, c.vm, c.reap, c.language, false, {}, {presence, nullptr});
        auto* button = strip.findChild<ZuvaCapsuleButton*>(QStringLiteral("suiteQuickActionsStrip.") +
                                                           QLatin1String(rawValue(c.kind)));
        ASSERT_TRUE(button);
        // The model only carries the emphasized flag; the widget turns it into a look. A plain
        // chip has a 0.14 fill, a 0.32 border and content in its tint. An emphasized one has about
        // twice both, 0.30 and 0.65, and white content.
        EXPECT_EQ(button->look().fillOpacity, c.emphasized ? 0.30 : 0.14);
        EXPECT_EQ(button->look().borderOpacity, c.emphasized ? 0.65 : 0.32);
        EXPECT_EQ(button->look().content, c.emphasized ? QColor(Qt::white) : c.tint);
    }
    const auto tr =
        ZuvaSuiteQuickActionsStripModel::make(A::zuvaTable, std::nullopt, std::nullopt, L::tr, false, presence);
    EXPECT_EQ(tr.caption, "Suite Hızlı İşlemler");
    EXPECT_EQ(tr.chips.front().helpText, "Arka planda ZuvaMnemo akıllı bellek rahatlatmayı çalıştır");
}

TEST(SuiteQuickActionsStrip, PresenceIsAskedAgainAtARedraw) {
    // The flag is shared with the closure below, so flipping it changes what a provider already
    // handed to the strip will answer.
    auto vitalsInstalled = std::make_shared<bool>(false);
    auto presence = ZuvaSuitePresenceProvider::fixed({A::zuvaMnemo}, {});
    presence.isInstalled = [vitalsInstalled](A app) {
        return app == A::zuvaMnemo || (app == A::zuvaVitals && *vitalsInstalled);
    };
    QWidget host;
    auto* strip = new ZuvaSuiteQuickActionsStrip(A::zuvaTable, std::nullopt, std::nullopt, L::en, false, {},
                                                 {presence, nullptr}, &host);
    // A repaint needs a visible widget with a real size, hence the sizing and showing before
    // events are processed.
    host.resize(900, 60);
    strip->resize(900, strip->sizeHint().height());
    host.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip->findChild<QWidget*>("suiteQuickActionsStrip.vitalsToggleHUD"));
    *vitalsInstalled = true;
    // In Qt, update only queues a repaint, and it passes no new inputs. The new chip therefore has
    // to come from the strip asking its provider again while events run, and is not expected as
    // soon as update returns.
    strip->update();
    EXPECT_TRUE(
        test::processEventsUntil([&] { return strip->findChild<QWidget*>("suiteQuickActionsStrip.vitalsToggleHUD"); }));
}

TEST(SuiteQuickActionsStrip, SetInputsGivesWhatAFreshStripGives) {
    const auto presence = ZuvaSuitePresenceProvider::fixed(allThree, {});
    ZuvaSuiteQuickActionsStrip strip(A::zuvaTable, std::nullopt, std::nullopt, L::en, false, {}, {presence, nullptr});
    // The host becomes ZuvaMnemo, so its own group goes and reapAllFrozen moves to the front.
    strip.setInputs(A::zuvaMnemo, frozen(2), problematic(4), L::tr, true, {});
    ZuvaSuiteQuickActionsStrip fresh(A::zuvaMnemo, frozen(2), problematic(4), L::tr, true, {}, {presence, nullptr});
    EXPECT_EQ(kinds(strip.model()), kinds(fresh.model()));
    EXPECT_EQ(strip.model().chips.front().title, "Donmuşları Öldür (4)");
    // No events run between setInputs and these lookups, so the old caption and chips must already
    // be out of the child tree when it returns. A deferred delete alone would leave them findable.
    EXPECT_FALSE(strip.findChild<QWidget*>("suiteQuickActionsStrip.caption"));
    EXPECT_FALSE(strip.findChild<QWidget*>("suiteQuickActionsStrip.mnemoSmartOffload"));
    // The way back counts too: a group dropped by an earlier call has to return.
    strip.setInputs(A::zuvaTable, std::nullopt, std::nullopt, L::en, false, {});
    EXPECT_TRUE(strip.findChild<QWidget*>("suiteQuickActionsStrip.mnemoSmartOffload"));
}

using FakeExecutor = test::FakeCommandExecutor;

ZuvaSuiteCommandResult result(bool succeeded, std::string summary) {
    return FakeExecutor::result(succeeded, std::move(summary));
}

TEST(SuiteQuickActionsStrip, ExecutorChipsPassTheOutcomeOn) {
    struct Case {
        K kind;
        A target;
        ZuvaSuiteCommandResult result;
        L language;
        std::string expected;
    };
    // A summary the executor supplies, such as "Done" or "Permission denied", is passed on
    // unchanged. The other rows expect the strip's own sentence, picked by kind, by success or
    // failure and by language.
    const Case cases[] = {
        {K::mnemoSmartOffload, A::zuvaMnemo, result(true, "Done"), L::en, "Done"},
        {K::mnemoSmartOffload, A::zuvaMnemo, result(false, ""), L::en, "ZuvaMnemo CLI is unavailable"},
        {K::mnemoThawAll, A::zuvaMnemo, result(false, ""), L::tr, "ZuvaMnemo CLI bulunamadı"},
        {K::mnemoThawAll, A::zuvaMnemo, result(true, ""), L::en, "Sent Thaw All command to ZuvaMnemo"},
        {K::reapAllFrozen, A::zuvaReap, result(true, ""), L::tr,
         "ZuvaReap'e donmuş uygulamaları öldürme komutu gönderildi"},
        {K::reapAllFrozen, A::zuvaReap, result(false, "Permission denied"), L::en, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto executor = std::make_shared<FakeExecutor>(c.result);
        std::vector<std::string> feedback;
        // frozen(1) is there for mnemoThawAll, whose chip exists only when something is frozen.
        ZuvaSuiteQuickActionsStrip strip(A::zuvaTable, frozen(1), std::nullopt, c.language, false,
                                         [&](const std::string& text) { feedback.push_back(text); },
                                         {ZuvaSuitePresenceProvider::fixed(allThree, {}), executor});
        auto* chip = strip.findChild<QAbstractButton*>(QStringLiteral("suiteQuickActionsStrip.") +
                                                       QLatin1String(rawValue(c.kind)));
        ASSERT_TRUE(chip);
        chip->click();
        ASSERT_TRUE(test::processEventsUntil([&] { return !feedback.empty(); }));
        EXPECT_EQ(feedback, std::vector<std::string>{c.expected});
        // One tap makes one call, with the strip's host as the source and no extra options, which
        // is what the final true stands for.
        EXPECT_EQ(executor->calls(), (std::vector<FakeExecutor::Call>{{c.kind, A::zuvaTable, c.target, true}}));
    }
}

// Deleting the strip in the middle of a command must neither cancel the command nor lose its
// feedback, so the callback and the executor have to survive the widget.
TEST(SuiteQuickActionsStrip, ACommandOutlivesItsStrip) {
    auto executor = std::make_shared<FakeExecutor>(result(true, ""), true);
    std::vector<std::string> feedback;
    auto* strip = new ZuvaSuiteQuickActionsStrip(A::zuvaTable, std::nullopt, std::nullopt, L::en, true,
                                                 [&](const std::string& text) { feedback.push_back(text); },
                                                 {ZuvaSuitePresenceProvider::fixed(allThree, {}), executor});
    // execute blocks in the held fake, so click can return here only because the strip runs it on
    // another thread.
    strip->findChild<QAbstractButton*>("suiteQuickActionsStrip.reapAllFrozen")->click();
    // Waiting for the recorded call makes sure the strip is deleted while the command is running,
    // not before it began.
    ASSERT_TRUE(test::processEventsUntil([&] { return executor->calls().size() == 1; }));
    delete strip;
    // Released only after the delete, so the feedback has to be produced without the strip. The
    // wait below also keeps the captured vector alive until the callback has run.
    executor->release();
    ASSERT_TRUE(test::processEventsUntil([&] { return !feedback.empty(); }));
    EXPECT_EQ(feedback, std::vector<std::string>{"Sent Kill All Frozen command to ZuvaReap"});
}

// Direct chips through the real command bus, in a private home with no sibling installed.
class SuiteQuickActionsDirect : public ::testing::Test {
protected:
    // Declaration order matters: dataDirs and bus both take a path from folder, so it must be
    // built before them. Members die in reverse order, so it also outlives them.
    test::ScopedHome home;
    test::TemporaryFolder folder;
    test::ScopedEnvironment dataDirs{"XDG_DATA_DIRS", (folder / "none").string()};
    std::shared_ptr<ZuvaSuiteCommandBus> bus = ZuvaSuiteCommandBus::make(folder / "suite");
    std::vector<std::string> feedback;

    // The callback keeps this, so a strip made here must not outlive the fixture; the tests hold
    // it in a local. Messages gather in feedback in the order of the taps.
    std::unique_ptr<ZuvaSuiteQuickActionsStrip> strip(ZuvaSuitePresenceProvider presence) {
        return std::make_unique<ZuvaSuiteQuickActionsStrip>(
            A::zuvaTable, std::nullopt, std::nullopt, L::en, false,
            [this](const std::string& text) { feedback.push_back(text); },
            ZuvaSuiteWidgetServices{std::move(presence), ZuvaSuiteCommandExecutor::bus(bus)});
    }
    // The kind must be among the chips shown, since the result of the lookup is used at once.
    static void tap(ZuvaSuiteQuickActionsStrip& strip, K kind) {
        strip.findChild<QAbstractButton*>(QStringLiteral("suiteQuickActionsStrip.") + QLatin1String(rawValue(kind)))
            ->click();
    }
    // Works by error code instead of exceptions: a commands directory that does not exist gives
    // the end iterator and a count of 0, a valid answer when nothing was sent.
    std::size_t mailboxFiles() const {
        std::error_code error;
        std::size_t count = 0;
        for (fs::directory_iterator it(bus->commandsDirectory(), error), end; !error && it != end; it.increment(error))
            ++count;
        return count;
    }
};

// A program without its app is enough for chips to show, but not for a direct command to go out.
// The refusal is immediate, so feedback is read without processing events.
TEST_F(SuiteQuickActionsDirect, AnAppWithOnlyItsProgramAnswersNotInstalled) {
    auto view = strip(ZuvaSuitePresenceProvider::fixed({}, {A::zuvaVitals}));
    tap(*view, K::vitalsOpenThermalsPower);
    tap(*view, K::vitalsToggleHUD);
    EXPECT_EQ(feedback, (std::vector<std::string>{"ZuvaVitals is not installed", "ZuvaVitals is not installed"}));
    EXPECT_EQ(mailboxFiles(), 0u) << "nothing written";
}

TEST_F(SuiteQuickActionsDirect, WindowKindsActivateARunningTargetOverlaysDoNot) {
    if (!ZuvaSessionBus::address()) GTEST_SKIP() << "no session bus";
    int activations = 0;
    // This process poses as the running target, and the callback counts how often it is asked to
    // come forward.
    auto reap = ZuvaSuiteAppRegistration::make(A::zuvaReap, [&] { ++activations; });
    ASSERT_TRUE(reap);
    ASSERT_TRUE(isRunning(A::zuvaReap));
    auto& center = ZuvaDistributedNotificationCenter::defaultCenter();
    int announced = 0;
    // Watches the name under which commands to the target are announced, which tells that a tap
    // has gone out even when no activation follows.
    const auto token =
        center.addObserver(ZuvaSuiteCommandBus::notificationName(A::zuvaReap), [&](const auto&) { ++announced; });
    auto view = strip(ZuvaSuitePresenceProvider::fixed({A::zuvaReap}, {}));

    tap(*view, K::reapOpenCrosshair);
    // Without this wait a count of zero activations would prove little, as nothing might have been
    // delivered yet.
    ASSERT_TRUE(test::processEventsUntil([&] { return announced >= 1; }));
    EXPECT_EQ(activations, 0) << "an overlay kind is not brought forward";
    EXPECT_EQ(feedback.back(), "ZuvaReap window targeter activated");

    tap(*view, K::reapOpenAnalytics24h);
    // Announcements add up over the test, hence 2: one for the overlay tap and one for this tap.
    // Activations are at 1 because only the window kind brings the target forward.
    ASSERT_TRUE(test::processEventsUntil([&] { return announced >= 2 && activations == 1; }));
    EXPECT_EQ(feedback.back(), "Opening ZuvaReap 24h Analytics");
    // The observer refers to a local counter, so it is removed before that counter goes out of
    // scope.
    center.removeObserver(token);

    // Two taps before the target reads: one mailbox file, holding the second command.
    tap(*view, K::reapOpenCrosshair);
    tap(*view, K::reapToggleQuickHUD);
    // The two earlier taps went to the same target as well, and there is still one file, so the
    // count does not grow with the number of commands.
    EXPECT_EQ(mailboxFiles(), 1u);
    const auto pending = bus->peekPendingCommand(A::zuvaReap, ZuvaClock::now(), 25);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->kind, K::reapToggleQuickHUD);
    EXPECT_EQ(pending->sourceApp, A::zuvaTable);
    // Like the executor chips, a direct chip names no process and carries no payload.
    EXPECT_FALSE(pending->targetPID || pending->targetName || pending->payload);
}

// What the cases do not vary is fixed here: 4 steps, English and Turkish texts, and 1,500,000,000
// bytes done. Sizes are shown in decimal units, so that reads "1.50 GB" and the default target of
// 4,000,000,000 reads "4.00 GB".
ZuvaMnemoOffloadLiveProgress progress(bool running, bool completed, std::int64_t step, double fraction,
                                      std::string pressure = "normal", std::int64_t target = 4'000'000'000) {
    return ZuvaMnemoOffloadLiveProgress(ZuvaClock::now(), running, completed, step, 4, fraction, "Freezing",
                                        "Donduruluyor", "detail", "ayrıntı", 1'500'000'000, target, {}, pressure);
}

using PillState = ZuvaOffloadStepPill::State;

// Completion outranks pressure for the accent: a finished run is in success even at "critical".
// Otherwise "critical" gives danger and "warning" gives warning, while "normal" and a capitalised
// "Critical" both get the violet. Bytes need a running offload and a target above zero. Steps
// before the current one are done, and the current one is marked only while running, so a run
// stopped at step 3 shows done, done, pending, pending.
TEST(OffloadProgressBanner, AccentBadgePercentAndPills) {
    struct Case {
        const char* name;
        ZuvaMnemoOffloadLiveProgress progress;
        L language;
        QColor accent;
        const char* badge;
        std::int64_t percent;
        std::optional<std::string> bytes;
        std::array<PillState, 4> pills;
    };
    using enum PillState;
    // Percent is the fraction times 100, rounded to the nearest whole: 0.375 gives 37.5 and so 38,
    // 0.004 gives 0.4 and so 0. The 0.005 row tells two rounding rules apart, as 0.5 becomes 1
    // here but would be 0 if halves went to the even number.
    const Case cases[] = {
        {"running",
         progress(true, false, 2, 0.375),
         L::en,
         ZuvaSuiteColors::poolViolet,
         "STEP 2/4",
         38,
         "1.50 GB / 4.00 GB",
         {done, current, pending, pending}},
        {"critical",
         progress(true, false, 2, 0.375, "critical"),
         L::tr,
         T::danger,
         "ADIM 2/4",
         38,
         "1.50 GB / 4.00 GB",
         {done, current, pending, pending}},
        {"warning",
         progress(true, false, 1, 0.1, "warning"),
         L::en,
         T::warning,
         "STEP 1/4",
         10,
         "1.50 GB / 4.00 GB",
         {current, pending, pending, pending}},
        {"Critical is not critical",
         progress(true, false, 1, 0.1, "Critical"),
         L::en,
         ZuvaSuiteColors::poolViolet,
         "STEP 1/4",
         10,
         "1.50 GB / 4.00 GB",
         {current, pending, pending, pending}},
        {"done",
         progress(false, true, 4, 1, "critical", 4'000'000'000),
         L::tr,
         T::success,
         "TAMAMLANDI",
         100,
         std::nullopt,
         {done, done, done, done}},
        {"done while running",
         progress(true, true, 3, 0.9),
         L::en,
         T::success,
         "DONE",
         90,
         "1.50 GB / 4.00 GB",
         {done, done, doneAndCurrent, done}},
        {"stopped",
         progress(false, false, 3, 0.6),
         L::en,
         ZuvaSuiteColors::poolViolet,
         "STEP 3/4",
         60,
         std::nullopt,
         {done, done, pending, pending}},
        {"no target",
         progress(true, false, 1, 0.004, "normal", 0),
         L::en,
         ZuvaSuiteColors::poolViolet,
         "STEP 1/4",
         0,
         std::nullopt,
         {current, pending, pending, pending}},
        {"half rounds away from zero",
         progress(true, false, 1, 0.005),
         L::en,
         ZuvaSuiteColors::poolViolet,
         "STEP 1/4",
         1,
         "1.50 GB / 4.00 GB",
         {current, pending, pending, pending}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = ZuvaOffloadProgressBannerModel::make(c.progress, c.language, false, true, true);
        EXPECT_EQ(m.accent, c.accent);
        EXPECT_EQ(m.stepBadge, c.badge);
        EXPECT_EQ(m.percent, c.percent);
        EXPECT_EQ(m.bytes, c.bytes);
        EXPECT_EQ(m.phaseTitle, c.language == L::en ? "Freezing" : "Donduruluyor");
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(m.pills[i].state, c.pills[i]) << i + 1;
    }
    // A decoded record keeps its fraction as written: one that is not finite or out of range is clamped first.
    const std::pair<double, std::int64_t> written[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                                                       {std::numeric_limits<double>::infinity(), 100},
                                                       {-3, 0},
                                                       {1e300, 100}};
    for (const auto& [fraction, percent] : written) {
        auto record = progress(true, false, 1, 0);
        // Set after construction, so the raw value reaches the model. Converting NaN or 1e300 to
        // an integer is undefined in C++, so the clamp has to come before the conversion.
        record.fractionCompleted = fraction;
        EXPECT_EQ(ZuvaOffloadProgressBannerModel::make(record, L::en, false, true, true).percent, percent) << fraction;
    }
    // Pill looks: done in success, current in the accent, pending muted.
    const auto critical =
        ZuvaOffloadProgressBannerModel::make(progress(true, false, 2, 0.3, "critical"), L::tr, false, false, false);
    // A done pill stays in success while the accent is danger; the current pill is the one that
    // follows the accent.
    EXPECT_EQ(critical.pills[0].color, T::success);
    EXPECT_EQ(critical.pills[0].backgroundOpacity, 0.14);
    EXPECT_EQ(critical.pills[0].symbol, "checkmark.circle.fill");
    EXPECT_EQ(critical.pills[1].color, T::danger);
    EXPECT_EQ(critical.pills[1].backgroundOpacity, 0.22);
    EXPECT_EQ(critical.pills[1].symbol, "bolt.circle.fill");
    EXPECT_EQ(critical.pills[2].color, T::textMuted);
    EXPECT_EQ(critical.pills[2].backgroundOpacity, 0.06);
    EXPECT_EQ(critical.pills[2].symbol, "circle");
    EXPECT_FALSE(critical.pills[2].semibold);
    EXPECT_EQ(critical.pills[3].title, "4. İade & Sonuç");
    const auto doneCurrent =
        ZuvaOffloadProgressBannerModel::make(progress(true, true, 2, 1), L::en, false, false, false);
    // A finished step that is also the current one takes the stronger 0.22 background of a current
    // pill together with the success color.
    EXPECT_EQ(doneCurrent.pills[1].backgroundOpacity, 0.22);
    EXPECT_EQ(doneCurrent.pills[1].color, T::success);
}

TEST(OffloadProgressBanner, ButtonsFollowTheCallbacks) {
    int cancels = 0, dismissals = 0;
    const auto cancel = [&] { ++cancels; };
    const auto dismiss = [&] { ++dismissals; };
    struct Case {
        bool running;
        bool withCancel, withDismiss;
        bool cancelShown, dismissShown;
    };
    // Cancel goes with a running offload and dismiss with one that is not running, and each also
    // needs its callback. The two conditions exclude each other, so at most one button shows.
    const Case cases[] = {{true, true, true, true, false},
                          {true, false, true, false, false},
                          {false, true, true, false, true},
                          {false, true, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.running) + std::to_string(c.withCancel) + std::to_string(c.withDismiss));
        ZuvaOffloadProgressBanner banner(progress(c.running, false, 2, 0.4), L::en, false,
                                         c.withCancel ? std::function<void()>(cancel) : nullptr,
                                         c.withDismiss ? std::function<void()>(dismiss) : nullptr);
        auto* cancelButton = banner.findChild<QAbstractButton*>("offloadProgressBanner.cancel");
        auto* dismissButton = banner.findChild<QAbstractButton*>("offloadProgressBanner.dismiss");
        EXPECT_EQ(cancelButton != nullptr, c.cancelShown);
        EXPECT_EQ(dismissButton != nullptr, c.dismissShown);
        // The counters run on across the cases, so each pass compares with the value before its
        // clicks. The totals after the loop then show that each button called its own callback.
        const int before = cancels + dismissals;
        if (cancelButton) cancelButton->click();
        if (dismissButton) dismissButton->click();
        EXPECT_EQ(cancels + dismissals, before + (c.cancelShown || c.dismissShown ? 1 : 0));
    }
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(dismissals, 1);
}

TEST(OffloadProgressBanner, BarPillsAndCompactForm) {
    ZuvaOffloadProgressBanner banner(
        progress(true, false, 1, 0.004), L::en, false, [] {}, [] {});
    banner.resize(560, banner.sizeHint().height());
    banner.show();
    QCoreApplication::processEvents();
    auto* bar = banner.findChild<ZuvaGaugeBar*>("offloadProgressBanner.bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 7);
    // 0.004 of 560 is only about 2 pixels, so the 6 comes from a minimum width for a fraction
    // above zero. The percent text has no such minimum and rounds to 0%.
    EXPECT_EQ(bar->fillWidth(), 6) << "a sliver still shows";
    EXPECT_EQ(banner.findChild<QWidget*>("offloadProgressBanner.percent")->property("text").toString(), "0%");
    EXPECT_TRUE(banner.findChild<QWidget*>("offloadProgressBanner.bytes"));
    for (const char* pill : {"step1", "step2", "step3", "step4"})
        EXPECT_TRUE(banner.findChild<QWidget*>(QStringLiteral("offloadProgressBanner.") + QLatin1String(pill)));

    banner.setInputs(
        progress(true, false, 1, 0.5), L::en, true, [] {}, [] {});
    QCoreApplication::processEvents();
    // Looked up again, since the new inputs may have replaced the bar that the old pointer refers
    // to.
    bar = banner.findChild<ZuvaGaugeBar*>("offloadProgressBanner.bar");
    EXPECT_EQ(bar->height(), 5);
    // Half the width lies far above the minimum, so here the fill is in plain proportion.
    EXPECT_NEAR(bar->fillWidth(), bar->width() * 0.5, 0.01);
    EXPECT_FALSE(banner.findChild<QWidget*>("offloadProgressBanner.step1")) << "no pills when compact";
    // Compact, a long detail takes two lines, cut at the end of the second.
    auto longDetail = progress(true, false, 1, 0.5);
    // Three words of 40 letters make 122 characters with only two spaces to break at, more than
    // two lines can hold at a width of 320.
    longDetail.detailEN = std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c');
    banner.setInputs(longDetail, L::en, true, {}, {});
    // The height depends on the width because a long detail wraps, so it is asked for at the very
    // width about to be set.
    banner.resize(320, banner.heightForWidth(320));
    QCoreApplication::processEvents();
    auto* detail = banner.findChild<ZuvaElidedLabel*>("offloadProgressBanner.detail");
    ASSERT_TRUE(detail);
    const QStringList lines = detail->shownLines(detail->width());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    // The label lays its lines out at the font's fractional line spacing.
    EXPECT_GE(detail->height(), 2 * QFontMetricsF(detail->font()).lineSpacing());
    auto zero = progress(true, false, 1, 0);
    banner.setInputs(zero, L::en, true, {}, {});
    // The minimum fill does not apply to an exact zero, which leaves the bar empty.
    EXPECT_EQ(banner.findChild<ZuvaGaugeBar*>("offloadProgressBanner.bar")->fillWidth(), 0);
    // The offload is still running, but without a callback there is no cancel button.
    EXPECT_FALSE(banner.findChild<QWidget*>("offloadProgressBanner.cancel"));
}

// A step's title shows whole in every language: steps too long to sit four in a row take a second row.
TEST(OffloadProgressBanner, StepTitlesAreNeverCut) {
    for (const L language : {L::en, L::de, L::ru, L::ar, L::ja, L::hu}) {
        ZuvaOffloadProgressBanner banner(progress(true, false, 2, 0.4), language, false, {}, {});
        banner.resize(640, banner.heightForWidth(640));
        banner.show();
        QCoreApplication::processEvents();
        for (int step = 1; step <= 4; ++step) {
            auto* pill = banner.findChild<QWidget*>(QStringLiteral("offloadProgressBanner.step%1").arg(step));
            ASSERT_TRUE(pill);
            // The size hint is taken as the room a whole title needs, so a pill at least that wide
            // has nothing to cut. The message names the language and the step, as either can be
            // the one that fails.
            EXPECT_GE(pill->width(), pill->sizeHint().width()) << localeIdentifier(language) << " step " << step;
        }
    }
}

// A parenthesised aside of the detail ("(PID 5120)") is never broken across the compact banner's two lines.
TEST(OffloadProgressBanner, AnAsideOfTheDetailStaysOnOneLine) {
    auto running = progress(true, false, 2, 0.4);
    running.detailEN = "Suspending Browser Helper (PID 4211), Chat (PID 4388) and Music (PID 5120)";
    // The banner is neither shown nor sized: shownLines takes the width as an argument, so one
    // label serves for the whole range of widths.
    ZuvaOffloadProgressBanner banner(running, L::en, true, {}, {});
    auto* detail = banner.findChild<ZuvaElidedLabel*>("offloadProgressBanner.detail");
    ASSERT_TRUE(detail);
    const qreal full = QFontMetricsF(detail->font()).horizontalAdvance(detail->text());
    // From the full text width on, the detail fits on one line and there is no break to check.
    // Below it, steps of 5 pixels move the break along the text and past its asides.
    for (int width = 120; width < full; width += 5) {
        const QStringList lines = detail->shownLines(width);
        // A break inside "(PID 4211)" would leave the first line with one more opening than
        // closing parenthesis, which the counts below would show. An empty list has to fail first,
        // as front needs an element.
        ASSERT_FALSE(lines.isEmpty());
        // The first line ends where a line may: never inside an aside.
        EXPECT_EQ(lines.front().count(QLatin1Char('(')), lines.front().count(QLatin1Char(')')))
            << width << ": " << lines.front().toStdString();
    }
}

}  // namespace
}  // namespace zuva

namespace zuva {
namespace {

// Each line of an elided label sits on the baseline of its font, whatever its script: Devanagari and Arabic alone on a
// line are laid out with their fallback fonts' taller ascents.
TEST(ElidedLabel, TextsInEveryScriptShareOneBaseline) {
    const QFont font(QStringLiteral("Noto Sans"), 12);
    EXPECT_EQ(test::textsOffTheBaseline(
                  [&font](const QString& text) {
                      // Each text gets a new label, one line high by the metrics of the requested
                      // font, so a taller fallback font is given no extra room.
                      ZuvaElidedLabel label(text, font, Qt::white);
                      label.resize(200, QFontMetrics(font).height());
                      return test::renderWidget(label, Qt::black);
                  },
                  font),
              "");
}

}  // namespace
}  // namespace zuva
