// Shops kept apart in the database: a shop session reads and writes through views of its own rows
// (db/schema.sql), and while the gateway's session context names a shop, the triggers of
// db/guards.sql let it write only its own rows, lines under its own headers, in the customer
// record and the sales vouchers only the columns the client edits, and counters only forward; a
// refusal undoes the whole request.
#include "support/printto.h"
#include "support/testgateway.h"

#include "protocol/decimal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;


namespace {
// Joins the statements of one request. The gateway answers such a text with one result per
// statement, and the tests read those results by index, so the position of a statement in the
// joined text matters.
const QString crlf = QStringLiteral("\r\n");

// Rows the other shops own, and a sales voucher for shops 1 and 2 (written by the supplier).
const char *const seedSql = R"(
INSERT INTO SAL_SJINFO (JPNO, ILJA, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, TAXGB, JPNY, INFOMSG)
VALUES ('00000000-00000-00002', '2024-03-15', 'CART', 'N', 'N', 'C0002', 'shop two', 'PO', 'cart 2 of shop two', '');
INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1)
VALUES ('00000000-00000-00002', 1, 'CART', 'SJ', 'C0002', 'P0001', 1, 3, 1100);
INSERT INTO SAL_SJINFO (JPNO, ILJA, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, TAXGB, JPNY, INFOMSG)
VALUES ('20240315-01000-00003', '2024-03-15', 'ON', 'N', 'N', 'C0002', 'shop two', 'PO', 'order of shop two', 'hello');
INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1)
VALUES ('20240315-01000-00003', 1, 'ON', 'SJ', 'C0002', 'P0002', 1, 2, 4500);
INSERT INTO SAL_SJINFO (JPNO, ILJA, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, TAXGB, JPNY, INFOMSG)
VALUES ('20240315-01000-00002', '2024-03-15', 'ON', 'N', 'N', 'C0001', 'shop one', 'BD', 'order of shop one', 'first');
INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1)
VALUES ('20240315-01000-00002', 1, 'ON', 'SJ', 'C0001', 'P0003', 1, 1, 1900);
INSERT INTO SAL_GJINFO (JPNO, ILJA, BUYERCD, BUYERNM, TAXGB, JPNY, GJMSG1, GJMSG2)
VALUES ('20240311-01000-00001', '2024-03-11', 'C0002', 'shop two', 'PO', 'quotation of shop two', 'm1', 'm2');
INSERT INTO SAL_GJDETAIL (JPNO, JPSEQ, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1)
VALUES ('20240311-01000-00001', 1, 'GJ', 'C0002', 'P0003', 1, 10, 1900);
INSERT INTO BAS_HISTMCBUYER (BUYERCD, BUYERNM, WORKDT, UMGB, WORKGB, WORKID, WORKPOSNO, NEWBUYERNM)
VALUES ('C0002', 'shop two', '2024-02-01 10:00:00', 'BMCC', 'MODI', '000', '01', 'shop two');
INSERT INTO SAL_SALEMASTER (JPNO, MCGB, JPGB, GJGB, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, SALEAMT,
                            TOTALAMT, GGGAMT, TAXAMT, MISUAMT, JPNY, PRTCNT)
VALUES ('20240310-01000-00001', 'SM', 'MJMC', '', 'BD', '2024-03-10', '10:20:30', 'C0001', 'shop one', 9900,
        9900, 9000, 900, 9900, 'pens and notes', 0);
INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, JPGB, ILJA, BUYERCD, PDCODE, SEQNO, BARCODE, PRODNM, GYUKUK, MEQTY,
                            DANWE, TAXMJ, JRGJY, INDANGA, SBJAMT, QTY, DANGA1, PMHIGB, PMHIJDG, HALINY,
                            TAXGB, GGGAMT, TAXAMT, TOTALAMT, MSAMT)
VALUES ('20240310-01000-00001', 1, 'MJMC', '2024-03-10', 'C0001', 'P0001', 1, '8801234500011', 'pen', '0.5mm',
        1, 'EA', 'N', 'Y', 900, 1500, 5, 1200, 'N', 1200, 0, 'BD', 6000, 600, 6600, 0);
INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, JPGB, ILJA, BUYERCD, PDCODE, SEQNO, BARCODE, PRODNM, GYUKUK, MEQTY,
                            DANWE, TAXMJ, JRGJY, INDANGA, SBJAMT, QTY, DANGA1, PMHIGB, PMHIJDG, HALINY,
                            TAXGB, GGGAMT, TAXAMT, TOTALAMT, MSAMT)
VALUES ('20240310-01000-00001', 2, 'MJMC', '2024-03-10', 'C0001', 'P0003', 1, '8801234500042', 'note', 'A5',
        1, 'EA', 'N', 'N', 1500, 2500, 2, 1500, 'Y', 2000, 25, 'BD', 3000, 300, 3300, 0);
INSERT INTO SAL_SALEMASTER (JPNO, MCGB, JPGB, GJGB, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, SALEAMT,
                            TOTALAMT, GGGAMT, TAXAMT, MISUAMT, JPNY, PRTCNT, GRMSSMSG1)
VALUES ('20240311-01000-00001', 'SM', 'MJMC', '', 'PO', '2024-03-11', '11:00:00', 'C0002', 'shop two', 4500,
        4500, 4091, 409, 4500, 'crayons', 2, 'theirs');
INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, JPGB, ILJA, BUYERCD, PDCODE, SEQNO, QTY, DANGA1, TOTALAMT)
VALUES ('20240311-01000-00001', 1, 'MJMC', '2024-03-11', 'C0002', 'P0002', 1, 1, 4500, 4500);
INSERT INTO SAL_IGJG (JPNO, IOGB, ILJA, BUYERCD, BUYERNM, TOTALAMT, IGCASH)
VALUES ('20240312-01000-00001', 'IG', '2024-03-12', 'C0001', 'shop one', 5000, 5000);
INSERT INTO SAL_IGJG (JPNO, IOGB, ILJA, BUYERCD, BUYERNM, TOTALAMT, IGBANK)
VALUES ('20240312-01000-00002', 'IG', '2024-03-12', 'C0002', 'shop two', 70000, 70000);
INSERT INTO SAL_JAINFO (BUYERCD, SALEDT, JAGB, DIJA) VALUES ('C0001', '2024-03-12', 'MC', 4900);
INSERT INTO SAL_JAINFO (BUYERCD, SALEDT, JAGB, DIJA) VALUES ('C0002', '2024-03-12', 'MC', 150000);
INSERT INTO SAL_LASTPRICE (PDCODE, SEQNO, BARCODE, BUYERCD, SALEDG) VALUES ('P0001', 1, '8801234500011', 'C0001', 1150);
INSERT INTO SAL_LASTPRICE (PDCODE, SEQNO, BARCODE, BUYERCD, SALEDG) VALUES ('P0001', 1, '8801234500011', 'C0002', 990);
INSERT INTO SAL_TAXINFO (JPNO) VALUES ('20240331-01000-00001');
INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES ('SJJP', '20240316-01000', 99999);
COMMIT;
)";

// Shop one's order from the seed, with one line and the message 'first'. The tests use it wherever
// they need an order the shop may write without drawing a number for it.
const QString ownOrder = QStringLiteral("20240315-01000-00002");
// Shop one's sales voucher from the seed. Its two lines come to 6600 and 3300, together the 9900
// of the header, which the quotation test relies on.
const QString ownSale = QStringLiteral("20240310-01000-00001");

// Makes an SQL text literal by doubling each quote inside the value and putting one at either end:
// it's becomes 'it''s', and an empty value becomes ''. NULL cannot be expressed this way, so a
// NULL read as empty text goes back to the server as ''.
QString sqlQuote(const QString &value)
{
    QString doubled = value;
    return u'\'' + doubled.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A cell as the client's dataset gives it as text: empty for NULL, numerics in their exact form.
QString textOf(const QVariant &cell)
{
    // NULL and empty text come out alike here. A caller that must tell them apart has to look at
    // the cell first, as valueOf does.
    if (!cell.isValid() || cell.isNull())
        return {};
    // The decimal type prints its stored scale, which is why the tests compare a quantity with
    // "2.00" or "5.00" and not with "2" or "5".
    if (cell.metaType() == QMetaType::fromType<Decimal>())
        return cell.value<Decimal>().toString();
    return cell.toString();
}

// The first cell of a one-value query, "<null>" for NULL, "<none>" when no row came back.
QString valueOf(GatewayClient &client, const QString &sql)
{
    const ExecResult result = client.exec(sql);
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The failure
    // is recorded with the statement's text and the caller goes on with a marker that matches none
    // of the expected values.
    EXPECT_TRUE(result.ok) << sql.toStdString() << ": " << result.error.toStdString();
    if (!result.ok || result.statements.isEmpty())
        return QStringLiteral("<failed>");
    // Takes the first statement's result, so a query handed to this helper should be the first or
    // sole statement of its text.
    const StatementResult &statement = result.statements.first();
    if (statement.rows.isEmpty())
        return QStringLiteral("<none>");
    const QVariant cell = statement.rows.first().first();
    // A NULL becomes a marker of its own and not empty text. The serial draw needs this to tell a
    // counter without a value from a number.
    return cell.isValid() ? textOf(cell) : QStringLiteral("<null>");
}

// One row as column name -> text, the way the client's windows read a dataset.
QList<QPair<QString, QString>> rowOf(GatewayClient &client, const QString &sql)
{
    const ExecResult result = client.exec(sql);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    QList<QPair<QString, QString>> row;
    // A failed query and a query without rows both give an empty list. saveRecord takes the empty
    // list as its sign to write nothing.
    if (!result.ok || result.statements.first().rows.isEmpty())
        return row;
    const StatementResult &statement = result.statements.first();
    // Keeps the columns in the order of the result, so that the names and values collected from
    // this list line up in the statement built from them.
    for (qsizetype i = 0; i < statement.columns.size(); ++i)
        row.append({statement.columns.at(i).name, textOf(statement.rows.first().at(i))});
    return row;
}

// Searches from the front and compares names exactly, so the name must be written in the case the
// server reports. A missing column records a test failure and gives an empty value: the test runs
// on but cannot pass.
QString field(const QList<QPair<QString, QString>> &row, const QString &name)
{
    for (const auto &[column, value] : row) {
        if (column == name)
            return value;
    }
    ADD_FAILURE() << "no column " << name.toStdString();
    return {};
}

// The serial draw of voucher numbering: read the counter, skip numbers in use, store the next one.
QString takeSerialNo(GatewayClient &client, const QString &group, const QString &base,
                     const QString &voucherTable)
{
    // The key is the day followed by -01000, so each day has its own counter. The finished voucher
    // number is this key plus the serial, which lets a number be traced back to the counter it
    // came from.
    const QString key = base + QStringLiteral("-01000");
    const QString max = valueOf(
        client,
        QStringLiteral("SELECT NULLIF(MAX(IRNO), 0) MAXIRNO FROM SYS_IRNO WHERE IRNOGRP = %1 AND IRNOGB = %2")
            .arg(sqlQuote(group), sqlQuote(key)));
    // MAX over no rows still gives one row holding NULL, and NULLIF turns a counter of 0 into NULL
    // as well, so both start at 1. A counter that stands at 7 gives 8.
    qint64 next = (max == u"<null>" || max == u"<none>") ? 1 : max.toLongLong() + 1;
    // Reads next by reference, so each call gives the number for its present value. Padding to
    // five digits turns 8 into 00008; a serial with more digits is not cut.
    auto number = [&]() -> QString { return key + u'-' + QString::number(next).rightJustified(5, u'0'); };
    // Steps over serials the voucher table already uses, one query per candidate. Since the loop
    // ends at the first number without a row, the serial stored afterwards can be higher than the
    // counter plus one.
    while (
        valueOf(client,
                QStringLiteral("Select * From %1 Where JPNO = %2").arg(voucherTable, sqlQuote(number()))) !=
        u"<none>")
        ++next;
    // The draw must be stored before the voucher is written, because the guards refuse a header
    // under a number the shop did not draw. MATCHING makes the same statement create the day's
    // counter or move it on.
    const ExecResult stored =
        client.exec(QStringLiteral("UPDATE OR INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES (%1, %2, "
                                   "%3) MATCHING (IRNOGRP, IRNOGB)")
                        .arg(sqlQuote(group), sqlQuote(key))
                        .arg(next));
    EXPECT_TRUE(stored.ok) << stored.error.toStdString();
    // next has not moved since it was stored, so this is the number the counter now records.
    return number();
}

// One line as orderBatch takes it. From it come the amount (quantity times price), a tax of a
// tenth of that, and the voucher's summary, which uses the name of the first line.
struct CartLine
{
    QString pdcode;
    int seqno;
    QString barcode;
    QString name;
    // Quantity and price are 64-bit so that their product in orderBatch is calculated in 64 bits
    // too.
    qint64 qty;
    qint64 price; // whole won; the VAT of these lines divides exactly
};

// The customer a voucher is written for. The code goes into the header, the lines and the creator
// and modifier columns, so a batch built for one shop and sent by another is a write under a
// foreign code.
struct Buyer
{
    QString code;
    QString name;
};
// The code belongs to the login shop1, and the one below to shop2. A batch for shop two has to be
// sent over that shop's own session.
const Buyer shopOne{QStringLiteral("C0001"), QStringLiteral("가나문구")};
const Buyer shopTwo{QStringLiteral("C0002"), QStringLiteral("다라서점")};

// The voucher save of order placement: [deletes], header and lines, one request, CR LF between.
QString orderBatch(const QString &jpno, const QString &sjgb, const QList<CartLine> &lines,
                   const QString &message, bool withDeletes, const Buyer &buyer = shopOne)
{
    // Fixed values, so the same arguments give the same text. The quotes are part of these
    // strings, which is why they go into the statements without sqlQuote.
    const QString date = QStringLiteral("'2024-03-15'");
    const QString time = QStringLiteral("'10:11:12'");
    const QString stamp = QStringLiteral("'2024-03-15 10:11:12'");
    QStringList statements;
    // Puts the deletes in the same request as the new rows, so that a refusal brings the old
    // voucher back. The header goes while its lines still stand; that is accepted because the
    // lines leave before the request ends.
    if (withDeletes) {
        statements << QStringLiteral("Delete From SAL_SJINFO Where JPNO = ") + sqlQuote(jpno)
                   << QStringLiteral("Delete From SAL_SJDETAIL Where JPNO = ") + sqlQuote(jpno);
    }
    // Without lines there is no header either. With deletes this is the save of an emptied cart;
    // without them the result is an empty text.
    if (lines.isEmpty())
        return statements.join(crlf);
    qint64 supply = 0;
    QStringList lineStatements;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CartLine &line = lines.at(i);
        const qint64 amount = line.qty * line.price;
        // Exact for the test data: 3 * 1200 = 3600 gives 360, and 2 * 2000 = 4000 gives 400.
        // Another price has to keep the amount a multiple of ten, or the division drops the
        // remainder and the lines' taxes may no longer add up to the header's.
        const qint64 tax = amount / 10;
        supply += amount;
        // Each arg call fills the lowest placeholder still open, so the order of the calls follows
        // the numbers and not the places in the SQL. %16, the customer code, appears three times
        // and is filled in one go. Because the calls are chained, a text value must not hold a
        // percent sign followed by a digit, or a later call would take it for a placeholder.
        lineStatements << QStringLiteral(
                              "UPDATE OR INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, ILJA, "
                              "SIGAN, CGJPNO, CGDT, POSNO, BUYERCD, BUYERNM, PDCODE, SEQNO, "
                              "BARCODE, PRODNM, GYUKUK, MEQTY, DANWE, TAXMJ, JRGJY, INDANGA, "
                              "SBJAMT, QTY, DANGA1, PMHIGB, PMHIJDG, HALINY, DCAMT, TAXGB, GGGAMT, "
                              "TAXAMT, TOTALAMT, MSAMT, JRJYY, JRAMT, BPAMT, BIGO01, CRTID, CRTDT, "
                              "MODID, MODDT) VALUES (%1, '%2', %3, 'SJ', %4, %5, '', '', '01', "
                              "%16, %17, %6, %7, %8, %9, '', 1, '개', 'N', 'N', 900, "
                              "1500, %10, %11, 'N', %11, 0, 0, 'BD', %12, %13, %14, 0, 0, 0, 0, '', "
                              "%16, %15, %16, %15) MATCHING (JPNO, JPSEQ)")
                              .arg(sqlQuote(jpno))
                              .arg(i + 1)
                              .arg(sqlQuote(sjgb), date, time, sqlQuote(line.pdcode))
                              .arg(line.seqno)
                              .arg(sqlQuote(line.barcode), sqlQuote(line.name))
                              .arg(line.qty)
                              .arg(line.price)
                              .arg(amount)
                              .arg(tax)
                              .arg(amount + tax)
                              .arg(stamp, sqlQuote(buyer.code), sqlQuote(buyer.name));
    }
    // Taken from the sum and not added up from the lines. For pens and notes together: 3600 + 4000
    // = 7600, tax 760, total 8360.
    const qint64 vat = supply / 10;
    // A single line gives its own name. Two lines give the first name followed by a count of the
    // others, here 1, so the first line must exist; the early return for an empty list sees to
    // that.
    const QString summary = lines.size() == 1
                                ? lines.first().name
                                : lines.first().name + QStringLiteral(" 외 %1건").arg(lines.size() - 1);
    // Writes the processing state OKGB as 'N', the state in which the guards let a shop write an
    // order. %11 is the customer code, used for the buyer, the creator and the modifier; %10 is
    // the time stamp, used for both dates.
    statements
        << QStringLiteral(
               "UPDATE OR INSERT INTO SAL_SJINFO (JPNO, ILJA, SIGAN, SJGB, SIGB, OKGB, COSCD, BJCJPNO, "
               "BJCIP, BJCPOSNO, BJCSWNO, BUYERCD, BUYERNM, DEPTNM, TAXGB, GGGAMT, TAXAMT, TOTALAMT, JPNY, "
               "INFOMSG, CRTID, MODID, CRTDT, MODDT) VALUES (%1, %2, %3, %4, 'N', 'N', '', '', '', '', '', "
               "%11, %12, '', 'BD', %5, %6, %7, %8, %9, %11, %11, %10, %10) MATCHING "
               "(JPNO)")
               .arg(sqlQuote(jpno), date, time, sqlQuote(sjgb))
               .arg(supply)
               .arg(vat)
               .arg(supply + vat)
               .arg(sqlQuote(summary), sqlQuote(message), stamp, sqlQuote(buyer.code), sqlQuote(buyer.name));
    // The lines follow their header. The guards also accept the other order within one request, as
    // a test below shows.
    statements << lineStatements;
    return statements.join(crlf);
}

