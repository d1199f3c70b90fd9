#include "support/shoplogin.h"

#include "config/scrambler.h"
#include "config/settings.h"
#include "connection/clientsession.h"
#include "connection/connectionkeeper.h"
#include "connection/logincontroller.h"

#include <QStringList>
#include <QtCore/qtestsupport_core.h>

namespace kestrel::test {

namespace {
// The login dialog's part without widgets: what the login shows is recorded, questions are declined.
class RecordedLoginUi : public LoginUi
{
public:
    bool finished() const { return m_finished; }
    const QStringList &shown() const { return m_shown; }

    void setWaiting(bool) override {}
    void showError(const QString &text, const QString &caption) override
    {
        m_shown.append(caption + u": " + text);
    }
    void showNotice(const QString &text, const QString &caption) override
    {
        m_shown.append(caption + u": " + text);
    }
    bool askInformation(const QString &text, const QString &caption) override
    {
        m_shown.append(caption + u": " + text);
        return false;
    }
    void finishLogin() override { m_finished = true; }
    void endProgram() override { m_shown.append(QStringLiteral("the program ends")); }

private:
    bool m_finished = false;
    QStringList m_shown;
};
} // namespace

QString logInThroughClient(ClientSession &session, quint16 port, const QString &id, const QString &password)
{
    WriteIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort,
             EncodePassword(QString::number(port)));
    ConnectionKeeper keeper(session);
    RecordedLoginUi ui;
    LoginController login(session, keeper, ui);
    login.start(QStringLiteral("127.0.0.1"), id, password);
    // The controller gives up by itself after its connection time-out; this bound only keeps a
    // broken login from hanging its caller.
    (void)QTest::qWaitFor([&] { return ui.finished() || !ui.shown().isEmpty(); },
                          LoginController::connectTimeoutMs * 3);
    if (ui.finished())
        return {};
    return ui.shown().isEmpty() ? QStringLiteral("no answer") : ui.shown().join(QStringLiteral(" / "));
}

} // namespace kestrel::test
