#pragma once
// One studio per user session: the studio's side of ZuvaTableInstanceClaim. It reads a connection only when the
// peer's uid (SO_PEERCRED) is the user's, and a message only up to a size cap.
// The claim (hand over, or bind the socket) uses plain sockets and needs no Qt application object; the
// `ZuvaTable` launcher makes it and passes the bound socket on to the studio program, which accepts on it once
// its event loop exists; a hand-over that arrives in between waits in the socket's backlog. GUI thread (the
// server side).
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

#include "app/launch/claim/ZuvaTableHandOverRequest.h"
#include "app/launch/claim/ZuvaTableInstanceClaim.h"

namespace zuva {

class ZuvaTableInstanceLink : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 messageLimit = ZuvaTableInstanceClaim::messageLimit;
    static constexpr int sendTimeoutMs = ZuvaTableInstanceClaim::sendTimeoutMs;
    static constexpr int receiveTimeoutMs = 5000;

    // `socketPath` empty: the session's default path.
    explicit ZuvaTableInstanceLink(QString socketPath = {}, QObject* parent = nullptr);
    ~ZuvaTableInstanceLink() override;

    // $XDG_RUNTIME_DIR, else a folder of this user in the temporary folder; empty when that folder is not a
    // private folder of this user (the studio then runs on its own).
    static QString defaultSocketPath();
    const QString& socketPath() const { return socketPath_; }

    using Role = ZuvaTableInstanceClaim::Role;
    using Claim = ZuvaTableInstanceClaim::Result;
    // Binds the socket at `socketPath` for this process, or hands `handOver` to the instance that listens there.
    // Needs no Qt application object.
    static Claim claim(const QString& socketPath, const ZuvaTableHandOverRequest& handOver);
    // Accepts hand-overs on the socket a primary claim bound (at this link's path); false for any other claim.
    bool listen(Claim claim);
    // claim() and listen() in one.
    Role claimOrHandOver(const ZuvaTableHandOverRequest& handOver);
    // Sends to a listening instance; true once it acknowledged. Needs no Qt application object.
    static bool send(const QString& socketPath, const ZuvaTableHandOverRequest& handOver);
    void stopListening();
    bool isListening() const;

    // The uid of a connected peer, read from its socket; tests inject another.
    std::function<std::optional<uid_t>(qintptr socket)> peerUid;
    static std::optional<uid_t> socketPeerUid(qintptr socket);

signals:
    void handOverReceived(const zuva::ZuvaTableHandOverRequest& handOver);

private:
    void acceptConnection();

    QString socketPath_;
    QLocalServer server_;
};

}  // namespace zuva
