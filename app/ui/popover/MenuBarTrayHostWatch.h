#pragma once
// Whether the desktop offers a tray, and word when a status-notifier host appears later (at login a panel often
// starts after the apps). Qt decides once per process, at its first tray icon or tray question, whether it shows
// icons through a status-notifier host: asked before a host is there, it never uses one. So the studio looks at
// the session bus and the X display itself, and asks Qt only once one of them offers a tray. An X11 (XEmbed)
// tray that starts later announces itself on the display's root window (the MANAGER message of its selection),
// which the watch hears too. GUI thread only.
#include <QObject>
#include <memory>

namespace zuva {

class MenuBarTrayHostWatch : public QObject {
    Q_OBJECT

public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";

    // Watches the session bus from now on: the watcher's name and the hosts that register with it.
    explicit MenuBarTrayHostWatch(QObject* parent = nullptr);
    ~MenuBarTrayHostWatch() override;

    // A status-notifier host is registered with the watcher on the session bus (what Qt asks).
    static bool statusNotifierHostRegistered();
    // An X11 system tray owns the display's tray selection.
    static bool xembedTrayPresent();
    static bool trayPresent() { return statusNotifierHostRegistered() || xembedTrayPresent(); }

signals:
    // A status-notifier host or an X11 tray is there now; again at each later change that finds one.
    void hostAppeared();

private slots:
    void check();

private:
    class XEmbedAnnouncements;
    std::unique_ptr<XEmbedAnnouncements> xembed_;
};

}  // namespace zuva
