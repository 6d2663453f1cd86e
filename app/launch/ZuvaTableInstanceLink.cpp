#include "app/launch/ZuvaTableInstanceLink.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

namespace zuva {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char acknowledgement[] = "ok\n";

// Options QGuiApplication, QApplication and the xcb platform take from the command line: with a value, and alone.
constexpr std::array<std::string_view, 16> qtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin",      "qwindowgeometry",
    "geometry", "qwindowtitle",       "title",         "qwindowicon", "icon",
    "session",  "qmljsdebugger",      "style",         "stylesheet",  "display",
    "name"};
constexpr std::array<std::string_view, 5> qtFlags{"reverse", "widgetcount", "testability", "qdevel", "qdebug"};

std::optional<sockaddr_un> socketAddress(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || static_cast<std::size_t>(native.size()) >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    return address;
}

// Waits until `socket` is ready for `events` (or has failed: the next call says so); false at the deadline.
bool waitFor(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

Clock::time_point sendDeadline() {
    return Clock::now() + std::chrono::milliseconds(ZuvaTableInstanceLink::sendTimeoutMs);
}

// A socket at `path` for this user only: bound, listening, its file closed to others.
ZuvaFileDescriptor bindListener(const QString& path) {
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address) return {};
    ZuvaFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return {};
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) return {};
    if (::chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(socket.get(), SOMAXCONN) != 0) {
        ::unlink(address->sun_path);
        return {};
    }
    return socket;
}

}  // namespace

ZuvaTableHandOver ZuvaTableHandOver::ofThisProcess(int argc, char** argv) {
    ZuvaTableHandOver handOver{QDir::currentPath(), {}, qgetenv("XDG_ACTIVATION_TOKEN")};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        std::string_view option = argument;
        if (option.starts_with("--")) option.remove_prefix(1);
        if (option.size() > 1 && option.front() == '-') {
            option.remove_prefix(1);
            const auto equals = option.find('=');
            const std::string_view name = option.substr(0, equals);
            const bool withValue =
                std::find(qtOptionsWithValue.begin(), qtOptionsWithValue.end(), name) != qtOptionsWithValue.end();
            if (withValue && equals == std::string_view::npos && i + 1 < argc) {
                ++i;  // and its value
                continue;
            }
            if (withValue || std::find(qtFlags.begin(), qtFlags.end(), option) != qtFlags.end()) continue;
        }
        handOver.arguments.append(QString::fromLocal8Bit(argument.data(), static_cast<qsizetype>(argument.size())));
    }
    return handOver;
}

QByteArray ZuvaTableHandOver::encode() const {
    QJsonObject object{{"cwd", workingFolder},
                       {"args", QJsonArray::fromStringList(arguments)},
                       {"token", QString::fromUtf8(activationToken)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<ZuvaTableHandOver> ZuvaTableHandOver::decode(const QByteArray& message) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value("cwd").isString() || !object.value("args").isArray()) return std::nullopt;
    ZuvaTableHandOver handOver;
    handOver.workingFolder = object.value("cwd").toString();
    for (const QJsonValue& argument : object.value("args").toArray()) {
        if (!argument.isString()) return std::nullopt;
        handOver.arguments.append(argument.toString());
    }
    handOver.activationToken = object.value("token").toString().toUtf8();
    return handOver;
}

ZuvaTableInstanceLink::ZuvaTableInstanceLink(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(socketPath.isEmpty() ? defaultSocketPath() : std::move(socketPath)) {
    peerUid = &ZuvaTableInstanceLink::socketPeerUid;
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &ZuvaTableInstanceLink::acceptConnection);
}

ZuvaTableInstanceLink::~ZuvaTableInstanceLink() {
    stopListening();
}

QString ZuvaTableInstanceLink::defaultSocketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) {
        // The shared temporary folder: another user may have made the folder first, so it is used only when it
        // is a real folder of this user that nobody else can enter.
        folder = QDir::tempPath() + QStringLiteral("/zuvatable-%1").arg(getuid());
        const QByteArray native = QFile::encodeName(folder);
        ::mkdir(native.constData(), 0700);
        struct stat status {};
        if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid() ||
            (status.st_mode & 077) != 0)
            return {};
    }
    return folder + QStringLiteral("/com.velquorix.zuvatable.instance");
}