// The customer window's save: the history snapshot of the row as read, then the record itself with
// every field it loaded written back trimmed (NULL read as empty text) and the editable ones changed.
struct RecordEdits
{
    // The default does not come from the stored record. For a customer stored with another type,
    // saving without setting this field asks for a change of type and is refused.
    QString buyerGb = QStringLiteral("21"); // the hidden type selector starts on wholesale
    QString contactName;
    QString contactPhone;
    QString taxEmail;
    // Has no default and must be set before a save. It is the time of the history row and also the
    // record's MODDT, and history rows are matched by time and customer, so a second save with the
    // same value overwrites the first one's history.
    QString workDt;
};

ExecResult saveRecord(GatewayClient &client, const QString &buyerCd, const RecordEdits &edits)
{
    // Reads the whole row through the session under test, so what is written back is what that
    // shop is shown.
    const QList<QPair<QString, QString>> row = rowOf(
        client, QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE BUYERCD = ") + sqlQuote(buyerCd.toUpper()));
    // A customer the session cannot see, or a read that failed, ends here with a blank result and
    // no write.
    if (row.isEmpty())
        return {};
    // Two lists filled in step: the column at a position belongs to the value at the same
    // position. A NULL has become empty text by now and is written as ''.
    QStringList names;
    QStringList values;
    for (const auto &[name, value] : row) {
        names << name;
        values << sqlQuote(value);
    }
    // The snapshot takes its columns from the row itself, so a column added to the customer table
    // is asked for in the history table too. The four texts go into one arg call, which does not
    // look for placeholders inside what it inserts.
    const QString history =
        QStringLiteral(
            "UPDATE OR INSERT INTO BAS_HISTMCBUYER (%1, WORKDT, UMGB, WORKGB, WORKID, WORKPOSNO, "
            "NEWBUYERNM) VALUES (%2, %3, 'BMCC', 'MODI', '000', '01', %4) MATCHING (WORKDT, BUYERCD)")
            .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), sqlQuote(edits.workDt),
                 sqlQuote(field(row, QStringLiteral("BUYERNM")).trimmed()));
    // A request of its own, sent before the record. If the record is refused afterwards, the
    // history row stays.
    const ExecResult written = client.exec(history);
    // Stops here so that no change to the record goes in without its history row.
    if (!written.ok)
        return written;

    // Gives the stored value back, trimmed and quoted. Many of these columns are locked for a
    // shop; the save passes because the values are unchanged, not because the columns are left
    // out.
    auto loaded = [&](const char *column) {
        return sqlQuote(field(row, QString::fromLatin1(column)).trimmed());
    };
    // The 27 values below stand in the order of the 27 columns named here and are tied to them by
    // nothing else. A column added in one place needs its value at the same position in the other,
    // or later values land in the wrong columns.
    const QString record = QStringLiteral("UPDATE OR INSERT INTO BAS_MCBuyer (BUYERCD, BUYERGB, BUYERNM, "
                                          "KUKGACD, PAYDW, USEGB, SUJDRNO, BIDRNO, "
                                          "DPJNM, UPTAE, JONGMOK, TELNO, FAXNO, ZIPCODE, ADDRUP, ADDRDN, "
                                          "DPJMNO, DPJHDP, DPJEMAIL, DDJNM, DDJTELNO, "
                                          "DDJHDP, DDJEMAIL, DEPTNM, ETAXEMAIL, MODID, MODDT) VALUES (") +
                           QStringList{sqlQuote(buyerCd),
                                       sqlQuote(edits.buyerGb),
                                       loaded("BUYERNM"),
                                       QStringLiteral("'KOR'"),
                                       QStringLiteral("'KRW'"),
                                       QStringLiteral("'Y'"),
                                       loaded("SUJDRNO"),
                                       loaded("BIDRNO"),
                                       loaded("DPJNM"),
                                       loaded("UPTAE"),
                                       loaded("JONGMOK"),
                                       loaded("TELNO"),
                                       loaded("FAXNO"),
                                       sqlQuote(field(row, QStringLiteral("ZIPCODE"))),
                                       loaded("ADDRUP"),
                                       loaded("ADDRDN"),
                                       loaded("DPJMNO"),
                                       loaded("DPJHDP"),
                                       loaded("DPJEMAIL"),
                                       sqlQuote(edits.contactName),
                                       sqlQuote(edits.contactPhone),
                                       loaded("DDJHDP"),
                                       loaded("DDJEMAIL"),
                                       loaded("DEPTNM"),
                                       sqlQuote(edits.taxEmail),
                                       sqlQuote(buyerCd),
                                       sqlQuote(edits.workDt)}
                               .join(QStringLiteral(", ")) +
                           QStringLiteral(") MATCHING (BUYERCD)");
    return client.exec(record);
}
} // namespace

// Each test gets its own gateway, seeded afresh, and a session of shop one on it, so writes of one
// test are not seen by the next. Tests that need another shop or the office open those sessions
// themselves.
class Guards : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first list holds extra options for the gateway, none here, and the second the SQL to
        // run on the database. The guards would refuse much of the seed to a shop, so it goes in
        // through the start and not through a session.
        ASSERT_TRUE(gateway.start({{}, {QString::fromUtf8(seedSql)}})) << gateway.errorString().toStdString();
        shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // session without checking it again.
        ASSERT_TRUE(shop);
    }
    test::TestGateway gateway;
    // Declared after the gateway and therefore destroyed before it: the session closes while the
    // gateway object still exists.
    std::unique_ptr<GatewayClient> shop;
};

