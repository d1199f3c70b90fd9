// Checks a generated small demo database by querying it: amounts add up, balances agree with the
// vouchers and payments, pictures decode within their size bounds, and every kind of row is there.
#include "demodatabase.h"

#include "protocol/decimal.h"

#include <QCryptographicHash>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds one demo database for the whole suite and checks it from the outside: stored totals,
// balances and counters are compared with figures worked out again from the detail rows. All tests
// share s_db, and SetUp stops a test whose database did not open. Most tests pull rows into CBOR
// arrays through rows() and read the columns by position with at() and text(), or take a single
// COUNT through count(). The statements are SELECTs, so the tests do not depend on each other's
// order. Minimum row counts keep a loop over an empty result from passing.
class DemoDb : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_db = new DemoDatabase; }
    static void TearDownTestSuite()
    {
        // The object owns its attachment to the engine, so it has to go before the engine is shut
        // down.
        delete s_db;
        s_db = nullptr;
        kestrel::gateway::fb::shutdownEngine();
    }
    // A fatal failure here makes gtest skip the test body, so the tests can use s_db without
    // checking it, and the build log shows why the build failed.
    void SetUp() override { ASSERT_TRUE(s_db->isOpen()) << s_db->buildLog().toStdString(); }

    static qint64 count(const QString &sql) { return s_db->number(sql); }
    static QList<QCborArray> rows(const QString &sql) { return s_db->rows(sql); }
    static QString today() { return DemoDatabase::today.toString(Qt::ISODate); }
    static QString yesterday() { return DemoDatabase::today.addDays(-1).toString(Qt::ISODate); }

    static inline DemoDatabase *s_db = nullptr;
};

// A NULL, a text or a column past the end reads as 0, so a wrong position shows up as a zero
// amount and not as an error.
qint64 at(const QCborArray &row, qsizetype column)
{
    return row.at(column).toInteger();
}

// Anything that is not a text, NULL included, reads as an empty string.
QString text(const QCborArray &row, qsizetype column)
{
    return row.at(column).toString();
}

// Receivable movements of confirmed sales vouchers and of payments, by customer, the way the
// ledgers sum them: sales − |returns| − everything paid.
QMap<QString, qint64> movementsByCustomer(DemoDatabase &db)
{
    QMap<QString, qint64> balance;
    const QList<QCborArray> vouchers = db.rows(
        u"SELECT BUYERCD, SALEAMT, BPAMT, IGCASH + DMIGAMT + IGCARD + IGSPG + IGJRG + IGCP1 + DCAMT + CUTAMT "
        "FROM SAL_SALEMASTER WHERE GJGB <> 'WAIT'"_s);
    // The sign of BPAMT does not matter here, as its absolute value is taken. A sale of 10000 with
    // 3000 paid adds 7000; a return with SALEAMT 0, BPAMT -2000 and nothing paid adds -2000.
    for (const QCborArray &row : vouchers)
        balance[text(row, 0)] += at(row, 1) - qAbs(at(row, 2)) - at(row, 3);
    const QList<QCborArray> payments = db.rows(
        u"SELECT BUYERCD, IGCASH + IGCARD + IGBANK + IGEE + DCAMT + CUTAMT FROM SAL_IGJG WHERE IOGB = 'IG'"_s);
    for (const QCborArray &row : payments)
        balance[text(row, 0)] -= at(row, 1);
    // A customer without movements has no entry; callers read the map with value(), which then
    // gives 0.
    return balance;
}