std::optional<uid_t> ZuvaTableInstanceLink::socketPeerUid(qintptr socket) {
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials.uid;
}

bool ZuvaTableInstanceLink::send(const QString& socketPath, const ZuvaTableHandOver& handOver) {
    const std::optional<sockaddr_un> address = socketAddress(socketPath);
    if (!address) return false;
    ZuvaFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return false;
    // Each step has its own time, as a studio still starting up accepts only once its event loop runs.
    auto deadline = sendDeadline();
    while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
        // A full backlog refuses at once; anything else means nobody listens.
        if (errno != EAGAIN || Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The arguments go only to a studio of this user.
    const std::optional<uid_t> listener = socketPeerUid(socket.get());
    if (!listener || *listener != getuid()) return false;

    const QByteArray message = handOver.encode();
    deadline = sendDeadline();
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t written = ::send(socket.get(), message.constData() + sent,
                                       static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (written >= 0) {
            sent += written;
        } else if (errno != EINTR && (errno != EAGAIN || !waitFor(socket.get(), POLLOUT, deadline))) {
            return false;
        }
    }
    QByteArray reply;
    deadline = sendDeadline();
    while (!reply.contains('\n')) {
        std::array<char, 64> buffer{};
        const ssize_t read = ::recv(socket.get(), buffer.data(), buffer.size(), 0);
        if (read == 0) return false;
        if (read > 0) {
            reply.append(buffer.data(), read);
            if (reply.size() > qsizetype(sizeof(acknowledgement))) return false;
        } else if (errno != EINTR && (errno != EAGAIN || !waitFor(socket.get(), POLLIN, deadline))) {
            return false;
        }
    }
    return reply == acknowledgement;
}

ZuvaTableInstanceLink::Claim ZuvaTableInstanceLink::claim(const QString& socketPath,
                                                          const ZuvaTableHandOver& handOver) {
    Claim result;
    if (socketPath.isEmpty()) return result;
    if (send(socketPath, handOver)) {
        result.role = Role::handedOver;
        return result;
    }
    // The lock covers "is anyone listening? then bind", so two first starts cannot both listen. It is held
    // only for the claim; a process that died holding it leaves a stale lock that QLockFile takes over.
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(sendTimeoutMs)) return result;
    if (send(socketPath, handOver)) {
        result.role = Role::handedOver;
        return result;
    }
    // Nobody answered: whatever is at the path is left from a crash.
    ::unlink(QFile::encodeName(socketPath).constData());
    result.listener = bindListener(socketPath);
    if (result.listener) result.role = Role::primary;
    return result;
}

bool ZuvaTableInstanceLink::listen(Claim claim) {
    if (claim.role != Role::primary || !claim.listener || server_.isListening()) return false;
    return server_.listen(claim.listener.release());
}

ZuvaTableInstanceLink::Role ZuvaTableInstanceLink::claimOrHandOver(const ZuvaTableHandOver& handOver) {
    Claim claimed = claim(socketPath_, handOver);
    const Role role = claimed.role;
    if (role == Role::primary && !listen(std::move(claimed))) return Role::failed;
    return role;
}

void ZuvaTableInstanceLink::stopListening() {
    if (server_.isListening()) server_.close();
}

bool ZuvaTableInstanceLink::isListening() const {
    return server_.isListening();
}

void ZuvaTableInstanceLink::acceptConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        const std::optional<uid_t> uid = peerUid ? peerUid(socket->socketDescriptor()) : std::nullopt;
        if (!uid || *uid != getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        QPointer<QLocalSocket> guarded(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that connects and never finishes its message is dropped.
        QTimer::singleShot(receiveTimeoutMs, socket, [guarded] {
            if (guarded && guarded->state() == QLocalSocket::ConnectedState) guarded->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, guarded, buffer] {
            if (!guarded) return;
            *buffer += guarded->readAll();
            if (buffer->size() > messageLimit) {
                guarded->abort();
                return;
            }
            const auto end = buffer->indexOf('\n');
            if (end < 0) return;
            const auto handOver = ZuvaTableHandOver::decode(buffer->left(end));
            if (!handOver) {
                guarded->abort();
                return;
            }
            guarded->write(acknowledgement);
            guarded->flush();
            guarded->disconnectFromServer();
            emit handOverReceived(*handOver);
        });
    }
}

}  // namespace zuva
