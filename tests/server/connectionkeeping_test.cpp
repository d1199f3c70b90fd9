// Keeping the connection against a real gateway: the notice once, the 5-second reconnect with the
// automatic login, and the connection error of a single port.
#include "app/clienttesting.h"
#include "app/logindriver.h"
#include "app/tfrmmain.h"
#include "config/settings.h"
#include "server/loginmessages.h"
#include "support/testgateway.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::LoginDriver;
using test::ModalWatcher;

TEST(ConnectionKeeping, ADroppedGatewayIsReportedOnceAndTheSessionComesBackByItself)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    test::ProgramFolderFixture folder(gateway.port());
    ModalWatcher watcher;
    TfrmMain main;
    // Set up before FormCreate, which does not return until the login has succeeded or failed.
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    ASSERT_TRUE(main.FormCreate());
    ClientSession &session = main.session();

    // From here the loss is noticed without any query being sent.
    gateway.stop();
    ASSERT_TRUE(test::waitFor([&] { return watcher.boxes().size() == 1; }, 5000));
    EXPECT_EQ(watcher.boxes().at(0).text, loginmsg::disconnected());
    EXPECT_EQ(watcher.boxes().at(0).caption, loginmsg::disconnectedCaption());
    // Reconnects keep failing while the gateway is down; the notice is not repeated.
    QTest::qWait(2 * ConnectionKeeper::reconnectDelayMs + 1000);
    EXPECT_EQ(watcher.boxes().size(), 1);
    EXPECT_FALSE(main.keeper().isConnected());

    ASSERT_TRUE(gateway.restart()) << gateway.errorString().toStdString();
    QElapsedTimer back;
    back.start();
    // The next attempt may be a whole delay away, and the 3 seconds on top are for connecting and
    // logging in.
    ASSERT_TRUE(test::waitFor([&] { return session.connection().isLoggedIn(); },
                              ConnectionKeeper::reconnectDelayMs + 3000));
    EXPECT_LE(back.elapsed(), ConnectionKeeper::reconnectDelayMs + 3000);
    // Being logged in is not enough: a query through the session object from before the drop has
    // to bring data again.
    session.RunSql(QStringLiteral("SELECT BUYERNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"),
                   session.dsTemp());
    EXPECT_EQ(session.dsTemp().text(u"BUYERNM"), u"가나문구");
    EXPECT_EQ(watcher.boxes().size(), 1);
}

TEST(ConnectionKeeping, ASinglePortNeverOffersTheAlternativePort)
{
    // A port nobody listens on.
    QTcpServer probe;
    // Without a port given, the system picks a free one. It is noted before close, after which
    // connections to it are refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    test::ProgramFolderFixture folder(closedPort);
    ModalWatcher watcher;
    TfrmMain main;
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    EXPECT_FALSE(main.FormCreate());
    // Exactly one box, so an offer of another port before or after the error would fail here.
    ASSERT_EQ(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().at(0).text, test::shown(loginmsg::checkServer()));
    EXPECT_EQ(watcher.boxes().at(0).caption, loginmsg::connectionErrorCaption());
}

TEST(ConnectionKeeping, ADamagedPortSettingIsAConnectionErrorAtOnce)
{
    test::ProgramFolderFixture folder;
    // Written after the fixture has set up the folder and before FormCreate reads it. ZZ1 is not a
    // number, so there is no port to try.
    WriteIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort, QStringLiteral("ZZ1"));
    ModalWatcher watcher;
    TfrmMain main;
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    EXPECT_FALSE(main.FormCreate());
    // At least one box is asked for because only the first is judged. The assertion keeps at(0)
    // within the list.
    ASSERT_GE(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().at(0).text, test::shown(loginmsg::cannotCommunicate()));
}

} // namespace
} // namespace kestrel