TEST_F(DemoDb, SalesVoucherLinesAddUpToTheVoucherAmounts)
{
    // The LEFT JOIN keeps a voucher without lines in the result with a line count of 0, where an
    // inner join would drop it unnoticed. Columns 2 to 8 come from the voucher itself, 9 to 13 are
    // the sums over its lines and 14 is the number of lines.
    const QList<QCborArray> vouchers =
        rows(u"SELECT m.JPNO, m.JPGB, m.SALEAMT, m.BPAMT, m.TOTALAMT, m.GGGAMT, m.TAXAMT, m.MSAMT, "
             "m.IGCASH + m.IGCARD + m.CUTAMT + m.MISUAMT, SUM(d.TOTALAMT), SUM(d.GGGAMT), SUM(d.TAXAMT), "
             "SUM(d.MSAMT), SUM(d.BPAMT), COUNT(d.JPSEQ) "
             "FROM SAL_SALEMASTER m LEFT JOIN SAL_SALEDETAIL d ON d.JPNO = m.JPNO "
             "GROUP BY m.JPNO, m.JPGB, m.SALEAMT, m.BPAMT, m.TOTALAMT, m.GGGAMT, m.TAXAMT, m.MSAMT, "
             "m.IGCASH, m.IGCARD, m.CUTAMT, m.MISUAMT"_s);
    ASSERT_GE(vouchers.size(), 100);
    for (const QCborArray &v : vouchers) {
        SCOPED_TRACE(text(v, 0).toStdString());
        ASSERT_GT(at(v, 14), 0);
        EXPECT_EQ(at(v, 9), at(v, 4));  // total
        EXPECT_EQ(at(v, 10), at(v, 5)); // supply
        EXPECT_EQ(at(v, 11), at(v, 6)); // VAT
        EXPECT_EQ(at(v, 12), at(v, 7)); // tax-exempt
        EXPECT_EQ(at(v, 2) + at(v, 3), at(v, 4));
        EXPECT_EQ(at(v, 8), at(v, 4)); // paid + cut + credit = total
        const bool isReturn = text(v, 1) == u"MJBP"_s;
        // On a return the whole total sits in BPAMT, which by the sum above leaves SALEAMT at 0. A
        // return of 5000 has SALEAMT 0, BPAMT -5000 and TOTALAMT -5000; any other voucher has
        // BPAMT 0.
        EXPECT_EQ(isReturn ? at(v, 4) : 0, at(v, 3));
        EXPECT_EQ(isReturn ? at(v, 4) : 0, at(v, 13));
        // The sign must match the voucher kind in both directions: a return has to be below zero,
        // and a total of 0 passes only for other kinds.
        EXPECT_EQ(isReturn, at(v, 4) < 0);
    }
}

// Every line: amount = quantity × unit price; VAT added on top (BD), split out (PO) or none, halves
// to even; tax-exempt lines carry their amount as MSAMT.
TEST_F(DemoDb, SalesLinesCarryVatByTheCustomersTaxKind)
{
    // Quantity times price is brought to whole units in SQL, because the amounts are compared as
    // integers below.
    const QList<QCborArray> lines =
        rows(u"SELECT TAXGB, TAXMJ, CAST(QTY * DANGA1 AS NUMERIC(18,0)), GGGAMT, TAXAMT, TOTALAMT, MSAMT "
             "FROM SAL_SALEDETAIL"_s);
    ASSERT_GE(lines.size(), 300);
    QSet<QString> kinds;
    for (const QCborArray &line : lines) {
        const qint64 amount = at(line, 2);
        const qint64 supply = at(line, 3), vat = at(line, 4), total = at(line, 5), exempt = at(line, 6);
        EXPECT_EQ(supply + vat, total);
        // Collected before the exempt check, so exempt lines count towards the tax kinds seen as
        // well.
        kinds.insert(text(line, 0));
        // Exemption is tested first because it overrides the customer's tax kind: an exempt line
        // of a BD customer carries no VAT.
        if (text(line, 1) == u"Y"_s) {
            EXPECT_EQ(vat, 0);
            EXPECT_EQ(exempt, amount);
            EXPECT_EQ(total, amount);
        } else if (text(line, 0) == u"BD"_s) {
            // For BD the amount is the supply value. An amount of 1000 gives VAT 100 and total
            // 1100; 1005 gives 100.5, which rounds to the even 100.
            EXPECT_EQ(supply, amount);
            EXPECT_EQ(vat, kestrel::divideRounded(amount, 10));
        } else if (text(line, 0) == u"PO"_s) {
            // For PO the amount already contains the VAT, one eleventh of it. An amount of 1100
            // splits into supply 1000 and VAT 100; 1000 splits into 909 and 91.
            EXPECT_EQ(total, amount);
            EXPECT_EQ(vat, kestrel::divideRounded(amount, 11));
        } else {
            EXPECT_EQ(vat, 0);
            EXPECT_EQ(total, amount);
        }
    }
    // Equality, not mere presence: all three kinds must occur, and an unknown kind that slipped
    // through the last branch fails here.
    EXPECT_EQ(kinds, (QSet<QString>{u"NO"_s, u"BD"_s, u"PO"_s}));
}

