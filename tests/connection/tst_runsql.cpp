// RunSql against the real gateway: datasets, statements, LastExecOk, BLOBs, and the rules that
// hold while a request waits.
#include "connection/clientdataset.h"
#include "connection/requestguard.h"
#include "connection/serverconnection.h"
#include "connection/sqlgateway.h"
#include "protocol/messages.h"
#include "support/answerdropper.h"
#include "support/testgateway.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrel;

namespace {
// A connection logged in as the given shop, driven the way the main window drives it.
bool openAndLogin(ServerConnection &connection, quint16 port, const QString &login, const QString &password)
{
    // Address and port have to be set before open() starts the attempt.
    connection.setAddress(QStringLiteral("127.0.0.1"));
    connection.setPort(port);
    // The spy has to exist before open(). Its wait() runs the event loop in which the connection
    // comes up, for ten seconds at most.
    QSignalSpy connected(&connection, &ServerConnection::connected);
    connection.open();
    if (!connected.wait(10000))
        return false;
    // Reached only on a connection that came up, so a false result means either no connection in
    // time or a refused login.
    return connection.login(login, password).ok;
}

} // namespace

// Every test gets its own gateway, connection and dataset, so nothing carries over between tests.
// Tests that need another route or a local address skip start() and call gateway.start() and
// openAndLogin() themselves.
class RunSql : public ::testing::Test
{
protected:
    // Returns void because ASSERT_TRUE leaves the function it stands in with a plain return.
    void start(const test::TestGateway::Options &options = {})
    {
        ASSERT_TRUE(gateway.start(options)) << gateway.errorString().toStdString();
        ASSERT_TRUE(
            openAndLogin(connection, gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")));
    }
    // The order of these members matters: sql is built from connection, so connection comes first.
    // Destruction runs backwards, so the dataset and the connection go before the gateway they
    // talk to.
    test::TestGateway gateway;
    ServerConnection connection;
    SqlGateway sql{connection};
    ClientDataSet dsMain;
};

TEST_F(RunSql, AQueryLeavesTheDatasetOpenOnItsFirstRow)
{
    start();
    // The leading blanks and the lower-case select are deliberate input: the text must still count
    // as a query, or no dataset would be opened.
    sql.RunSql(
        QStringLiteral("  select PDCODE, SEQNO, PRODNM, PMDG01 from BAS_ProdDetail order by PDCODE, SEQNO"),
        dsMain);
    ASSERT_TRUE(dsMain.isActive());
    EXPECT_EQ(dsMain.recordCount(), 6);
    // Row numbers count from 0.
    EXPECT_EQ(dsMain.recNo(), 0);
    EXPECT_EQ(dsMain.text(u"pdcode"), QStringLiteral("P0001")); // names without regard to case
    // Columns also count from 0 in select order: PDCODE is 0, SEQNO 1, PRODNM 2.
    EXPECT_EQ(dsMain.value(2), dsMain.value(u"PRODNM"));
    QStringList codes;
    for (dsMain.first(); !dsMain.eof(); dsMain.next())
        codes.append(dsMain.text(u"PDCODE") + u'/' + dsMain.text(u"SEQNO"));
    EXPECT_EQ(codes.size(), 6);
    EXPECT_EQ(codes.first(), QStringLiteral("P0001/1"));
    // The loop ended past the last row, so the cursor goes back to a row before a value is read.
    dsMain.first();
    // A scaled number arrives as Decimal, not as a double, so its digits stay exact.
    EXPECT_EQ(dsMain.value(u"PMDG01").metaType(), QMetaType::fromType<Decimal>());
    EXPECT_THROW(dsMain.value(u"NO_SUCH_FIELD"), ServerError);

    // Reusing the dataset discards its rows; an empty result is no error.
    sql.RunSql(QStringLiteral("SELECT * FROM SYS_SUJ WHERE SUJCD = 'none'"), dsMain);
    EXPECT_TRUE(dsMain.isActive());
    EXPECT_EQ(dsMain.recordCount(), 0);
    EXPECT_TRUE(dsMain.eof());
}

TEST_F(RunSql, StatementsCloseTheDatasetAndSetLastExecOk)
{
    start();
    sql.RunSql(QStringLiteral("SELECT * FROM SYS_SUJ"), dsMain);
    EXPECT_FALSE(sql.LastExecOk()); // a query does not change it

    // SqlQuote doubles the inner quote, so O'Neil travels as 'O''Neil' and must come back with a
    // single quote at the end of the test. Both values go through one arg() call, which fills the
    // markers in a single pass and leaves any marker inside a value alone.
    const QString save =
        QStringLiteral("Update Or Insert Into SAL_SJINFO (JPNO, BUYERCD, BUYERNM) Values (%1, 'C0001', %2) "
                       "Matching (JPNO)")
            .arg(SqlQuote(QStringLiteral("00000000-C0001-01")), SqlQuote(QStringLiteral("O'Neil")));
    // The dataset is still open from the query above; a statement run through it has to close it
    // and clear its SQL.
    sql.RunSql(save, dsMain);
    EXPECT_TRUE(sql.LastExecOk());
    EXPECT_FALSE(dsMain.isActive());
    EXPECT_TRUE(dsMain.sql().isEmpty());

    // Opens the dataset again, so that the closed state checked below is the work of the failing
    // statement and not of the save before it.
    sql.RunSql(QStringLiteral("SELECT * FROM SYS_SUJ"), dsMain);
    try {
        sql.RunSql(QStringLiteral("Update SAL_SJINFO Set NOPE = 1"), dsMain);
        FAIL() << "a failing statement must raise";
    } catch (const ServerError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NOPE"))) << error.message().toStdString();
    }
    EXPECT_FALSE(sql.LastExecOk());
    EXPECT_FALSE(dsMain.isActive());
    EXPECT_TRUE(dsMain.sql().isEmpty());

    // This query succeeds, yet LastExecOk stays false: it still reports the failed update. The
    // buyer name also shows that the earlier save was kept.
    sql.RunSql(QStringLiteral("SELECT BUYERNM FROM SAL_SJINFO"), dsMain);
    EXPECT_EQ(dsMain.text(u"BUYERNM"), QStringLiteral("O'Neil"));
    EXPECT_FALSE(sql.LastExecOk());
}

TEST_F(RunSql, PicturesOfOnePageComeInOneRoundTrip)
{
    // The first list holds gateway arguments, the second SQL scripts run on the test database,
    // here 120 pictures of 2048 bytes.
    start({{}, {test::TestGateway::randomPicturesSql(120, 2048)}});
    sql.RunSql(QStringLiteral("SELECT PDCODE, IMGNY FROM BAS_PRODPIC ORDER BY PDCODE"), dsMain);
    ASSERT_EQ(dsMain.recordCount(), 120);
    EXPECT_FALSE(dsMain.blobIsNull(u"IMGNY"));

    const qint64 before = connection.bytesReceived();
    dsMain.prefetchBlobs(u"IMGNY", 0, 50);
    const qint64 page = connection.bytesReceived() - before;
    // Fifty pictures are 102400 bytes, which must have travelled by now; the upper bound of 112640
    // leaves under a tenth for framing. Both bounds together show that the page came in full and
    // only once.
    EXPECT_GE(page, 50 * 2048);
    EXPECT_LT(page, 50 * 2048 * 11 / 10);

    const qint64 afterPage = connection.bytesReceived();
    // Stops before row 50, so only rows 0 to 49, the prefetched ones, are read.
    for (dsMain.moveTo(0); dsMain.recNo() < 50; dsMain.next())
        EXPECT_EQ(dsMain.blobBytes(u"IMGNY").size(), 2048);
    EXPECT_EQ(connection.bytesReceived(), afterPage) << "prefetched pictures must not travel again";

    // Row 100 lies outside the prefetched page, so reading it has to ask the gateway and the byte
    // count must rise.
    dsMain.moveTo(100);
    EXPECT_EQ(dsMain.blobBytes(u"IMGNY").size(), 2048); // fetched on demand
    EXPECT_GT(connection.bytesReceived(), afterPage);
}

TEST_F(RunSql, AQueryOpenedOnItsFirstRowsFetchesTheRestInOrderWithTheirPictures)
{
    start({{}, {test::TestGateway::randomPicturesSql(120, 2048)}});
    const QString query = QStringLiteral("SELECT PDCODE, IMGNY FROM BAS_PRODPIC ORDER BY PDCODE");
    const qint64 before = connection.bytesReceived();
    sql.RunSqlFirstRows(query, dsMain, 50);
    // The limit is 5000 bytes for 50 rows, while their pictures alone would take 102400, so the
    // answer cannot have carried them.
    EXPECT_LT(connection.bytesReceived() - before, 50 * 100) << "the first answer holds the first rows";
    ASSERT_EQ(dsMain.recordCount(), 50);
    EXPECT_FALSE(dsMain.isComplete());
    // Picture codes count from P0000, so row number and code match, and a gap or a repeated row
    // would show at once.
    dsMain.moveTo(49);
    EXPECT_EQ(dsMain.text(u"PDCODE"), QStringLiteral("P0049"));
    dsMain.prefetchBlobs(u"IMGNY", 0, 50);
    // Taken before the rest is fetched, to be compared with the same row afterwards.
    const QByteArray firstPicture = [&] {
        dsMain.moveTo(0);
        return dsMain.blobBytes(u"IMGNY");
    }();

    // Adds the other 70 rows behind the 50 at hand. Row 50 is the seam: P0050 there means that no
    // row was lost or repeated between the two parts.
    dsMain.fetchRest();
    EXPECT_TRUE(dsMain.isComplete());
    ASSERT_EQ(dsMain.recordCount(), 120);
    dsMain.moveTo(50);
    EXPECT_EQ(dsMain.text(u"PDCODE"), QStringLiteral("P0050"));
    dsMain.moveTo(119);
    EXPECT_EQ(dsMain.text(u"PDCODE"), QStringLiteral("P0119"));
    EXPECT_EQ(dsMain.blobBytes(u"IMGNY").size(), 2048);
    dsMain.moveTo(0);
    EXPECT_EQ(dsMain.blobBytes(u"IMGNY"), firstPicture) << "rows at hand keep what they fetched";

    // Closed before its rest came, a result lets go on the gateway, BLOBs or not; the next query works.
    sql.RunSqlFirstRows(QStringLiteral("SELECT PDCODE FROM BAS_PRODPIC ORDER BY PDCODE"), dsMain, 10);
    // Ten of 120 rows are at hand, so close() below meets a result that is still unfinished.
    EXPECT_EQ(dsMain.recordCount(), 10);
    dsMain.close();
    using namespace protocol;
    // Asks for more rows by hand, past the dataset, which would not send a fetch for a closed
    // result itself. The id is read after close(), so it has to outlive it.
    const std::optional<QCborMap> late =
        connection.request(QCborMap{{key::type, msg::fetch}, {key::dataset, dsMain.id()}});
    // An answer must come: the refusal is a normal reply with ok false, not a lost connection.
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->value(key::ok).toBool());
    EXPECT_EQ(late->value(key::message).toString(),
              QStringLiteral("the result is closed or expired; run the query again"));
    sql.RunSql(query, dsMain);
    EXPECT_EQ(dsMain.recordCount(), 120);
    EXPECT_TRUE(dsMain.isComplete());
}

TEST_F(RunSql, WhileARequestWaitsTimersDeferAndClicksWait)
{
    start({{QStringLiteral("--statement-timeout"), QStringLiteral("30")}, {}});
    QPushButton button;
    button.show();
    // The button has to be on screen before the timer clicks it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QStringList order;
    QObject::connect(&button, &QPushButton::clicked, [&] { order.append(QStringLiteral("click")); });

    // The refused request gets a dataset of its own, so it cannot disturb dsMain, which is waiting
    // for its answer.
    ClientDataSet other;
    bool secondRefused = false;
    // Due at once: it fires in the first turn of the event loop that waits for the answer, as the
    // statement below takes the gateway far longer than that turn.
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // A second request while one waits is refused, never sent.
        try {
            sql.RunSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), other);
        } catch (const ServerError &) {
            secondRefused = true;
        }
        // Called while the request still waits, so the work is put off until no request is under
        // way.
        RequestGuard::whenIdle([&] { order.append(QStringLiteral("timer work")); });
        QTest::mouseClick(&button, Qt::LeftButton);
        // A timer with interval 0 would fire on every turn of the loop. Stopping it gives exactly
        // one click and one piece of timer work, which the count of three entries below relies on.
        tick.stop();
    });
    tick.start();

    // RunSql returns only with the answer but turns the event loop meanwhile, which is how the
    // timer gets to run. The joined system tables keep the gateway busy long enough for that.
    sql.RunSql(
        QStringLiteral(
            "SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, (SELECT 1 AS X FROM RDB$FIELDS ROWS 8) C"),
        dsMain);
    // Appended straight after the return, with no turn of the event loop in between.
    order.append(QStringLiteral("answer"));
    EXPECT_GT(dsMain.value(0).toLongLong(), 0);
    // The timer fired while the request waited: its second request was refused.
    EXPECT_TRUE(secondRefused);
    // The held click and the deferred timer work are delivered now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 5000)) << order.join(u',').toStdString();
    // The caller saw its answer before any held click or deferred timer work ran.
    EXPECT_EQ(order.first(), QStringLiteral("answer"));
    // Only the answer has a fixed place; click and timer work may come in either order.
    EXPECT_TRUE(order.contains(QStringLiteral("timer work")));
    EXPECT_TRUE(order.contains(QStringLiteral("click")));
}

