// Orders against faults of the parts behind the client: a backup of the Firebird server taken while
// shops order, and the gateway killed at many points of a large order's commit.
#include "app/gatewayonserver.h"
#include "cart/carttesting.h"
#include "support/testfirebirdserver.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

namespace kestrel {
namespace {

// The shop says yes to every question and leaves the order message empty; what it is told is kept.
class AnsweringPrompts : public CartPrompts
{
public:
    bool ask(const QString &, const QString &, Icon) override { return true; }
    void tell(const QString &text, const QString &, Icon) override { told.append(text); }
    QString orderMessage() override { return {}; }
    QStringList told;
};

// `count` cart lines over the fixture's five products, quantities 1 to 9.
QList<CartModel::Line> orderLines(int count)
{
    QList<CartModel::Line> lines;
    for (int n = 0; n < count; ++n) {
        CartModel::Line line(cartpos::Count);
        line[cartpos::ProdNm] = QStringLiteral("상품 %1").arg(n);
        line[cartpos::Danwe] = QStringLiteral("개");
        line[cartpos::Qty] = qint64(1 + n % 9);
        line[cartpos::UnitPrice] = QStringLiteral("1200");
        line[cartpos::ListPrice] = QStringLiteral("1500");
        line[cartpos::PriceBeforeDiscount] = QStringLiteral("1200");
        line[cartpos::PdCode] = QStringLiteral("P000%1").arg(1 + n % 5);
        line[cartpos::SeqNo] = 1;
        line[cartpos::BundleQty] = 1;
        lines.append(line);
    }
    return lines;
}

struct Shop
{
    ClientSession session;
    AnsweringPrompts prompts;
    std::unique_ptr<CartController> cart;
};

std::unique_ptr<Shop> logIn(quint16 port, const QString &id, const QString &password)
{
    auto shop = std::make_unique<Shop>();
    EXPECT_EQ(test::logInThroughClient(shop->session, port, id, password), QString());
    shop->cart = std::make_unique<CartController>(shop->session, shop->prompts,
                                                  test::fixedCartClock(QDate(2024, 3, 15)));
    shop->cart->startUp(1);
    shop->cart->loadFirstCart();
    return shop;
}

CartController::OrderResult order(Shop &shop, int lines)
{
    shop.cart->grid().setLines(orderLines(lines));
    shop.cart->RefreshCartTotals();
    return shop.cart->lbBJClick();
}

// Every order of the day as "number|lines", headers without lines and lines without a header included.
const QString OrdersSql = QStringLiteral(
    "SELECT h.JPNO, (SELECT COUNT(*) FROM SAL_SJDETAIL d WHERE d.JPNO = h.JPNO) FROM SAL_SJINFO h "
    "WHERE h.SJGB = 'ON' UNION ALL SELECT d.JPNO, -COUNT(*) FROM SAL_SJDETAIL d WHERE d.SJGB = 'ON' "
    "AND NOT EXISTS (SELECT 1 FROM SAL_SJINFO h WHERE h.JPNO = d.JPNO) GROUP BY d.JPNO ORDER BY 1");

constexpr int OrderLines = 300;

// Every stored order of the day whole: `count` of them, each with all its lines.
void expectWholeOrders(test::TestGateway &gateway, int count)
{
    const QStringList stored = test::maintenanceRows(gateway, OrdersSql);
    EXPECT_EQ(stored.size(), count) << stored.join(u' ').toStdString();
    for (const QString &row : stored)
        EXPECT_TRUE(row.endsWith(QStringLiteral("|%1").arg(OrderLines))) << row.toStdString();
}

// The lines of shop C0001's stored cart 1; a client started afresh would load and order them again.
QStringList storedCart(test::TestGateway &gateway)
{
    return test::maintenanceRows(
        gateway, QStringLiteral("SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = '00000000-C0001-01'"));
}

// Runs `work` and kills the process `pid` from another thread `delay` after it began.
template <typename Work> auto killedDuring(qint64 pid, std::chrono::microseconds delay, Work &&work)
{
    std::thread killer([pid, delay] {
        std::this_thread::sleep_for(delay);
        ::kill(pid_t(pid), SIGKILL);
    });
    auto result = work();
    killer.join();
    return result;
}

// An order placed once, then again and again with a kill `killedOrder` makes at points spread from
// the click to a little past the end of an order as long as the first took. After each kill the
// order is whole or absent; once the shop is back (`comeBack`), a cart still full is placed once by
// the next attempt, and no stored cart is left for a fresh start to order a second time.
void orderThroughKills(
    Shop &shop, test::TestGateway &gateway,
    const std::function<CartController::OrderResult(std::chrono::microseconds)> &killedOrder,
    const std::function<void()> &comeBack)
{
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(order(shop, OrderLines), CartController::OrderResult::Ordered);
    const qint64 orderUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    constexpr int kills = 12;
    int placed = 1;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE(k);
        const CartController::OrderResult result =
            killedOrder(std::chrono::microseconds(orderUs * k / (kills - 2)));
        const qsizetype stored = test::maintenanceRows(gateway, OrdersSql).size();
        EXPECT_TRUE(stored == placed || stored == placed + 1) << stored;
        expectWholeOrders(gateway, int(stored));
        comeBack();
        if (shop.cart->grid().lineCount() > 0) {
            EXPECT_NE(result, CartController::OrderResult::Ordered);
            EXPECT_EQ(shop.cart->lbBJClick(), CartController::OrderResult::Ordered)
                << shop.prompts.told.join(u' ').toStdString();
        }
        ++placed;
        expectWholeOrders(gateway, placed);
        EXPECT_EQ(storedCart(gateway), QStringList{QStringLiteral("0")});
    }
}

class BackupWhileOrderingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::TestFirebirdServer::installed())
            GTEST_SKIP() << "no /usr/sbin/firebird (Debian package firebird3.0-server)";
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        ASSERT_TRUE(m_gateway.startInFrontOf(m_server)) << m_gateway.errorString().toStdString();
    }
    // The day's orders of a database the server holds, read as SYSDBA with isql.
    QStringList ordersIn(const QString &database)
    {
        QString output;
        EXPECT_TRUE(
            m_server.runIsql(QStringLiteral("SET HEADING OFF;\n") + OrdersSql + u";\n", &output, database))
            << output.toStdString();
        QStringList rows;
        static const QRegularExpression row(QStringLiteral("^\\s*(\\S+)\\s+(-?\\d+)\\s*$"));
        for (const QString &line : output.split(u'\n')) {
            const QRegularExpressionMatch match = row.match(line);
            if (match.hasMatch())
                rows.append(match.captured(1) + u'|' + match.captured(2));
        }
        return rows;
    }
    bool runGbak(const QStringList &arguments, QProcess *gbak)
    {
        gbak->setProcessEnvironment(test::TestFirebirdServer::toolEnvironment());
        gbak->setProcessChannelMode(QProcess::MergedChannels);
        gbak->start(QStringLiteral("gbak"),
                    QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                QStringLiteral("-password"), test::TestFirebirdServer::sysdbaPassword()} +
                        arguments);
        return gbak->waitForStarted();
    }

    test::ProgramFolderFixture m_folder;
    test::TestFirebirdServer m_server;
    test::TestGateway m_gateway;
};