TEST_F(DemoDb, ReceivableIsSalesLessReturnsLessPayments)
{
    const QMap<QString, qint64> expected = movementsByCustomer(*s_db);
    const QList<QCborArray> customers = rows(u"SELECT BUYERCD, CURRMISU FROM BAS_MCBUYER"_s);
    int trading = 0;
    for (const QCborArray &customer : customers) {
        // Customers without any movement are checked too: value() gives 0 for them, so their
        // CURRMISU must be 0.
        EXPECT_EQ(at(customer, 1), expected.value(text(customer, 0))) << text(customer, 0).toStdString();
        // Counts the customers that really have movements, so that a database full of zero
        // balances cannot pass.
        trading += expected.contains(text(customer, 0)) ? 1 : 0;
    }
    EXPECT_GE(trading, 5);
    EXPECT_GE(count(u"SELECT COUNT(*) FROM BAS_MCBUYER WHERE CURRMISU > 0"_s), 3);
}

// Each day's balance is the previous one plus that day's sales less returns, payments, discounts
// and cuts; the last one is the customer's receivable, and the day's sales match its vouchers.
TEST_F(DemoDb, DailyBalancesChainUpToTheReceivable)
{
    // Keyed by customer code and date joined together, the same key the day rows are looked up
    // with below.
    QMap<QString, qint64> salesByDay;
    for (const QCborArray &row : rows(u"SELECT BUYERCD, ILJA, SUM(SALEAMT) FROM SAL_SALEMASTER "
                                      "WHERE GJGB <> 'WAIT' GROUP BY BUYERCD, ILJA"_s))
        salesByDay.insert(text(row, 0) + text(row, 1), at(row, 2));
    // Column 3 is the day's net movement, column 4 repeats the customer's receivable on each row,
    // and column 6 is what remains of the payment total after its four parts. The ORDER BY
    // matters: the loop takes the neighbouring row as the customer's previous or next day.
    const QList<QCborArray> days =
        rows(u"SELECT j.BUYERCD, j.SALEDT, j.DIJA, j.PMIAMT1 - j.BPAMT1 - j.IGTOTAMT - j.DCAMT - j.CUTAMT, "
             u"c.CURRMISU, "
             "j.PMIAMT1, j.IGTOTAMT - j.IGCASH - j.IGCARD - j.IGBANK - j.IGEE "
             "FROM SAL_JAINFO j JOIN BAS_MCBUYER c ON c.BUYERCD = j.BUYERCD WHERE j.JAGB = 'MC' "
             "ORDER BY j.BUYERCD, j.SALEDT"_s);
    ASSERT_GE(days.size(), 50);
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QCborArray &day = days.at(i);
        SCOPED_TRACE(QString(text(day, 0) + u' ' + text(day, 1)).toStdString());
        // A change of customer code starts a new chain from a balance of 0.
        const bool first = i == 0 || text(days.at(i - 1), 0) != text(day, 0);
        // With 7000 carried over, sales of 5000 and payments of 2000, the day must close at 10000.
        EXPECT_EQ(at(day, 2), (first ? 0 : at(days.at(i - 1), 2)) + at(day, 3));
        // A day with payments but no sales voucher has no entry, so its sales must be 0.
        EXPECT_EQ(at(day, 5), salesByDay.value(text(day, 0) + text(day, 1)));
        EXPECT_EQ(at(day, 6), 0);
        const bool last = i + 1 == days.size() || text(days.at(i + 1), 0) != text(day, 0);
        // The chain alone would accept a missing last day; comparing the final balance with
        // CURRMISU ties it to the customer record.
        if (last) {
            EXPECT_EQ(at(day, 2), at(day, 4));
        }
    }
}