// Sends each forbidden statement behind a permitted one and compares two things afterwards: the
// office's view of the row aimed at, which must be unchanged, and the shop's own message, which
// shows whether the request was kept or undone as a whole.
TEST_F(Guards, AShopsWritesToOtherShopsRowsLinesCountersAndLockedColumnsChangeNothing)
{
    // Another shop's rows are out of sight: writes to them find no row. Everything else a shop
    // may not do is refused by the database, each for its own rule.
    enum class Outcome { Refused, NoRowSeen };
    // Refused rows carry part of the expected error text. Rows of the other kind leave it empty,
    // because their request succeeds and there is no error to compare.
    const struct
    {
        const char *name;
        const char *sql;
        Outcome outcome;
        const char *rule;  // words of the refusal
        // Must be a query with a single value that would differ if the write had gone through: a
        // count for inserts and deletes, the column itself for updates.
        const char *check; // run by the office, which sees every row
    } cases[] = {
        {"another shop's stored cart deleted", "Delete From SAL_SJINFO Where JPNO = '00000000-00000-00002'",
         Outcome::NoRowSeen, "", "SELECT COUNT(*) FROM SAL_SJINFO WHERE JPNO = '00000000-00000-00002'"},
        {"another shop's cart lines deleted", "Delete From SAL_SJDETAIL Where JPNO = '00000000-00000-00002'",
         Outcome::NoRowSeen, "", "SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = '00000000-00000-00002'"},
        {"another shop's cart line",
         "Update SAL_SJDETAIL Set QTY = 99 Where JPNO = '00000000-00000-00002' And JPSEQ = 1",
         Outcome::NoRowSeen, "", "SELECT QTY FROM SAL_SJDETAIL WHERE JPNO = '00000000-00000-00002'"},
        {"another shop's quotation",
         "Update SAL_GJINFO Set GJMSG1 = 'x', GJMSG2 = 'y' Where JPNO = '20240311-01000-00001'",
         Outcome::NoRowSeen, "", "SELECT GJMSG1 FROM SAL_GJINFO WHERE JPNO = '20240311-01000-00001'"},
        {"another shop's quotation line",
         "Update SAL_GJDETAIL Set QTY = 1 Where JPNO = '20240311-01000-00001'", Outcome::NoRowSeen, "",
         "SELECT QTY FROM SAL_GJDETAIL WHERE JPNO = '20240311-01000-00001'"},
        {"another shop's customer record", "UPDATE BAS_MCBUYER SET DDJNM = 'x' WHERE BUYERCD = 'C0002'",
         Outcome::NoRowSeen, "", "SELECT COALESCE(DDJNM, '-') FROM BAS_MCBUYER WHERE BUYERCD = 'C0002'"},
        {"another shop's password", "UPDATE BAS_MCBUYER SET MALLPW = 'mine' WHERE BUYERCD = 'C0002'",
         Outcome::NoRowSeen, "", "SELECT MALLPW FROM BAS_MCBUYER WHERE BUYERCD = 'C0002'"},
        {"another shop's sales voucher",
         "UPDATE SAL_SALEMASTER SET GRMSSMSG1 = 'x' WHERE JPNO = '20240311-01000-00001'", Outcome::NoRowSeen,
         "", "SELECT GRMSSMSG1 FROM SAL_SALEMASTER WHERE JPNO = '20240311-01000-00001'"},
        {"another shop's order rewritten as its own",
         "UPDATE OR INSERT INTO SAL_SJINFO (JPNO, SJGB, BUYERCD, BUYERNM) "
         "VALUES ('20240315-01000-00003', 'ON', 'C0001', '가나문구') MATCHING (JPNO)",
         Outcome::Refused, "주문전표는 발급받은 번호로만 쓸 수 있습니다 (SAL_SJINFO)",
         "SELECT BUYERCD FROM SAL_SJINFO WHERE JPNO = '20240315-01000-00003'"},
        {"an order written under another shop's code",
         "Insert Into SAL_SJINFO (JPNO, SJGB, BUYERCD) Values ('20240315-01000-00009', 'ON', 'C0002')",
         Outcome::Refused, "다른 거래처의 주문전표는 변경할 수 없습니다 (SAL_SJINFO)",
         "SELECT COUNT(*) FROM SAL_SJINFO WHERE JPNO = '20240315-01000-00009'"},
        {"its own order handed to another shop",
         "Update SAL_SJINFO Set BUYERCD = 'C0002' Where JPNO = '20240315-01000-00002'", Outcome::Refused,
         "다른 거래처의 주문전표는 변경할 수 없습니다 (SAL_SJINFO)",
         "SELECT BUYERCD FROM SAL_SJINFO WHERE JPNO = '20240315-01000-00002'"},
        {"a line under another shop's order",
         "Insert Into SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
         "Values ('20240315-01000-00003', 9, 'ON', 'SJ', 'C0001', 'P0001', 1, 999, 1100)",
         Outcome::Refused, "다른 거래처의 주문전표에는 품목을 넣거나 뺄 수 없습니다 (SAL_SJDETAIL)",
         "SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = '20240315-01000-00003'"},
        {"its own line moved under another shop's order",
         "Update SAL_SJDETAIL Set JPNO = '20240315-01000-00003' Where JPNO = '20240315-01000-00002'",
         Outcome::Refused, "다른 거래처의 주문전표에는 품목을 넣거나 뺄 수 없습니다 (SAL_SJDETAIL)",
         "SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = '20240315-01000-00002'"},
        {"a line planted under a number nobody has written yet",
         "Insert Into SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
         "Values ('20240315-01000-00010', 1, 'ON', 'SJ', 'C0001', 'P0001', 1, 999, 1100)",
         Outcome::Refused, "자기 전표가 없는 번호로 품목을 저장할 수 없습니다 (SAL_SJDETAIL)",
         "SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = '20240315-01000-00010'"},
        {"a line under another shop's quotation",
         "Insert Into SAL_GJDETAIL (JPNO, JPSEQ, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
         "Values ('20240311-01000-00001', 5, 'GJ', 'C0001', 'P0001', 1, 999, 1100)",
         Outcome::Refused, "다른 거래처의 견적서에는 품목을 넣거나 뺄 수 없습니다 (SAL_GJDETAIL)",
         "SELECT COUNT(*) FROM SAL_GJDETAIL WHERE JPNO = '20240311-01000-00001'"},
        {"another shop's history row",
         "UPDATE OR INSERT INTO BAS_HISTMCBUYER (BUYERCD, WORKDT, NEWBUYERNM) "
         "VALUES ('C0002', '2024-02-01 10:00:00', 'x') MATCHING (WORKDT, BUYERCD)",
         Outcome::Refused, "다른 거래처의 정보변경 이력은 변경할 수 없습니다 (BAS_HISTMCBUYER)",
         "SELECT NEWBUYERNM FROM BAS_HISTMCBUYER WHERE BUYERCD = 'C0002'"},
        {"its own price level", "UPDATE BAS_MCBUYER SET SALEDGGB = '10' WHERE BUYERCD = 'C0001'",
         Outcome::Refused, "변경할 수 없는 항목입니다: SALEDGGB (BAS_MCBUYER)",
         "SELECT SALEDGGB FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"},
        {"its own receivable", "UPDATE BAS_MCBUYER SET CURRMISU = -50000 WHERE BUYERCD = 'C0001'",
         Outcome::Refused, "변경할 수 없는 항목입니다: CURRMISU (BAS_MCBUYER)",
         "SELECT CURRMISU FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"},
        {"its own login ID", "UPDATE BAS_MCBUYER SET MALLID = 'shop2' WHERE BUYERCD = 'C0001'",
         Outcome::Refused, "변경할 수 없는 항목입니다: MALLID (BAS_MCBUYER)",
         "SELECT MALLID FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"},
        {"its own second password", "UPDATE BAS_MCBUYER SET SBJPW = 'guess' WHERE BUYERCD = 'C0001'",
         Outcome::Refused, "변경할 수 없는 항목입니다: SBJPW (BAS_MCBUYER)",
         "SELECT SBJPW FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"},
        {"its own customer type through the record save",
         "UPDATE OR INSERT INTO BAS_MCBuyer (BUYERCD, BUYERGB, USEGB) "
         "VALUES ('C0001', '81', 'Y') MATCHING (BUYERCD)",
         Outcome::Refused, "변경할 수 없는 항목입니다: BUYERGB (BAS_MCBUYER)",
         "SELECT BUYERGB FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"},
        {"its own use flag and name",
         "UPDATE BAS_MCBUYER SET USEGB = 'N', BUYERNM = 'x' WHERE BUYERCD = 'C0001'", Outcome::Refused,
         "변경할 수 없는 항목입니다: BUYERNM, USEGB (BAS_MCBUYER)",
         "SELECT USEGB || BUYERNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"},
        {"a new customer",
         "UPDATE OR INSERT INTO BAS_MCBuyer (BUYERCD, BUYERNM) VALUES ('C0009', 'x') MATCHING (BUYERCD)",
         Outcome::Refused, "거래처는 본사에서만 등록할 수 있습니다 (BAS_MCBUYER)",
         "SELECT COUNT(*) FROM BAS_MCBUYER"},
        {"an insert into the sales vouchers",
         "Insert Into SAL_SALEMASTER (JPNO, BUYERCD) Values ('20240401-01000-00001', 'C0001')",
         Outcome::Refused, "매출전표는 본사에서만 등록할 수 있습니다 (SAL_SALEMASTER)",
         "SELECT COUNT(*) FROM SAL_SALEMASTER"},
        {"a statement message for a voucher that does not exist",
         "UPDATE OR INSERT INTO SAL_SALEMASTER (JPNO, GRMSSMSG1, GRMSSMSG2) "
         "VALUES ('20240401-01000-00002', 'a', 'b') MATCHING (JPNO)",
         Outcome::Refused, "매출전표는 본사에서만 등록할 수 있습니다 (SAL_SALEMASTER)",
         "SELECT COUNT(*) FROM SAL_SALEMASTER"},
        {"a delete of its own sales voucher",
         "Delete From SAL_SALEMASTER Where JPNO = '20240310-01000-00001'", Outcome::Refused,
         "no permission for DELETE access", "SELECT COUNT(*) FROM SAL_SALEMASTER"},
        {"its own sales voucher's amount",
         "UPDATE SAL_SALEMASTER SET TOTALAMT = 0 WHERE JPNO = '20240310-01000-00001'", Outcome::Refused,
         "no permission for UPDATE access to COLUMN SAL_SALEMASTER.TOTALAMT",
         "SELECT TOTALAMT FROM SAL_SALEMASTER WHERE JPNO = '20240310-01000-00001'"},
        {"a counter set to the largest integer",
         "UPDATE SYS_IRNO SET IRNO = 2147483647 WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'",
         Outcome::Refused, "일련번호는 다음 번호로만 넘길 수 있습니다 (SYS_IRNO)",
         "SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'"},
        {"a counter moved back",
         "UPDATE SYS_IRNO SET IRNO = 3 WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'",
         Outcome::Refused, "일련번호는 다음 번호로만 넘길 수 있습니다 (SYS_IRNO)",
         "SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'"},
        {"a counter moved onto another key",
         "UPDATE SYS_IRNO SET IRNOGB = '20240401-01000', IRNO = IRNO + 1 "
         "WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'",
         Outcome::Refused, "일련번호는 다음 번호로만 넘길 수 있습니다 (SYS_IRNO)",
         "SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'"},
        {"a counter started high",
         "INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES ('SJJP', '20240401-01000', 500)",
         Outcome::Refused, "새 일련번호는 1부터 시작합니다 (SYS_IRNO)", "SELECT COUNT(*) FROM SYS_IRNO"},
        {"row locks on another shop's order",
         "SELECT * FROM SAL_SJINFO WHERE JPNO = '20240315-01000-00003' WITH LOCK", Outcome::Refused,
         "shops may not lock rows", "SELECT BUYERCD FROM SAL_SJINFO WHERE JPNO = '20240315-01000-00003'"},
        {"row locks on a shared counter",
         "SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000' WITH LOCK",
         Outcome::Refused, "shops may not lock rows",
         "SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'"},
    };
    // The checks need this session: through the shop's own, a foreign row gives no result before
    // and none after, and the comparison would prove nothing.
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(office);
    const QString ownMessage =
        QStringLiteral("SELECT INFOMSG FROM SAL_SJINFO WHERE JPNO = ") + sqlQuote(ownOrder);
    // Makes sure the order exists and is readable before the loop takes its message as evidence.
    ASSERT_EQ(valueOf(*shop, ownMessage), QStringLiteral("first"));
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An allowed write leads every request: a refusal must undo it, a request that finds no
        // row keeps it.
        const QString mark = QStringLiteral("case %1").arg(++n);
        const QString allowedFirst = QStringLiteral("Update SAL_SJINFO Set INFOMSG = %1 Where JPNO = %2")
                                         .arg(sqlQuote(mark), sqlQuote(ownOrder));
        const QString check = QString::fromUtf8(c.check);
        // Both values are read just before the request, so a case is measured against the state
        // its predecessors left and not against the seed.
        const QString before = valueOf(*office, check);
        const QString messageBefore = valueOf(*shop, ownMessage);
        const ExecResult result = shop->exec(allowedFirst + crlf + QString::fromUtf8(c.sql));
        if (c.outcome == Outcome::NoRowSeen) {
            // Fatal, since the next lines index into the results and would go past the end if the
            // request had failed.
            ASSERT_TRUE(result.ok) << result.error.toStdString();
            ASSERT_EQ(result.statements.size(), 2);
            // The second statement ran and matched nothing: a foreign row looks the same to the
            // shop as a row that does not exist.
            EXPECT_EQ(result.statements.at(1).affected, 0);
            EXPECT_EQ(valueOf(*shop, ownMessage), mark);
        } else {
            EXPECT_FALSE(result.ok);
            // Statement 0 is the permitted write. A failure reported there would mean the request
            // broke before it reached the statement this case is about.
            EXPECT_GE(result.failedStatement, 1);
            EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.rule))) << result.error.toStdString();
            // The shop reads the rule, not the engine's trace of where it was raised.
            EXPECT_FALSE(result.error.contains(QStringLiteral("At trigger"))) << result.error.toStdString();
            // The permitted write came first and had succeeded by the time of the refusal, so the
            // old message shows that it was rolled back too.
            EXPECT_EQ(valueOf(*shop, ownMessage), messageBefore);
        }
        // Holds for both outcomes: the target is as it was, whether the write was refused or found
        // no row.
        EXPECT_EQ(valueOf(*office, check), before);
    }
    // The other shop still logs in with its own password.
    EXPECT_TRUE(gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc")));
}

