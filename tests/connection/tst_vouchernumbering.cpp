// Voucher numbers drawn from the real serial table.
#include "connection/clientdataset.h"
#include "connection/serverconnection.h"
#include "connection/sqlgateway.h"
#include "connection/vouchernumbering.h"
#include "support/printto.h"
#include "support/testgateway.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kestrel;


namespace {
bool connectAndLogin(ServerConnection &connection, quint16 port,
                     const QString &login = QStringLiteral("shop1"),
                     const QString &password = QStringLiteral("pass1"))
{
    connection.setAddress(QStringLiteral("127.0.0.1"));
    connection.setPort(port);
    QEventLoop loop;
    bool up = false;
    QObject::connect(&connection, &ServerConnection::connected, &loop, [&] {
        up = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    connection.open();
    loop.exec();
    return up && connection.login(login, password).ok;
}

struct Client
{
    ServerConnection connection;
    SqlGateway gateway{connection};
    ClientDataSet dsJPNO;
    VoucherNumbering numbering{gateway, dsJPNO};
};

qint64 storedSerial(Client &client, const QString &group, const QString &key)
{
    client.gateway.RunSql(QStringLiteral("SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = %1 AND IRNOGB = %2")
                              .arg(SqlQuote(group), SqlQuote(key)),
                          client.dsJPNO);
    return client.dsJPNO.recordCount() ? client.dsJPNO.value(0).toLongLong() : -1;
}
} // namespace

TEST(VoucherNumbering, PositionCodes)
{
    EXPECT_EQ(VoucherNumbering::positionCode(QStringLiteral("01")), QStringLiteral("01"));
    EXPECT_EQ(VoucherNumbering::positionCode(QStringLiteral("5")), QStringLiteral("00"));
    EXPECT_EQ(VoucherNumbering::positionCode(QString()), QStringLiteral("00"));
    EXPECT_EQ(VoucherNumbering::positionCode(QStringLiteral("0123")), QStringLiteral("23"));
}

TEST(VoucherNumbering, DrawsFromTheSerialTable)
{
    test::TestGateway gateway;
    const QString setup = QStringLiteral(
        "INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES ('SJJP', '20240316-01000', 7);\n"
        // Numbers other shops hold, which this shop cannot read: a header, and a line alone.
        "INSERT INTO SAL_SJINFO (JPNO, BUYERCD) VALUES ('20240316-01000-00008', 'C0002');\n"
        "INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, BUYERCD) VALUES ('20240316-01000-00009', 1, 'C0003');\n"
        "INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES ('SJJP', '20240317-01000', 99998);\n"
        "COMMIT;\n");
    ASSERT_TRUE(gateway.start({{}, {setup}})) << gateway.errorString().toStdString();
    Client client;
    ASSERT_TRUE(connectAndLogin(client.connection, gateway.port()));

    const struct
    {
        const char *group;
        const char *base;
        const char *posNo;
        const char *expected;
        const char *key;
        qint64 stored;
    } cases[] = {
        {"SJJP", "20240501", "01", "20240501-01000-00001", "20240501-01000", 1}, // first draw makes the row
        {"SJJP", "20240501", "01", "20240501-01000-00002", "20240501-01000", 2},
        {"SJJP", "20240316", "01", "20240316-01000-00010", "20240316-01000", 10}, // -00008, -00009 taken
        {"SJJP", "20240317", "01", "20240317-01000-99999", "20240317-01000", 99999},
        {"GJJP", "20240315", "5", "20240315-00000-00001", "20240315-00000", 1},
        {"GJJP", "20240315", "0123", "20240315-23000-00001", "20240315-23000", 1},
        {"SRJP", "20240315", "01", "20240315-00001", "20240315", 1}, // voucher form, bare base
        {"JEJOSA", "x", "01", "1", "JEJOSA", 1},
        {"CUSTOM", "B1", "01", "1", "B1", 1},
    };
    for (const auto &c : cases) {
        client.numbering.setWriter(QString::fromLatin1(c.posNo), QStringLiteral("000"));
        EXPECT_EQ(client.numbering.TakeSerialNo(QString::fromLatin1(c.group), QString::fromLatin1(c.base)),
                  QString::fromLatin1(c.expected))
            << c.group << " " << c.base;
        EXPECT_EQ(storedSerial(client, QString::fromLatin1(c.group), QString::fromLatin1(c.key)), c.stored)
            << c.expected;
    }
    // Past 99999 the serial is written in full.
    client.numbering.setWriter(QStringLiteral("01"), QStringLiteral("000"));
    EXPECT_EQ(client.numbering.TakeSerialNo(QStringLiteral("SJJP"), QStringLiteral("20240317")),
              QStringLiteral("20240317-01000-100000"));
    EXPECT_EQ(storedSerial(client, QStringLiteral("SJJP"), QStringLiteral("20240317-01000")), 100000);
    // A voucher number longer than its 30 characters is never drawn.
    const QString longBase = QStringLiteral("2024031700000000000000000");
    try {
        client.numbering.TakeSerialNo(QStringLiteral("SRJP"), longBase);
        ADD_FAILURE() << "drew a number of 31 characters";
    } catch (const ServerError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("SYS_IRNO"))) << error.message().toStdString();
    }
    EXPECT_EQ(storedSerial(client, QStringLiteral("SRJP"), longBase), -1);
}

