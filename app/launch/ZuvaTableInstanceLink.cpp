/*
 * Carries launch arguments between instances over a local socket. A claim either yields a
 * listener, which listen() gives to the server, or leaves this process without one. On the
 * listening side each connection is checked for its user, collected up to a newline, decoded,
 * acknowledged and then emitted as handOverReceived.
 */
#include "app/launch/ZuvaTableInstanceLink.h"

#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

namespace zuva {

ZuvaTableInstanceLink::ZuvaTableInstanceLink(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(socketPath.isEmpty() ? defaultSocketPath() : std::move(socketPath)) {
    // Held in a replaceable function; if it is emptied, acceptConnection() refuses every peer.
    peerUid = &ZuvaTableInstanceLink::socketPeerUid;
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &ZuvaTableInstanceLink::acceptConnection);
}

ZuvaTableInstanceLink::~ZuvaTableInstanceLink() {
    stopListening();
}

QString ZuvaTableInstanceLink::defaultSocketPath() {
    return QFile::decodeName(ZuvaTableInstanceClaim::defaultSocketPath().c_str());
}

std::optional<uid_t> ZuvaTableInstanceLink::socketPeerUid(qintptr socket) {
    return ZuvaTableInstanceClaim::socketPeerUid(static_cast<int>(socket));
}

bool ZuvaTableInstanceLink::send(const QString& socketPath, const ZuvaTableHandOverRequest& handOver) {
    return ZuvaTableInstanceClaim::send(QFile::encodeName(socketPath).toStdString(), handOver.encode());
}

ZuvaTableInstanceLink::Claim ZuvaTableInstanceLink::claim(const QString& socketPath,
                                                          const ZuvaTableHandOverRequest& handOver) {
    return ZuvaTableInstanceClaim::claim(QFile::encodeName(socketPath).toStdString(), handOver.encode());
}

bool ZuvaTableInstanceLink::listen(Claim claim) {
    if (claim.role != Role::primary || !claim.listener || server_.isListening()) return false;
    // release() gives the descriptor up, so the claim no longer closes it when it goes out of
    // scope.
    return server_.listen(claim.listener.release());
}

ZuvaTableInstanceLink::Role ZuvaTableInstanceLink::claimOrHandOver(const ZuvaTableHandOverRequest& handOver) {
    Claim claimed = claim(socketPath_, handOver);
    const Role role = claimed.role;
    // Being primary counts only once the server listens; any other role is returned unchanged,
    // with no server started.
    if (role == Role::primary && !listen(std::move(claimed))) return Role::failed;
    return role;
}

void ZuvaTableInstanceLink::stopListening() {
    // An instance that never listened stops here and does not release a path that another process
    // may hold. It also makes a second call harmless, as from the destructor.
    if (!server_.isListening()) return;
    server_.close();
    ZuvaTableInstanceClaim::release(QFile::encodeName(socketPath_).toStdString());
}

bool ZuvaTableInstanceLink::isListening() const {
    return server_.isListening();
}

void ZuvaTableInstanceLink::acceptConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        const std::optional<uid_t> uid = peerUid ? peerUid(socket->socketDescriptor()) : std::nullopt;
        // An unknown user is refused just like a different one.
        if (!uid || *uid != getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Shared with the read handler, because a message may arrive in pieces.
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
            // Checked before the newline is sought, so an oversized message is dropped even when
            // complete.
            if (buffer->size() > messageLimit) {
                guarded->abort();
                return;
            }
            // With "ab" and then "c\nd", the first read finds no newline and waits; the second
            // finds it at index 3 and decodes "abc".
            const auto end = buffer->indexOf('\n');
            if (end < 0) return;
            const auto handOver = ZuvaTableHandOverRequest::decode(buffer->left(end).toStdString());
            if (!handOver) {
                guarded->abort();
                return;
            }
            // The reply is sent before the signal is emitted, so the sender does not wait for
            // whatever the receivers do, such as opening a file.
            guarded->write(ZuvaTableInstanceClaim::acknowledgement);
            guarded->flush();
            guarded->disconnectFromServer();
            emit handOverReceived(*handOver);
        });
    }
}

}  // namespace zuva