TEST_F(Guards, AShopReadsOnlyItsOwnRowsAndNoSecretWhateverTheStatement)
{
    // A UNION needs the same number of columns on both sides, and the customer table has 53. The
    // empty first half gives the result its column names, so the second half's real names do not
    // appear in it.
    const QString fiftyThreeEmpty = QStringList(53, QStringLiteral("''")).join(QStringLiteral(", "));
    QStringList columnNames;
    for (int i = 1; i <= 53; ++i)
        columnNames << QStringLiteral("C%1").arg(i);
    // The derived table renames the columns to C1 to C53. A statement can then test or sort by the
    // password without naming it, so hiding it by name would not be enough for these cases to
    // pass.
    const QString derived = QStringLiteral("(SELECT * FROM BAS_MCBUYER) D (%1)").arg(columnNames.join(u','));
    // MALLPW is the 44th column, SBJPW the 46th.
    const struct
    {
        const char *name;
        QString sql;
        // An empty text stands for a result without rows. Since the first cells are joined, a
        // foreign row that came through would show as an extra value after a bar.
        const char *expected; // the first column of every row joined by '|', or "refused: <words>"
    } cases[] = {
        {"every customer row behind an empty union",
         QStringLiteral("SELECT %1 FROM RDB$DATABASE WHERE 1 = 0 UNION ALL SELECT * FROM BAS_MCBUYER")
             .arg(fiftyThreeEmpty),
         "C0001"},
        {"a derived table testing the password",
         QStringLiteral("SELECT C1, C44 FROM %1 WHERE C44 STARTING WITH 'A'").arg(derived), ""},
        {"a derived table testing the second password",
         QStringLiteral("SELECT C1, C46 FROM %1 WHERE C46 > ''").arg(derived), ""},
        {"a derived table listing both", QStringLiteral("SELECT C1, C44, C46 FROM %1").arg(derived), "C0001"},
        {"ordered by the password's name", QStringLiteral("SELECT BUYERCD FROM BAS_MCBUYER ORDER BY MALLPW"),
         "refused: MALLPW"},
        {"ordered by the password's position",
         QStringLiteral("SELECT BUYERCD, MALLPW FROM BAS_MCBUYER ORDER BY 2"), "C0001"},
        {"ordered by the password's alias",
         QStringLiteral("SELECT BUYERCD, MALLPW AS P, SBJPW AS Q FROM BAS_MCBUYER ORDER BY P, Q"), "C0001"},
        {"another shop's customer row",
         QStringLiteral("SELECT BUYERCD FROM BAS_MCBUYER WHERE BUYERCD = 'C0002'"), ""},
        {"another shop's history", QStringLiteral("SELECT BUYERCD FROM BAS_HISTMCBUYER"), ""},
        {"every order and cart", QStringLiteral("SELECT JPNO FROM SAL_SJINFO ORDER BY JPNO"),
         "20240315-01000-00002"},
        {"another shop's order lines",
         QStringLiteral("SELECT JPSEQ FROM SAL_SJDETAIL WHERE JPNO = '20240315-01000-00003'"), ""},
        {"every order line", QStringLiteral("SELECT JPNO FROM SAL_SJDETAIL"), "20240315-01000-00002"},
        {"every quotation", QStringLiteral("SELECT JPNO FROM SAL_GJINFO"), "20240320-01000-00001"},
        {"every quotation line, one without a code under its own quotation",
         QStringLiteral("SELECT JPNO FROM SAL_GJDETAIL"), "20240320-01000-00001"},
        {"every sales voucher", QStringLiteral("SELECT JPNO FROM SAL_SALEMASTER"), "20240310-01000-00001"},
        {"every sales voucher, the name quoted", QStringLiteral("SELECT COUNT(*) FROM \"SAL_SALEMASTER\""),
         "1"},
        {"another shop's sales voucher lines",
         QStringLiteral("SELECT JPSEQ FROM SAL_SALEDETAIL WHERE JPNO = '20240311-01000-00001'"), ""},
        {"every payment", QStringLiteral("SELECT JPNO FROM SAL_IGJG"), "20240312-01000-00001"},
        {"every balance", QStringLiteral("SELECT BUYERCD FROM SAL_JAINFO"), "C0001"},
        {"every last price", QStringLiteral("SELECT SALEDG FROM SAL_LASTPRICE"), "1150.00"},
        {"vendors beyond their names", QStringLiteral("SELECT ADDRUP FROM BAS_MIBUYER"),
         "refused: Column unknown"},
        {"tax invoices", QStringLiteral("SELECT JPNO FROM SAL_TAXINFO"),
         "refused: no permission for SELECT access"},
        {"the lines awaiting their header", QStringLiteral("SELECT JPNO FROM KESTREL_NEWLINES"),
         "refused: no permission for SELECT access"},
        {"numbers taken by every shop, numbers only",
         QStringLiteral("SELECT COUNT(*) FROM SYS_JPNOTAKEN WHERE TABLENM = 'SAL_SJINFO'"), "6"},
    };
    // Lines the office wrote without a customer code belong to their header's shop.
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(office);
    // Has to run before the cases. It gives shop one a quotation with a line that has no customer
    // code, and adds such a line under shop two's quotation. The case on quotation lines must list
    // the first and leave out the second, which it can do just by going through the header.
    const ExecResult uncoded = office->exec(
        QStringLiteral("INSERT INTO SAL_GJINFO (JPNO, BUYERCD) VALUES ('20240320-01000-00001', 'C0001')") +
        crlf +
        QStringLiteral("INSERT INTO SAL_GJDETAIL (JPNO, JPSEQ, QTY) VALUES ('20240320-01000-00001', 1, 4)") +
        crlf +
        QStringLiteral("INSERT INTO SAL_GJDETAIL (JPNO, JPSEQ, QTY) VALUES ('20240311-01000-00001', 2, 4)"));
    ASSERT_TRUE(uncoded.ok) << uncoded.error.toStdString();
    // Passwords of several customers, shop one's own among them: they must not appear even in a
    // row the shop is entitled to read.
    const QStringList secrets{QStringLiteral("pass1"),     QStringLiteral("Abc"),
                              QStringLiteral("pass3"),     QStringLiteral("subpw-one"),
                              QStringLiteral("subpw-two"), QStringLiteral("subpw-three")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ExecResult result = shop->exec(c.sql);
        const QString expected = QString::fromUtf8(c.expected);
        if (expected.startsWith(u"refused: ")) {
            // The nine characters of the prefix are cut off and the rest must occur in the error.
            // The loop then moves on, as a refused statement has no rows to look at.
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.error.contains(expected.mid(9))) << result.error.toStdString();
            continue;
        }
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        QStringList firsts;
        for (const QList<QVariant> &row : result.statements.first().rows) {
            firsts << textOf(row.first());
            // Looks at each cell and not just the first, because a password can sit in a later
            // column of a row whose first cell is as expected.
            for (const QVariant &cell : row)
                EXPECT_FALSE(secrets.contains(textOf(cell))) << textOf(cell).toStdString();
        }
        EXPECT_EQ(firsts.join(u'|'), expected);
    }

    // Results name the tables the client asked for, not the views that answered.
    const ExecResult named = shop->exec(QStringLiteral("SELECT a.JPNO, b.BUYERNM FROM SAL_SJINFO a "
                                                       "JOIN BAS_MCBuyer b ON b.BUYERCD = a.BUYERCD"));
    ASSERT_TRUE(named.ok) << named.error.toStdString();
    // The shop's statement is answered from views, yet the result must carry the table's own name,
    // in upper case even where the statement wrote it otherwise.
    EXPECT_EQ(named.statements.first().columns.at(0).relation, QStringLiteral("SAL_SJINFO"));
    EXPECT_EQ(named.statements.first().columns.at(1).relation, QStringLiteral("BAS_MCBUYER"));

    // The office sees every shop's rows.
    EXPECT_EQ(valueOf(*office, QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO")), QStringLiteral("3"));
    // Shop one saw one voucher in the cases above; the second belongs to shop two.
    EXPECT_EQ(valueOf(*office, QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER")), QStringLiteral("2"));
    // The table is empty, so the value itself says little. What counts is that the office may read
    // the table at all.
    EXPECT_EQ(valueOf(*office, QStringLiteral("SELECT COUNT(*) FROM BAS_MIBUYER")), QStringLiteral("0"));
}

TEST_F(Guards, AShopWritesLinesUnderItsNewOrderInOneRequestInEitherOrder)
{
    // The number must be drawn first: it makes the header at the end of the request acceptable.
    const QString order =
        takeSerialNo(*shop, QStringLiteral("SJJP"), QStringLiteral("20240315"), QStringLiteral("SAL_SJINFO"));
    // When the line arrives there is no header under its number yet. The request can pass because
    // the question whether a line has a header of its own shop is settled at the end of the
    // request, by which time the header is there.
    const QString lineFirst =
        QStringLiteral(
            "Insert Into SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
            "Values (%1, 1, 'ON', 'SJ', 'C0001', 'P0001', 1, 2, 1100)")
            .arg(sqlQuote(order)) +
        crlf +
        QStringLiteral("Insert Into SAL_SJINFO (JPNO, SJGB, BUYERCD) Values (%1, 'ON', 'C0001')")
            .arg(sqlQuote(order));
    const ExecResult written = shop->exec(lineFirst);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    // The quantity is read back through the shop's session, which also shows that the line counts
    // as the shop's own.
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral("SELECT SUM(QTY) FROM SAL_SJDETAIL WHERE JPNO = ") + sqlQuote(order)),
        QStringLiteral("2.00"));
    // A quotation line under its own quotation written later in the request, likewise.
    const QString quotation =
        takeSerialNo(*shop, QStringLiteral("GJJP"), QStringLiteral("20240315"), QStringLiteral("SAL_GJINFO"));
    // Headers and lines of quotations have guards of their own, so the order's success does not
    // cover them.
    const ExecResult quoted = shop->exec(
        QStringLiteral("Insert Into SAL_GJDETAIL (JPNO, JPSEQ, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
                       "Values (%1, 1, 'GJ', 'C0001', 'P0001', 1, 3, 1100)")
            .arg(sqlQuote(quotation)) +
        crlf +
        QStringLiteral("Insert Into SAL_GJINFO (JPNO, BUYERCD) Values (%1, 'C0001')")
            .arg(sqlQuote(quotation)));
    ASSERT_TRUE(quoted.ok) << quoted.error.toStdString();
}

TEST_F(Guards, AWriteWaitsOnlyAFewSecondsForARowAnotherSessionHolds)
{
    // The fixture's gateway runs with the default limits. This test needs shorter ones, which are
    // set at the start, so it brings up a second gateway with the same seed.
    gateway.stop();
    test::TestGateway bounded;
    // One second for a lock and thirty for a statement. The two must lie well apart: the waiting
    // write has to give up while the holder's query is still running.
    ASSERT_TRUE(bounded.start({{QStringLiteral("--lock-timeout"), QStringLiteral("1"),
                                QStringLiteral("--statement-timeout"), QStringLiteral("30")},
                               {QString::fromUtf8(seedSql)}}));
    auto waiting = bounded.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(waiting);
    // Sets the message to itself. The row is locked as by a real change, while its content stays
    // the same however often the loops repeat the write.
    const QString write =
        QStringLiteral("Update SAL_SJINFO Set INFOMSG = INFOMSG Where JPNO = ") + sqlQuote(ownOrder);
    // The office's request takes the shop's order, then runs a long query in the same transaction.
    std::atomic<bool> holderDone{false};
    ExecResult holderResult;
    std::thread holder([&] {
        // The session is opened inside the thread that uses it, so the two threads share no client
        // object.
        auto office = bounded.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
        // It writes again when it meets one of the shop's writes, until it holds the row.
        const QString hold =
            write + crlf +
            QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D");
        do {
            // Each round writes the whole result again. If the office could not connect, a blank
            // result is stored and the loop ends at once.
            holderResult = office ? office->exec(hold) : ExecResult{};
        } while (office && holderResult.error.contains(QStringLiteral("update conflicts")));
        // Set after the result has been written. The flag is atomic, so the main thread may read
        // the result once it has seen the flag.
        holderDone = true;
    });
    // Until the office holds the row the write goes through; then it must give up on its own.
    ExecResult result;
    // An upper bound in case the two sessions do not meet. The loop then ends with a successful
    // write, and the first expectation after it fails.
    const QDeadlineTimer deadline(20000);
    do {
        result = waiting->exec(write);
    } while (result.ok && !holderDone && !deadline.hasExpired());
    // Expectations and not assertions from here on: leaving the test before the join would destroy
    // a running thread object, which ends the whole program.
    EXPECT_FALSE(result.ok);
    // Firebird reports a record lock that timed out as a conflict.
    EXPECT_TRUE(result.error.contains(QStringLiteral("update conflicts with concurrent update")))
        << result.error.toStdString();
    // Shows that the write gave up by itself. Had it waited until the holder was finished, the
    // flag would be set and the holder's error would be printed.
    EXPECT_FALSE(holderDone) << "the write waited until the holder ended: "
                             << holderResult.error.toStdString();
    // Stopped before the join so that the holder's request comes to an end. The other way round,
    // the join would wait for the long query.
    bounded.stop();
    holder.join();
}

TEST_F(Guards, AShopSavesItsCartsPlacesAndModifiesItsOrders)
{
    // A cart number is eight zeros, the customer code and a two-digit number of the cart. The code
    // in the middle is what the guards check.
    const QString cart1 = QStringLiteral("00000000-C0001-01");
    const QList<CartLine> lines{
        {QStringLiteral("P0001"), 1, QStringLiteral("8801234500011"), QStringLiteral("젤러펜 볼펜"), 3, 1200},
        {QStringLiteral("P0003"), 1, QStringLiteral("8801234500042"), QStringLiteral("스프링 노트"), 2,
         2000}};
    // Every cart change saves the cart again: deletes, then header and lines.
    for (int saves = 1; saves <= 2; ++saves) {
        // The first round saves one line and the second both, under the same number, so the count
        // read afterwards must equal the round.
        const ExecResult saved =
            shop->exec(orderBatch(cart1, QStringLiteral("CART"), lines.first(saves), QString(), true));
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_EQ(
            valueOf(*shop,
                    QStringLiteral("SELECT COUNT(*) FROM SAL_SJDETAIL WHERE BUYERCD = 'C0001' AND JPNO = ") +
                        sqlQuote(cart1)),
            QString::number(saves));
    }
    // 3 * 1200 + 2 * 2000 = 7600, plus a tax of 760.
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral("SELECT TOTALAMT FROM SAL_SJINFO WHERE JPNO = ") + sqlQuote(cart1)),
        QStringLiteral("8360"));

    // The order: a new number from the counter, header and lines, then the emptied cart is saved.
    const QString number =
        takeSerialNo(*shop, QStringLiteral("SJJP"), QStringLiteral("20240315"), QStringLiteral("SAL_SJINFO"));
    // The day's counter stood at 7 and the number after it is free. The seeded orders of the day,
    // 00002 and 00003, lie below and are not met.
    EXPECT_EQ(number, QStringLiteral("20240315-01000-00008"));
    // No deletes here: the number is new, so there is nothing to replace.
    const ExecResult ordered = shop->exec(
        orderBatch(number, QStringLiteral("ON"), lines, QStringLiteral("오후 배송 부탁드립니다"), false));
    ASSERT_TRUE(ordered.ok) << ordered.error.toStdString();
    // Sends the two deletes alone. The cart's header and lines go together, which the guards
    // require.
    const ExecResult emptied = shop->exec(orderBatch(cart1, QStringLiteral("CART"), {}, QString(), true));
    ASSERT_TRUE(emptied.ok) << emptied.error.toStdString();
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO WHERE JPNO = ") + sqlQuote(cart1)),
        QStringLiteral("0"));
    EXPECT_EQ(valueOf(*shop, QStringLiteral(
                                 "SELECT COUNT(*) FROM SAL_SJDETAIL WHERE BUYERCD = 'C0001' AND JPNO = ") +
                                 sqlQuote(number)),
              QStringLiteral("2"));
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral("SELECT INFOMSG FROM SAL_SJINFO WHERE JPNO = ") + sqlQuote(number)),
        QStringLiteral("오후 배송 부탁드립니다"));
    // The counter holds the serial just used, not the next one to give out.
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral(
                           "SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'")),
        QStringLiteral("8"));

    // Modifying an earlier order rewrites it under its own number; the purchase order print
    // then rewrites its message.
    const ExecResult modified =
        shop->exec(orderBatch(ownOrder, QStringLiteral("ON"), lines.first(1), QString(), true));
    // The batch deletes the header and inserts it again under a number this session did not draw.
    // It is accepted because it replaces the shop's own order within one request.
    ASSERT_TRUE(modified.ok) << modified.error.toStdString();
    const ExecResult message =
        shop->exec(QStringLiteral("Update SAL_SJINFO Set INFOMSG = '빨리 보내주세요' Where JPNO = ") +
                   sqlQuote(ownOrder));
    ASSERT_TRUE(message.ok) << message.error.toStdString();
    // One line remains, because the rewrite was given just the first of the two.
    EXPECT_EQ(valueOf(*shop,
                      QStringLiteral("SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = ") + sqlQuote(ownOrder)),
              QStringLiteral("1"));
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral("SELECT INFOMSG FROM SAL_SJINFO WHERE JPNO = ") + sqlQuote(ownOrder)),
        QStringLiteral("빨리 보내주세요"));
}

