#include "app/launch/ZuvaTableInstanceLink.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

#include "app/launch/claim/ZuvaTableHandOverRequest.h"

namespace zuva {

namespace {

ZuvaTableHandOverRequest request(const ZuvaTableHandOver& handOver) {
    ZuvaTableHandOverRequest request{handOver.workingFolder.toStdString(), {}, handOver.activationToken.toStdString()};
    for (const QString& argument : handOver.arguments) request.arguments.push_back(argument.toStdString());
    return request;
}

}  // namespace

ZuvaTableHandOver ZuvaTableHandOver::ofThisProcess(int argc, char** argv) {
    const ZuvaTableHandOverRequest request = ZuvaTableHandOverRequest::ofThisProcess(argc, argv);
    ZuvaTableHandOver handOver{
        QFile::decodeName(request.workingFolder.c_str()), {}, QByteArray::fromStdString(request.activationToken)};
    for (const std::string& argument : request.arguments)
        handOver.arguments.append(QString::fromLocal8Bit(argument.data(), static_cast<qsizetype>(argument.size())));
    return handOver;
}

QByteArray ZuvaTableHandOver::encode() const {
    return QByteArray::fromStdString(request(*this).encode());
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
    return QFile::decodeName(ZuvaTableInstanceClaim::defaultSocketPath().c_str());
}

std::optional<uid_t> ZuvaTableInstanceLink::socketPeerUid(qintptr socket) {
    return ZuvaTableInstanceClaim::socketPeerUid(static_cast<int>(socket));
}

bool ZuvaTableInstanceLink::send(const QString& socketPath, const ZuvaTableHandOver& handOver) {
    return ZuvaTableInstanceClaim::send(QFile::encodeName(socketPath).toStdString(), request(handOver).encode());
}

ZuvaTableInstanceLink::Claim ZuvaTableInstanceLink::claim(const QString& socketPath,
                                                          const ZuvaTableHandOver& handOver) {
    return ZuvaTableInstanceClaim::claim(QFile::encodeName(socketPath).toStdString(), request(handOver).encode());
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
            guarded->write(ZuvaTableInstanceClaim::acknowledgement);
            guarded->flush();
            guarded->disconnectFromServer();
            emit handOverReceived(*handOver);
        });
    }
}

}  // namespace zuva