TEST_F(DemoDb, PicturesDecodeAndStayWithinTheirSizeBounds)
{
    const QList<QCborArray> pictures = rows(u"SELECT PDCODE, IMGFN, IMGNY FROM BAS_PRODPIC"_s);
    ASSERT_GE(pictures.size(), 400);
    QSet<QByteArray> distinct;
    int png = 0;
    for (const QCborArray &picture : pictures) {
        const QByteArray bytes = picture.at(2).toByteArray();
        SCOPED_TRACE(text(picture, 1).toStdString());
        EXPECT_GE(bytes.size(), 5 * 1024);
        EXPECT_LE(bytes.size(), 40 * 1024);
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes));
        const bool isPng = text(picture, 1).endsWith(u".png"_s);
        EXPECT_TRUE(isPng || text(picture, 1).endsWith(u".jpg"_s));
        // The image loader recognises the format from the content and would accept a PNG named
        // .jpg, so the leading bytes are checked against the file name as well.
        EXPECT_TRUE(bytes.startsWith(isPng ? QByteArray("\x89PNG") : QByteArray("\xFF\xD8\xFF")));
        png += isPng ? 1 : 0;
        // Hashes are kept in place of the pictures; as many distinct hashes as rows means that no
        // picture was reused.
        distinct.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    }
    EXPECT_EQ(distinct.size(), pictures.size());
    // Together with the next check this demands both formats, at least one of each.
    EXPECT_GT(png, 0);
    EXPECT_LT(png, pictures.size());
    QImage stamp;
    // If the row is missing, value(0) yields an empty array and then empty bytes, so the load
    // fails as a normal test failure and not as a crash.
    EXPECT_TRUE(stamp.loadFromData(
        rows(u"SELECT IMGNY FROM SYS_SUJIMAGE WHERE SEQNO = 1"_s).value(0).at(0).toByteArray()));
}

TEST_F(DemoDb, ProductsHaveOneThreeOrNoPictures)
{
    // A product is identified by PDCODE and SEQNO together. This counts those with exactly three
    // pictures whose TURN starts at 0 and ends at 2.
    EXPECT_GE(count(u"SELECT COUNT(*) FROM (SELECT PDCODE, SEQNO FROM BAS_PRODPIC GROUP BY PDCODE, SEQNO "
                    "HAVING COUNT(*) = 3 AND MIN(TURN) = 0 AND MAX(TURN) = 2)"_s),
              5);
    EXPECT_GE(count(u"SELECT COUNT(*) FROM BAS_PRODDETAIL a WHERE NOT EXISTS "
                    "(SELECT 1 FROM BAS_PRODPIC d WHERE d.PDCODE = a.PDCODE AND d.SEQNO = a.SEQNO)"_s),
              5);
    // The opposite direction: no picture may belong to a product that does not exist.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BAS_PRODPIC d WHERE NOT EXISTS (SELECT 1 FROM BAS_PRODDETAIL a "
                    "WHERE a.PDCODE = d.PDCODE AND a.SEQNO = d.SEQNO)"_s),
              0);
}