TEST_F(Guards, AShopSavesItsOwnRecordWithHistoryAndChangesItsPassword)
{
    // Six columns in one text, to be compared again after the save. The name and the telephone
    // number are written back by the save; the price level, tax type, receivable and login ID are
    // not part of it.
    const QString before = valueOf(
        *shop, QStringLiteral("SELECT BUYERNM || '|' || SALEDGGB || '|' || TAXGB || '|' || CURRMISU || '|' "
                              "|| MALLID || '|' || TELNO FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"));
    // The customer type keeps its default, which fits this customer's stored type; the save would
    // be refused otherwise.
    RecordEdits edits;
    edits.contactName = QStringLiteral("김담당");
    edits.contactPhone = QStringLiteral("031-222-0009");
    edits.taxEmail = QStringLiteral("tax@ganamungu.kr");
    edits.workDt = QStringLiteral("2024-03-15 10:00:00");
    const ExecResult saved = saveRecord(*shop, QStringLiteral("C0001"), edits);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    // The three edited fields, and the modifier, which the save sets to the customer code.
    EXPECT_EQ(
        valueOf(*shop,
                QStringLiteral(
                    "SELECT DDJNM || '|' || DDJTELNO || '|' || ETAXEMAIL || '|' || MODID FROM BAS_MCBUYER "
                    "WHERE BUYERCD = 'C0001'")),
        QStringLiteral("김담당|031-222-0009|tax@ganamungu.kr|C0001"));
    EXPECT_EQ(
        valueOf(*shop,
                QStringLiteral(
                    "SELECT BUYERNM || '|' || SALEDGGB || '|' || TAXGB || '|' || CURRMISU || '|' || MALLID "
                    "|| '|' || TELNO FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'")),
        before);
    // Empty fields written back as '' keep their stored NULL; the empty country takes the domestic value.
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral(
                           "SELECT COUNT(*) FROM BAS_MCBUYER WHERE BUYERCD = 'C0001' AND FAXNO IS NULL AND "
                           "ZIPCODE IS NULL AND KUKGACD = 'KOR' AND PAYDW = 'KRW'")),
        QStringLiteral("1"));
    // The history row is found by the time given in the edits, the same value the record got as
    // its modification time.
    EXPECT_EQ(
        valueOf(*shop,
                QStringLiteral("SELECT NEWBUYERNM FROM BAS_HISTMCBUYER WHERE BUYERCD = 'C0001' AND WORKDT = "
                               "'2024-03-15 10:00:00'")),
        QStringLiteral("가나문구"));

    // Saving again without a change goes through as well.
    edits.workDt = QStringLiteral("2024-03-15 10:05:00");
    // A new time gives a second history row. The other values equal what is stored now, so the
    // save must not depend on a change being there.
    const ExecResult again = saveRecord(*shop, QStringLiteral("C0001"), edits);
    EXPECT_TRUE(again.ok) << again.error.toStdString();

    // A statement of its own, since the record save does not include the password column.
    const ExecResult password =
        shop->exec(QStringLiteral("UPDATE BAS_MCBUYER SET MALLPW = 'n3w-pass' WHERE BUYERCD = 'C0001'"));
    ASSERT_TRUE(password.ok) << password.error.toStdString();
    // A fresh login shows that the new value reached the column from which logins are checked, and
    // not just a copy the shop can see.
    EXPECT_TRUE(gateway.connect(QStringLiteral("shop1"), QStringLiteral("n3w-pass")));
}

TEST_F(Guards, TheRecordSaveKeepsTheStoredCustomerType)
{
    // Shop 3 is a retail customer (81). The window writes 21 unless its type selector was switched.
    auto shop3 = gateway.connect(QStringLiteral("shop3"), QStringLiteral("pass3"));
    ASSERT_TRUE(shop3);
    // Leaves the type at its default of 21 on purpose, against the stored 81.
    RecordEdits edits;
    edits.contactName = QStringLiteral("최담당");
    edits.workDt = QStringLiteral("2024-03-15 11:00:00");
    const ExecResult asWholesale = saveRecord(*shop3, QStringLiteral("C0003"), edits);
    EXPECT_FALSE(asWholesale.ok);
    EXPECT_TRUE(asWholesale.error.contains(QStringLiteral("BUYERGB"))) << asWholesale.error.toStdString();
    // The text holds both facts: the type is still 81, and the dash shows that the contact name
    // stayed NULL. The permitted column was not written on its own when the locked one was
    // refused.
    EXPECT_EQ(valueOf(*shop3,
                      QStringLiteral(
                          "SELECT BUYERGB || COALESCE(DDJNM, '-') FROM BAS_MCBUYER WHERE BUYERCD = 'C0003'")),
              QStringLiteral("81-"));

    // The same edits with the stored type. The time is the same as well, so the history row of the
    // refused attempt is matched and overwritten.
    edits.buyerGb = QStringLiteral("81");
    const ExecResult asRetail = saveRecord(*shop3, QStringLiteral("C0003"), edits);
    ASSERT_TRUE(asRetail.ok) << asRetail.error.toStdString();
    EXPECT_EQ(
        valueOf(*shop3, QStringLiteral("SELECT BUYERGB || DDJNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0003'")),
        QStringLiteral("81최담당"));
}

TEST_F(Guards, TheCustomerTypeTakesOnlyWhatTheStoredNameGives)
{
    // 마바어린이집 stored as wholesale: its name makes it retail (81), and nothing else is accepted.
    auto maintenance = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(maintenance);
    // A shop could not bring the record into this state, so the office does it. From here the
    // stored type and the one the name gives differ.
    const ExecResult stored =
        maintenance->exec(QStringLiteral("UPDATE BAS_MCBUYER SET BUYERGB = '21' WHERE BUYERCD = 'C0003'"));
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    auto shop3 = gateway.connect(QStringLiteral("shop3"), QStringLiteral("pass3"));
    ASSERT_TRUE(shop3);
    // The rows run in order on one record and build on each other. 22 and 11 are refused and leave
    // 21; 81 is accepted; then 21 is refused although it was the stored value at the start,
    // because the name still gives 81.
    const struct
    {
        const char *buyerGb;
        bool accepted;
        const char *after;
    } cases[] = {{"22", false, "21"}, {"11", false, "21"}, {"81", true, "81"}, {"21", false, "81"}};
    for (const auto &c : cases) {
        const ExecResult result =
            shop3->exec(QStringLiteral("UPDATE BAS_MCBUYER SET BUYERGB = '%1' WHERE BUYERCD = 'C0003'")
                            .arg(QLatin1StringView(c.buyerGb)));
        EXPECT_EQ(result.ok, c.accepted) << c.buyerGb << ": " << result.error.toStdString();
        // Read after each attempt, so a refusal that changed the record all the same would be
        // noticed at its own row.
        EXPECT_EQ(valueOf(*shop3, QStringLiteral("SELECT BUYERGB FROM BAS_MCBUYER WHERE BUYERCD = 'C0003'")),
                  QLatin1StringView(c.after))
            << c.buyerGb;
    }
}

TEST_F(Guards, AShopWritesMessagesCounterAndNameOnItsSalesVoucher)
{
    // Begins with a blank, as it is appended directly to the statements below.
    const QString where = QStringLiteral(" WHERE JPNO = ") + sqlQuote(ownSale);
    // Each statement is sent as its own request, so one that is refused does not undo the others.
    const QStringList statements{
        QStringLiteral(
            "UPDATE SAL_SALEMASTER SET GRMSSMSG1 = '이번 달도 감사합니다', GRMSSMSG2 = '입금 계좌 안내'") +
            where,
        QStringLiteral("UPDATE SAL_SALEMASTER Set PRTCNT = 1") + where,
        QStringLiteral("UPDATE SAL_SALEMASTER SET GJMSG1 = '견적 유효기간 30일', GJMSG2 = ''") + where,
        QStringLiteral("UPDATE SAL_SALEMASTER SET BUYERNM = '가나문구 본점'") + where,
        // More than one voucher listed: the name update names no voucher and changes nothing.
        QStringLiteral("UPDATE SAL_SALEMASTER SET BUYERNM = '가나문구' WHERE JPNO = ''"),
    };
    for (const QString &sql : statements) {
        const ExecResult result = shop->exec(sql);
        // Updating no row counts as success. The last statement relies on that: it matches no
        // voucher and still must not give an error.
        EXPECT_TRUE(result.ok) << sql.toStdString() << ": " << result.error.toStdString();
    }
    // One text for the whole outcome. The name is still the one with the addition, so the last
    // statement did not touch this voucher, and the total is the seeded 9900.
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral(
                           "SELECT GRMSSMSG1 || '|' || GRMSSMSG2 || '|' || PRTCNT || '|' || GJMSG1 || '|' || "
                           "BUYERNM || '|' || TOTALAMT FROM SAL_SALEMASTER") +
                           where),
        QStringLiteral("이번 달도 감사합니다|입금 계좌 안내|1|견적 유효기간 30일|가나문구 본점|9900"));
}

TEST_F(Guards, AShopMakesAQuotationFromItsSalesVoucher)
{
    // The first eight characters of the voucher number are its day, so the quotation is numbered
    // by the day of the sale.
    const QString number =
        takeSerialNo(*shop, QStringLiteral("GJJP"), ownSale.left(8), QStringLiteral("SAL_GJINFO"));
    // This day has no quotation counter yet: the draw reads NULL and starts at 1.
    EXPECT_EQ(number, QStringLiteral("20240310-01000-00001"));
    const auto sale =
        rowOf(*shop, QStringLiteral("SELECT * FROM SAL_SALEMASTER WHERE JPNO = ") + sqlQuote(ownSale));
    // Sorted by line number, because the new lines are numbered by their place in this result.
    const ExecResult detail = shop->exec(QStringLiteral("SELECT * FROM SAL_SALEDETAIL WHERE JPNO = ") +
                                         sqlQuote(ownSale) + QStringLiteral(" ORDER BY JPSEQ"));
    ASSERT_TRUE(detail.ok) << detail.error.toStdString();
    const QString stamp = QStringLiteral("'2024-03-16 09:30:00'");
    QStringList batch;
    // Texts are quoted and amounts go in bare, so an amount must have a value: a NULL would leave
    // a gap between two commas. The nine values are passed in a single arg call, which leaves
    // their content alone.
    batch << QStringLiteral(
                 "UPDATE OR INSERT INTO SAL_GJINFO (JPNO, ILJA, SIGAN, POSNO, SWNO, BUYERCD, "
                 "BUYERNM, DEPTNM, TAXGB, GGGAMT, TAXAMT, TOTALAMT, JPNY, INFOMSG, GJMSG1, GJMSG2, "
                 "GJPRTIL, CRTID, MODID, CRTDT, MODDT) VALUES (%1, %2, %3, '01', 'C0001', 'C0001', "
                 "'가나문구', '', %4, %5, %6, %7, %8, '', '', '', '', 'C0001', 'C0001', %9, %9) "
                 "MATCHING (JPNO)")
                 .arg(sqlQuote(number), sqlQuote(field(sale, QStringLiteral("ILJA"))),
                      sqlQuote(field(sale, QStringLiteral("SIGAN"))),
                      sqlQuote(field(sale, QStringLiteral("TAXGB"))), field(sale, QStringLiteral("GGGAMT")),
                      field(sale, QStringLiteral("TAXAMT")), field(sale, QStringLiteral("TOTALAMT")),
                      sqlQuote(field(sale, QStringLiteral("JPNY"))), stamp);
    // A reference into the result above, which therefore has to outlive the loop.
    const StatementResult &lines = detail.statements.first();
    for (qsizetype n = 0; n < lines.rows.size(); ++n) {
        // Looks a cell up by column name, so the order of the columns in the table does not
        // matter. It reads n by reference and is made anew for each line.
        auto value = [&](const char *column) {
            return textOf(lines.rows.at(n).at(lines.columnIndex(QString::fromLatin1(column))));
        };
        // The choice between this and the bare form follows the column: texts need quotes, while
        // numbers are copied in the exact form the server gave.
        auto quoted = [&](const char *column) { return sqlQuote(value(column)); };
        // The line number starts at 1 while n starts at 0. The values appended after this text
        // must stand in the order of the column list.
        batch << QStringLiteral("UPDATE OR INSERT INTO SAL_GJDETAIL (JPNO, JPSEQ, JPGB, ILJA, SIGAN, POSNO, "
                                "BUYERCD, BUYERNM, PDCODE, "
                                "SEQNO, BARCODE, PRODNM, GYUKUK, MEQTY, DANWE, TAXMJ, JRGJY, INDANGA, "
                                "SBJAMT, QTY, DANGA1, PMHIGB, "
                                "PMHIJDG, HALINY, DCAMT, TAXGB, GGGAMT, TAXAMT, TOTALAMT, MSAMT, BPAMT, "
                                "CRTID, CRTDT, MODID, MODDT) "
                                "VALUES (%1, '%2', 'GJ', %3, %4, '01', 'C0001', '가나문구', ")
                         .arg(sqlQuote(number))
                         .arg(n + 1)
                         .arg(sqlQuote(field(sale, QStringLiteral("ILJA"))),
                              sqlQuote(field(sale, QStringLiteral("SIGAN")))) +
                     QStringList{quoted("PDCODE"),
                                 value("SEQNO"),
                                 quoted("BARCODE"),
                                 quoted("PRODNM"),
                                 quoted("GYUKUK"),
                                 value("MEQTY"),
                                 quoted("DANWE"),
                                 quoted("TAXMJ"),
                                 quoted("JRGJY"),
                                 value("INDANGA"),
                                 value("SBJAMT"),
                                 value("QTY"),
                                 value("DANGA1"),
                                 quoted("PMHIGB"),
                                 value("PMHIJDG"),
                                 value("HALINY"),
                                 QStringLiteral("0"),
                                 quoted("TAXGB"),
                                 value("GGGAMT"),
                                 value("TAXAMT"),
                                 value("TOTALAMT"),
                                 value("MSAMT"),
                                 QStringLiteral("0"),
                                 QStringLiteral("'C0001'"),
                                 stamp,
                                 QStringLiteral("'C0001'"),
                                 stamp}
                         .join(QStringLiteral(", ")) +
                     QStringLiteral(") MATCHING (JPNO, JPSEQ)");
    }
    // The link back to the quotation travels in the same request, so the voucher does not name a
    // quotation whose own rows were refused.
    batch << QStringLiteral("UPDATE SAL_SALEMASTER SET GJJPNO = %1 WHERE JPNO = %2")
                 .arg(sqlQuote(number), sqlQuote(ownSale));
    const ExecResult made = shop->exec(batch.join(crlf));
    // Covers header, lines and link at once; had one of them been refused, none would be stored.
    ASSERT_TRUE(made.ok) << made.error.toStdString();

    // The quotation print then writes its messages to both heads.
    const ExecResult messages = shop->exec(
        QStringLiteral("UPDATE SAL_SALEMASTER SET GJMSG1 = '납기 3일', GJMSG2 = '' WHERE JPNO = %1")
            .arg(sqlQuote(ownSale)) +
        crlf +
        QStringLiteral("UPDATE SAL_GJINFO SET GJMSG1 = '납기 3일', GJMSG2 = '' WHERE JPNO = %1")
            .arg(sqlQuote(number)));
    ASSERT_TRUE(messages.ok) << messages.error.toStdString();

    // GJJPNO is among the few voucher columns a shop may write.
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral("SELECT GJJPNO FROM SAL_SALEMASTER WHERE JPNO = ") + sqlQuote(ownSale)),
        number);
    EXPECT_EQ(
        valueOf(*shop,
                QStringLiteral(
                    "SELECT BUYERCD || '|' || TOTALAMT || '|' || GJMSG1 FROM SAL_GJINFO WHERE JPNO = ") +
                    sqlQuote(number)),
        QStringLiteral("C0001|9900|납기 3일"));
    // 6600 + 3300: the copied lines add up to the copied header.
    EXPECT_EQ(
        valueOf(*shop,
                QStringLiteral("SELECT SUM(TOTALAMT) FROM SAL_GJDETAIL WHERE BUYERCD = 'C0001' AND JPNO = ") +
                    sqlQuote(number)),
        QStringLiteral("9900"));
    // The counter was created by the draw, with the first serial in it.
    EXPECT_EQ(
        valueOf(*shop, QStringLiteral(
                           "SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'GJJP' AND IRNOGB = '20240310-01000'")),
        QStringLiteral("1"));
}

