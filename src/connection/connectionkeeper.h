#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace kestrel {

class ClientSession;

// Keeps the one connection to the gateway: the Connected flag the login waits for, the
// disconnect notice shown once per run of failures (until the session is logged in again), and
// the 5-second reconnect (tmrConnect) that also logs the session in again with the ID and
// password the shop typed.
class ConnectionKeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr int reconnectDelayMs = 5000;

    explicit ConnectionKeeper(ClientSession &session, QObject *parent = nullptr);

    bool isConnected() const { return m_connected; }
    bool isLoggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool on) { m_loggedIn = on; }
    int portIndex() const { return m_portIndex; }
    void setPortIndex(int index) { m_portIndex = index; }

    // Closes the old socket without a notice and opens a new one; with nullopt the address stays.
    // Throws PortSettingError for an unusable port field.
    void openConnection(const std::optional<QString> &address, int portField);

    QTimer &tmrConnect() { return m_tmrConnect; }
    // The connection's last error, kept when a connect attempt failed.
    QString lastError() const { return m_lastError; }

signals:
    // Shown once until a connection succeeds again; emitted when no request is waiting.
    void disconnectNotice();
    // The automatic login after a reconnect has been accepted.
    void reconnected();
    // The automatic login after a reconnect was refused (the password changed elsewhere): the
    // keeper no longer counts the session as logged in and stops reconnecting.
    void loginRefused();

private:
    void onConnected();
    void onDisconnected();
    void onReconnectTimer();
    void reconnect();
    void loginAgain();

    ClientSession &m_session;
    QTimer m_tmrConnect;
    bool m_connected = false;
    bool m_disconnectNoticeShown = false;
    bool m_loggedIn = false;
    int m_portIndex = 0;
    QString m_lastError;
};

} // namespace kestrel