TEST_F(RunSql, ALostConnectionRaisesAtOnce)
{
    start();
    QSignalSpy gone(&connection, &ServerConnection::disconnected);
    // Fires in the event loop that waits for the answer below, so the gateway stops in the middle
    // of the request.
    QTimer::singleShot(200, [&] { gateway.stop(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(
        sql.RunSql(
            QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"),
            dsMain),
        ServerError);
    // The four-fold join would run far longer; an early error shows that the loss of the
    // connection ended the wait.
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_GE(gone.count(), 1);
    // A request on the lost connection raises as well; the client does not reconnect by itself.
    EXPECT_THROW(sql.RunSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), dsMain), ServerError);
}

TEST_F(RunSql, AConnectionCutMidResultOrMidBlobIsToldAndTheNextRequestWorks)
{
    // start() would log in to the gateway directly, whereas here the client has to go through the
    // dropper.
    ASSERT_TRUE(gateway.start({{}, {test::TestGateway::randomPicturesSql(5, 2048)}}))
        << gateway.errorString().toStdString();
    AnswerDropper dropper(gateway.port());
    ASSERT_TRUE(openAndLogin(connection, dropper.port(), QStringLiteral("shop1"), QStringLiteral("pass1")));
    const QString pictures = QStringLiteral("SELECT PDCODE, IMGNY FROM BAS_PRODPIC ORDER BY PDCODE");
    // Runs work and expects an error marked as unanswered. The Korean text says that the
    // connection to the server was lost; the part in brackets is Qt's reason.
    const auto expectUnanswered = [](const std::function<void()> &work) {
        try {
            work();
            ADD_FAILURE() << "no error";
        } catch (const ServerError &error) {
            EXPECT_TRUE(error.unanswered());
            EXPECT_EQ(error.message(),
                      QStringLiteral("서버와의 연결이 끊어졌습니다 (The remote host closed the connection)"));
        }
    };

    dropper.dropAnswerTo(QStringLiteral("FROM BAS_PRODPIC"));
    expectUnanswered([&] { sql.RunSql(pictures, dsMain); });
    EXPECT_FALSE(dsMain.isActive()) << "no half result";
    // The same connection object is opened and logged in again after the cut, with no other reset.
    ASSERT_TRUE(openAndLogin(connection, dropper.port(), QStringLiteral("shop1"), QStringLiteral("pass1")));
    sql.RunSql(pictures, dsMain);
    ASSERT_EQ(dsMain.recordCount(), 5);

    dropper.dropAnswerToBlobRequest();
    // Nothing was prefetched, so blobBytes has to send a request, and that one is cut.
    expectUnanswered([&] { dsMain.blobBytes(u"IMGNY"); });
    ASSERT_TRUE(openAndLogin(connection, dropper.port(), QStringLiteral("shop1"), QStringLiteral("pass1")));
    sql.RunSql(pictures, dsMain);
    EXPECT_EQ(dsMain.blobBytes(u"IMGNY").size(), 2048);
    // Two answers were ordered to be dropped and two were; the repeated requests went through.
    EXPECT_EQ(dropper.cuts(), 2);
}

TEST_F(RunSql, AResultTheGatewayHandsOutInPartsArrivesWhole)
{
    // With 7 rows an answer, 120 rows take 18 parts: 17 full ones make 119, and row 119 comes
    // alone in the last. The cap of 150 leaves room for this result.
    start({{QStringLiteral("--max-answer-rows"), QStringLiteral("7"), QStringLiteral("--max-result-rows"),
            QStringLiteral("150")},
           {test::TestGateway::randomPicturesSql(120, 2048)}});
    sql.RunSql(QStringLiteral("SELECT PDCODE, IMGNY FROM BAS_PRODPIC ORDER BY PDCODE"), dsMain);
    ASSERT_EQ(dsMain.recordCount(), 120);
    dsMain.moveTo(119);
    EXPECT_EQ(dsMain.text(u"PDCODE"), QStringLiteral("P0119"));
    // Handles of the last part read like those of the first.
    dsMain.prefetchBlobs(u"IMGNY", 100, 20);
    EXPECT_EQ(dsMain.blobBytes(u"IMGNY").size(), 2048);
    dsMain.moveTo(0);
    EXPECT_EQ(dsMain.text(u"PDCODE"), QStringLiteral("P0000"));
    EXPECT_EQ(dsMain.blobBytes(u"IMGNY").size(), 2048);

    try {
        // Joining the table with itself gives 120 x 120 = 14400 rows.
        sql.RunSql(QStringLiteral("SELECT A.PDCODE FROM BAS_PRODPIC A, BAS_PRODPIC B"), dsMain);
        FAIL() << "14400 rows must pass the cap of 150";
    } catch (const ServerError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("the result is too large: more than 150 rows")))
            << error.message().toStdString();
    }
}

