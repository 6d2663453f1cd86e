/*
 * Finds out whether a tray is there now and signals when one turns up later, over two separate
 * channels: the status-notifier watcher on the session bus and the tray selection on the X
 * display. The static queries ask their side afresh and block for the answer, while an object of
 * the class only listens. News from the bus goes through check(), which asks the watcher again
 * before signalling; a matching X message is signalled without another query. Construction itself
 * signals nothing for a tray already present, so a caller has to ask for that separately.
 */
#include "app/ui/popover/MenuBarTrayHostWatch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace zuva {
namespace {

constexpr const char* watcherPath = "/StatusNotifierWatcher";
constexpr const char* hostRegistered = "StatusNotifierHostRegistered";
// Like the kit's own bus calls: an answer within a second, or no tray.
constexpr int callTimeoutMs = 1000;

// xcb hands out replies that the caller must release with free(). A null reply needs no care,
// since unique_ptr skips its deleter then.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Null without a GUI application or when Qt runs on another platform than X11. The connection is
// Qt's own and must not be closed here.
xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The number of the display's screen, as Qt's own tray reads it: 1 for ":0.1".
int displayScreen() {
    char* host = nullptr;
    int display = 0, screen = 0;
    // A null name makes xcb read the DISPLAY variable. A result of 0 means it could not be parsed,
    // and screen 0 is assumed.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    return screen;
}

// Waits for the server's answer. An unknown name under `onlyIfExists` and a request without a
// reply both come back as XCB_ATOM_NONE.
xcb_atom_t atomNamed(xcb_connection_t* connection, const std::string& name, bool onlyIfExists) {
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string traySelection() {
    return "_NET_SYSTEM_TRAY_S" + std::to_string(displayScreen());
}

}  // namespace

// Hears an X11 tray that takes the display's tray selection: it tells every client listening for structure
// changes on the root window with a MANAGER client message naming the selection.
class MenuBarTrayHostWatch::XEmbedAnnouncements : public QAbstractNativeEventFilter {
public:
    // Both atoms are created if missing: no tray may have run on this display yet, and the ids
    // must already match what a later tray sends.
    XEmbedAnnouncements(MenuBarTrayHostWatch& watch, xcb_connection_t* connection)
        : watch_(watch), manager_(atomNamed(connection, "MANAGER", false)),
          selection_(atomNamed(connection, traySelection(), false)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Screen 1 takes one step. The test on `rem` stops at the last screen, so a number beyond
        // the list cannot run off its end.
        for (int index = displayScreen(); index > 0 && screens.rem > 1; --index) xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;
        // Added to what the process already listens for on the root window (Qt's own events), not replacing it.
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr),
            &std::free);
        const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        // The change has no reply to wait for, so without a flush it could linger in xcb's output
        // buffer.
        xcb_flush(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XEmbedAnnouncements() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, as a MANAGER message is: it arrives
        // as 0xA1, and only without that bit equals XCB_CLIENT_MESSAGE, 0x21.
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // Managers of other selections announce themselves the same way, with the selection in the
        // second data word, so that word is compared too. The signal is queued to run from the
        // event loop, outside the native filter.
        if (client->type == manager_ && client->format == 32 && client->data.data32[1] == selection_)
            QMetaObject::invokeMethod(&watch_, &MenuBarTrayHostWatch::hostAppeared, Qt::QueuedConnection);
        return false;
    }

private:
    MenuBarTrayHostWatch& watch_;
    xcb_atom_t manager_;
    xcb_atom_t selection_;
};

// Each channel works without the other: no X11 leaves the bus alone, and no session bus leaves the
// X filter installed before the early return.
MenuBarTrayHostWatch::MenuBarTrayHostWatch(QObject* parent) : QObject(parent) {
    if (xcb_connection_t* connection = x11Connection())
        xembed_ = std::make_unique<XEmbedAnnouncements>(*this, connection);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    auto* names = new QDBusServiceWatcher(QString::fromLatin1(watcherService), bus,
                                          QDBusServiceWatcher::WatchForRegistration, this);
    // Covers a watcher that starts late. Its arrival alone is not enough: check() signals only if
    // a host is registered with it.
    connect(names, &QDBusServiceWatcher::serviceRegistered, this, &MenuBarTrayHostWatch::check);
    // A host that registers with a watcher that was there already.
    bus.connect(QString(), QString::fromLatin1(watcherPath), QString::fromLatin1(watcherService),
                QString::fromLatin1(hostRegistered), this, SLOT(check()));
}

MenuBarTrayHostWatch::~MenuBarTrayHostWatch() {
    QDBusConnection::sessionBus().disconnect(QString(), QString::fromLatin1(watcherPath),
                                             QString::fromLatin1(watcherService), QString::fromLatin1(hostRegistered),
                                             this, SLOT(check()));
}

void MenuBarTrayHostWatch::check() {
    if (statusNotifierHostRegistered()) emit hostAppeared();
}

bool MenuBarTrayHostWatch::statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asking the bus first spares a blocking call to a name nobody owns.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(QString::fromLatin1(watcherService))) return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(watcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, callTimeoutMs);
    // An error, a timeout among them, counts as no host.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // Properties.Get wraps its value in a variant, which has to be unwrapped before the boolean
    // can be read.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool MenuBarTrayHostWatch::xembedTrayPresent() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return false;
    // The selection of the display's screen, as Qt's own tray looks for it: "_NET_SYSTEM_TRAY_S1" for ":0.1".
    const xcb_atom_t atom = atomNamed(connection, traySelection(), true);
    // No client has ever named the selection, so no tray can own it. Once a watch has created the
    // atom, the owner below decides.
    if (atom == XCB_ATOM_NONE) return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace zuva
