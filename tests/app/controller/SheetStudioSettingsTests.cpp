#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "ControllerTestSupport.h"
#include "app/controller/SheetStudioSettings.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {
namespace {

class SheetStudioSettingsTests : public ::testing::Test {
protected:
    ~SheetStudioSettingsTests() override { gate->close(); }

    // The defaults file made a link loop: every write fails, for root too. A write succeeds first, so the
    // defaults report the next failure whatever failed before in this process.
    void breakWrites() {
        ASSERT_TRUE(ZuvaTableSettings{}.save());
        std::filesystem::remove(defaultsFile);
        std::filesystem::create_symlink(defaultsFile.filename(), defaultsFile);
    }

    test::ScopedHome home;
    const std::filesystem::path defaultsFile = ZuvaUserDefaults::standard().filePath();
    QObject receiver;
    std::shared_ptr<SheetResultGate> gate = std::make_shared<SheetResultGate>(&receiver);
    int told = 0;
};

// A failure is told once per cause, however many writes meet it; another cause is told too, and once a write
// succeeds a cause told before is told again. Every change holds in memory.
TEST_F(SheetStudioSettingsTests, EachCauseOfAFailureIsToldOnceUntilAWriteSucceeds) {
    SheetStudioSettings settings(gate, ZuvaAppLogger::shared("ZuvaTable"), [this] { ++told; });
    breakWrites();
    ZuvaTableSettings changed = settings.current();
    for (const bool hide : {true, false, true}) {
        changed.hideDockIcon = hide;
        EXPECT_NO_THROW(settings.update(changed));
        EXPECT_EQ(settings.current(), changed);
    }
    ASSERT_TRUE(test::spinUntil([&] { return told > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);

    settings.notSaved(SheetStudioSettings::unreadCause, "not read");
    settings.notSaved(SheetStudioSettings::unreadCause, "not read");
    EXPECT_EQ(told, 2);

    std::filesystem::remove(defaultsFile);
    changed.aiModel = "next";
    settings.update(changed);
    settings.waitUntilWritten();
    EXPECT_EQ(ZuvaTableSettings::load(), changed);
    QCoreApplication::processEvents();  // the success, which arrives through the gate
    settings.notSaved(SheetStudioSettings::unreadCause, "not read");
    EXPECT_EQ(told, 3);
}

// Settings a newer version wrote (a provider this build does not know) are not written over by a change made
// here: the change holds in memory, the user is told once, and the stored value stays as it was.
TEST_F(SheetStudioSettingsTests, SettingsANewerVersionWroteAreNotWrittenOver) {
    const nlohmann::json newer = {{"aiProvider", "futureCloud"},
                                  {"aiModel", "their-model"},
                                  {"aiEndpointURL", "https://ai.example/v2"},
                                  {"hideDockIcon", true}};
    ASSERT_FALSE(ZuvaUserDefaults::standard().setDictionary(ZuvaTableSettings::defaultsKey, newer));
    SheetStudioSettings settings(gate, ZuvaAppLogger::shared("ZuvaTable"), [this] { ++told; });
    ZuvaTableSettings changed = settings.current();
    changed.sanitizeCSVFormulasOnExport = false;
    settings.update(changed);
    changed.startInMenuBarOnly = true;
    settings.update(changed);
    EXPECT_EQ(settings.current(), changed);
    EXPECT_EQ(told, 1);
    ZuvaUserDefaults fresh(ZuvaUserDefaults::standard().domain());
    EXPECT_EQ(fresh.checkedValue(ZuvaTableSettings::defaultsKey), newer);
}

// A report that arrives after the gate closed (the controller is going) tells nothing.
TEST_F(SheetStudioSettingsTests, NothingIsToldOnceTheGateIsClosed) {
    SheetStudioSettings settings(gate, ZuvaAppLogger::shared("ZuvaTable"), [this] { ++told; });
    breakWrites();
    ZuvaTableSettings changed = settings.current();
    changed.hideDockIcon = true;
    gate->close();
    EXPECT_NO_THROW(settings.update(changed));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

// A write that fails at quit, once the way back from the workers is closed, tells nobody any more, and is in the
// app's log all the same, as the other failures at quit are.
TEST_F(SheetStudioSettingsTests, AWriteThatFailsAtQuitIsLogged) {
    SheetStudioViewModel studio{std::make_shared<test::FakeAssistant>(), std::make_shared<test::RecordingPlatform>()};
    const auto logged = [&studio] {
        const auto entries = studio.logger().recentEntries(100000, ZuvaLogLevel::error);
        return std::count_if(entries.begin(), entries.end(), [](const ZuvaLogEntry& entry) {
            return entry.message.starts_with("A setting could not be saved");
        });
    };
    breakWrites();
    const auto before = logged();
    studio.cancelWorkAtQuit();
    ZuvaTableSettings changed = studio.settings();
    changed.hideDockIcon = !changed.hideDockIcon;
    studio.updateSettings(changed);
    test::waitUntilSettingsWrittenOf(studio);
    QCoreApplication::processEvents();
    EXPECT_EQ(logged(), before + 1);
    EXPECT_FALSE(studio.toast().message());
}

}  // namespace
}  // namespace zuva
