// One request is one transaction; refused statements never reach the database.
#include "protocol/decimal.h"
#include "support/testgateway.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// Runs a query that yields one number. A failed query is reported and gives -1, which no COUNT can
// equal, so the caller's comparison fails as well instead of reading a row that is not there.
qint64 countOf(GatewayClient &client, const QString &sql)
{
    const ExecResult result = client.exec(sql);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return result.ok ? result.statements.first().rows.first().first().toLongLong() : -1;
}

// Separates the statements of one request; everything joined with it runs in one transaction.
const QString crlf = QStringLiteral("\r\n");
} // namespace

// Gives every test its own gateway and a client logged in as a shop. The client is declared after
// the gateway and is therefore destroyed first, while the gateway still exists.
class Requests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // client without checking it.
        ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
        client = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
        ASSERT_TRUE(client);
    }
    test::TestGateway gateway;
    std::unique_ptr<GatewayClient> client;
};

TEST_F(Requests, AFailingStatementUndoesTheWholeRequestAndTheSessionGoesOn)
{
    const QString header = QStringLiteral("Update Or Insert Into SAL_SJINFO (JPNO, BUYERCD, SJGB) "
                                          "Values ('00000000-C0001-01', 'C0001', 'ON') Matching (JPNO)");
    // The second statement names a column that does not exist.
    const ExecResult failed =
        client->exec(header + crlf + QStringLiteral("Update SAL_SJDETAIL Set NOPE = 1"));
    EXPECT_FALSE(failed.ok);
    // Statements are counted from 0: the header is 0 and the faulty update is 1.
    EXPECT_EQ(failed.failedStatement, 1);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("NOPE"))) << failed.error.toStdString();
    // The header was valid and came first, so a count of 0 shows it was undone along with the
    // failing statement. The count runs on the same client, which also shows the session survived.
    EXPECT_EQ(countOf(*client, QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO")), 0);

    // The same header sent alone succeeds, so the earlier loss was due to its companion and not to
    // the header itself.
    const ExecResult ok = client->exec(header);
    ASSERT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(countOf(*client, QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO")), 1);
}

TEST_F(Requests, AnswersCarryAffectedRowsAndReturningRows)
{
    const ExecResult header =
        client->exec(QStringLiteral("Insert Into SAL_SJINFO (JPNO, BUYERCD) Values ('V1', 'C0001')"));
    ASSERT_TRUE(header.ok) << header.error.toStdString();
    const QString lines = QStringLiteral("Update Or Insert Into SAL_SJDETAIL (JPNO, JPSEQ, BUYERCD, QTY) "
                                         "Values ('V1', %1, 'C0001', 1) Matching (JPNO, JPSEQ)");
    // Three lines that differ only in JPSEQ, sent as one request; the answer holds one result per
    // statement, in place of a single total.
    const ExecResult inserted = client->exec(lines.arg(1) + crlf + lines.arg(2) + crlf + lines.arg(3));
    ASSERT_TRUE(inserted.ok) << inserted.error.toStdString();
    ASSERT_EQ(inserted.statements.size(), 3);
    for (const StatementResult &statement : inserted.statements) {
        EXPECT_EQ(statement.affected, 1);
        EXPECT_FALSE(statement.hasRows);
    }

    const ExecResult updated =
        client->exec(QStringLiteral("Update SAL_SJDETAIL Set QTY = QTY + 1 Where JPNO = 'V1'"));
    ASSERT_TRUE(updated.ok) << updated.error.toStdString();
    // One statement touching the lines with JPSEQ 1, 2 and 3 reports 3, whereas the inserts above
    // reported 1 apiece.
    EXPECT_EQ(updated.statements.first().affected, 3);

    // An atomic counter: increment and read back in one statement.
    const QString draw = QStringLiteral("Update Or Insert Into SYS_IRNO (IRNOGRP, IRNOGB, IRNO) "
                                        "Values ('TEST', 'K', Coalesce((Select IRNO From SYS_IRNO Where "
                                        "IRNOGRP = 'TEST' And IRNOGB = 'K'), 0) + 1) "
                                        "Matching (IRNOGRP, IRNOGB) Returning IRNO");
    // In the first round the inner select finds no row, Coalesce turns the NULL into 0 and the
    // result is 1. The second round reads that 1 back and returns 2, which also shows that the
    // first request was committed.
    for (int expected = 1; expected <= 2; ++expected) {
        const ExecResult counter = client->exec(draw);
        ASSERT_TRUE(counter.ok) << counter.error.toStdString();
        ASSERT_TRUE(counter.statements.first().hasRows);
        EXPECT_EQ(counter.statements.first().rows.first().first().toLongLong(), expected);
        // A statement with RETURNING carries both its row and its affected count.
        EXPECT_EQ(counter.statements.first().affected, 1);
    }
}

// Lines of one shape share a prepared form with their values as parameters; what is stored is what
// the literals say, whatever the value and the column's type.
TEST_F(Requests, SameShapedInsertsStoreExactlyWhatTheirLiteralsSay)
{
    ASSERT_TRUE(client->exec(QStringLiteral("Insert Into SAL_SJINFO (JPNO, BUYERCD) Values ('00000000-C0001-01', 'C0001')")).ok);
    // The five markers are filled by one call of arg, which replaces them in a single pass, so a
    // value containing a percent sign and a digit would not be taken for a marker. MEQTY stays a
    // fixed NULL.
    const QString line = QStringLiteral("Update Or Insert Into SAL_SJDETAIL (JPNO, JPSEQ, BUYERCD, SEQNO, PRODNM, QTY, DANGA1, MEQTY) "
                                        "Values ('00000000-C0001-01', %1, 'C0001', %2, %3, %4, %5, NULL) Matching (JPNO, JPSEQ)");
    // The values vary what a literal can look like while the line keeps its shape: a doubled
    // quote, an empty string and a q-quoted string, then signs, a missing leading zero and more
    // decimals than the column keeps.
    const QStringList statements{
        line.arg(QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("'it''s 젤러펜'"), QStringLiteral("12"),
                 QStringLiteral("1200.00")),
        line.arg(QStringLiteral("2"), QStringLiteral("-3"), QStringLiteral("''"), QStringLiteral("-2.5"),
                 QStringLiteral(".75")),
        line.arg(QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("q'{a'b}'"), QStringLiteral("0.005"),
                 QStringLiteral("99999999999.99")),
    };
    // The second round sends the same lines again. Matching finds the rows of the first round and
    // updates them, so there are still three rows afterwards and each update counts as 1.
    for (int round = 0; round < 2; ++round) {
        const ExecResult written = client->exec(statements.join(crlf));
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        ASSERT_EQ(written.statements.size(), 3);
        EXPECT_EQ(written.statements.at(2).affected, 1);
    }
    const ExecResult read = client->exec(QStringLiteral(
        "SELECT JPSEQ, SEQNO, PRODNM, QTY, DANGA1, MEQTY FROM SAL_SJDETAIL WHERE JPNO = '00000000-C0001-01' ORDER BY JPSEQ"));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    QStringList rows;
    // Turns each row into one comparable text. An invalid QVariant is a NULL and is written out as
    // such, which keeps it apart from an empty string; a Decimal is printed by its own toString so
    // that its trailing zeros are kept.
    for (const QList<QVariant> &row : read.statements.last().rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells.append(!cell.isValid() ? QStringLiteral("NULL")
                         : cell.metaType() == QMetaType::fromType<Decimal>() ? cell.value<Decimal>().toString()
                                                                              : cell.toString());
        rows.append(cells.join(u'|'));
    }
    // The stored scale shows in the texts: 12 becomes 12.00, .75 becomes 0.75 and 0.005 is rounded
    // to 0.01. In the second row nothing stands between the two bars after -3, because '' was
    // stored as an empty string and not as NULL.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1|7|it's 젤러펜|12.00|1200.00|NULL"),
                                 QStringLiteral("2|-3||-2.50|0.75|NULL"),
                                 QStringLiteral("3|0|a'b|0.01|99999999999.99|NULL")}));
    // A value the column cannot take fails as the literal would.
    const ExecResult tooLong = client->exec(line.arg(QStringLiteral("4"), QStringLiteral("1"),
                                                     QStringLiteral("'") + QString(101, u'x') + u'\'',
                                                     QStringLiteral("1"), QStringLiteral("1")));
    // The name is 101 characters long, more than PRODNM takes; the request must fail and not store
    // a shortened name.
    EXPECT_FALSE(tooLong.ok);
    EXPECT_TRUE(tooLong.error.contains(QStringLiteral("truncation"))) << tooLong.error.toStdString();
}