TEST_F(DemoDb, CodeGroupsHaveTheirHeaderRows)
{
    const QStringList groups{u"BD11"_s, u"MG12"_s, u"MG13"_s, u"MG14"_s, u"SC11"_s, u"SC13"_s, u"SC15"_s,
                             u"SS25"_s, u"SS21"_s, u"SB11"_s, u"SA01"_s, u"B031"_s, u"B035"_s};
    for (const QString &group : groups) {
        SCOPED_TRACE(group.toStdString());
        // Each group has exactly one header row, marked by the code '######'. It is left out of
        // the count of usable codes that follows.
        EXPECT_EQ(
            count(u"SELECT COUNT(*) FROM SYS_CDMASTER WHERE CDGRP = '%1' AND CDCD = '######'"_s.arg(group)),
            1);
        const qint64 codes = count(
            u"SELECT COUNT(*) FROM SYS_CDMASTER WHERE CDGRP = '%1' AND CDCD <> '######' AND USEGB = 'Y'"_s
                .arg(group));
        EXPECT_GE(codes, 2);
        // The MG groups must hold two or three usable codes; the other groups have no upper limit.
        if (group.startsWith(u"MG"_s)) {
            EXPECT_LE(codes, 3);
        }
    }
    // Every code the data uses is named in its group.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BAS_PRODDETAIL a WHERE NOT EXISTS (SELECT 1 FROM SYS_CDMASTER c "
                    "WHERE c.CDGRP = 'BD11' AND c.CDNM = a.DANWE AND c.USEGB = 'Y')"_s),
              0);
    // BUYERGB and GJGB store the code itself, so these two checks match on CDCD, while DANWE above
    // is matched on CDNM. A NULL matches no code and counts as missing.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BAS_MCBUYER b WHERE NOT EXISTS (SELECT 1 FROM SYS_CDMASTER c "
                    "WHERE c.CDGRP = 'SS21' AND c.CDCD = b.BUYERGB)"_s),
              0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SAL_SALEMASTER m WHERE NOT EXISTS (SELECT 1 FROM SYS_CDMASTER c "
                    "WHERE c.CDGRP = 'B035' AND c.CDCD = m.GJGB)"_s),
              0);
}

TEST_F(DemoDb, CatalogueHasItsCategoriesAndKindsOfProducts)
{
    EXPECT_GE(count(u"SELECT COUNT(*) FROM BAS_DBRCODE"_s), 12);
    EXPECT_GE(count(u"SELECT COUNT(*) FROM BAS_JBRCODE"_s), 60);
    // The first three characters of a JBRCD are its DBRCD, so '001001' needs a row '001'.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BAS_JBRCODE j WHERE NOT EXISTS "
                    "(SELECT 1 FROM BAS_DBRCODE d WHERE d.DBRCD = SUBSTRING(j.JBRCD FROM 1 FOR 3))"_s),
              0);
    // At least one DBRCD must stay without any JBRCD below it, so that the empty case is in the
    // data.
    EXPECT_GE(count(u"SELECT COUNT(*) FROM BAS_DBRCODE d WHERE NOT EXISTS "
                    "(SELECT 1 FROM BAS_JBRCODE j WHERE SUBSTRING(j.JBRCD FROM 1 FOR 3) = d.DBRCD)"_s),
              1);
    EXPECT_GE(count(u"SELECT COUNT(*) FROM BAS_PRODDETAIL"_s), 480);
    // An exact count, unlike the minimums around it: adding or removing a product under '001001'
    // breaks this check.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BAS_PRODUCT WHERE JBRCD = '001001'"_s), 60);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BAS_PRODUCT p WHERE SUBSTRING(p.JBRCD FROM 1 FOR 3) <> p.DBRCD"_s),
              0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM BAS_PRODDETAIL WHERE QTY > 1"_s), 10);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM BAS_PRODDETAIL WHERE TAXMJ = 'Y'"_s), 10);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM BAS_PRODDETAIL WHERE JRGJY = 'Y'"_s), 10);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM BAS_PRODUCT WHERE BIGO01 LIKE '%지음' OR BIGO01 LIKE '글 %'"_s),
              5);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM BAS_PDSTOCK WHERE STOCKGB = 'MJ'"_s), 300);
    // The inner joins drop products whose JJSCD or MIBUYER finds no row, so the count covers those
    // with both.
    EXPECT_GT(count(u"SELECT COUNT(*) FROM BAS_PRODUCT p JOIN BAS_JEJOSA j ON j.JJSCD = p.JJSCD "
                    "JOIN BAS_MIBUYER v ON v.BUYERCD = p.MIBUYER"_s),
              400);
    // Price levels fall from level 1 to level 10, and every level stays above the purchase price.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BAS_PRODDETAIL WHERE NOT (SBJAMT >= PMDG01 AND PMDG01 >= PMDG05 "
                    "AND PMDG05 >= PMDG10 AND PMDG10 >= INDANGA AND INDANGA > 0)"_s),
              0);
}

