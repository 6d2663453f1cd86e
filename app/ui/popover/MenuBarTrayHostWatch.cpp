#include "app/ui/popover/MenuBarTrayHostWatch.h"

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

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

}  // namespace

MenuBarTrayHostWatch::MenuBarTrayHostWatch(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    auto* names = new QDBusServiceWatcher(QString::fromLatin1(watcherService), bus,
                                          QDBusServiceWatcher::WatchForRegistration, this);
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
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(QString::fromLatin1(watcherService))) return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(watcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool MenuBarTrayHostWatch::xembedTrayPresent() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // The selection of the display's screen, as Qt's own tray looks for it: "_NET_SYSTEM_TRAY_S1" for ":0.1".
    char* host = nullptr;
    int display = 0, screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, /*only_if_exists=*/1,
                                              static_cast<std::uint16_t>(selection.size()), selection.c_str()),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace zuva
