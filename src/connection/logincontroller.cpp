#include "connection/logincontroller.h"

#include "config/settings.h"
#include "protocol/messages.h"
#include "connection/clientsession.h"
#include "connection/connectionkeeper.h"
#include "connection/loginmessages.h"
#include "connection/serveraddress.h"
#include "util/text.h"

namespace kestrel {

namespace {
constexpr int positionCodeLength = 2;

QString maintenancePositionCode()
{
    const QString dmgid = readIniNullable(ini::EnvironmentIni, ini::section::SYSSETUP, ini::key::DMGID);
    return dmgid.isEmpty() ? QStringLiteral("01") : trimBlanks(dmgid.left(positionCodeLength));
}
} // namespace

int taxModeFor(const QString &taxgb)
{
    if (taxgb == u"PO")
        return 2;
    if (taxgb == u"BD")
        return 1;
    return 0;
}

void fillCustomerState(const ClientDataSet &row, const QString &typedPassword, LoginState &state,
                       LoginPanels &panels)
{
    state.BuyerCd = row.text(u"BUYERCD");
    state.BuyerNm = row.text(u"BUYERNM");
    state.DeptNm = row.text(u"DEPTNM");
    state.LoginPw = typedPassword;
    state.UserCd = state.BuyerCd;
    state.UserNm = state.BuyerNm;
    state.SujCd = QStringLiteral("00000");
    state.WorkId = QStringLiteral("000");
    state.WorkPosNo = QStringLiteral("01");
    state.PriceLevel = row.text(u"SALEDGGB").trimmed().toInt();
    state.TaxMode = taxModeFor(row.text(u"TAXGB"));
    panels.user = state.DeptNm.isEmpty() ? state.UserNm : state.UserNm + u'(' + state.DeptNm + u')';
    panels.registration = row.text(u"SUJDRNO");
    panels.representative = row.text(u"DPJNM");
}

void fillMaintenanceState(const QString &typedPassword, LoginState &state, LoginPanels &panels)
{
    state.LoginPw = typedPassword;
    state.UserCd = LoginState::maintenanceUser();
    state.UserNm = LoginState::maintenanceUser();
    state.SujCd = QStringLiteral("00000");
    state.WorkId = LoginState::maintenanceUser();
    panels.user = state.UserNm + u'(' + state.UserCd + u')';
    panels.registration = LoginState::maintenanceUser();
    panels.representative = maintenancePositionCode();
    state.WorkPosNo = panels.representative;
}

LoginController::LoginController(ClientSession &session, ConnectionKeeper &keeper, LoginUi &ui,
                                 QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_keeper(keeper)
    , m_ui(ui)
{
    m_tmrReLog.setObjectName(QStringLiteral("tmrReLog"));
    m_tmrReLog.setInterval(waitIntervalMs);
    m_tmrCon.setObjectName(QStringLiteral("tmrCon"));
    m_tmrCon.setInterval(connectTimeoutMs);
    connect(&m_tmrReLog, &QTimer::timeout, this, &LoginController::onReLog);
    connect(&m_tmrCon, &QTimer::timeout, this, &LoginController::onConnectTimeout);
}

void LoginController::start(const QString &address, const QString &loginId, const QString &password)
{
    m_address = address;
    m_loginId = loginId;
    m_password = password;
    m_ui.setWaiting(true);
    m_tmrCon.start();
    try {
        m_keeper.openConnection(chooseServerAddress(address), m_portChoice);
        m_tmrReLog.start();
    } catch (const PortSettingError &) {
        m_ui.showError(loginmsg::cannotCommunicate(), loginmsg::connectionErrorCaption());
    }
}

void LoginController::onReLog()
{
    if (!m_keeper.isConnected())
        return;
    m_tmrReLog.stop();
    ++m_attempts;
    checkAccount();
    m_ui.setWaiting(false);
}

void LoginController::onConnectTimeout()
{
    m_ui.setWaiting(false);
    m_tmrCon.stop();
    if (m_keeper.isConnected()) {
        m_keeper.setPortIndex(m_portChoice);
        return;
    }
    m_tmrReLog.stop();
    if (!hasAlternativePort()) {
        QString text = loginmsg::checkServer();
        // With TLS the reason (a certificate that does not verify) matters to the administrator.
        if (readIniFlag(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::UseTLS) &&
            !m_keeper.lastError().isEmpty())
            text += QStringLiteral("\r\n\r\n") + m_keeper.lastError();
        m_ui.showError(text, loginmsg::connectionErrorCaption());
        return;
    }
    if (m_portChoice == 0 &&
        m_ui.askInformation(loginmsg::tryOtherPort(), loginmsg::connectionAttemptCaption())) {
        m_portChoice = 1;
        start(m_address, m_loginId, m_password);
    }
}

void LoginController::checkAccount()
{
    ServerConnection &connection = m_session.connection();
    const protocol::LoginResult result = connection.login(m_loginId, m_password);
    if (!connection.isConnected()) {
        notChecked(loginmsg::cannotCommunicate());
        return;
    }
    if (!result.ok && !result.refused) {
        notChecked(loginmsg::notChecked(result.message));
        return;
    }
    LoginState &state = m_session.state();
    try {
        if (result.ok && result.role == protocol::role::maintenance) {
            fillMaintenanceState(m_password, state, m_session.panels());
        } else if (!result.ok || !fillCustomer(result.buyerCode)) {
            refused();
            return;
        }
    } catch (const ServerError &error) {
        notChecked(loginmsg::notChecked(error.message()));
        return;
    }
    state.LoginId = m_loginId;
    m_keeper.setPortIndex(m_portChoice);
    m_tmrCon.stop();
    m_ui.finishLogin();
}

void LoginController::notChecked(const QString &text)
{
    // Only a check the server answered with a refusal counts as an attempt.
    --m_attempts;
    m_ui.showError(text, loginmsg::connectionErrorCaption());
}

bool LoginController::fillCustomer(const QString &buyerCode)
{
    ClientDataSet &dsMain = m_session.dsMain();
    m_session.RunSql(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE BUYERCD = ") + SqlQuote(buyerCode),
                     dsMain);
    if (dsMain.isEmpty())
        return false;
    fillCustomerState(dsMain, trimBlanks(m_password), m_session.state(), m_session.panels());
    return true;
}

void LoginController::refused()
{
    if (m_attempts < maxAttempts) {
        m_ui.showNotice(loginmsg::wrongPassword(m_attempts), loginmsg::wrongPasswordCaption());
        return;
    }
    m_ui.showNotice(loginmsg::wrongPasswordFinal(), loginmsg::wrongPasswordCaption());
    m_ui.endProgram();
}

} // namespace kestrel