TEST_F(BackupWhileOrderingTest, TheRestoredDatabaseHoldsEveryOrderCommittedBeforeTheBackupAndNoPartOfAnother)
{
    constexpr int lines = 40;
    auto first = logIn(m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1"));
    auto second = logIn(m_gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc"));
    for (Shop *shop : {first.get(), second.get(), first.get()})
        ASSERT_EQ(order(*shop, lines), CartController::OrderResult::Ordered)
            << shop->prompts.told.join(u' ').toStdString();
    const QStringList before = ordersIn(m_server.remoteDatabase());
    ASSERT_EQ(before.size(), 3);

    const QString backup = m_server.folder() + QStringLiteral("/kestrel.fbk");
    QProcess gbak;
    ASSERT_TRUE(runGbak({QStringLiteral("-b"), m_server.remoteDatabase(), backup}, &gbak));
    int placedDuring = 0;
    while (gbak.state() != QProcess::NotRunning) {
        Shop &shop = placedDuring % 2 ? *second : *first;
        ASSERT_EQ(order(shop, lines), CartController::OrderResult::Ordered)
            << shop.prompts.told.join(u' ').toStdString();
        ++placedDuring;
    }
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAll().toStdString();
    const QStringList after = ordersIn(m_server.remoteDatabase());
    ASSERT_EQ(after.size(), 3 + placedDuring);
    EXPECT_GT(placedDuring, 0) << "the backup ended before an order could be placed under it";

    const QString restored = m_server.folder() + QStringLiteral("/restored.fdb");
    QProcess restore;
    ASSERT_TRUE(runGbak({QStringLiteral("-c"), backup, m_server.remoteName(restored)}, &restore));
    ASSERT_TRUE(restore.waitForFinished(60000));
    ASSERT_EQ(restore.exitCode(), 0) << restore.readAll().toStdString();
    const QStringList inBackup = ordersIn(m_server.remoteName(restored));
    // One snapshot: what was committed before the backup started, then those of the orders placed
    // under it that committed before its snapshot, in the order they were placed; each whole.
    ASSERT_GE(inBackup.size(), before.size());
    EXPECT_EQ(inBackup.mid(0, before.size()), before);
    EXPECT_EQ(inBackup, after.mid(0, inBackup.size()));
    for (const QString &row : inBackup)
        EXPECT_TRUE(row.endsWith(QStringLiteral("|%1").arg(lines))) << row.toStdString();
}

class GatewayKilledInOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}}))
            << m_gateway.errorString().toStdString();
    }
    // A 300-line cart, stored as the shop built it, is ordered; the gateway is killed `delay` after the
    // click and started again.
    CartController::OrderResult orderKilledAfter(Shop &shop, std::chrono::microseconds delay)
    {
        shop.cart->grid().setLines(orderLines(OrderLines));
        shop.cart->RefreshCartTotals();
        EXPECT_TRUE(shop.cart->SaveOrderVoucher(true));
        const CartController::OrderResult result =
            killedDuring(m_gateway.processId(), delay, [&] { return shop.cart->lbBJClick(); });
        m_gateway.kill();
        EXPECT_TRUE(m_gateway.restart()) << m_gateway.errorString().toStdString();
        return result;
    }
    test::ProgramFolderFixture m_folder;
    test::TestGateway m_gateway;
};