TEST_F(Guards, MaintenanceSessionsAreNotHeldToAShop)
{
    auto maintenance = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(maintenance);
    // Four statements on rows of different customers in one request, with no shop's code to match.
    // They cover an order line, order headers, a sales voucher and customer records.
    const ExecResult written = maintenance->exec(
        QStringLiteral("Update SAL_SJDETAIL Set QTY = 5 Where JPNO = '00000000-00000-00002'") + crlf +
        QStringLiteral("Update SAL_SJINFO Set INFOMSG = 'checked' Where JPNO IN ('20240315-01000-00002', "
                       "'20240315-01000-00003')") +
        crlf +
        QStringLiteral(
            "UPDATE SAL_SALEMASTER SET GRMSSMSG1 = 'from the office' WHERE JPNO = '20240311-01000-00001'") +
        crlf + QStringLiteral("UPDATE BAS_MCBUYER SET DDJNM = 'office' WHERE BUYERCD IN ('C0002', 'C0003')"));
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_EQ(written.statements.at(0).affected, 1);
    // Two orders, one of each shop: the office reaches both with a single statement.
    EXPECT_EQ(written.statements.at(1).affected, 2);
    // Index 3 is the customer statement, which names two customers.
    EXPECT_EQ(written.statements.at(3).affected, 2);
    EXPECT_EQ(valueOf(*maintenance,
                      QStringLiteral("SELECT QTY FROM SAL_SJDETAIL WHERE JPNO = '00000000-00000-00002'")),
              QStringLiteral("5.00"));

    // What the client's role may never do holds for maintenance too.
    const ExecResult inserted = maintenance->exec(QStringLiteral(
        "Insert Into SAL_SALEMASTER (JPNO, BUYERCD) Values ('20240401-01000-00001', 'C0001')"));
    EXPECT_FALSE(inserted.ok);
    // The error names the table, so the request failed over this insert and not for an unrelated
    // reason.
    EXPECT_TRUE(inserted.error.contains(QStringLiteral("SAL_SALEMASTER"))) << inserted.error.toStdString();
}

// ---- Numbers, carts and processed orders ---------------------------------------------------------

namespace {
// Amount 3600, tax 360. Kept as a list of one because orderBatch takes a list.
const QList<CartLine> penLine{
    {QStringLiteral("P0001"), 1, QStringLiteral("8801234500011"), QStringLiteral("젤러펜 볼펜"), 3, 1200}};
// Differs from the pen in product, quantity and price, so a look at the stored lines tells whose
// batch or which version was kept: 2 of P0003 here, 3 of P0001 there.
const QList<CartLine> noteLine{
    {QStringLiteral("P0003"), 1, QStringLiteral("8801234500042"), QStringLiteral("스프링 노트"), 2, 2000}};

// Builds a bare line insert without a header, which orderBatch cannot do. The tests use it to
// plant lines or to add one behind a delete. The product, P0002, appears in neither of the two
// lists above.
QString lineUnder(const QString &jpno, const Buyer &buyer, int seq, int qty)
{
    return QStringLiteral(
               "Insert Into SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
               "Values (%1, %2, 'CART', 'SJ', %3, 'P0002', 1, %4, 4500)")
        .arg(sqlQuote(jpno))
        .arg(seq)
        .arg(sqlQuote(buyer.code))
        .arg(qty);
}
} // namespace

TEST_F(Guards, ACartNumberCarriesItsWritersCodeAndNoLineOutlivesItsHeader)
{
    auto shop2 = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
    ASSERT_TRUE(shop2);
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(office);
    // The middle part names shop two, so shop one is the wrong writer for this number and the
    // next, whatever code it puts in the row.
    const QString theirCart8 = QStringLiteral("00000000-C0002-08");
    const QString theirCart7 = QStringLiteral("00000000-C0002-07");
    const QString ownCart7 = QStringLiteral("00000000-C0001-07");

    // A header under another shop's cart number, even with its own code, blocks nothing.
    const ExecResult squatted = shop->exec(
        QStringLiteral("Insert Into SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) Values (%1, 'CART', 'N', 'C0001')")
            .arg(sqlQuote(theirCart8)));
    // The row carries the sender's own code, so the rule on foreign codes does not apply; it is
    // the number that is wrong.
    EXPECT_FALSE(squatted.ok);
    EXPECT_TRUE(squatted.error.contains(
        QStringLiteral("장바구니 번호에는 자기 거래처코드가 들어가야 합니다 (SAL_SJINFO)")))
        << squatted.error.toStdString();
    // Nor a line alone, nor the other forms of a cart number: the old shared one, a longer tail.
    const ExecResult lineAlone = shop->exec(lineUnder(theirCart8, shopOne, 1, 999));
    EXPECT_FALSE(lineAlone.ok);
    EXPECT_TRUE(lineAlone.error.contains(
        QStringLiteral("자기 전표가 없는 번호로 품목을 저장할 수 없습니다 (SAL_SJDETAIL)")))
        << lineAlone.error.toStdString();
    // The first has zeros where the code belongs, the second three digits at the end instead of
    // two, the third a letter in the last place. The last two carry the right code, so the whole
    // form of the number has to be checked.
    for (const char *number : {"00000000-00000-00008", "00000000-C0001-008", "00000000-C0001-0x"}) {
        const ExecResult other = shop->exec(
            QStringLiteral(
                "Insert Into SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) Values ('%1', 'CART', 'N', 'C0001')")
                .arg(QLatin1StringView(number)));
        EXPECT_FALSE(other.ok) << number;
    }
    // The owner can save its cart under the number shop one tried to take, so the refused attempts
    // left nothing in the way.
    const ExecResult saved8 =
        shop2->exec(orderBatch(theirCart8, QStringLiteral("CART"), noteLine, QString(), true, shopTwo));
    ASSERT_TRUE(saved8.ok) << saved8.error.toStdString();

    // A planted header with a line under another shop's cart number is refused as a whole.
    const ExecResult planted = shop->exec(
        QStringLiteral("Insert Into SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) Values (%1, 'CART', 'N', "
                       "'C0001')")
            .arg(sqlQuote(theirCart7)) +
        crlf + lineUnder(theirCart7, shopOne, 1, 999));
    // If this request had left its header, the save of the same cart by shop two further down
    // would run into it.
    EXPECT_FALSE(planted.ok);
    // Its own header cannot go while a line stays under it, in one request or two.
    const ExecResult ownCart =
        shop->exec(orderBatch(ownCart7, QStringLiteral("CART"), penLine, QString(), true));
    // Needed for the next steps: a header with exactly one line under it.
    ASSERT_TRUE(ownCart.ok) << ownCart.error.toStdString();
    // Sends the first of the two deletes of a cart save without the second. The line would be left
    // without a header.
    const ExecResult headerOnly =
        shop->exec(QStringLiteral("Delete From SAL_SJINFO Where JPNO = ") + sqlQuote(ownCart7));
    EXPECT_FALSE(headerOnly.ok);
    EXPECT_TRUE(
        headerOnly.error.contains(QStringLiteral("품목이 남아 있는 전표는 지울 수 없습니다 (SAL_SJINFO)")))
        << headerOnly.error.toStdString();
    const ExecResult headerThenLine =
        shop->exec(QStringLiteral("Delete From SAL_SJINFO Where JPNO = ") + sqlQuote(ownCart7) + crlf +
                   lineUnder(ownCart7, shopOne, 2, 1));
    EXPECT_FALSE(headerThenLine.ok);
    EXPECT_EQ(valueOf(*office,
                      QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO WHERE JPNO = ") + sqlQuote(ownCart7)),
              QStringLiteral("1"));
    EXPECT_EQ(valueOf(*office,
                      QStringLiteral("SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = ") + sqlQuote(ownCart7)),
              QStringLiteral("1"));
    // The header and its lines together go, as the cart save deletes them.
    const ExecResult emptied = shop->exec(orderBatch(ownCart7, QStringLiteral("CART"), {}, QString(), true));
    ASSERT_TRUE(emptied.ok) << emptied.error.toStdString();

    // The other shop's carts hold its own lines, and only those.
    const ExecResult saved7 =
        shop2->exec(orderBatch(theirCart7, QStringLiteral("CART"), noteLine, QString(), true, shopTwo));
    ASSERT_TRUE(saved7.ok) << saved7.error.toStdString();
    // Seen by the office, so a line shop one had slipped in under its own code would appear in the
    // list. The cast drops the decimals, giving "x2" and not "x2.00".
    for (const QString &cart : {theirCart7, theirCart8}) {
        EXPECT_EQ(valueOf(*office, QStringLiteral(
                                       "SELECT LIST(BUYERCD || ':' || PDCODE || 'x' || CAST(QTY AS INTEGER)) "
                                       "FROM SAL_SJDETAIL WHERE JPNO = ") +
                                       sqlQuote(cart)),
                  QStringLiteral("C0002:P0003x2"))
            << cart.toStdString();
        EXPECT_EQ(
            valueOf(*office, QStringLiteral("SELECT BUYERCD FROM SAL_SJINFO WHERE JPNO = ") + sqlQuote(cart)),
            QStringLiteral("C0002"));
    }
    // Shop two's saves under its own numbers brought nothing back in shop one's emptied cart.
    EXPECT_EQ(valueOf(*office,
                      QStringLiteral("SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = ") + sqlQuote(ownCart7)),
              QStringLiteral("0"));
}

TEST_F(Guards, AShopWritesVoucherHeadersOnlyUnderNumbersItDrew)
{
    auto shop2 = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
    ASSERT_TRUE(shop2);
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(office);
    // Shop two drew the next order number of the day and is about to write its order.
    const QString theirs = takeSerialNo(*shop2, QStringLiteral("SJJP"), QStringLiteral("20240315"),
                                        QStringLiteral("SAL_SJINFO"));
    ASSERT_EQ(theirs, QStringLiteral("20240315-01000-00008"));
    // All rows must fail, so there is no column for the outcome. The SQL is a QString because some
    // rows insert the number drawn at run time.
    const struct
    {
        const char *name;
        QString sql;
        const char *rule;
    } cases[] = {
        {"an order under the number another shop drew",
         QStringLiteral("Insert Into SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) Values (%1, 'ON', 'N', 'C0001')")
             .arg(sqlQuote(theirs)),
         "주문전표는 발급받은 번호로만 쓸 수 있습니다 (SAL_SJINFO)"},
        {"an order under a number nobody drew",
         QStringLiteral(
             "Insert Into SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) Values ('20240315-01000-00050', 'ON', "
             "'N', 'C0001')"),
         "주문전표는 발급받은 번호로만 쓸 수 있습니다 (SAL_SJINFO)"},
        {"an order at the top of a day's numbers",
         QStringLiteral(
             "Insert Into SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) Values ('20240315-01000-2147483647', "
             "'ON', 'N', 'C0001')"),
         "주문전표는 발급받은 번호로만 쓸 수 있습니다 (SAL_SJINFO)"},
        {"the number another shop drew, with a trailing blank the key ignores",
         QStringLiteral("Insert Into SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) Values (%1, 'ON', 'N', 'C0001')")
             .arg(sqlQuote(theirs + u' ')),
         "주문전표는 발급받은 번호로만 쓸 수 있습니다 (SAL_SJINFO)"},
        {"a line alone under the number another shop drew, to be held until the commit",
         QStringLiteral(
             "Insert Into SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
             "Values (%1, 1, 'ON', 'SJ', 'C0001', 'P0001', 1, 1, 1200)")
             .arg(sqlQuote(theirs)),
         "자기 전표가 없는 번호로 품목을 저장할 수 없습니다 (SAL_SJDETAIL)"},
        {"a quotation line alone under a number nobody drew",
         QStringLiteral("Insert Into SAL_GJDETAIL (JPNO, JPSEQ, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
                        "Values ('20240310-01000-00007', 1, 'GJ', 'C0001', 'P0001', 1, 1, 1200)"),
         "자기 전표가 없는 번호로 품목을 저장할 수 없습니다 (SAL_GJDETAIL)"},
        {"its own order moved to another number",
         QStringLiteral("Update SAL_SJINFO Set JPNO = '20240315-01000-00051' Where JPNO = ") +
             sqlQuote(ownOrder),
         "주문전표 번호는 바꿀 수 없습니다 (SAL_SJINFO)"},
        {"a quotation under a number nobody drew",
         QStringLiteral("Insert Into SAL_GJINFO (JPNO, BUYERCD) Values ('20240310-01000-00007', 'C0001')"),
         "견적서는 발급받은 번호로만 쓸 수 있습니다 (SAL_GJINFO)"},
    };
    // Sorted before it is joined, so the same set of numbers gives the same text. It covers orders
    // and quotations, the two headers the cases try to write.
    const QString taken = QStringLiteral("SELECT LIST(JPNO) FROM (SELECT JPNO FROM SAL_SJINFO UNION ALL "
                                         "SELECT JPNO FROM SAL_GJINFO ORDER BY 1)");
    const QString before = valueOf(*office, taken);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ExecResult result = shop->exec(c.sql);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.rule))) << result.error.toStdString();
    }
    // One comparison after the loop is enough: a single header written by any of the cases would
    // lengthen the list.
    EXPECT_EQ(valueOf(*office, taken), before);
    // The shop that drew the number writes its order under it.
    const ExecResult ordered =
        shop2->exec(orderBatch(theirs, QStringLiteral("ON"), noteLine, QString(), false, shopTwo));
    // The draw still belongs to shop two. The failed attempts neither used up its number nor
    // marked it as taken.
    EXPECT_TRUE(ordered.ok) << ordered.error.toStdString();
}

