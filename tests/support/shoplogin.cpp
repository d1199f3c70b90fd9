#include "support/shoplogin.h"

#include "config/scrambler.h"
#include "config/settings.h"
#include "connection/clientsession.h"
#include "connection/connectionkeeper.h"
#include "connection/logincontroller.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

namespace kestrel::test {

namespace {
// The login dialog's part without widgets: what the login shows is recorded, questions are declined.
class RecordedLoginUi : public LoginUi
{
public:
    explicit RecordedLoginUi(QEventLoop &wait)
        : m_wait(wait)
    {}
    bool finished() const { return m_finished; }
    const QStringList &shown() const { return m_shown; }

    void setWaiting(bool) override {}
    void showError(const QString &text, const QString &caption) override { show(caption + u": " + text); }
    void showNotice(const QString &text, const QString &caption) override { show(caption + u": " + text); }
    bool askInformation(const QString &text, const QString &caption) override
    {
        show(caption + u": " + text);
        return false;
    }
    void finishLogin() override
    {
        m_finished = true;
        m_wait.quit();
    }
    void endProgram() override { show(QStringLiteral("the program ends")); }

private:
    void show(const QString &text)
    {
        m_shown.append(text);
        m_wait.quit();
    }

    QEventLoop &m_wait;
    bool m_finished = false;
    QStringList m_shown;
};
} // namespace

QString logInThroughClient(ClientSession &session, quint16 port, const QString &id, const QString &password)
{
    WriteIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort,
             EncodePassword(QString::number(port)));
    ConnectionKeeper keeper(session);
    return logInWithKeeper(session, keeper, id, password);
}

QString logInWithKeeper(ClientSession &session, ConnectionKeeper &keeper, const QString &id,
                        const QString &password)
{
    // Waits in an event loop rather than by polling, so many shops logging in at once cost no
    // processor while they wait.
    QEventLoop wait;
    RecordedLoginUi ui(wait);
    LoginController login(session, keeper, ui);
    login.start(QStringLiteral("127.0.0.1"), id, password);
    // The controller gives up by itself after its connection time-out; this bound only keeps a
    // broken login from hanging its caller.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &wait, &QEventLoop::quit);
    bound.start(LoginController::connectTimeoutMs * 3);
    if (!ui.finished() && ui.shown().isEmpty())
        wait.exec();
    if (ui.finished())
        return {};
    return ui.shown().isEmpty() ? QStringLiteral("no answer") : ui.shown().join(QStringLiteral(" / "));
}

} // namespace kestrel::test