TEST_F(GatewayKilledInOrderTest, AnOrderKilledAnywhereIsWholeOrAbsentAndTheNextAttemptPlacesItOnce)
{
    auto shop = logIn(m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1"));
    orderThroughKills(
        *shop, m_gateway, [&](std::chrono::microseconds delay) { return orderKilledAfter(*shop, delay); },
        [&] {
            ASSERT_EQ(test::logInThroughClient(shop->session, m_gateway.port(), QStringLiteral("shop1"),
                                               QStringLiteral("pass1")),
                      QString());
        });
}

// The Firebird server killed at many points of a large order under a gateway that keeps running: the
// order is whole or absent, and the shop's next attempt places it once. A commit the server may have
// taken is never answered as failed: the shop is disconnected unanswered and looks the order up.
class ServerKilledInOrderTest : public test::GatewayOnServerTest
{
protected:
    CartController::OrderResult orderKilledAfter(Shop &shop, std::chrono::microseconds delay)
    {
        shop.cart->grid().setLines(orderLines(OrderLines));
        shop.cart->RefreshCartTotals();
        const CartController::OrderResult result =
            killedDuring(m_server.processId(), delay, [&] { return shop.cart->lbBJClick(); });
        m_server.kill();
        EXPECT_TRUE(m_server.restart()) << m_server.errorString().toStdString();
        return result;
    }
    // The shop connected and logged in again where the gateway closed its connection, and its
    // attachment renewed: the first request after the restart may be told the old one is gone.
    void reconnect(Shop &shop)
    {
        if (!shop.session.connection().isConnected())
            ASSERT_EQ(test::logInThroughClient(shop.session, m_gateway.port(), QStringLiteral("shop1"),
                                               QStringLiteral("pass1")),
                      QString());
        try {
            ClientDataSet probe;
            shop.session.RunSql(QStringLiteral("SELECT COUNT(*) FROM BAS_MCBUYER"), probe);
        } catch (const ServerError &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("the connection to the database was lost (its server stopped "
                                     "or restarted); the request did not complete: send it again"));
        }
    }
};

