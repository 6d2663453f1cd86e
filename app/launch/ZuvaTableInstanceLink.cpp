#include "app/launch/ZuvaTableInstanceLink.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuva {

namespace {

constexpr char acknowledgement[] = "ok\n";

}  // namespace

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
    if (socketPath.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(sendTimeoutMs)) return false;
    // The arguments go only to a studio of this user.
    const std::optional<uid_t> listener = socketPeerUid(socket.socketDescriptor());
    if (!listener || *listener != getuid()) return false;
    socket.write(handOver.encode());
    if (!socket.waitForBytesWritten(sendTimeoutMs)) return false;
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (!socket.waitForReadyRead(sendTimeoutMs)) return false;
        reply += socket.readAll();
    }
    return reply == acknowledgement;
}

ZuvaTableInstanceLink::Role ZuvaTableInstanceLink::claimOrHandOver(const ZuvaTableHandOver& handOver) {
    if (socketPath_.isEmpty()) return Role::failed;
    if (send(socketPath_, handOver)) return Role::handedOver;
    // The lock covers "is anyone listening? then listen", so two first starts cannot both listen. It is held
    // only for the claim; a process that died holding it leaves a stale lock that QLockFile takes over.
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(sendTimeoutMs)) return Role::failed;
    if (send(socketPath_, handOver)) return Role::handedOver;
    // Nobody answered: whatever is at the path is left from a crash.
    QLocalServer::removeServer(socketPath_);
    return server_.listen(socketPath_) ? Role::primary : Role::failed;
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