// One shop stepping a counter forward as far as its writes may ask, over and over: the counter moves
// one draw per unused number the shop may hold, and every other shop still gets the next number.
TEST(VoucherNumbering, ACounterStaysCloseToTheNumbersInUseWhateverAShopWrites)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    auto attacker = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(attacker);
    const QString key = QStringLiteral("20240315-01000"); // counter at 7, no number of the day in use
    const QString push =
        QStringList(2000, QStringLiteral("UPDATE SYS_IRNO SET IRNO = IRNO + 10 WHERE IRNOGRP = 'SJJP' AND "
                                         "IRNOGB = '20240315-01000'"))
            .join(QStringLiteral("\r\n"));
    const protocol::ExecResult pushed = attacker->exec(push);
    EXPECT_TRUE(pushed.ok) << pushed.error.toStdString();
    Client honest;
    ASSERT_TRUE(
        connectAndLogin(honest.connection, gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc")));
    // Ten draws of the attacking shop, none of them used.
    EXPECT_EQ(storedSerial(honest, QStringLiteral("SJJP"), key), 17);
    EXPECT_EQ(honest.numbering.TakeSerialNo(QStringLiteral("SJJP"), QStringLiteral("20240315")),
              QStringLiteral("20240315-01000-00018"));

    const protocol::ExecResult again = attacker->exec(push);
    EXPECT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(storedSerial(honest, QStringLiteral("SJJP"), key), 18);
    // The attacking shop's own draws hand back the numbers it holds, oldest first.
    Client attackersClient;
    ASSERT_TRUE(connectAndLogin(attackersClient.connection, gateway.port()));
    EXPECT_EQ(attackersClient.numbering.TakeSerialNo(QStringLiteral("SJJP"), QStringLiteral("20240315")),
              QStringLiteral("20240315-01000-00008"));
    EXPECT_EQ(honest.numbering.TakeSerialNo(QStringLiteral("SJJP"), QStringLiteral("20240315")),
              QStringLiteral("20240315-01000-00019"));
    EXPECT_EQ(storedSerial(honest, QStringLiteral("SJJP"), key), 19);
}

// A counter row the office holds in a long transaction: the draw gives up after a few seconds with a
// message that says so, instead of retrying for minutes.
TEST(VoucherNumbering, ACounterHeldElsewhereIsGivenUpWithinSecondsWithAClearMessage)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--lock-timeout"), QStringLiteral("1"),
                                QStringLiteral("--statement-timeout"), QStringLiteral("40")},
                               {}}))
        << gateway.errorString().toStdString();
    const QString take = QStringLiteral(
        "UPDATE SYS_IRNO SET IRNO = IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'");
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    auto probe = gateway.connect(QStringLiteral("system"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(office && probe);
    // The office's request takes today's counter, then runs a long query in the same transaction; it
    // takes the row again when it meets the probe below, until it holds it.
    std::atomic<bool> holderDone{false};
    std::thread holder([&] {
        protocol::ExecResult result;
        do {
            result =
                office->exec(take + QStringLiteral("\r\nSELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, "
                                                   "RDB$FIELDS C, RDB$FIELDS D"));
        } while (result.error.contains(QStringLiteral("update conflicts")));
        holderDone = true;
    });
    const auto stop = qScopeGuard([&] {
        gateway.stop();
        holder.join();
    });
    // The row is held once another office session cannot take it.
    const QDeadlineTimer held(20000);
    while (probe->exec(take).ok && !held.hasExpired())
        QThread::msleep(20);
    ASSERT_FALSE(held.hasExpired());

    Client shop;
    ASSERT_TRUE(connectAndLogin(shop.connection, gateway.port()));
    try {
        shop.numbering.TakeSerialNo(QStringLiteral("SJJP"), QStringLiteral("20240315"));
        ADD_FAILURE() << "drew a number while the counter was held";
    } catch (const ServerError &error) {
        EXPECT_EQ(error.message(), VoucherNumbering::busyMessage());
    }
    EXPECT_FALSE(holderDone) << "the draw waited until the holder ended";
}

// Two shops ordering at once: half the clients are shop 1, half shop 2, each writing an order under
// every number it draws.
TEST(VoucherNumbering, ConcurrentDrawsNeverShareANumber)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    constexpr int clients = 8;
    constexpr int draws = 25;
    QMutex mutex;
    // One login at a time: the gateway turns away a second attempt of an ID still being checked.
    QMutex loginMutex;
    QStringList numbers;
    QStringList failures;
    QList<QThread *> threads;
    for (int i = 0; i < clients; ++i) {
        const bool second = i % 2 == 1;
        threads.append(QThread::create([&, second] {
            const QString code = second ? QStringLiteral("C0002") : QStringLiteral("C0001");
            Client client;
            QMutexLocker login(&loginMutex);
            if (!connectAndLogin(client.connection, gateway.port(),
                                 second ? QStringLiteral("shop2") : QStringLiteral("shop1"),
                                 second ? QStringLiteral("Abc") : QStringLiteral("pass1"))) {
                QMutexLocker lock(&mutex);
                failures.append(QStringLiteral("cannot log in"));
                return;
            }
            login.unlock();
            for (int n = 0; n < draws; ++n) {
                try {
                    const QString number =
                        client.numbering.TakeSerialNo(QStringLiteral("SJJP"), QStringLiteral("20240320"));
                    // Each number goes into an order, as order placement does.
                    client.gateway.RunSql(QStringLiteral("INSERT INTO SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) "
                                                         "VALUES (%1, 'ON', 'N', %2)")
                                              .arg(SqlQuote(number), SqlQuote(code)),
                                          client.dsJPNO);
                    QMutexLocker lock(&mutex);
                    numbers.append(number);
                } catch (const ServerError &error) {
                    QMutexLocker lock(&mutex);
                    failures.append(error.message());
                }
            }
        }));
    }
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_EQ(numbers.size(), clients * draws);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), clients * draws);
    Client check;
    ASSERT_TRUE(connectAndLogin(check.connection, gateway.port()));
    EXPECT_EQ(storedSerial(check, QStringLiteral("SJJP"), QStringLiteral("20240320-01000")), clients * draws);
}