TEST_F(ServerKilledInOrderTest, AnOrderWhoseServerDiesAnywhereIsWholeOrAbsentAndPlacedOnce)
{
    auto shop = logIn(m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1"));
    orderThroughKills(
        *shop, m_gateway, [&](std::chrono::microseconds delay) { return orderKilledAfter(*shop, delay); },
        [&] { reconnect(*shop); });
}

TEST_F(ServerKilledInOrderTest, AnOrderWhoseServerDiesInItsCommitIsNotToldFailedAndIsPlacedOnce)
{
    // A transaction that wrote an order takes 3 s to commit, so the kill lands inside the commit.
    QString output;
    ASSERT_TRUE(m_server.runIsql(
        QStringLiteral(
            "SET TERM ^ ;\n"
            "CREATE TRIGGER TEST_MARK_ORDER FOR SAL_SJINFO AFTER INSERT AS BEGIN\n"
            "  IF (NEW.SJGB = 'ON') THEN RDB$SET_CONTEXT('USER_TRANSACTION', 'TEST_ORDER', '1');\n"
            "END^\n"
            "CREATE TRIGGER TEST_SLOW_COMMIT ON TRANSACTION COMMIT AS\n"
            "  DECLARE started TIMESTAMP;\n"
            "BEGIN\n"
            "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TEST_ORDER') = '1') THEN BEGIN\n"
            "    started = CAST('NOW' AS TIMESTAMP);\n"
            "    WHILE (DATEDIFF(MILLISECOND FROM started TO CAST('NOW' AS TIMESTAMP)) < 3000) DO\n"
            "      started = started;\n"
            "  END\n"
            "END^\n"
            "SET TERM ; ^\nCOMMIT;\n"),
        &output))
        << output.toStdString();
    // Attachments load the database's triggers when they attach: the gateway's spare is older.
    ASSERT_TRUE(m_gateway.restart()) << m_gateway.errorString().toStdString();
    m_folder.setPort(m_gateway.port());
    auto shop = logIn(m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1"));
    EXPECT_EQ(orderKilledAfter(*shop, std::chrono::milliseconds(1000)), CartController::OrderResult::Refused);
    EXPECT_FALSE(shop->session.connection().isConnected()) << "the gateway closed the connection unanswered";
    EXPECT_EQ(shop->cart->grid().lineCount(), OrderLines);
    expectWholeOrders(m_gateway, 0);
    ASSERT_TRUE(m_server.runIsql(QStringLiteral("DROP TRIGGER TEST_SLOW_COMMIT;\nCOMMIT;\n"), &output))
        << output.toStdString();
    reconnect(*shop);
    const qsizetype told = shop->prompts.told.size();
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::Ordered)
        << shop->prompts.told.join(u' ').toStdString();
    expectWholeOrders(m_gateway, 1);
    // The number drawn for the lost write was looked up and found empty; the order went under a new one.
    ASSERT_EQ(shop->prompts.told.size(), told + 1);
    EXPECT_TRUE(shop->prompts.told.last().endsWith(QStringLiteral("주문번호: 20240315-01000-00009")))
        << shop->prompts.told.last().toStdString();
}

} // namespace
} // namespace kestrel
