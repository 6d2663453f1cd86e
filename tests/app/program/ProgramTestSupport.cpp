/*
 * Runs the outside parts the program tests lean on: a bus daemon, a tray watcher and a trayer
 * process, each ended by its owner's destructor. The bus comes first, since its address is what
 * the tray host connects to. The tray host's D-Bus work happens on its own thread, reached through
 * calls queued to the watcher object, while the test thread reads the item list under a mutex. A
 * failed start throws nothing here; it shows as an empty address or a false flag, which callers
 * check. The sanitizer part edits a process environment before the start and reads the files back
 * later.
 */
#include "ProgramTestSupport.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QMetaObject>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <sys/wait.h>

#include "support/TestSupport.h"

namespace zuva::test {

PrivateSessionBus::PrivateSessionBus() {
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/zuvatable-bus.XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    const QString socket = QString::fromStdString((folder_ / "bus").string());
    const QString address = QStringLiteral("unix:path=") + socket;
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringLiteral("dbus-daemon"),
                                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                  QStringLiteral("--nopidfile"), QStringLiteral("--address=") + address},
                                 QString(), &pid))
        return;
    // Kept before the wait, so the destructor stops the daemon even when its socket does not
    // appear.
    pid_ = pid;
    // No event loop may exist yet: poll the socket's appearance.
    for (int tries = 0; tries < 1000 && !QFile::exists(socket); ++tries) QThread::msleep(10);
    // After 1000 tries of 10 ms, about 10 seconds, the address stays empty and reports the
    // failure.
    if (QFile::exists(socket)) address_ = address;
}

PrivateSessionBus::~PrivateSessionBus() {
    // The guard matters: kill with pid 0 would signal the test's own process group.
    if (pid_ > 0) {
        ::kill(static_cast<pid_t>(pid_), SIGTERM);
        ::waitpid(static_cast<pid_t>(pid_), nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

QStringList StatusNotifierWatcherStandIn::registeredItems() const {
    QMutexLocker lock(&mutex_);
    return items_;
}

void StatusNotifierWatcherStandIn::RegisterStatusNotifierItem(const QString& service) {
    {
        // Released before the signal, because a directly connected slot that reads the items would
        // deadlock on this non-recursive mutex. Repeated names are appended again and nothing
        // removes them, so the list only grows.
        QMutexLocker lock(&mutex_);
        items_.append(service);
    }
    emit StatusNotifierItemRegistered(service);
}

void StatusNotifierWatcherStandIn::RegisterStatusNotifierHost(const QString&) {
    emit StatusNotifierHostRegistered();
}

TrayHost::TrayHost(const QString& address) : connectionName_(QStringLiteral("trayHost-%1").arg(quintptr(this))) {
    thread_.start();
    // Created without a parent, since moveToThread refuses an object that has one.
    watcher_ = new StatusNotifierWatcherStandIn;
    watcher_->moveToThread(&thread_);
    QMetaObject::invokeMethod(
        watcher_,
        [this, address] {
            QDBusConnection connection = QDBusConnection::connectToBus(address, connectionName_);
            // The object is registered before the name is claimed, so whoever sees the name can
            // already call it.
            serving_ = connection.isConnected() &&
                       connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher_,
                                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                                     QDBusConnection::ExportAllProperties) &&
                       connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        },
        Qt::BlockingQueuedConnection);
}

TrayHost::~TrayHost() {
    // Runs on the watcher's thread while its event loop still lives; after quit() this blocking
    // call would hang. Calls queued earlier by callItem run first.
    QMetaObject::invokeMethod(
        watcher_,
        [this] {
            QDBusConnection::disconnectFromBus(connectionName_);
            delete watcher_;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void TrayHost::callItem(const QString& item, const QString& method, int x, int y) {
    // Captures copies, because the caller may return before the lambda runs.
    QMetaObject::invokeMethod(watcher_, [this, item, method, x, y] {
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"), method);
        call << x << y;
        QDBusConnection(connectionName_).asyncCall(call);
    });
}

bool TrayHost::isRegistered(const QString& service) {
    bool registered = false;
    // Blocking keeps the captured reference valid; a failed reply reads as false.
    QMetaObject::invokeMethod(
        watcher_,
        [this, service, &registered] {
            registered = QDBusConnection(connectionName_).interface()->isServiceRegistered(service).value();
        },
        Qt::BlockingQueuedConnection);
    return registered;
}

XEmbedTrayHost::XEmbedTrayHost() {
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    installed_ = !trayer.isEmpty();
    if (!installed_) return;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(trayer, {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                            QStringLiteral("--height"), QStringLiteral("24")});
    if (!process_.waitForStarted(10000)) return;
    // Serving once its panel window is there (it claims the tray selection before it maps the panel); a trayer
    // that ended will not come up.
    (void)QTest::qWaitFor(
        [this] {
            // Returning true here only ends the wait early; serving_ remains false.
            if (process_.state() != QProcess::Running || process_.waitForFinished(0)) return true;
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(process_.processId())});
            serving_ = search.waitForFinished(5000) && search.exitCode() == 0;
            return serving_;
        },
        20000);
    // Trayer may have ended after its window was found.
    serving_ = serving_ && process_.state() == QProcess::Running;
}

XEmbedTrayHost::~XEmbedTrayHost() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

SanitizerReports::SanitizerReports(bool active) {
    if (active) folder_ = std::make_unique<TemporaryFolder>();
}

// Defined here because the header only forward-declares TemporaryFolder, which unique_ptr must see
// complete to delete.
SanitizerReports::~SanitizerReports() = default;

void SanitizerReports::addTo(QProcessEnvironment& environment) const {
    if (!folder_) return;
    // Each process writes <prefix>.<pid>; the later of two log_path options wins.
    const QString prefix = QString::fromStdString((folder_->path() / "report").string());
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const QString name = QLatin1String(variable);
        const QString options = environment.value(name);
        // "detect_leaks=0" becomes "detect_leaks=0:log_path=<prefix>"; an unset variable gets no
        // leading colon.
        environment.insert(name, (options.isEmpty() ? QString() : options + ':') + "log_path=" + prefix);
    }
}

std::vector<std::string> SanitizerReports::reports() const {
    std::vector<std::string> found;
    if (!folder_) return found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_->path()))
        found.push_back(entry.path().filename().string() + "\n" + readFile(entry.path()));
    // Directory order is unspecified; sorting as text puts report.10 before report.9.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace zuva::test
