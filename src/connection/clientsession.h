#pragma once

#include "connection/clientdataset.h"
#include "connection/loginstate.h"
#include "connection/serverconnection.h"
#include "connection/sqlgateway.h"

namespace kestrel {

// The texts the login puts into status panels 7 to 9.
struct LoginPanels
{
    QString user;           // panel 7: user name with department or user code
    QString registration;   // panel 8: business registration number, or "SYS"
    QString representative; // panel 9: representative, or the maintenance position code
};

// What lives for the whole run of the client: the one connection with its gateway, the main
// window's datasets and the login state. The main window owns it; child windows get references.
class ClientSession
{
public:
    ClientSession()
        : m_gateway(m_connection)
    {}
    ClientSession(const ClientSession &) = delete;
    ClientSession &operator=(const ClientSession &) = delete;

    ServerConnection &connection() { return m_connection; }
    SqlGateway &gateway() { return m_gateway; }
    void RunSql(const QString &sqlText, ClientDataSet &dataset) { m_gateway.RunSql(sqlText, dataset); }

    ClientDataSet &dsMain() { return m_dsMain; }
    ClientDataSet &dsDB() { return m_dsDB; }
    ClientDataSet &dsTemp() { return m_dsTemp; }

    LoginState &state() { return m_state; }
    const LoginState &state() const { return m_state; }
    LoginPanels &panels() { return m_panels; }

private:
    ServerConnection m_connection;
    SqlGateway m_gateway;
    ClientDataSet m_dsMain;
    ClientDataSet m_dsDB;
    ClientDataSet m_dsTemp;
    LoginState m_state;
    LoginPanels m_panels;
};

} // namespace kestrel