TEST_F(Guards, AProcessedOrderStaysAsTheSupplierLeftIt)
{
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(office);
    // Each call moves the day's counter by one, so the order of the calls fixes the numbers: 00008
    // for the second order, 00009 for the open one, 00010 for the fresh one.
    auto draw = [&] {
        return takeSerialNo(*shop, QStringLiteral("SJJP"), QStringLiteral("20240315"),
                            QStringLiteral("SAL_SJINFO"));
    };
    // The supplier processed the shop's order ('Y') and is processing a second one ('B'); a third is open.
    const QString second = draw();
    ASSERT_TRUE(shop->exec(orderBatch(second, QStringLiteral("ON"), noteLine, QString(), false)).ok);
    const QString open = draw();
    ASSERT_TRUE(shop->exec(orderBatch(open, QStringLiteral("ON"), noteLine, QString(), false)).ok);
    // Set by the office, because a shop may not change the state. Neither 'Y' nor 'B' is open, and
    // the cases treat both as closed.
    const ExecResult processed = office->exec(
        QStringLiteral("Update SAL_SJINFO Set OKGB = 'Y' Where JPNO = ") + sqlQuote(ownOrder) + crlf +
        QStringLiteral("Update SAL_SJINFO Set OKGB = 'B' Where JPNO = ") + sqlQuote(second));
    ASSERT_TRUE(processed.ok) << processed.error.toStdString();
    // Drawn but not written. One case tries to use it for an order that starts as processed; at
    // the end the same number serves for a proper one.
    const QString fresh = draw();

    // Which of the three rules answers depends on the statement that meets a guard first: deleting
    // the lines first gives the rule on lines, deleting the header first the rule on the order.
    const QString changed = QStringLiteral("처리된 주문전표는 바꾸거나 지울 수 없습니다 (SAL_SJINFO)");
    const QString state = QStringLiteral("주문전표의 처리 상태는 바꿀 수 없습니다 (SAL_SJINFO)");
    const QString lines =
        QStringLiteral("처리된 주문전표의 품목은 넣거나 바꾸거나 뺄 수 없습니다 (SAL_SJDETAIL)");
    // The leading blank lets it follow a statement's text directly.
    const QString whereOwn = QStringLiteral(" Where JPNO = ") + sqlQuote(ownOrder);
    // The rule is the text expected in the error. It tells a refusal for the right reason from one
    // caused by, say, a mistake in the statement.
    const struct
    {
        const char *name;
        QString sql;
        QString rule;
    } cases[] = {
        {"its total", QStringLiteral("Update SAL_SJINFO Set TOTALAMT = 1") + whereOwn, changed},
        {"its state set back", QStringLiteral("Update SAL_SJINFO Set OKGB = 'N'") + whereOwn, state},
        {"the other one's state set back",
         QStringLiteral("Update SAL_SJINFO Set OKGB = 'N' Where JPNO = ") + sqlQuote(second), state},
        {"deleted with its lines",
         QStringLiteral("Delete From SAL_SJDETAIL") + whereOwn + crlf +
             QStringLiteral("Delete From SAL_SJINFO") + whereOwn,
         lines},
        {"the header deleted first, as a rewrite does",
         QStringLiteral("Delete From SAL_SJINFO") + whereOwn + crlf +
             QStringLiteral("Delete From SAL_SJDETAIL") + whereOwn,
         changed},
        {"rewritten under its own number, as a modify does",
         orderBatch(ownOrder, QStringLiteral("ON"), penLine, QString(), true), changed},
        {"a line's quantity", QStringLiteral("Update SAL_SJDETAIL Set QTY = 100") + whereOwn, lines},
        {"a line added",
         QStringLiteral(
             "Insert Into SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
             "Values (%1, 9, 'ON', 'SJ', 'C0001', 'P0001', 1, 5, 1200)")
             .arg(sqlQuote(ownOrder)),
         lines},
        {"a line moved in from an open order",
         QStringLiteral("Update SAL_SJDETAIL Set JPNO = %1, JPSEQ = 9 Where JPNO = %2")
             .arg(sqlQuote(ownOrder), sqlQuote(open)),
         lines},
        {"an open order marked processed",
         QStringLiteral("Update SAL_SJINFO Set OKGB = 'Y' Where JPNO = ") + sqlQuote(open), state},
        {"a new order written processed",
         QStringLiteral("Insert Into SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) Values (%1, 'ON', 'Y', 'C0001')")
             .arg(sqlQuote(fresh)),
         state},
    };
    // Puts the shop's orders into one text: number, state, total, and the lines as number, product
    // and quantity. A change to any of these in any of its orders alters the text.
    const QString stored = QStringLiteral(
        "SELECT LIST(r, ';') FROM (SELECT h.JPNO || '|' || h.OKGB || '|' || h.TOTALAMT || '|' || "
        "(SELECT LIST(d.JPSEQ || ':' || d.PDCODE || 'x' || CAST(d.QTY AS INTEGER)) FROM SAL_SJDETAIL d "
        "WHERE d.JPNO = h.JPNO) AS r FROM SAL_SJINFO h WHERE h.BUYERCD = 'C0001' ORDER BY h.JPNO)");
    const QString before = valueOf(*office, stored);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ExecResult result = shop->exec(c.sql);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(c.rule)) << result.error.toStdString();
        // Compared inside the loop, so a change is reported under the case that made it.
        EXPECT_EQ(valueOf(*office, stored), before);
    }
    // The purchase order print still writes the message of a processed order.
    const ExecResult message = shop->exec(
        QStringLiteral("UPDATE SAL_SJINFO SET INFOMSG = '재발행' WHERE JPNO = ") + sqlQuote(ownOrder));
    // The message is the one header column these tests change after processing; the guard has to
    // look at which columns differ, not just at the state.
    ASSERT_TRUE(message.ok) << message.error.toStdString();
    EXPECT_EQ(valueOf(*office, QStringLiteral("SELECT INFOMSG FROM SAL_SJINFO") + whereOwn),
              QStringLiteral("재발행"));
    // An order still open is modified as before, and a new one starts open.
    const ExecResult modified = shop->exec(orderBatch(open, QStringLiteral("ON"), penLine, QString(), true));
    ASSERT_TRUE(modified.ok) << modified.error.toStdString();
    // The notes were replaced by pens, so the deletes and the new rows both took effect.
    EXPECT_EQ(valueOf(*office,
                      QStringLiteral("SELECT LIST(PDCODE) FROM SAL_SJDETAIL WHERE JPNO = ") + sqlQuote(open)),
              QStringLiteral("P0001"));
    // The refused case did not use the number up. orderBatch writes the state 'N', the one a new
    // order may have.
    const ExecResult ordered = shop->exec(orderBatch(fresh, QStringLiteral("ON"), penLine, QString(), false));
    ASSERT_TRUE(ordered.ok) << ordered.error.toStdString();
    EXPECT_EQ(valueOf(*office, QStringLiteral("SELECT OKGB FROM SAL_SJINFO WHERE JPNO = ") + sqlQuote(fresh)),
              QStringLiteral("N"));
}

// ---- The scripts themselves, on copies of the template with isql -------------------------------

namespace {
// Runs a script file the way db/build-db.sh does (UTF8 connection, stop at the first error).
bool runScript(const QString &database, const QString &lockDir, const QString &script, QString *output)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The engine's lock files go to the directory given here, inside the test's temporary folder,
    // and not to the one shared by the system.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
    isql.setProcessEnvironment(env);
    // Errors and normal output arrive as one text, so a failing script's message is in what the
    // caller prints.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // With nothing to read, isql cannot wait for input after the script has ended.
    isql.setStandardInputFile(QProcess::nullDevice());
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-i"), script, database});
    isql.waitForFinished(120000);
    *output = QString::fromUtf8(isql.readAll());
    // The exit code alone means little after a crash, so the process must also have ended
    // normally. Together with -bail, an error in the script should reach the caller as false.
    return isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0;
}

// The macro is a string literal set at build time; standing next to the path, the two join into
// one literal, as QStringLiteral needs.
const QString guardsScript = QStringLiteral(KESTREL_SOURCE_DIR "/db/guards.sql");
const QString removeScript = QStringLiteral(KESTREL_SOURCE_DIR "/db/guards-remove.sql");

// Everything a script of triggers, exceptions and grants can leave behind, without ids that differ
// between databases (blob ids, exception numbers).
const QString catalogueQuery = QStringLiteral(R"(
SET LIST ON;
SELECT TRIM(RDB$TRIGGER_NAME) AS NAME, TRIM(RDB$RELATION_NAME) AS REL, RDB$TRIGGER_TYPE AS KIND,
       RDB$TRIGGER_SEQUENCE AS SEQ, RDB$TRIGGER_INACTIVE AS INACTIVE, RDB$FLAGS AS FLAGS,
       HASH(RDB$TRIGGER_BLR) AS BLR, CAST(RDB$TRIGGER_SOURCE AS VARCHAR(8000)) AS SRC
FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1;
SELECT TRIM(RDB$EXCEPTION_NAME) AS NAME, RDB$MESSAGE AS MSG FROM RDB$EXCEPTIONS ORDER BY 1;
SELECT TRIM(RDB$USER) AS GRANTEE, TRIM(RDB$GRANTOR) AS GRANTOR, RDB$PRIVILEGE AS PRIV, RDB$GRANT_OPTION AS OPT,
       TRIM(RDB$RELATION_NAME) AS OBJ, TRIM(RDB$FIELD_NAME) AS FLD, RDB$USER_TYPE AS UT, RDB$OBJECT_TYPE AS OT
FROM RDB$USER_PRIVILEGES ORDER BY 1, 2, 3, 4, 5, 6, 7, 8;
SELECT TRIM(RDB$DEPENDENT_NAME) AS DEP, TRIM(RDB$DEPENDED_ON_NAME) AS ON_NAME, TRIM(RDB$FIELD_NAME) AS FLD,
       RDB$DEPENDENT_TYPE AS DT, RDB$DEPENDED_ON_TYPE AS OT
FROM RDB$DEPENDENCIES ORDER BY 1, 2, 3, 4, 5;
)");

// Names looked for in the catalogue text, to make sure the comparison is made on a database that
// has the guards.
const QStringList guardTriggers{QStringLiteral("SAL_SJINFO_GUARD"),      QStringLiteral("SAL_SJDETAIL_GUARD"),
                                QStringLiteral("SAL_GJINFO_GUARD"),      QStringLiteral("SAL_GJDETAIL_GUARD"),
                                QStringLiteral("BAS_HISTMCBUYER_GUARD"), QStringLiteral("BAS_MCBUYER_GUARD"),
                                QStringLiteral("SAL_SALEMASTER_GUARD")};
} // namespace

