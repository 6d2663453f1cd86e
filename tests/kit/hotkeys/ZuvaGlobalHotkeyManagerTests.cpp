/*
 * Checks the global hotkey manager against a real X server that belongs to the test alone. Key
 * presses are injected over a second X connection, travel through the server to the manager's
 * grabs, and come back as actions run on the main queue. Because that path is asynchronous, a test
 * presses its keys, calls settle() and only then looks at its counters. The last test needs no
 * server and covers environments in which registration is refused.
 */
#include "PrivateDisplay.h"
#include "kit/hotkeys/ZuvaGlobalHotkeyManager.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

using namespace zuva;

namespace {

// Presses keys through the XTest extension, as a user at the keyboard would.
class Keyboard {
public:
    // A null display name makes xcb read DISPLAY, so the private display must be up before a
    // Keyboard is built.
    Keyboard() : connection_(xcb_connect(nullptr, nullptr)), symbols_(xcb_key_symbols_alloc(connection_)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Keyboard() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(connection_);
    }

    // Holds the keys down in order and lets them go in reverse order.
    void chord(std::initializer_list<xcb_keysym_t> keys) {
        std::vector<xcb_keycode_t> codes;
        // All keysyms are translated before the first press, so no lookup falls between the fake
        // events.
        for (const auto key : keys) codes.push_back(code(key));
        for (const auto c : codes) xcb_test_fake_input(connection_, XCB_KEY_PRESS, c, XCB_CURRENT_TIME, root_, 0, 0, 0);
        for (auto c = codes.rbegin(); c != codes.rend(); ++c)
            xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *c, XCB_CURRENT_TIME, root_, 0, 0, 0);
        // Waiting for a reply flushes the buffered events and proves the server has handled them,
        // since it serves one connection's requests in order. The focus itself is of no interest;
        // the reply is heap memory owned by the caller.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    // Takes the first keycode that produces the keysym, or 0 if the keyboard map has none. The
    // list xcb returns must be freed here.
    xcb_keycode_t code(xcb_keysym_t key) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, key);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    }

    // Must stay ahead of symbols_: members are initialised in declaration order, and symbols_ is
    // allocated from this connection.
    xcb_connection_t* connection_;
    xcb_key_symbols_t* symbols_;
    xcb_window_t root_ = XCB_NONE;
};

const ZuvaHotkeyDescriptor cmdShiftK{XK_k, ZuvaHotkeyDescriptor::cmdShiftFlag};
const ZuvaHotkeyDescriptor sentinelKey{XK_F12, ZuvaHotkeyDescriptor::shiftFlag};

class ZuvaGlobalHotkeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZuvaMainQueue::pump();
        ASSERT_TRUE(display.running()) << "Xvfb did not start";
        manager = std::make_unique<ZuvaGlobalHotkeyManager>();
        keyboard = std::make_unique<Keyboard>();
    }

    // Presses a key of the test's own after the keys under test; once its action has run on the main queue,
    // every earlier press has been delivered and acted on too. Events are ordered only within one X
    // connection, so the sentinel must be grabbed by the manager whose actions the test waits for.
    void settle(ZuvaGlobalHotkeyManager& target) {
        auto& sentinelID = sentinels[&target];
        // Registered once per manager, on the first settle(). This uses up one of that manager's
        // identifiers, which matters to tests that check the numbers.
        if (!sentinelID) sentinelID = target.registerHotkey(sentinelKey, [this] { ++sentinelRuns; });
        ASSERT_TRUE(sentinelID);
        // Taken before the press, so the wait is for this sentinel press and not for an earlier
        // one.
        const int expected = sentinelRuns + 1;
        keyboard->chord({XK_Shift_L, XK_F12});
        ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return sentinelRuns == expected; }, 30));
    }
    void settle() { settle(*manager); }

    // Declared first and so destroyed last: the manager and the keyboard disconnect while their
    // server is still running.
    test::PrivateDisplay display;
    // Held by pointer so that it connects in SetUp(), after the display check, and so that a test
    // can destroy it early.
    std::unique_ptr<ZuvaGlobalHotkeyManager> manager;
    std::unique_ptr<Keyboard> keyboard;
    std::map<const ZuvaGlobalHotkeyManager*, std::optional<std::uint32_t>> sentinels;
    int sentinelRuns = 0;
};

}  // namespace

TEST_F(ZuvaGlobalHotkeyManagerTest, ActionRunsOncePerPressOnTheMainQueueUntilUnregistered) {
    int runs = 0;
    const auto id = manager->registerHotkey(cmdShiftK, [&] { ++runs; });
    ASSERT_EQ(id, 1u);

    keyboard->chord({XK_Control_L, XK_Shift_L, XK_k});
    keyboard->chord({XK_Control_L, XK_Shift_L, XK_k});
    keyboard->chord({XK_Shift_L, XK_k});  // not the combination
    settle();
    EXPECT_EQ(runs, 2);

    manager->unregister(*id);
    keyboard->chord({XK_Control_L, XK_Shift_L, XK_k});
    settle();
    EXPECT_EQ(runs, 2);
}

