#pragma once

#include "gateway/connectionplaces.h"
#include "gateway/gatewayconfig.h"
#include "gateway/keptresults.h"
#include "gateway/loginthrottle.h"
#include "gateway/onerowwrites.h"
#include "gateway/policy.h"
#include "gateway/writelanes.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <memory>

namespace kestrel::gateway {

class Connection;
class LoginDirectory;
class SpareAttachments;

// Accepts client connections (TLS when a certificate is configured), keeps the sessions, and runs
// the watchdog that cancels overlong statements and closes idle sessions.
class GatewayServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit GatewayServer(const GatewayConfig &config, QObject *parent = nullptr);
    ~GatewayServer() override;

    bool start(QString *error);
    int sessionCount() const { return int(m_connections.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void adopt(QTcpSocket *socket, ConnectionPlaces::Place place);
    void watch();
    // Gives the socket a place until it is destroyed, displacing an older connection without a login
    // when needed; 0 (the socket dropped) when there is none.
    ConnectionPlaces::Place admit(QTcpSocket *socket);
    void displace(ConnectionPlaces::Place place);
    void onAcceptError(QAbstractSocket::SocketError error);

    const GatewayConfig m_config;
    const StatementPolicy m_policy;
    LoginThrottle m_throttle;
    KeptResults m_kept;
    WriteLanes m_lanes;
    OneRowWrites m_oneRowWrites;
    QSslConfiguration m_tls;
    std::unique_ptr<SpareAttachments> m_spare;
    std::unique_ptr<LoginDirectory> m_logins;
    QList<Connection *> m_connections;
    ConnectionPlaces m_places;
    QHash<ConnectionPlaces::Place, QPointer<QTcpSocket>> m_socketOfPlace;
    QTimer m_watchdog;
    int m_nextId = 1;
    int m_ticks = 0;
};

} // namespace kestrel::gateway