TEST_F(DemoDb, BarcodesAreUniqueWithCorrectCheckDigits)
{
    const QList<QCborArray> codes = rows(u"SELECT BARCODE, PUMBUN1 FROM BAS_PRODDETAIL"_s);
    QSet<QString> seen;
    int shorter = 0;
    for (const QCborArray &row : codes) {
        const QString code = text(row, 0);
        EXPECT_FALSE(seen.contains(code)) << code.toStdString();
        seen.insert(code);
        EXPECT_TRUE(QRegularExpression(u"^[0-9]{7,13}$"_s).match(code).hasMatch()) << code.toStdString();
        // The pattern needs at least one character, so an empty or NULL PUMBUN1 fails.
        EXPECT_TRUE(QRegularExpression(u"^[A-Z0-9-]+$"_s).match(text(row, 1)).hasMatch());
        // Codes of 13 and 8 digits carry a check digit; the other lengths are counted and skip the
        // sum.
        if (code.size() != 13 && code.size() != 8) {
            ++shorter;
            continue;
        }
        // Weights run from the right: 1 for the check digit, 3 for the one before it, then
        // alternating, which suits both lengths. For 8801234567893 the sum is 130 and for 12345670
        // it is 60, both multiples of 10.
        int sum = 0;
        for (qsizetype i = 0; i < code.size(); ++i)
            sum += code.at(i).digitValue() * ((code.size() - i) % 2 == 0 ? 3 : 1);
        EXPECT_EQ(sum % 10, 0) << code.toStdString();
    }
    EXPECT_GT(shorter, 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM BAS_PRODDETAIL WHERE CHAR_LENGTH(BARCODE) = 8"_s), 0);
}

TEST_F(DemoDb, CustomersCoverLevelsTaxKindsAndTheFixtureLogins)
{
    EXPECT_GE(count(u"SELECT COUNT(*) FROM BAS_MCBUYER"_s), 50);
    QSet<QString> levels;
    for (const QCborArray &row : rows(u"SELECT DISTINCT SALEDGGB FROM BAS_MCBUYER"_s))
        levels.insert(text(row, 0));
    for (const QString &level : {u"11"_s, u"15"_s, u"20"_s, u"21"_s, u"25"_s, u"30"_s, u"99"_s})
        EXPECT_TRUE(levels.contains(level)) << level.toStdString();
    // The seven levels above are required by name; this fixes the number of distinct values, so a
    // new level in the data has to be added here too.
    EXPECT_EQ(levels.size(), 14);
    // COALESCE turns a NULL DEPTNM into an empty text, as a CBOR null would not equal the empty
    // string expected below. The ORDER BY fixes which login stands at which index.
    const QList<QCborArray> logins = rows(u"SELECT MALLID, MALLPW, BUYERCD, TAXGB, COALESCE(DEPTNM, '') "
                                          "FROM BAS_MCBUYER WHERE BUYERCD IN ('C0001', 'C0002', 'C0003') "
                                          "ORDER BY BUYERCD"_s);
    ASSERT_EQ(logins.size(), 3);
    EXPECT_EQ(logins.at(0), (QCborArray{u"shop1"_s, u"pass1"_s, u"C0001"_s, u"BD"_s, u""_s}));
    EXPECT_EQ(logins.at(1), (QCborArray{u"shop2"_s, u"Abc"_s, u"C0002"_s, u"PO"_s, u"본점"_s}));
    EXPECT_EQ(logins.at(2), (QCborArray{u"shop3"_s, u"pass3"_s, u"C0003"_s, u"NO"_s, u""_s}));
    EXPECT_GT(count(u"SELECT COUNT(*) FROM BAS_MCBUYER WHERE BUYERGB = '81'"_s), 0);
    // NULL logins are left out because GROUP BY puts them all into one group, which would look
    // like a duplicate.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM (SELECT MALLID FROM BAS_MCBUYER WHERE MALLID IS NOT NULL "
                    "GROUP BY MALLID HAVING COUNT(*) > 1)"_s),
              0);
}

