// A first page of a long result in front of a Firebird server: the server computes about two pages
// of rows for it, not the thousands its client library would fetch ahead (and the session's next call
// wait for), while the page, its columns and the rest of the rows stay what they are.
#include "app/gatewayonserver.h"
#include "connection/clientdataset.h"
#include "connection/clientsession.h"
#include "connection/sqlgateway.h"
#include "support/shoplogin.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

constexpr int pageRows = 50;
constexpr int makerCount = 3000;

class FirstPageOnServer : public test::GatewayOnServerTest
{
protected:
    void SetUp() override
    {
        test::GatewayOnServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString output;
        ASSERT_TRUE(m_server.runIsql(QStringLiteral("SET TERM ^;\n"
                                                    "EXECUTE BLOCK AS DECLARE n INTEGER = 1; BEGIN\n"
                                                    "  WHILE (n <= %1) DO BEGIN\n"
                                                    "    INSERT INTO BAS_JEJOSA (JJSCD, JJSNM) VALUES\n"
                                                    "      ('W' || LPAD(:n, 4, '0'), '제조사 ' || :n);\n"
                                                    "    n = n + 1;\n"
                                                    "  END\n"
                                                    "END^\n"
                                                    "SET TERM ;^\n"
                                                    "COMMIT;\n")
                                         .arg(makerCount),
                                     &output))
            << output.toStdString();
        ASSERT_EQ(test::logInThroughClient(m_shop, m_gateway.port(), QStringLiteral("shop1"),
                                           QStringLiteral("pass1")),
                  QString());
    }

    // Records the server has read so far for the shop's open query, from the monitoring tables.
    qint64 recordsReadForTheQuery()
    {
        QString output;
        EXPECT_TRUE(m_server.runIsql(
            QStringLiteral("SET HEADING OFF;\n"
                           "SELECT 'READ ' || SUM(r.MON$RECORD_IDX_READS + r.MON$RECORD_SEQ_READS) "
                           "FROM MON$STATEMENTS s JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = s.MON$STAT_ID "
                           "WHERE s.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                           "AND s.MON$SQL_TEXT CONTAINING 'BAS_JEJOSA';\n"),
            &output))
            << output.toStdString();
        const qsizetype at = output.indexOf(QStringLiteral("READ "));
        return at < 0 ? -1 : output.mid(at + 5).trimmed().toLongLong();
    }

    const QString MakersSql =
        QStringLiteral("SELECT JJSCD, JJSNM FROM BAS_JEJOSA WHERE JJSCD STARTING WITH 'W' ORDER BY JJSCD");
    ClientSession m_shop;
};

TEST_F(FirstPageOnServer, TheServerComputesAboutTwoPagesAndTheRestFollowsWhole)
{
    ClientDataSet makers;
    m_shop.gateway().RunSqlFirstRows(MakersSql, makers, pageRows);
    ASSERT_EQ(makers.recordCount(), pageRows);
    EXPECT_FALSE(makers.isComplete());
    makers.first();
    EXPECT_EQ(makers.text(u"JJSCD"), QStringLiteral("W0001"));
    EXPECT_EQ(makers.text(u"JJSNM"), QStringLiteral("제조사 1"));
    makers.moveTo(pageRows - 1);
    EXPECT_EQ(makers.text(u"JJSCD"), QStringLiteral("W0050"));
    // The columns keep their declared sizes (UTF-8: 4 bytes a character).
    ASSERT_EQ(makers.columns().size(), 2);
    EXPECT_EQ(makers.columns().at(0).length, 80);
    EXPECT_EQ(makers.columns().at(1).length, 400);

    // Fetched ahead as Firebird's client library likes, it would be every one of the 3,000.
    const qint64 read = recordsReadForTheQuery();
    EXPECT_GE(read, pageRows + 1);
    EXPECT_LE(read, 2 * (pageRows + 1) + 10);

    makers.fetchRest();
    ASSERT_EQ(makers.recordCount(), makerCount);
    EXPECT_TRUE(makers.isComplete());
    makers.moveTo(pageRows);
    EXPECT_EQ(makers.text(u"JJSCD"), QStringLiteral("W0051"));
    makers.moveTo(makerCount - 1);
    EXPECT_EQ(makers.text(u"JJSCD"), QStringLiteral("W3000"));
    EXPECT_EQ(makers.text(u"JJSNM"), QStringLiteral("제조사 3000"));
}

TEST_F(FirstPageOnServer, AWholeResultIsFetchedAheadAsBefore)
{
    // Without a first page nothing is widened: the columns and rows are those of the statement.
    ClientDataSet makers;
    m_shop.RunSql(MakersSql, makers);
    ASSERT_EQ(makers.recordCount(), makerCount);
    EXPECT_EQ(makers.columns().at(1).length, 400);
    makers.moveTo(makerCount - 1);
    EXPECT_EQ(makers.text(u"JJSNM"), QStringLiteral("제조사 3000"));
}

} // namespace
} // namespace kestrel
