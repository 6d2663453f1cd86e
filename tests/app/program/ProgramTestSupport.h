#pragma once
// What the studio program's tests run against: a private D-Bus session bus (so a stand-in tray or a claimed bus
// name never meets another test), a stand-in status-notifier watcher (the tray's host side) on its own thread and
// connection, and real ZuvaTable processes in a private home.
#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/platform/ZuvaSanitizers.h"

namespace zuva::test {

class TemporaryFolder;

// Where the sanitizer reports of the processes a test starts go: a folder of the test's own, rather than their
// error stream, where a report cut short (a crash while it is written) passes unnoticed. Only under a
// sanitizer build unless asked; the folder is removed with this object.
class SanitizerReports {
public:
    explicit SanitizerReports(bool active = builtWithAddressSanitizer);
    ~SanitizerReports();
    SanitizerReports(const SanitizerReports&) = delete;
    SanitizerReports& operator=(const SanitizerReports&) = delete;

    // Sends a process's reports to the folder, keeping the options it already has.
    void addTo(QProcessEnvironment& environment) const;
    // Each report written so far: its file's name, then its text.
    std::vector<std::string> reports() const;

private:
    std::unique_ptr<TemporaryFolder> folder_;  // none when not active
};

// A dbus-daemon of its own, stopped on destruction.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    // Empty when the daemon could not be started.
    const QString& address() const { return address_; }

private:
    std::filesystem::path folder_;
    QString address_;
    qint64 pid_ = 0;
};

// org.kde.StatusNotifierWatcher as a desktop's tray host offers it: items register, a host is always there.
class StatusNotifierWatcherStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const;

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex mutex_;
    QStringList items_;
};

// The stand-in served on `address` from a thread of its own, so the studio's blocking calls to it are answered.
class TrayHost {
public:
    explicit TrayHost(const QString& address);
    ~TrayHost();
    bool isServing() const { return serving_; }
    QStringList items() const { return watcher_ ? watcher_->registeredItems() : QStringList(); }
    // Calls a method of a registered item (org.kde.StatusNotifierItem at /StatusNotifierItem), without waiting.
    void callItem(const QString& item, const QString& method, int x, int y);
    // Whether `service` still has an owner on the bus.
    bool isRegistered(const QString& service);

private:
    QString connectionName_;
    QThread thread_;
    StatusNotifierWatcherStandIn* watcher_ = nullptr;
    bool serving_ = false;
};

// A real XEmbed tray host (trayer) on the X display while it lives: the tray icon becomes a top-level window of
// the studio, as on desktops with a classic system tray.
class XEmbedTrayHost {
public:
    XEmbedTrayHost();
    ~XEmbedTrayHost();
    XEmbedTrayHost(const XEmbedTrayHost&) = delete;
    XEmbedTrayHost& operator=(const XEmbedTrayHost&) = delete;
    // Whether trayer is installed (scripts/bootstrap.sh installs it).
    bool isInstalled() const { return installed_; }
    // False when it is not installed or did not come up.
    bool isServing() const { return serving_; }

private:
    QProcess process_;
    bool installed_ = false;
    bool serving_ = false;
};

}  // namespace zuva::test