TEST_F(ZuvaGlobalHotkeyManagerTest, StoredModifiersMapToControlAltShiftAndSuper) {
    struct Case {
        std::uint32_t modifiers;
        xcb_keysym_t key;
    };
    // The flag names do not match the keys one to one: the command flag is pressed as Control, and
    // the control flag as Super.
    const std::vector<Case> cases{{ZuvaHotkeyDescriptor::commandFlag, XK_Control_L},
                                  {ZuvaHotkeyDescriptor::optionFlag, XK_Alt_L},
                                  {ZuvaHotkeyDescriptor::shiftFlag, XK_Shift_L},
                                  {ZuvaHotkeyDescriptor::controlFlag, XK_Super_L}};
    std::vector<int> runs(cases.size(), 0);
    for (std::size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(manager->registerHotkey({XK_m, cases[i].modifiers}, [&runs, i] { ++runs[i]; }));
    for (const auto& c : cases) keyboard->chord({c.key, XK_m});
    settle();
    EXPECT_EQ(runs, std::vector<int>(cases.size(), 1));
}

TEST_F(ZuvaGlobalHotkeyManagerTest, FiresWithCapsLockAndNumLockOn) {
    int runs = 0;
    ASSERT_TRUE(manager->registerHotkey(cmdShiftK, [&] { ++runs; }));
    // Three lock states with one press each make the three runs expected below.
    const std::vector<std::vector<xcb_keysym_t>> lockSets{{XK_Caps_Lock}, {XK_Num_Lock}, {XK_Caps_Lock, XK_Num_Lock}};
    for (const auto& locks : lockSets) {
        for (const auto lock : locks) keyboard->chord({lock});
        keyboard->chord({XK_Control_L, XK_Shift_L, XK_k});
        // Tapping the same locks again switches them off, so the next set starts with both locks
        // clear.
        for (const auto lock : locks) keyboard->chord({lock});
    }
    settle();
    EXPECT_EQ(runs, 3);
}

TEST_F(ZuvaGlobalHotkeyManagerTest, AGrabbedCombinationCannotBeRegisteredAgain) {
    int first = 0, second = 0;
    ASSERT_EQ(manager->registerHotkey(cmdShiftK, [&] { ++first; }), 1u);
    EXPECT_EQ(manager->registerHotkey(cmdShiftK, [&] { ++second; }), std::nullopt);

    // Another client of the server: the server itself refuses the grab.
    ZuvaGlobalHotkeyManager other;
    EXPECT_EQ(other.registerHotkey(cmdShiftK, [&] { ++second; }), std::nullopt);

    keyboard->chord({XK_Control_L, XK_Shift_L, XK_k});
    settle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    manager->unregister(1);
    // The identifier is 2 because the refused attempt above already used up this manager's 1.
    EXPECT_EQ(other.registerHotkey(cmdShiftK, [&] { ++second; }), 2u);
    manager.reset();  // gives the sentinel key up, so `other` can take it
    keyboard->chord({XK_Control_L, XK_Shift_L, XK_k});
    settle(other);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(ZuvaGlobalHotkeyManagerTest, IdentifiersCountOnThroughFailuresAndUnregisterAll) {
    int runs = 0;
    // The refused registration still consumes identifier 1. The next two get 2 and 3, and after
    // unregisterAll() the count goes on at 4 and does not restart.
    EXPECT_EQ(manager->registerHotkey(ZuvaHotkeyDescriptor{0x00ffffff, 0}, [&] { ++runs; }), std::nullopt);
    EXPECT_EQ(manager->registerHotkey(cmdShiftK, [&] { ++runs; }), 2u);
    EXPECT_EQ(manager->registerHotkey({XK_j, ZuvaHotkeyDescriptor::cmdOptionFlag}, [&] { ++runs; }), 3u);
    manager->unregisterAll();
    keyboard->chord({XK_Control_L, XK_Shift_L, XK_k});
    keyboard->chord({XK_Control_L, XK_Alt_L, XK_j});
    ZuvaGlobalHotkeyManager sentinelManager;  // keeps this manager's identifiers untouched
    settle(sentinelManager);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(manager->registerHotkey(cmdShiftK, [&] { ++runs; }), 4u);
}

// Two environments must refuse: no display variable at all, and a DISPLAY that is set next to a
// WAYLAND_DISPLAY. Unregistering must then cope with an identifier that was never handed out.
TEST(ZuvaGlobalHotkeyManager, WithoutAnX11DisplayNothingRegisters) {
    for (const auto& [display, wayland] :
         std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{{std::nullopt, std::nullopt},
                                                                                        {":0", "wayland-0"}}) {
        test::ScopedEnvironment displayVariable("DISPLAY", display);
        test::ScopedEnvironment waylandVariable("WAYLAND_DISPLAY", wayland);
        ZuvaGlobalHotkeyManager manager;
        EXPECT_EQ(manager.registerHotkey(cmdShiftK, [] {}), std::nullopt);
        EXPECT_EQ(manager.registerHotkey(cmdShiftK, [] {}), std::nullopt);
        manager.unregister(1);
        manager.unregisterAll();
    }
}