TEST_F(Requests, RefusedStatementsNeverRun)
{
    const struct
    {
        // A short label for failure messages; only the SQL is sent.
        const char *name;
        const char *sql;
    } cases[] = {
        {"DDL", "CREATE TABLE X (A INTEGER)"},
        {"EXECUTE BLOCK", "EXECUTE BLOCK AS BEGIN DELETE FROM SAL_SJDETAIL; END"},
        {"RDB$SET_CONTEXT", "SELECT RDB$SET_CONTEXT('USER_SESSION', 'A', 'B') FROM RDB$DATABASE"},
        {"MON$ read", "SELECT COUNT(*) FROM MON$ATTACHMENTS"},
        {"unlisted table", "DELETE FROM BAS_PRODUCT"},
        {"unlisted table after an allowed one", "Delete From SAL_SJDETAIL\r\nDelete From BAS_ProdDetail"},
    };
    // Puts one detail line in place for the refused statements to threaten. Without it, the final
    // count could not tell whether one of the deletes had run.
    const ExecResult line = client->exec(
        QStringLiteral("Insert Into SAL_SJINFO (JPNO, BUYERCD) Values ('V9', 'C0001')\r\n"
                       "Update Or Insert Into SAL_SJDETAIL (JPNO, JPSEQ, BUYERCD) Values ('V9', 1, 'C0001') "
                       "Matching (JPNO, JPSEQ)"));
    ASSERT_TRUE(line.ok) << line.error.toStdString();
    for (const auto &c : cases) {
        const ExecResult result = client->exec(QString::fromUtf8(c.sql));
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.error.contains(QStringLiteral("refused")))
            << c.name << ": " << result.error.toStdString();
    }
    // These are the row counts the test data starts with, so a delete that got through would show
    // here.
    EXPECT_EQ(countOf(*client, QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT")), 5);
    EXPECT_EQ(countOf(*client, QStringLiteral("SELECT COUNT(*) FROM BAS_ProdDetail")), 6);
    // The last case begins with a delete that is allowed by itself. The line is still there, so
    // one refused statement stops the whole request, including what stands before it.
    EXPECT_EQ(countOf(*client, QStringLiteral("SELECT COUNT(*) FROM SAL_SJDETAIL")), 1);
}

TEST_F(Requests, SqlErrorsComeBackWithTheServersMessage)
{
    const ExecResult result = client->exec(QStringLiteral("SELECT NO_SUCH_COLUMN FROM SYS_SUJ"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("NO_SUCH_COLUMN"))) << result.error.toStdString();
    const ExecResult empty = client->exec(QStringLiteral("SELECT * FROM SYS_SUJ WHERE SUJCD = 'none'"));
    ASSERT_TRUE(empty.ok);
    EXPECT_TRUE(empty.statements.first().rows.isEmpty());
    // Finding nothing is a success, and the answer still describes its columns, so a client can
    // tell an empty result from a missing one.
    EXPECT_FALSE(empty.statements.first().columns.isEmpty());
}

TEST_F(Requests, AnOverlongStatementIsCancelledAndTheSessionStaysUsable)
{
    // The fixture's gateway is not used here; the test needs one of its own, started with a very
    // short statement timeout.
    gateway.stop();
    test::TestGateway slow;
    ASSERT_TRUE(slow.start({{QStringLiteral("--statement-timeout"), QStringLiteral("1")}, {}}));
    auto c = slow.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(c);
    // Joins a system table with itself four times without a condition, so the work grows with the
    // fourth power of its row count: 100 rows would already make 100 million combinations. That
    // keeps the server busy beyond the timeout without any test data.
    const ExecResult result = c->exec(
        QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("cancelled"))) << result.error.toStdString();
    // Asked on the same client, so the cancel ended the statement and not the session.
    EXPECT_EQ(countOf(*c, QStringLiteral("SELECT COUNT(*) FROM SYS_SUJ")), 1);
}

