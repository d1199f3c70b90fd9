// Values survive the trip database -> gateway -> client with their types and exact digits.
#include "protocol/decimal.h"
#include "support/testgateway.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// SET TERM moves the terminator to ^ so that the semicolons inside the block don't cut it short,
// and the last line sets it back. The bytes follow i MOD 256, the same formula the check at the
// end of EveryTypeRoundTripsExactly uses, so change both together; the last byte, i = 2999, is
// 183.
QString pictureSetup()
{
    // A BLOB the test can recognise: 3,000 bytes cycling through every byte value.
    return QStringLiteral(
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS DECLARE b BLOB SUB_TYPE 0; DECLARE i INTEGER = 0; BEGIN\n"
        "  b = '';\n"
        "  WHILE (i < 3000) DO BEGIN b = :b || ASCII_CHAR(MOD(:i, 256)); i = :i + 1; END\n"
        "  INSERT INTO BAS_PRODPIC (PDCODE, SEQNO, TURN, IMGFN, IMGNY) VALUES ('P0001', 1, 0, 'p.jpg', :b);\n"
        "END^\nSET TERM ; ^\nCOMMIT;\n");
}
} // namespace

// Two queries over one session: literals cast to each type first, then a stored row whose BLOB
// needs a further request for its bytes.
TEST(Values, EveryTypeRoundTripsExactly)
{
    test::TestGateway gateway;
    // The first braces take command line options, none here; the second take SQL scripts that fill
    // the database.
    ASSERT_TRUE(gateway.start({{}, {pictureSetup()}})) << gateway.errorString().toStdString();
    auto client = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(client);

    const ExecResult result = client->exec(QStringLiteral(
        "SELECT CAST(12.50 AS NUMERIC(15,2)) AS PRICE, CAST(-0.005 AS NUMERIC(15,3)) AS RATE, "
        "CAST(0 AS NUMERIC(15,3)) AS ZERO, 9000000000000000000 AS BIG, CAST(7 AS SMALLINT) AS SMALL, "
        "'한글 텍스트' AS KOREAN, CAST(NULL AS VARCHAR(5)) AS NOTHING, CAST('Y' AS CHAR(1)) AS FLAG, "
        "CAST('2024-02-29' AS DATE) AS D, CAST('13:45:06.789' AS TIME) AS T, "
        "CAST('2024-02-29 13:45:06' AS TIMESTAMP) AS TS, CAST(1.5 AS DOUBLE PRECISION) AS F, TRUE AS B "
        "FROM RDB$DATABASE"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(result.statements.size(), 1);
    const StatementResult &rows = result.statements.first();
    ASSERT_EQ(rows.rows.size(), 1);
    const QList<QVariant> &row = rows.rows.first();
    // Values are found by alias, so the order of the select list may change without touching the
    // checks.
    const auto at = [&](const char *name) { return row.at(rows.columnIndex(QString::fromLatin1(name))); };

    // Compared as text because the trailing zero counts: 12.5 would be the same number but would
    // have lost its scale.
    EXPECT_EQ(at("PRICE").value<Decimal>().toString(), QStringLiteral("12.50"));
    EXPECT_EQ(at("RATE").value<Decimal>().toString(), QStringLiteral("-0.005"));
    EXPECT_TRUE(at("ZERO").value<Decimal>().isZero());
    // Close to the top of the signed 64-bit range (about 9.22e18), so any narrower integer on the
    // way would spoil it.
    EXPECT_EQ(at("BIG").toLongLong(), 9000000000000000000LL);
    EXPECT_EQ(at("SMALL").toLongLong(), 7);
    EXPECT_EQ(at("KOREAN").toString(), QStringLiteral("한글 텍스트"));
    // NULL must arrive as an invalid QVariant; an empty string would be a valid one and fail here.
    EXPECT_FALSE(at("NOTHING").isValid());
    EXPECT_EQ(at("FLAG").toString(), QStringLiteral("Y")); // no padding from the UTF8 CHAR(1)
    EXPECT_EQ(at("D").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(at("T").toTime(), QTime(13, 45, 6, 789));
    // The expected value names no time zone, so Qt reads it as local time.
    EXPECT_EQ(at("TS").toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 6)));
    EXPECT_DOUBLE_EQ(at("F").toDouble(), 1.5);
    EXPECT_TRUE(at("B").toBool());
    // The scale also travels in the column's description, apart from the values.
    EXPECT_EQ(rows.columns.at(rows.columnIndex(u"PRICE")).scale, 2);

    // Numbers stored in the fixture keep their scale too, and a BLOB arrives byte-exact.
    const ExecResult stored = client->exec(QStringLiteral(
        "SELECT D.PMDG01, P.IMGNY FROM BAS_ProdDetail D JOIN BAS_PRODPIC P ON P.PDCODE = D.PDCODE "
        "AND P.SEQNO = D.SEQNO WHERE D.PDCODE = 'P0001' AND D.SEQNO = 1"));
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    ASSERT_EQ(stored.statements.first().rows.size(), 1);
    // A binary BLOB comes as a handle, and its bytes take a second request. The handle is only
    // worth fetching when the value isn't inline, hence the ASSERT.
    const auto blob = stored.statements.first().rows.first().at(1).value<BlobValue>();
    ASSERT_FALSE(blob.isInline());
    const QByteArray bytes = client->fetchBlobs({blob.handle}).first().bytes;
    // Must stop the test on a mismatch, since the loop below reads 3,000 positions unchecked.
    ASSERT_EQ(bytes.size(), 3000);
    // QByteArray holds plain char, which may be signed: without the cast, byte 200 could compare
    // as -56.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(quint8(bytes.at(i)), i % 256) << "byte " << i;
}

TEST(Values, AColumnTypeTheProtocolCannotCarryFailsTheRequestByName)
{
    // Firebird arrays have no protocol type.
    test::TestGateway gateway;
    // The table must be committed before the INSERT can use it. SLOTS is left NULL, so the refusal
    // below comes from the column's type and not from a value in it.
    ASSERT_TRUE(gateway.start({{},
                               {QStringLiteral("CREATE TABLE ARRAY_PROBE (ID INTEGER, SLOTS INTEGER[3]);\n"
                                               "COMMIT;\n"
                                               "INSERT INTO ARRAY_PROBE (ID) VALUES (1);\n"
                                               "GRANT SELECT ON ARRAY_PROBE TO ROLE KESTREL_MAINT;\n"
                                               "COMMIT;\n")}}))
        << gateway.errorString().toStdString();
    auto client = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(client);
    const ExecResult refused = client->exec(QStringLiteral("SELECT ID, SLOTS FROM ARRAY_PROBE"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("column SLOTS has a type the gateway cannot carry")))
        << refused.error.toStdString();
    // The same session and table again without the array column: the refusal must cost only the
    // one request.
    const ExecResult plain = client->exec(QStringLiteral("SELECT ID FROM ARRAY_PROBE"));
    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
    ASSERT_EQ(plain.statements.first().rows.size(), 1);
    EXPECT_EQ(plain.statements.first().rows.first().first().toLongLong(), 1);
}

TEST(Values, AMemoTravelsAsTextAndOneLargerThanAnAnswerIsRefused)
{
    // 3,000 and 4,200 bytes on either side of an answer limit of 4,096 bytes.
    test::TestGateway gateway;
    // LPAD repeats 'ab', and as both letters take one byte in UTF-8, the lengths in characters are
    // also the lengths in bytes that the limit is measured against.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-answer-bytes"), QStringLiteral("4096")},
                               {QStringLiteral("CREATE TABLE MEMO_PROBE (ID INTEGER, NOTE BLOB SUB_TYPE TEXT);\n"
                                               "COMMIT;\n"
                                               "INSERT INTO MEMO_PROBE VALUES (1, LPAD('', 3000, 'ab'));\n"
                                               "INSERT INTO MEMO_PROBE VALUES (2, LPAD('', 4200, 'ab'));\n"
                                               "GRANT SELECT ON MEMO_PROBE TO ROLE KESTREL_MAINT;\n"
                                               "COMMIT;\n")}}))
        << gateway.errorString().toStdString();
    auto client = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(client);
    const ExecResult small = client->exec(QStringLiteral("SELECT NOTE FROM MEMO_PROBE WHERE ID = 1"));
    ASSERT_TRUE(small.ok) << small.error.toStdString();
    // Unlike the picture's binary BLOB, a text BLOB is read straight from the row, with no handle
    // to fetch.
    const QString note = small.statements.first().rows.first().first().toString();
    EXPECT_EQ(note.size(), 3000);
    EXPECT_TRUE(note.startsWith(QStringLiteral("abab")));

    // 4,200 bytes exceed the limit of 4,096, and the whole request fails instead of returning a
    // shortened text.
    const ExecResult large = client->exec(QStringLiteral("SELECT NOTE FROM MEMO_PROBE WHERE ID = 2"));
    EXPECT_FALSE(large.ok);
    EXPECT_EQ(large.error,
              QStringLiteral("the result is too large: a text of more than 4096 bytes; narrow the query"));
}
