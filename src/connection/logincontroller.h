#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace kestrel {

class ClientDataSet;
class ClientSession;
class ConnectionKeeper;
struct LoginState;
struct LoginPanels;

// What the login needs from its window; the dialog implements it, tests may too.
class LoginUi
{
public:
    virtual ~LoginUi() = default;
    virtual void setWaiting(bool waiting) = 0;
    virtual void showError(const QString &text, const QString &caption) = 0;
    // An OK box without an icon (the attempt counts).
    virtual void showNotice(const QString &text, const QString &caption) = 0;
    virtual bool askInformation(const QString &text, const QString &caption) = 0;
    virtual void finishLogin() = 0;
    // The third refused login ends the program.
    virtual void endProgram() = 0;
};

// The login of TLogForm without its widgets: the connect step of btnSelect, tmrReLog waiting for
// the connection, tmrCon giving up after 10 seconds (with the alternative port), and the account
// check. The gateway decides the login; a refused one follows the "no row" path with its counts,
// one it could not check (its database unavailable) shows the reason and counts nothing.
class LoginController : public QObject
{
    Q_OBJECT

public:
    static constexpr int waitIntervalMs = 100;
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int maxAttempts = 3;

    LoginController(ClientSession &session, ConnectionKeeper &keeper, LoginUi &ui, QObject *parent = nullptr);

    // btnSelectClick with the texts of the address, ID and password fields.
    void start(const QString &address, const QString &loginId, const QString &password);

    int attempts() const { return m_attempts; }
    int portChoice() const { return m_portChoice; }
    QTimer &tmrReLog() { return m_tmrReLog; }
    QTimer &tmrCon() { return m_tmrCon; }

private:
    void onReLog();
    void onConnectTimeout();
    void checkAccount();
    bool fillCustomer(const QString &buyerCode);
    void fillMaintenance();
    void refused();
    void notChecked(const QString &text);

    ClientSession &m_session;
    ConnectionKeeper &m_keeper;
    LoginUi &m_ui;
    QTimer m_tmrReLog;
    QTimer m_tmrCon;
    quint16 m_attempts = 0;
    int m_portChoice = 0;
    QString m_address;
    QString m_loginId;
    QString m_password;
};

// The state and status texts of a customer from its BAS_MCBUYER row (the dataset's current row).
void fillCustomerState(const ClientDataSet &row, const QString &typedPassword, LoginState &state,
                       LoginPanels &panels);
// The maintenance state: no customer fields; the position code from SYSSETUP/DMGID.
void fillMaintenanceState(const QString &typedPassword, LoginState &state, LoginPanels &panels);
// 2 for "PO" (VAT included), 1 for "BD" (added separately), else 0.
int taxModeFor(const QString &taxgb);

} // namespace kestrel