TEST_F(Requests, LogsNameKindsAndTablesButNoLiterals)
{
    // The result is ignored, because only what the gateway writes to its log matters here.
    client->exec(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE MALLID = 'secret-literal-42'"));
    const QString log = gateway.log();
    EXPECT_TRUE(log.contains(QStringLiteral("SELECT BAS_MCBUYER"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("secret-literal-42")));
    // The password was used for the login in SetUp, so this covers the log of the login as well as
    // that of the statement.
    EXPECT_FALSE(log.contains(QStringLiteral("pass1")));
}

TEST_F(Requests, SecretColumnsAreBlankForShopsAndCannotBeProbed)
{
    // One secret column is qualified and the other renamed, so blanking has to work on the column
    // behind the result and not on the heading it is given.
    const QString select =
        QStringLiteral("SELECT BUYERCD, a.MALLPW, SBJPW AS S FROM BAS_MCBUYER a ORDER BY BUYERCD");
    // A shop sees its own customer row only, with both passwords blank.
    const ExecResult shop = client->exec(select);
    ASSERT_TRUE(shop.ok) << shop.error.toStdString();
    ASSERT_EQ(shop.statements.first().rows.size(), 1);
    const QList<QVariant> own = shop.statements.first().rows.first();
    EXPECT_EQ(own.at(0).toString(), QStringLiteral("C0001"));
    EXPECT_FALSE(own.at(1).isValid());
    EXPECT_FALSE(own.at(2).isValid());
    // The star names no secret column, so there is nothing in the text to refuse and the values
    // have to be blanked in the answer. Cells are looked up by column name, since the order of a
    // star follows the table.
    const ExecResult star = client->exec(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"));
    ASSERT_TRUE(star.ok);
    const StatementResult &row = star.statements.first();
    ASSERT_EQ(row.rows.size(), 1);
    // The user names beside the passwords stay readable, so blanking touches the secret cells and
    // not the whole row.
    EXPECT_EQ(row.rows.first().at(row.columnIndex(u"MALLID")).toString(), QStringLiteral("shop1"));
    EXPECT_FALSE(row.rows.first().at(row.columnIndex(u"MALLPW")).isValid());
    EXPECT_EQ(row.rows.first().at(row.columnIndex(u"SBJID")).toString(), QStringLiteral("sub1"));
    EXPECT_FALSE(row.rows.first().at(row.columnIndex(u"SBJPW")).isValid());

    // The same select from a maintenance session returns all customers with their passwords, which
    // proves that the blanks above come from the shop's limits and not from empty data.
    auto maintenance = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(maintenance);
    const ExecResult all = maintenance->exec(select);
    ASSERT_TRUE(all.ok);
    ASSERT_EQ(all.statements.first().rows.size(), 3);
    EXPECT_EQ(all.statements.first().rows.at(1).at(1).toString(), QStringLiteral("Abc"));
    EXPECT_EQ(all.statements.first().rows.at(1).at(2).toString(), QStringLiteral("subpw-two"));

    // Conditions and expressions on a secret column would leak it bit by bit: the text check
    // refuses them before the database sees them, naming the column.
    const struct
    {
        const char *probe;
        const char *column;
    } probes[] = {
        {"SELECT BUYERCD FROM BAS_MCBUYER WHERE MALLPW STARTING WITH 'A'", "MALLPW"},
        {"SELECT MALLPW || '' FROM BAS_MCBUYER", "MALLPW"},
        {"SELECT MALLPW STARTING WITH 'A' FROM BAS_MCBUYER", "MALLPW"},
        {"SELECT (SELECT MALLPW FROM BAS_MCBUYER WHERE BUYERCD = 'C0002') FROM RDB$DATABASE", "MALLPW"},
        {"SELECT BUYERCD FROM BAS_MCBUYER ORDER BY MALLPW", "MALLPW"},
        {"SELECT BUYERCD FROM BAS_MCBUYER WHERE SBJPW > ''", "SBJPW"},
        {"SELECT BUYERCD FROM BAS_MCBUYER ORDER BY SBJPW", "SBJPW"},
    };
    for (const auto &p : probes) {
        const ExecResult refused = client->exec(QString::fromUtf8(p.probe));
        EXPECT_FALSE(refused.ok) << p.probe;
        EXPECT_TRUE(refused.error.contains(QStringLiteral("refused")) &&
                    refused.error.contains(QString::fromLatin1(p.column)))
            << p.probe << ": " << refused.error.toStdString();
        // The maintenance session runs the same text with success, so the probe is valid SQL and
        // the shop's refusal is due to the rule alone.
        EXPECT_TRUE(maintenance->exec(QString::fromUtf8(p.probe)).ok) << p.probe;
    }
}

// Runs the command-line client as a separate process against this gateway, so its arguments,
// output and exit code are tested together.
TEST_F(Requests, KestrelSqlRunsTheCatalogueProbe)
{
    QFile probe(QStringLiteral(KESTREL_SOURCE_DIR "/db/catalogue-probe.sql"));
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    QProcess sql;
    sql.start(QStringLiteral(KESTREL_SQL_BIN),
              {QStringLiteral("--port"), QString::number(gateway.port()), QStringLiteral("-u"),
               QStringLiteral("shop1"), QStringLiteral("-p"), QStringLiteral("pass1"),
               QStringLiteral("--tsv"), QStringLiteral("-f"), probe.fileName()});
    // Gives false when the program could not be started as well as when it runs past 30 seconds,
    // so the exit code below is read only after a finished run.
    ASSERT_TRUE(sql.waitForFinished(30000));
    EXPECT_EQ(sql.exitCode(), 0) << sql.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(sql.readAllStandardOutput()).split(u'\n');
    const QStringList header = lines.first().split(u'\t');
    // Finds the columns by their headings, so the probe may reorder them. A missing heading gives
    // -1, and the two checks below stop the test before that is used as an index.
    const qsizetype nameAt = header.indexOf(QStringLiteral("COLUMN_NAME"));
    const qsizetype lengthAt = header.indexOf(QStringLiteral("DATA_LENGTH"));
    ASSERT_GE(nameAt, 0);
    ASSERT_GE(lengthAt, 0);
    // The length is compared only inside the loop, so without this flag an output lacking PUMBUN1
    // would pass unnoticed.
    bool found = false;
    for (const QString &line : lines) {
        const QStringList cells = line.split(u'\t');
        // The size is tested first, so lines too short to hold a length cell are passed over.
        if (cells.size() > lengthAt && cells.at(nameAt) == u"PUMBUN1") {
            EXPECT_EQ(cells.at(lengthAt), QStringLiteral("15"));
            found = true;
        }
    }
    EXPECT_TRUE(found);

    // A refused statement makes kestrel-sql fail with the gateway's message.
    QProcess refused;
    refused.start(QStringLiteral(KESTREL_SQL_BIN),
                  {QStringLiteral("--port"), QString::number(gateway.port()), QStringLiteral("-u"),
                   QStringLiteral("shop1"), QStringLiteral("-p"), QStringLiteral("pass1"),
                   QStringLiteral("-c"), QStringLiteral("DROP TABLE SYS_SUJ")});
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_NE(refused.exitCode(), 0);
    // The message is expected on standard error, so a script reading the standard output does not
    // take it for data.
    EXPECT_TRUE(refused.readAllStandardError().contains("refused"));
}
