/*
 * Runs actions for key combinations pressed anywhere in an X11 session by grabbing the keys on the
 * root window. The constructor connects, learns the Num Lock bit and starts the reader thread;
 * registering turns a keysym into keycodes, grabs them and records grab and action under one
 * identifier. The reader matches a press to an identifier and posts it to the main queue, where
 * the action is looked up again. One mutex guards both maps and the counter, while the connection
 * fields are set before the reader starts and stay unchanged until it has been joined.
 */
#include "kit/hotkeys/ZuvaGlobalHotkeyManager.h"

#include "kit/platform/ZuvaMainQueue.h"
#include "kit/system/ZuvaX11Session.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace zuva {
namespace {

// The X modifier mask a stored combination stands for.
std::uint16_t xModifiers(std::uint32_t carbonModifiers) {
    // Command maps to Control and control to Mod4, so a stored 0x300 becomes Control plus Shift (4
    // | 1 = 5). Other bits are dropped.
    std::uint16_t mask = 0;
    if (carbonModifiers & ZuvaHotkeyDescriptor::commandFlag) mask |= XCB_MOD_MASK_CONTROL;
    if (carbonModifiers & ZuvaHotkeyDescriptor::optionFlag) mask |= XCB_MOD_MASK_1;
    if (carbonModifiers & ZuvaHotkeyDescriptor::shiftFlag) mask |= XCB_MOD_MASK_SHIFT;
    if (carbonModifiers & ZuvaHotkeyDescriptor::controlFlag) mask |= XCB_MOD_MASK_4;
    return mask;
}

// Lock and mouse button bits in an event's state lie outside this mask, so they can't keep a press
// from matching.
constexpr std::uint16_t significantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

struct Grab {
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t modifiers = 0;
};

}  // namespace

// The reader uses this through a plain pointer, which holds because the destructor joins it first;
// posted actions can outlive the manager and so hold a weak pointer.
struct ZuvaGlobalHotkeyManager::Shared {
    std::mutex mutex;
    std::uint32_t nextID = 1;
    std::map<std::uint32_t, Grab> hotKeyRefs;
    std::map<std::uint32_t, Action> handlers;

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_window_t wakeWindow = XCB_NONE;  // a window of our own to send the reader its stop message
    xcb_atom_t stopAtom = XCB_NONE;
    // A grab matches modifiers exactly, so each combination of Caps Lock and Num Lock needs its
    // own. With Num Lock on Mod2 (0x10) the variants are 0, 0x2, 0x10 and 0x12; without a Num Lock
    // bit some repeat, and the repeats are skipped when grabbing.
    std::uint16_t lockVariants[4] = {0, XCB_MOD_MASK_LOCK, 0, 0};
    std::thread reader;

    // Grabs every keycode with every lock variant; on any refusal the grabs made so far are released.
    bool grab(const Grab& grab) {
        std::vector<std::pair<xcb_keycode_t, std::uint16_t>> done;
        for (const auto keycode : grab.keycodes) {
            for (const auto variant : lockVariants) {
                const std::uint16_t modifiers = grab.modifiers | variant;
                if (std::find(done.begin(), done.end(), std::pair{keycode, modifiers}) != done.end()) continue;
                const auto cookie = xcb_grab_key_checked(connection, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                                         XCB_GRAB_MODE_ASYNC);
                // Waits for the server's answer: null means granted, while an error, such as
                // another client holding the combination, has to be freed.
                if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
                    std::free(error);
                    for (const auto& [k, m] : done) xcb_ungrab_key(connection, k, root, m);
                    xcb_flush(connection);
                    return false;
                }
                done.emplace_back(keycode, modifiers);
            }
        }
        return true;
    }

    void ungrab(const Grab& grab) {
        for (const auto keycode : grab.keycodes)
            for (const auto variant : lockVariants) xcb_ungrab_key(connection, keycode, root, grab.modifiers | variant);
        // Ungrab requests are only queued, so without the flush the keys could stay taken.
        xcb_flush(connection);
    }

    // The registration a key press belongs to, if any.
    std::optional<std::uint32_t> match(xcb_keycode_t keycode, std::uint16_t state) {
        std::lock_guard lock(mutex);
        // With Num Lock on Mod2, Control+Shift arrives as 0x15 and is cut to 0x5. At most one
        // entry fits, since registration refuses overlapping ones.
        const std::uint16_t modifiers = state & significantModifiers;
        for (const auto& [id, grab] : hotKeyRefs)
            if (grab.modifiers == modifiers &&
                std::find(grab.keycodes.begin(), grab.keycodes.end(), keycode) != grab.keycodes.end())
                return id;
        return std::nullopt;
    }
};

namespace {

void readEvents(std::weak_ptr<ZuvaGlobalHotkeyManager::Shared> weak, ZuvaGlobalHotkeyManager::Shared* shared) {
    while (xcb_generic_event_t* event = xcb_wait_for_event(shared->connection)) {
        // Events sent by a client carry the top bit: the stop message arrives as 161 and equals
        // XCB_CLIENT_MESSAGE (33) only once that bit is masked off.
        const auto type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // Read before the free, as `message` points into the event.
            const bool stop = message->type == shared->stopAtom;
            std::free(event);
            if (stop) return;
            continue;
        }
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (const auto id = shared->match(press->detail, press->state)) {
                ZuvaMainQueue::post([weak, id = *id] {
                    const auto owner = weak.lock();
                    if (!owner) return;
                    ZuvaGlobalHotkeyManager::Action action;
                    {
                        std::lock_guard lock(owner->mutex);
                        const auto found = owner->handlers.find(id);
                        if (found == owner->handlers.end()) return;  // unregistered in the meantime
                        // The copy lets the action run after the mutex is released, so it can
                        // register or unregister hot keys without deadlock, even its own.
                        action = found->second;
                    }
                    action();
                });
            }
        }
        std::free(event);
    }
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_NONE;
    const auto atom = reply->atom;
    std::free(reply);
    return atom;
}