TEST_F(RunSql, AConnectionComesFromTheLocalAddressItWasGivenAndKeepsItWhenOpenedAgain)
{
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    connection.setLocalAddress(QHostAddress(QStringLiteral("127.0.0.7")));
    ASSERT_TRUE(openAndLogin(connection, gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")));
    connection.close();
    ASSERT_TRUE(openAndLogin(connection, gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")));
    sql.RunSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), dsMain);
    // One log line for each open: the second attempt used the address too.
    EXPECT_EQ(gateway.log().count(QStringLiteral("connected from 127.0.0.7")), 2)
        << gateway.log().toStdString();
    EXPECT_FALSE(gateway.log().contains(QStringLiteral("connected from 127.0.0.1")));
}

TEST_F(RunSql, ALocalAddressThisMachineDoesNotHaveEndsTheAttemptWithItsReason)
{
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    // An address of the documentation range, which no interface of a test machine carries.
    connection.setLocalAddress(QHostAddress(QStringLiteral("192.0.2.1")));
    connection.setAddress(QStringLiteral("127.0.0.1"));
    connection.setPort(gateway.port());
    QSignalSpy connected(&connection, &ServerConnection::connected);
    QSignalSpy gone(&connection, &ServerConnection::disconnected);
    connection.open();
    // The signal may already have come inside open(), and wait() only sees signals that arrive
    // after it is called, so the count is checked first.
    EXPECT_TRUE(gone.count() == 1 || gone.wait(10000));
    EXPECT_EQ(connected.count(), 0);
    EXPECT_FALSE(connection.isActive());
    EXPECT_FALSE(connection.errorString().isEmpty());
}
