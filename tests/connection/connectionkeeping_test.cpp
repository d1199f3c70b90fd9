// Keeping the connection against a real gateway: the notice once, the 5-second reconnect with the
// automatic login, and the connection error of a single port.
#include "app/clienttesting.h"
#include "app/logindriver.h"
#include "app/tfrmmain.h"
#include "app/maincart.h"
#include "config/settings.h"
#include "connection/loginmessages.h"
#include "support/testgateway.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::LoginDriver;
using test::ModalWatcher;

// Runs one login through an outage and back. The notice count is checked after the drop, after two
// failed reconnects and after the recovery, and it has to stay at 1 throughout.
TEST(ConnectionKeeping, ADroppedGatewayIsReportedOnceAndTheSessionComesBackByItself)
{
    // The gateway has to be started before the folder fixture is built, because the fixture is
    // given the port the gateway reports.
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    test::ProgramFolderFixture folder(gateway.port());
    ModalWatcher watcher;
    TfrmMain main;
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    ASSERT_TRUE(main.FormCreate());
    ClientSession &session = main.session();

    gateway.stop();
    // Waiting for exactly one box also relies on the login itself having shown none; a box left
    // over from FormCreate would satisfy this wait too early.
    ASSERT_TRUE(test::waitFor([&] { return watcher.boxes().size() == 1; }, 30000));
    EXPECT_EQ(watcher.boxes().at(0).text, loginmsg::disconnected());
    EXPECT_EQ(watcher.boxes().at(0).caption, loginmsg::disconnectedCaption());
    // Reconnects keep failing while the gateway is down; the notice is not repeated.
    QSignalSpy reconnects(&main.keeper().tmrConnect(), &QTimer::timeout);
    // The housekeeping timer's first tick restarts the reconnect timer once: allow for that delay.
    ASSERT_TRUE(
        test::waitFor([&] { return reconnects.size() >= 2; }, 5 * ConnectionKeeper::reconnectDelayMs));
    // The second failed attempt has reported its disconnect once the socket is inactive again.
    ASSERT_TRUE(test::waitFor([&] { return !session.connection().isActive(); }, 30000));
    // Lets events that are already queued run first, so that a second notice still on its way
    // would be counted by the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.boxes().size(), 1);
    EXPECT_FALSE(main.keeper().isConnected());

    ASSERT_TRUE(gateway.restart()) << gateway.errorString().toStdString();
    QElapsedTimer back;
    back.start();
    // Back within the reconnect delay and a little; the bound leaves room for a busy machine.
    ASSERT_TRUE(test::waitFor([&] { return session.connection().isLoggedIn(); },
                              ConnectionKeeper::reconnectDelayMs + 30000));
    EXPECT_LE(back.elapsed(), ConnectionKeeper::reconnectDelayMs + 30000);
    // A real query shows that the restored session can carry data again, which the logged-in flag
    // alone would not prove.
    session.RunSql(QStringLiteral("SELECT BUYERNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"),
                   session.dsTemp());
    EXPECT_EQ(session.dsTemp().text(u"BUYERNM"), u"가나문구");
    EXPECT_EQ(watcher.boxes().size(), 1);
}

// Makes the automatic login fail by changing the password during the outage, then answers the
// login form with the new one. The evidence is the ordered box texts, the gateway log and the
// values captured while the form was open.
TEST(ConnectionKeeping, ARefusedLoginAfterAReconnectIsToldOnceAndStopsTheRetries)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    test::ProgramFolderFixture folder(gateway.port());
    ModalWatcher watcher;
    TfrmMain main;
    // Set only by the end-program action, so the check at the end shows that a refused login did
    // not close the client.
    bool ended = false;
    main.setEndProgramAction([&] { ended = true; });
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    ASSERT_TRUE(main.FormCreate());
    ClientSession &session = main.session();

    gateway.stop();
    ASSERT_TRUE(test::waitFor([&] { return watcher.boxes().size() == 1; }, 30000));
    // The password is changed on another PC while this one is cut off.
    QString output;
    // The update goes to the database while the gateway is stopped, so the first login after the
    // restart still carries pass1 and is refused.
    ASSERT_TRUE(test::TestGateway::runIsql(
        gateway.databasePath(), gateway.lockDir(),
        QStringLiteral("UPDATE BAS_MCBUYER SET MALLPW = 'changed' WHERE BUYERCD = 'C0001';\nCOMMIT;\n"),
        &output))
        << output.toStdString();

    // The shop is asked to log in again; at that moment nothing retries by itself.
    bool retrying = true;
    qsizetype boxesAtLogin = 0;
    // Installed after FormCreate, whose login uses pass1, and before the restart, since the form
    // can appear as soon as a reconnect reaches the gateway.
    watcher.setDialogHandler([&](QWidget *dialog) {
        auto *login = qobject_cast<TLogForm *>(dialog);
        // The cast yields null for any other dialog, which is left alone here.
        if (!login)
            return;
        // Both values are sampled before the button is clicked, because a successful login changes
        // the state they describe. They are asserted later, outside the handler.
        retrying = main.keeper().tmrConnect().isActive() || main.keeper().isLoggedIn();
        boxesAtLogin = watcher.boxes().size();
        login->txtSWNO()->setText(QStringLiteral("shop1"));
        login->txtPASS()->setText(QStringLiteral("changed"));
        QTest::mouseClick(login->btnSelect(), Qt::LeftButton);
    });
    ASSERT_TRUE(gateway.restart()) << gateway.errorString().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return main.isLoggedIn() && session.connection().isLoggedIn(); },
                              ConnectionKeeper::reconnectDelayMs + 20000))
        << watcher.texts().join(u'|').toStdString();
    EXPECT_FALSE(retrying);
    // Two boxes precede the form: the disconnect notice, then the refusal.
    EXPECT_EQ(boxesAtLogin, 2);
    EXPECT_EQ(watcher.texts(),
              (QStringList{loginmsg::disconnected(), test::shown(loginmsg::reloginRefused())}));
    // One refusal means the old password was tried once and not again; the login typed into the
    // form succeeded at its first attempt.
    EXPECT_EQ(gateway.log().count(QStringLiteral("login refused")), 1) << gateway.log().toStdString();
    EXPECT_FALSE(ended);
    session.RunSql(QStringLiteral("SELECT BUYERNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"),
                   session.dsTemp());
    EXPECT_EQ(session.dsTemp().text(u"BUYERNM"), u"가나문구");
    // The session state must hold the typed password in place of pass1.
    EXPECT_EQ(session.state().LoginPw, u"changed");
}