// The modifier bit the keyboard's Num Lock key sets, or 0.
std::uint16_t numLockMask(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    xcb_keycode_t* numLockCodes = xcb_key_symbols_get_keycode(symbols, XK_Num_Lock);
    if (!numLockCodes) return 0;
    std::uint16_t mask = 0;
    const auto cookie = xcb_get_modifier_mapping(connection);
    if (auto* reply = xcb_get_modifier_mapping_reply(connection, cookie, nullptr)) {
        const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
        // The map has eight rows of `perModifier` keycodes, and the row number is the modifier's
        // bit. With 4 per row, a match at index 17 is in row 4, giving 1 << 4 = 0x10.
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8 && !mask; ++modifier)
            for (int i = 0; i < perModifier && !mask; ++i)
                for (const xcb_keycode_t* code = numLockCodes; *code != XCB_NO_SYMBOL; ++code)
                    if (map[modifier * perModifier + i] == *code) mask = static_cast<std::uint16_t>(1u << modifier);
        std::free(reply);
    }
    std::free(numLockCodes);
    return mask;
}

}  // namespace

ZuvaGlobalHotkeyManager::ZuvaGlobalHotkeyManager() : shared_(std::make_shared<Shared>()) {
    // Each early return leaves `connection` null, which makes registrations answer none and the
    // destructor skip the reader.
    if (!ZuvaX11Session::isActive()) return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    auto iterator = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && iterator.rem; ++i) xcb_screen_next(&iterator);
    if (!iterator.rem) {
        xcb_disconnect(connection);
        return;
    }
    auto& s = *shared_;
    s.connection = connection;
    s.root = iterator.data->root;
    s.stopAtom = internAtom(connection, "_ZUVA_HOTKEY_READER_STOP");
    s.wakeWindow = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, s.wakeWindow, s.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection)) {
        const std::uint16_t numLock = numLockMask(connection, symbols);
        s.lockVariants[2] = numLock;
        s.lockVariants[3] = static_cast<std::uint16_t>(numLock | XCB_MOD_MASK_LOCK);
        xcb_key_symbols_free(symbols);
    }
    xcb_flush(connection);
    // Started last, since the thread uses the connection and the atom set above.
    s.reader = std::thread(readEvents, std::weak_ptr<Shared>(shared_), shared_.get());
}

ZuvaGlobalHotkeyManager::~ZuvaGlobalHotkeyManager() {
    unregisterAll();
    auto& s = *shared_;
    if (!s.connection) return;
    // The reader blocks in xcb_wait_for_event, so a message has to wake it. An empty event mask
    // delivers it to the client that created the window, which is this connection.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = s.wakeWindow;
    message.type = s.stopAtom;
    xcb_send_event(s.connection, 0, s.wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(s.connection);
    // Joined before the disconnect because the reader is still using the connection, and without
    // holding the mutex, which it may need to finish a match.
    s.reader.join();
    xcb_destroy_window(s.connection, s.wakeWindow);
    xcb_disconnect(s.connection);
}

std::optional<std::uint32_t> ZuvaGlobalHotkeyManager::registerHotkey(const ZuvaHotkeyDescriptor& descriptor,
                                                                     Action action) {
    auto& s = *shared_;
    // Held through grabbing and recording, so the reader can't look up a press before the new
    // entry is in the map.
    std::lock_guard lock(s.mutex);
    s.nextID += 1;
    const std::uint32_t id = s.nextID - 1;
    if (!s.connection || !action) return std::nullopt;

    Grab grab;
    grab.modifiers = xModifiers(descriptor.carbonModifiers);
    if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(s.connection)) {
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, descriptor.keyCode)) {
            for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
                if (std::find(grab.keycodes.begin(), grab.keycodes.end(), *code) == grab.keycodes.end())
                    grab.keycodes.push_back(*code);
            std::free(codes);
        }
        xcb_key_symbols_free(symbols);
    }
    if (grab.keycodes.empty()) return std::nullopt;
    // The server lets a client grab its own combination again; a second registration is refused here.
    for (const auto& [otherID, other] : s.hotKeyRefs)
        if (other.modifiers == grab.modifiers)
            for (const auto keycode : grab.keycodes)
                if (std::find(other.keycodes.begin(), other.keycodes.end(), keycode) != other.keycodes.end())
                    return std::nullopt;
    if (!s.grab(grab)) return std::nullopt;

    s.hotKeyRefs.emplace(id, std::move(grab));
    s.handlers.emplace(id, std::move(action));
    return id;
}

void ZuvaGlobalHotkeyManager::unregister(std::uint32_t id) {
    auto& s = *shared_;
    std::lock_guard lock(s.mutex);
    // An unknown identifier does nothing. Once the handler is erased, a press already posted finds
    // none and is dropped.
    if (const auto found = s.hotKeyRefs.find(id); found != s.hotKeyRefs.end()) {
        s.ungrab(found->second);
        s.hotKeyRefs.erase(found);
    }
    s.handlers.erase(id);
}

void ZuvaGlobalHotkeyManager::unregisterAll() {
    auto& s = *shared_;
    std::lock_guard lock(s.mutex);
    // Without a connection the maps are empty, so no ungrab is sent on a null one.
    for (const auto& [id, grab] : s.hotKeyRefs) s.ungrab(grab);
    s.hotKeyRefs.clear();
    s.handlers.clear();
}

}  // namespace zuva