TEST_F(DemoDb, EventsAreValidTodayOrEndedYesterday)
{
    // Both ends are inclusive, so an event ending today still counts. arg() fills both places of
    // %1 with the same date.
    const QString validToday =
        u"SELECT COUNT(*) FROM SAL_EVENTPROD WHERE STARTDT <= '%1' AND ENDDT >= '%1'"_s.arg(today());
    EXPECT_GE(count(validToday), 20);
    EXPECT_GE(count(u"SELECT COUNT(*) FROM SAL_EVENTPROD WHERE ENDDT = '%1'"_s.arg(yesterday())), 5);
    EXPECT_GE(count(u"SELECT COUNT(*) FROM SAL_EVENTPROD WHERE STARTDT > '%1'"_s.arg(today())), 1);
    // Event prices must be strictly lower than the product's own; an equal price already fails.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SAL_EVENTPROD q JOIN BAS_PRODDETAIL a ON a.PDCODE = q.PDCODE "
                    "AND a.SEQNO = q.SEQNO WHERE q.PMDG01 >= a.PMDG01 OR q.SBJAMT >= a.SBJAMT"_s),
              0);
}

TEST_F(DemoDb, TradeHasEveryKindOfVoucherAndPayment)
{
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_SALEMASTER WHERE JPGB = 'MJMC'"_s), 50);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_SALEMASTER WHERE JPGB = 'MJBP' AND BPAMT < 0"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_SALEMASTER WHERE GJGB = 'WAIT'"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_SALEMASTER WHERE CASHYSJBH = 'Y' AND IGCASH > 0"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_SALEMASTER WHERE TAXBHGB = 'Y'"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_SALEMASTER WHERE MCGB = 'SM'"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_SALEMASTER WHERE MCGB = 'DM'"_s), 0);
    // The comparison with '' also drops NULL, so this counts payments with a real note, and the
    // next check takes NULL and empty together as having none.
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_IGJG WHERE IOGB = 'IG' AND BIGO01 <> ''"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_IGJG WHERE IOGB = 'IG' AND COALESCE(BIGO01, '') = ''"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM SAL_LASTPRICE"_s), 50);
    // The barcode must agree as well, not just the product key.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SAL_LASTPRICE p WHERE NOT EXISTS (SELECT 1 FROM BAS_PRODDETAIL a "
                    "WHERE a.PDCODE = p.PDCODE AND a.SEQNO = p.SEQNO AND a.BARCODE = p.BARCODE)"_s),
              0);
    // A year of trade up to yesterday.
    const QString first = DemoDatabase::today.addDays(-365).toString(Qt::ISODate);
    // The range is half open: the day 365 days before today is allowed, today itself is not.
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM SAL_SALEMASTER WHERE ILJA < '%1' OR ILJA >= '%2'"_s.arg(first, today())),
        0);
}

TEST_F(DemoDb, OrdersCoverEveryStateWithConsistentLines)
{
    EXPECT_GE(count(u"SELECT COUNT(DISTINCT BUYERCD) FROM SAL_SJINFO WHERE SJGB = 'ON'"_s), 3);
    EXPECT_GE(count(u"SELECT COUNT(DISTINCT ILJA) FROM SAL_SJINFO WHERE SJGB = 'ON'"_s), 3);
    for (const QString &state : {u"N"_s, u"B"_s, u"Y"_s, u"C"_s})
        EXPECT_GE(count(u"SELECT COUNT(*) FROM SAL_SJINFO WHERE OKGB = '%1'"_s.arg(state)), 1)
            << state.toStdString();
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM SAL_SJINFO h WHERE h.GGGAMT + h.TAXAMT <> h.TOTALAMT OR NOT EXISTS "
              "(SELECT 1 FROM SAL_SJDETAIL d WHERE d.JPNO = h.JPNO)"_s),
        0);
    // Order lines carry their VAT on top: GGGAMT is quantity times price, and TOTALAMT adds TAXAMT
    // to it.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SAL_SJDETAIL WHERE GGGAMT + TAXAMT <> TOTALAMT "
                    "OR GGGAMT <> CAST(QTY * DANGA1 AS NUMERIC(18,0)) OR JPGB <> 'SJ' OR SJGB <> 'ON'"_s),
              0);
}