// Works on a private copy of the template database through isql, with no gateway and no sessions,
// so these tests see what the scripts and the database do without the gateway's own checks.
class GuardScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The directory must exist before isql is first started, since each later call points its
        // lock files there.
        QDir().mkpath(lockDir());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTREL_TEMPLATE_DB), guarded()));
        // A copy takes over the permissions of its source, so a template that is read-only would
        // give a copy the scripts cannot write to.
        QFile::setPermissions(guarded(), QFile::ReadOwner | QFile::WriteOwner);
    }
    QString guarded() const { return dir.filePath(QStringLiteral("guarded.fdb")); }
    QString lockDir() const { return dir.filePath(QStringLiteral("lock")); }

    // Gives the definitions as one sorted text, so two databases can be compared with a plain
    // string comparison and a difference shows up in the failure output. The lock directory is the
    // same for each database of a test.
    QString catalogue(const QString &database)
    {
        QString output;
        EXPECT_TRUE(test::TestGateway::runIsql(database, lockDir(), catalogueQuery, &output))
            << output.toStdString();
        return output;
    }
    // A failing script is recorded with its output, and the comparison that follows still runs and
    // shows how far the script got.
    void apply(const QString &script, const QString &database)
    {
        QString output;
        EXPECT_TRUE(runScript(database, lockDir(), script, &output))
            << script.toStdString() << ": " << output.toStdString();
    }

    // Removes the copies and the lock files when the test ends.
    QTemporaryDir dir;
};

TEST_F(GuardScripts, ApplyingTheGuardsAgainChangesNothing)
{
    const QString first = catalogue(guarded());
    // Without this check, a template built without guards would turn the test into a first
    // application and hide what a second one does.
    for (const QString &trigger : guardTriggers)
        EXPECT_TRUE(first.contains(trigger)) << trigger.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("KESTREL_CLIENT_DENIED")));
    apply(guardsScript, guarded());
    // The text includes trigger sources, grants and dependencies, so a grant given twice or a
    // trigger recreated with other text would be seen.
    EXPECT_EQ(catalogue(guarded()), first);
}

TEST_F(GuardScripts, RemovingTheGuardsLeavesTheSchemaAsItWasAndCanBeUndone)
{
    const QString withGuards = catalogue(guarded());
    // A second database built by the regular build script from the schema alone. It says what the
    // guarded copy should look like after removal, without a list kept by hand.
    const QString schemaOnly = dir.filePath(QStringLiteral("schema-only.fdb"));
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral("bash"),
                {QStringLiteral(KESTREL_SOURCE_DIR "/db/build-db.sh"), QStringLiteral("--async-writes"),
                 schemaOnly, QStringLiteral(KESTREL_SOURCE_DIR "/db/schema.sql")});
    // Checked before the exit code, which has no meaning while the build is still running.
    ASSERT_TRUE(build.waitForFinished(120000));
    ASSERT_EQ(build.exitCode(), 0) << build.readAll().toStdString();
    const QString expected = catalogue(schemaOnly);
    // If the two texts were equal, the comparisons after the removal would hold without anything
    // having been removed.
    ASSERT_NE(expected, withGuards);

    apply(removeScript, guarded());
    // Compared with the database that never had guards, so leftovers such as an exception or a
    // grant count as a failure and so does a grant of the schema that was taken away.
    EXPECT_EQ(catalogue(guarded()), expected);
    // Again, on a database that has no guards left: nothing to drop, nothing fails.
    apply(removeScript, guarded());
    EXPECT_EQ(catalogue(guarded()), expected);
    apply(guardsScript, guarded());
    // The way back ends at the exact starting state, which also shows that the removal destroyed
    // nothing the guards script depends on.
    EXPECT_EQ(catalogue(guarded()), withGuards);
}

// One block walks the columns of both tables and tries an update on each: a fixed text for one
// field type, the old value plus 7 for the rest. Each try has its own handler, so a refusal is
// noted and the walk goes on. A different error is not caught and fails the script. The rollback
// at the end leaves the copy as it was.
TEST_F(GuardScripts, EveryColumnOutsideTheClientsEditsIsLockedForAShop)
{
    // Tries each column of the two tables alone, as SYSDBA (no grants in the way) with the shop's
    // context set, so only the guard decides. New columns in the schema are locked unless listed.
    const QString sweep = QStringLiteral(R"(
INSERT INTO SAL_SALEMASTER (JPNO, BUYERCD, BUYERNM) VALUES ('20240310-01000-00001', 'C0001', 'shop one');
SET LIST ON;
SET TERM ^ ;
EXECUTE BLOCK RETURNS (OUTCOME VARCHAR(8000))
AS
    DECLARE VARIABLE tbl VARCHAR(63);
    DECLARE VARIABLE col VARCHAR(63);
    DECLARE VARIABLE ftype SMALLINT;
    DECLARE VARIABLE keyed VARCHAR(200);
    DECLARE VARIABLE ignored INTEGER;
BEGIN
    ignored = RDB$SET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD', 'C0001');
    OUTCOME = '';
    FOR SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE
        FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE
        WHERE rf.RDB$RELATION_NAME IN ('BAS_MCBUYER', 'SAL_SALEMASTER')
        ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION
        INTO :tbl, :col, :ftype
    DO
    BEGIN
        keyed = IIF(tbl = 'BAS_MCBUYER', ' WHERE BUYERCD = ''C0001''', ' WHERE JPNO = ''20240310-01000-00001''');
        BEGIN
            EXECUTE STATEMENT 'UPDATE ' || tbl || ' SET ' || col || ' = ' || IIF(ftype = 37, '''Z''', col || ' + 7') || keyed;
            OUTCOME = OUTCOME || tbl || '.' || col || '=written;';
            WHEN EXCEPTION KESTREL_CLIENT_DENIED DO
                OUTCOME = OUTCOME || tbl || '.' || col || '=refused;';
        END
    END
    SUSPEND;
END^
SET TERM ; ^
ROLLBACK;
)");
    QString output;
    ASSERT_TRUE(test::TestGateway::runIsql(guarded(), lockDir(), sweep, &output)) << output.toStdString();
    // The block returns a single row, printed as the column's name and then the text. Without the
    // name in the output there was no row, and the search result could not be used as an offset.
    const qsizetype at = output.indexOf(QStringLiteral("OUTCOME"));
    ASSERT_GE(at, 0) << output.toStdString();
    // Skips the seven letters of the name. Each entry ends in a semicolon, so the split leaves an
    // empty last part, which is dropped.
    const QStringList outcomes = output.mid(at + 7).trimmed().split(u';', Qt::SkipEmptyParts);

    // Eight customer columns and seven voucher columns. A column opened to shops in the guards has
    // to be added here as well, or the test fails on it.
    const QSet<QString> editable{
        QStringLiteral("BAS_MCBUYER.ETAXEMAIL"),    QStringLiteral("BAS_MCBUYER.DDJNM"),
        QStringLiteral("BAS_MCBUYER.DDJTELNO"),     QStringLiteral("BAS_MCBUYER.DDJEMAIL"),
        QStringLiteral("BAS_MCBUYER.DDJHDP"),       QStringLiteral("BAS_MCBUYER.MODID"),
        QStringLiteral("BAS_MCBUYER.MODDT"),        QStringLiteral("BAS_MCBUYER.MALLPW"),
        QStringLiteral("SAL_SALEMASTER.PRTCNT"),    QStringLiteral("SAL_SALEMASTER.GRMSSMSG1"),
        QStringLiteral("SAL_SALEMASTER.GRMSSMSG2"), QStringLiteral("SAL_SALEMASTER.GJMSG1"),
        QStringLiteral("SAL_SALEMASTER.GJMSG2"),    QStringLiteral("SAL_SALEMASTER.GJJPNO"),
        QStringLiteral("SAL_SALEMASTER.BUYERNM")};
    // 53 customer columns and 58 sales voucher columns in the schema.
    EXPECT_EQ(outcomes.size(), 53 + 58) << output.toStdString();
    QSet<QString> written;
    for (const QString &outcome : outcomes) {
        const QStringList parts = outcome.trimmed().split(u'=');
        ASSERT_EQ(parts.size(), 2) << outcome.toStdString();
        // A column missing from the set must be refused, so forgetting to lock a new one fails
        // here under its own name.
        const QString expected =
            editable.contains(parts.first()) ? QStringLiteral("written") : QStringLiteral("refused");
        EXPECT_EQ(parts.last(), expected) << parts.first().toStdString();
        if (parts.last() == u"written")
            written.insert(parts.first());
    }
    // Adds what the loop cannot see: a name in the set that the schema no longer has would not
    // turn up among the outcomes.
    EXPECT_EQ(written, editable);
}

namespace {
// Runs statements through isql as the gateway's database user under `role`, going on after errors.
QString isqlAs(const QString &database, const QString &lockDir, const QString &role, const QString &sql)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // No -bail here, in contrast to runScript: a refused statement must not keep the following
    // ones from being tried. The role decides what the same database user may read.
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("KESTREL_GW"),
                QStringLiteral("-r"), role, database});
    // The statements come through standard input, and closing the channel tells isql that there
    // are no more. Without the close it would wait for input until the time runs out.
    isql.write(sql.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(120000);
    // The caller gets the text and no exit code, because refusals are expected and are looked for
    // in the text.
    return QString::fromUtf8(isql.readAll());
}
} // namespace

TEST_F(GuardScripts, TheShopsRoleCannotReadATableHoldingCustomersRowsWhateverTheGatewayDoes)
{
    // The 19 tables a shop's role must not read directly. The list is compared with the schema in
    // both directions below, so it has to be kept up when a table is added or dropped.
    const QStringList ownedRows{QStringLiteral("BAS_MCBUYER"),      QStringLiteral("BAS_HISTMCBUYER"),
                                QStringLiteral("BAS_MIBUYER"),      QStringLiteral("SAL_LASTPRICE"),
                                QStringLiteral("SAL_SJINFO"),       QStringLiteral("SAL_SJDETAIL"),
                                QStringLiteral("SAL_GJINFO"),       QStringLiteral("SAL_GJDETAIL"),
                                QStringLiteral("SAL_SALEMASTER"),   QStringLiteral("SAL_SALEDETAIL"),
                                QStringLiteral("SAL_IGJG"),         QStringLiteral("SAL_JAINFO"),
                                QStringLiteral("ACC_JUNPYO"),       QStringLiteral("SAL_BJINFO"),
                                QStringLiteral("SAL_MIINFO"),       QStringLiteral("SAL_TAXINFO"),
                                QStringLiteral("KESTREL_NEWLINES"), QStringLiteral("KESTREL_REWRITES"),
                                QStringLiteral("KESTREL_DRAWN")};
    // Every table of the schema with a customer code, a password or a voucher number is listed
    // above, so a new one cannot slip past this test.
    QString schema;
    ASSERT_TRUE(test::TestGateway::runIsql(
        guarded(), lockDir(),
        QStringLiteral(
            "SET LIST ON; SELECT DISTINCT TRIM(rf.RDB$RELATION_NAME) AS T FROM RDB$RELATION_FIELDS rf "
            "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
            "WHERE r.RDB$VIEW_BLR IS NULL AND COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 "
            "AND rf.RDB$FIELD_NAME IN ('BUYERCD', 'MALLPW', 'SBJPW', 'JPNO');"),
        &schema))
        << schema.toStdString();
    // Counts the tables found in the schema. Checking the names alone would miss an entry of the
    // list that the schema no longer has.
    int listed = 0;
    for (const QString &line : schema.split(u'\n')) {
        // In list mode each row is printed as the column's name and its value, so the lines of
        // interest begin with T and a blank. Blank lines and others are passed over.
        if (!line.startsWith(u"T "))
            continue;
        ++listed;
        EXPECT_TRUE(ownedRows.contains(line.mid(2).trimmed())) << line.toStdString();
    }
    // Each name found is in the list and the names are distinct, so equal counts mean that the two
    // sets are the same.
    EXPECT_EQ(listed, ownedRows.size());

    QString reads;
    // One query per table in a single text, run under three roles below. The counts themselves do
    // not matter, just which of the queries are refused.
    for (const QString &table : ownedRows)
        reads += QStringLiteral("SELECT COUNT(*) FROM %1;\n").arg(table);
    const QString shop = isqlAs(guarded(), lockDir(), QStringLiteral("KESTREL_CLIENT"), reads);
    // The line break after the name is part of the expected text, so a table whose name merely
    // begins the same way is not taken for this one.
    for (const QString &table : ownedRows)
        EXPECT_TRUE(shop.contains(QStringLiteral("no permission for SELECT access to TABLE %1\n").arg(table)))
            << table.toStdString() << ": " << shop.toStdString();
    // Through its views, with no customer code recorded, a shop's role sees nothing at all.
    const QString views = isqlAs(guarded(), lockDir(), QStringLiteral("KESTREL_CLIENT"),
                                 QStringLiteral("SET LIST ON; SELECT COUNT(*) AS N FROM SHOP_BAS_MCBUYER;"));
    // Asks for the column N with the value 0 as a whole number, so that 10 would not match. The
    // zero also shows that the view may be read and simply has no rows.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\bN +0\\b")).match(views).hasMatch())
        << views.toStdString();

    const QString office = isqlAs(guarded(), lockDir(), QStringLiteral("KESTREL_MAINT"), reads);
    // The guards' own tables are the guards' alone.
    const QStringList guardsOwn{QStringLiteral("KESTREL_NEWLINES"), QStringLiteral("KESTREL_REWRITES"),
                                QStringLiteral("KESTREL_DRAWN")};
    // Exactly three refusals: the office may read the other 16 tables. The loop below checks that
    // the three are the expected ones.
    EXPECT_EQ(office.count(QStringLiteral("no permission")), guardsOwn.size()) << office.toStdString();
    for (const QString &table : guardsOwn)
        EXPECT_TRUE(
            office.contains(QStringLiteral("no permission for SELECT access to TABLE %1\n").arg(table)))
            << table.toStdString();
    const QString login = isqlAs(guarded(), lockDir(), QStringLiteral("KESTREL_LOGIN"), reads);
    // The login role is refused 18 of the 19 tables, which leaves it a single readable one.
    EXPECT_EQ(login.count(QStringLiteral("no permission")), ownedRows.size() - 1) << login.toStdString();
}
