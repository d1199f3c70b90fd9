#include "connection/connectionkeeper.h"

#include "config/settings.h"
#include "connection/clientsession.h"
#include "connection/requestguard.h"
#include "connection/serveraddress.h"

#include <QLoggingCategory>

namespace kestrel {

Q_LOGGING_CATEGORY(lcKeeper, "kestrel.connection")

ConnectionKeeper::ConnectionKeeper(ClientSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    m_tmrConnect.setObjectName(QStringLiteral("tmrConnect"));
    m_tmrConnect.setSingleShot(true);
    m_tmrConnect.setInterval(reconnectDelayMs);
    connect(&m_tmrConnect, &QTimer::timeout, this, &ConnectionKeeper::onReconnectTimer);
    connect(&session.connection(), &ServerConnection::connected, this, &ConnectionKeeper::onConnected);
    connect(&session.connection(), &ServerConnection::disconnected, this, &ConnectionKeeper::onDisconnected);
}

void ConnectionKeeper::openConnection(const std::optional<QString> &address, int portField)
{
    ServerConnection &connection = m_session.connection();
    const quint16 port = dbdsPort(portField);
    // Closing the old connection is no news to the user.
    m_disconnectNoticeShown = true;
    connection.close();
    m_connected = false;
    if (address)
        connection.setAddress(*address);
    connection.setPort(port);
    connection.setTls(readTlsOptions(connection.address()));
    connection.open();
}

void ConnectionKeeper::onConnected()
{
    m_connected = true;
    m_lastError.clear();
    if (!m_loggedIn) {
        m_disconnectNoticeShown = false;
        return;
    }
    // The outage lasts until the session is logged in again, not merely until the socket is up.
    // Not from inside the socket's own signal: the answer arrives through that same signal.
    QTimer::singleShot(0, this, [this] { RequestGuard::whenIdle([this] { loginAgain(); }); });
}

void ConnectionKeeper::onDisconnected()
{
    m_connected = false;
    m_lastError = m_session.connection().errorString();
    // Without a logged-in session there is nothing to bring back (the login dialog connects itself).
    if (m_loggedIn)
        m_tmrConnect.start();
    if (m_disconnectNoticeShown)
        return;
    m_disconnectNoticeShown = true;
    // The socket may drop under a waiting request: the message waits until it has returned.
    QTimer::singleShot(0, this, [this] { RequestGuard::whenIdle([this] { emit disconnectNotice(); }); });
}

void ConnectionKeeper::onReconnectTimer()
{
    if (!m_loggedIn)
        return;
    RequestGuard::whenIdle([this] {
        if (!m_session.connection().isActive())
            reconnect();
    });
}

void ConnectionKeeper::reconnect()
{
    const QString svrIp = ReadIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::SvrIP);
    if (hasAlternativePort())
        m_portIndex = 1 - m_portIndex;
    const bool noticeShown = m_disconnectNoticeShown;
    try {
        openConnection(chooseServerAddress(svrIp), m_portIndex);
    } catch (const PortSettingError &) {
        qCWarning(lcKeeper) << "cannot reconnect: DBDSPort holds no usable port";
        m_tmrConnect.start();
    }
    // A failed reconnect is the same outage, not a new one to report.
    m_disconnectNoticeShown = noticeShown;
}

void ConnectionKeeper::loginAgain()
{
    ServerConnection &connection = m_session.connection();
    if (!connection.isConnected() || connection.isLoggedIn())
        return;
    const LoginState &state = m_session.state();
    const protocol::LoginResult result = connection.login(state.LoginId, state.LoginPw);
    if (result.ok) {
        m_disconnectNoticeShown = false;
        emit reconnected();
        return;
    }
    if (result.refused) {
        // Trying the same password again only feeds the gateway's back-off: stop and let the
        // shop log in itself.
        qCWarning(lcKeeper) << "the automatic login after a reconnect was refused";
        m_loggedIn = false;
        m_tmrConnect.stop();
        connection.close();
        emit loginRefused();
        return;
    }
    // The gateway could not check the login: the same outage, tried again in 5 seconds.
    qCWarning(lcKeeper) << "the automatic login after a reconnect failed:" << result.message;
    connection.close();
}

} // namespace kestrel