// Voucher numbers are yyyymmdd-PPUUU-NNNNN with the voucher's date; each counter holds the last
// serial used under its key, and every key in use has its counter.
TEST_F(DemoDb, SerialCountersMatchTheVoucherNumbers)
{
    const QRegularExpression form(u"^([0-9]{8})-([0-9]{5})-([0-9]{5})$"_s);
    const struct
    {
        QString group;
        QString table;
    } kinds[] = {{u"MCJP"_s, u"SAL_SALEMASTER"_s}, {u"IGJP"_s, u"SAL_IGJG"_s}, {u"SJJP"_s, u"SAL_SJINFO"_s}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.group.toStdString());
        QMap<QString, int> lastSerial;
        for (const QCborArray &row : rows(u"SELECT JPNO, ILJA FROM %1"_s.arg(kind.table))) {
            const QRegularExpressionMatch match = form.match(text(row, 0));
            // Stops the whole test at the first malformed number, as the captures used below would
            // be empty.
            ASSERT_TRUE(match.hasMatch()) << text(row, 0).toStdString();
            EXPECT_EQ(match.captured(1), text(row, 1).remove(u'-'));
            const QString key = match.captured(1) + u'-' + match.captured(2);
            // Rows come in no set order, so the highest serial is kept; a key not seen before
            // starts from 0. Number 20240314-01001-00007 raises key 20240314-01001 to at least 7.
            lastSerial[key] = std::max(lastSerial.value(key), match.captured(3).toInt());
        }
        QMap<QString, int> counters;
        for (const QCborArray &row :
             rows(u"SELECT IRNOGB, IRNO FROM SYS_IRNO WHERE IRNOGRP = '%1'"_s.arg(kind.group)))
            counters.insert(text(row, 0), int(at(row, 1)));
        // Without this, two empty maps would compare equal and the check would pass on no data.
        EXPECT_FALSE(counters.isEmpty());
        // Compares keys and values both ways: a missing counter, a leftover one or a wrong serial
        // fails.
        EXPECT_EQ(counters, lastSerial);
    }
}

} // namespace

// Runs each statement twice: once into Qt values, which Qt then encodes, and once through the
// gateway's own row writer. The two byte strings must be identical, so even an equivalent but
// different CBOR encoding fails.
TEST_F(DemoDb, RowsWrittenIntoAnAnswerAreTheBytesOfTheirValues)
{
    // Every kind of column the gateway writes: texts of all lengths (Hangul among them), numerics of
    // several scales, pictures, nulls, and the types no table here has.
    const QString statements[] = {
        u"SELECT FIRST 300 * FROM BAS_PRODDETAIL"_s,
        u"SELECT FIRST 300 * FROM BAS_PRODUCT"_s,
        u"SELECT FIRST 300 * FROM SAL_SJDETAIL"_s,
        u"SELECT FIRST 20 * FROM BAS_PRODPIC"_s,
        u"SELECT CAST('2024-02-29' AS DATE), CAST('13:45:06.789' AS TIME), "
        "CAST('2024-02-29 13:45:06' AS TIMESTAMP), CAST(1.5 AS DOUBLE PRECISION), CAST(2.5 AS FLOAT), TRUE, "
        "CAST('한' AS CHAR(3)), CAST('😀' AS CHAR(2)), CAST(NULL AS INTEGER), CAST(-7 AS SMALLINT), CAST(-12.345 AS NUMERIC(18,3)), "
        "CAST(x'00ff' AS CHAR(2) CHARACTER SET OCTETS) FROM RDB$DATABASE"_s,
    };
    for (const QString &sql : statements) {
        const QList<QCborArray> values = rows(sql);
        // An empty result would compare two empty arrays and prove nothing about the columns.
        ASSERT_FALSE(values.isEmpty()) << sql.toStdString();
        QCborArray tree;
        for (const QCborArray &row : values)
            tree.append(row);
        EXPECT_EQ(s_db->writtenRows(sql), QCborValue(tree).toCbor()) << sql.toStdString();
    }
}