// Gives shop 1 a cart line and an open window, forces a refusal, then logs in as shop 2 and checks
// that both are gone.
TEST(ConnectionKeeping, AnotherShopLoggingInAfterARefusalSeesNothingOfThePreviousShop)
{
    test::TestGateway gateway;
    // Seeds one cart header with one detail line for C0001, which is why the grid is expected to
    // hold exactly one line after loading.
    ASSERT_TRUE(gateway.start({{}, {QStringLiteral(
        "INSERT INTO SAL_SJINFO (JPNO, SJGB, BUYERCD) VALUES ('00000000-C0001-01', 'CART', 'C0001');\n"
        "INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, BUYERCD, PDCODE, SEQNO, PRODNM, QTY, DANGA1) "
        "VALUES ('00000000-C0001-01', 1, 'CART', 'C0001', 'P0002', 1, '무지개 색연필', 3, 4800);\n"
        "COMMIT;\n")}}))
        << gateway.errorString().toStdString();
    test::ProgramFolderFixture folder(gateway.port());
    ModalWatcher watcher;
    TfrmMain main;
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    ASSERT_TRUE(main.FormCreate());
    main.cart()->loadFirstCart();
    // This check and the one on the window list make the later empty results meaningful: without
    // them, a cart that never loaded would pass as cleared.
    ASSERT_EQ(main.cart()->controller().grid().lineCount(), 1);
    main.openChildWindow(new QWidget);
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);

    gateway.stop();
    ASSERT_TRUE(test::waitFor([&] { return watcher.boxes().size() == 1; }, 30000));
    QString output;
    ASSERT_TRUE(test::TestGateway::runIsql(
        gateway.databasePath(), gateway.lockDir(),
        QStringLiteral("UPDATE BAS_MCBUYER SET MALLPW = 'changed' WHERE BUYERCD = 'C0001';\nCOMMIT;\n"),
        &output))
        << output.toStdString();
    // The form is answered with a different shop, so the login succeeds although C0001's old
    // password is no longer valid.
    watcher.setDialogHandler([&](QWidget *dialog) {
        if (auto *login = qobject_cast<TLogForm *>(dialog)) {
            login->txtSWNO()->setText(QStringLiteral("shop2"));
            login->txtPASS()->setText(QStringLiteral("Abc"));
            // Ticked before the click so that the login sees it; the last check expects the ini
            // file to name shop2.
            login->cbID()->setChecked(true);
            QTest::mouseClick(login->btnSelect(), Qt::LeftButton);
        }
    });
    ASSERT_TRUE(gateway.restart()) << gateway.errorString().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return main.isLoggedIn() && main.session().connection().isLoggedIn(); },
                              ConnectionKeeper::reconnectDelayMs + 20000))
        << watcher.texts().join(u'|').toStdString();

    EXPECT_EQ(main.session().state().BuyerCd, u"C0002");
    EXPECT_EQ(main.session().state().PriceLevel, 21);
    // Shop 2 has no cart on the server, and shop 1's open window is gone.
    EXPECT_TRUE(test::waitFor([&] { return main.cart()->controller().grid().lineCount() == 0; }, 30000));
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(ReadIni(ini::EnvironmentIni, ini::section::SYSTEMLogin, ini::key::USERID), u"shop2");
}

TEST(ConnectionKeeping, ASinglePortNeverOffersTheAlternativePort)
{
    // A port nobody listens on.
    QTcpServer probe;
    // Listening without a port number lets the system pick a free one. It has to be read before
    // close(), after which serverPort() returns 0.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    test::ProgramFolderFixture folder(closedPort);
    ModalWatcher watcher;
    TfrmMain main;
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    EXPECT_FALSE(main.FormCreate());
    // The count must be exactly 1, since an offer of another port would add a second box.
    ASSERT_EQ(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().at(0).text, test::shown(loginmsg::checkServer()));
    EXPECT_EQ(watcher.boxes().at(0).caption, loginmsg::connectionErrorCaption());
}

TEST(ConnectionKeeping, ADamagedPortSettingIsAConnectionErrorAtOnce)
{
    test::ProgramFolderFixture folder;
    // Written after the fixture has set up the folder and before FormCreate runs. The text ZZ1
    // cannot be read as a decimal port number.
    WriteIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort, QStringLiteral("ZZ1"));
    ModalWatcher watcher;
    TfrmMain main;
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    EXPECT_FALSE(main.FormCreate());
    // Only the first box matters here, so more are tolerated; the assertion also protects at(0)
    // from an empty list.
    ASSERT_GE(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().at(0).text, test::shown(loginmsg::cannotCommunicate()));
}

} // namespace
} // namespace kestrel
