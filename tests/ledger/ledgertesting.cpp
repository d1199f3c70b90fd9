/*
 * Builds the SQL scripts that fill a test database with orders, a cart, sales and payments, and
 * plays the user who answers the cart's message boxes. The voucher builders turn plain arguments
 * into quoted literals and numbers and pass them to one INSERT builder, which pairs columns and
 * values by position alone. The two fixture functions string these statements together and end
 * with a COMMIT, without which other connections would not see the rows. Amounts are worked out
 * here from a few inputs, so that the parts of a voucher add up to its total.
 */
#include "ledgertesting.h"

namespace kestrel::test {

namespace {
// Nothing is escaped, so the text must not contain an apostrophe. A null QString becomes the empty
// literal '' and not NULL; paymentSql handles that case itself.
QString q(const QString &text)
{
    return u'\'' + text + u'\'';
}

// The values must be finished SQL, either quoted by q() or plain numbers, in the same order and
// number as the names in columns. The compiler can't catch a mismatch; it shows only when the
// script runs.
QString insert(const QString &table, const QString &columns, const QStringList &values)
{
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns +
           QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QStringLiteral(");");
}

// The message is stored twice: as it is in INFOMSG, and with a suffix in JPNY, so a test can tell
// which of the two columns was read.
QString header(const QString &jpno, const QString &buyer, const QString &ilja, const QString &sigan,
               const QString &okgb, int total, const QString &message)
{
    // The total includes 10% tax: 11000 * 10 / 11 gives 10000, which leaves 1000 as tax. Taking
    // the tax as the remainder keeps both parts adding up to the total even when the division
    // rounds.
    const int supply = total * 10 / 11;
    return insert(
        QStringLiteral("SAL_SJINFO"),
        QStringLiteral("JPNO, ILJA, SIGAN, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, TAXGB, GGGAMT, TAXAMT, "
                       "TOTALAMT, JPNY, INFOMSG"),
        {q(jpno), q(ilja), q(sigan), q(QStringLiteral("ON")), q(QStringLiteral("N")), q(okgb), q(buyer),
         q(QStringLiteral("가나문구")), q(QStringLiteral("BD")), QString::number(supply),
         QString::number(total - supply), QString::number(total), q(message + QStringLiteral(" 내역")),
         q(message)});
}

// The price is before tax, so a voucher's lines add up to its header's GGGAMT and not to its
// TOTALAMT. Order A has 2 x 1000 + 1 x 5000 + 3 x 1000 = 10000 against a header total of 11000.
// The shop is fixed to C0001.
QString line(const QString &jpno, int seq, const QString &pdcode, int seqno, const QString &barcode,
             const QString &name, int qty, int price, int listPrice)
{
    return insert(
        QStringLiteral("SAL_SJDETAIL"),
        QStringLiteral("JPNO, JPSEQ, BUYERCD, PDCODE, SEQNO, BARCODE, PRODNM, DANWE, QTY, DANGA1, GGGAMT, "
                       "TOTALAMT, SBJAMT, INDANGA, MEQTY, TAXMJ, JRGJY"),
        {q(jpno), QString::number(seq), q(QStringLiteral("C0001")), q(pdcode), QString::number(seqno),
         q(barcode), q(name), q(QStringLiteral("개")), QString::number(qty), QString::number(price),
         QString::number(qty * price), QString::number(qty * price), QString::number(listPrice),
         QStringLiteral("800"), QStringLiteral("1"), q(QStringLiteral("N")), q(QStringLiteral("Y"))});
}
} // namespace

// B goes in before Y although Y is earlier in the day, so a list that merely follows insertion
// order would show them the wrong way round. The cancelled order and the other shop's have headers
// but no lines. The event price runs from 2000 to 2999 so that it applies whatever day the tests
// run, and the last sale price of 4321 differs from the 5000 on order A, so the two can't be
// confused.
QStringList orderFixtureSql()
{
    using namespace orders;
    QStringList sql = {
        header(A, QStringLiteral("C0001"), QStringLiteral("2024-01-31"), QStringLiteral("15:00:00"),
               QStringLiteral("N"), 11000, QStringLiteral("첫 주문")),
        line(A, 1, QStringLiteral("P0001"), 1, QStringLiteral("8801234500011"), QStringLiteral("젤러펜 볼펜"),
             2, 1000, 1500),
        line(A, 2, QStringLiteral("P0002"), 1, QStringLiteral("8801234500035"),
             QStringLiteral("무지개 색연필"), 1, 5000, 6000),
        line(A, 3, QStringLiteral("P0005"), 1, QStringLiteral("9791112223334"),
             QStringLiteral("구름 위의 고양이"), 3, 1000, 0),
        header(B, QStringLiteral("C0001"), QStringLiteral("2024-02-01"), QStringLiteral("09:00:00"),
               QStringLiteral("B"), 2200, QStringLiteral("배송된 주문")),
        line(B, 1, QStringLiteral("P0003"), 1, QStringLiteral("8801234500042"), QStringLiteral("스프링 노트"),
             1, 2000, 2500),
        header(Y, QStringLiteral("C0001"), QStringLiteral("2024-02-01"), QStringLiteral("08:30:00"),
               QStringLiteral("Y"), 3300, QStringLiteral("도착한 주문")),
        line(Y, 1, QStringLiteral("P0003"), 1, QStringLiteral("8801234500042"), QStringLiteral("스프링 노트"),
             1, 3000, 2500),
        header(Cancelled, QStringLiteral("C0001"), QStringLiteral("2024-02-01"), QStringLiteral("07:00:00"),
               QStringLiteral("C"), 1100, QStringLiteral("취소된 주문")),
        header(OtherShop, QStringLiteral("C0002"), QStringLiteral("2024-02-01"), QStringLiteral("10:00:00"),
               QStringLiteral("N"), 1100, QStringLiteral("다른 거래처")),
        QStringLiteral("INSERT INTO SYS_CDMASTER (CDGRP, CDCD, CDNM, CDSEQ, USEGB) VALUES ('SC15', 'N', "
                       "'접수', 1, 'Y');"),
        QStringLiteral("INSERT INTO SYS_CDMASTER (CDGRP, CDCD, CDNM, CDSEQ, USEGB) VALUES ('SC15', 'B', "
                       "'배송', 2, 'Y');"),
        QStringLiteral("INSERT INTO SYS_CDMASTER (CDGRP, CDCD, CDNM, CDSEQ, USEGB) VALUES ('SC15', 'Y', "
                       "'도착', 3, 'Y');"),
        QStringLiteral("INSERT INTO SAL_LASTPRICE (PDCODE, SEQNO, BARCODE, BUYERCD, SALEDG) "
                       "VALUES ('P0002', 1, '8801234500035', 'C0001', 4321);"),
        QStringLiteral("INSERT INTO SAL_EVENTPROD (PDCODE, SEQNO, STARTDT, ENDDT, INDANGA) "
                       "VALUES ('P0005', 1, '2000-01-01', '2999-12-31', 7000);"),
    };
    for (int seq = 1; seq <= 5; ++seq)
        sql.append(line(Cart1, seq, QStringLiteral("P0004"), 1, QStringLiteral("8801234500059"),
                        QStringLiteral("미니 클립 %1").arg(seq), seq, 12, 15));
    sql.append(QStringLiteral("COMMIT;"));
    return sql;
}

// The box is recorded first, so it is kept even when no answer is queued. The emptiness check must
// come before takeFirst(), which may not be called on an empty list.
bool ScriptedPrompts::ask(const QString &text, const QString &caption, Icon icon)
{
    boxes.append({text, caption, icon});
    return !answers.isEmpty() && answers.takeFirst();
}

// Takes nothing from the answers, so a plain message doesn't shift the replies meant for later
// questions. Both kinds of box share one list in the order they were shown.
void ScriptedPrompts::tell(const QString &text, const QString &caption, Icon icon)
{
    boxes.append({text, caption, icon});
}

} // namespace kestrel::test

namespace kestrel::test {

namespace {
// Filled by position in ledgerFixtureSql, where most fields are neighbouring ints: reordering or
// inserting one would silently move amounts into other columns.
struct Sale
{
    // Must begin with the date as yyyymmdd, because saleSql derives ILJA from it.
    QString jpno;
    QString jpgb;
    QString gjgb;
    QString buyer;
    int sale;
    // Zero or negative, so that adding it to sale gives the voucher's total.
    int returned;
    int cash;
    int card;
    int discount;
    int rounding;
    int gift;
    int received;
    int paidLater;
    // At least 1 for the lines to add up to the total, and at most 9 to keep the product codes at
    // five characters.
    int lines;
};

QStringList saleSql(const Sale &s)
{
    // Cuts the date out of the voucher number: 20240110-01000-00001 gives 2024-01-10.
    const QString ilja = s.jpno.left(4) + u'-' + s.jpno.mid(4, 2) + u'-' + s.jpno.mid(6, 2);
    // The tax split works on the signed total. A return of -12000 gives -10909 and -1091, as
    // integer division drops the fraction towards zero, and the two still add up.
    QStringList sql = {
        insert(QStringLiteral("SAL_SALEMASTER"),
               QStringLiteral(
                   "JPNO, MCGB, JPGB, GJGB, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, SALEAMT, BPAMT, TOTALAMT, "
                   "GGGAMT, TAXAMT, IGCASH, IGCARD, DCAMT, CUTAMT, IGSPG, BENAMT, DMIGAMT, JPNY, CASHYSJBH, "
                   "TAXBHGB"),
               {q(s.jpno),
                q(QStringLiteral("SM")),
                q(s.jpgb),
                q(s.gjgb),
                q(QStringLiteral("PO")),
                q(ilja),
                q(QStringLiteral("11:00:00")),
                q(s.buyer),
                q(QStringLiteral("다라서점")),
                QString::number(s.sale),
                QString::number(s.returned),
                QString::number(s.sale + s.returned),
                QString::number((s.sale + s.returned) * 10 / 11),
                QString::number((s.sale + s.returned) - (s.sale + s.returned) * 10 / 11),
                QString::number(s.cash),
                QString::number(s.card),
                QString::number(s.discount),
                QString::number(s.rounding),
                QString::number(s.gift),
                QString::number(s.received),
                QString::number(s.paidLater),
                q(s.jpgb == u"MJBP" ? QStringLiteral("반품") : QStringLiteral("판매")),
                q(QStringLiteral("N")),
                q(QStringLiteral("Y"))})};
    const int amount = s.sale + s.returned;
    for (int seq = 1; seq <= s.lines; ++seq) {
        // The first line takes whatever the others, at 1000 each, leave over: 80000 on three lines
        // becomes 78000, 1000 and 1000. A single line carries the whole amount, negative for a
        // return.
        const int lineAmount = seq == 1 ? amount - (s.lines - 1) * 1000 : 1000;
        sql.append(
            insert(QStringLiteral("SAL_SALEDETAIL"),
                   QStringLiteral("JPNO, JPSEQ, JPGB, BUYERCD, PDCODE, SEQNO, BARCODE, PRODNM, DANWE, QTY, "
                                  "DANGA1, TOTALAMT, GYUKUK"),
                   {q(s.jpno), QString::number(seq), q(s.jpgb), q(s.buyer),
                    q(QStringLiteral("P000%1").arg(seq)), QStringLiteral("1"),
                    q(QStringLiteral("880123450%1").arg(seq)), q(QStringLiteral("품목 %1").arg(seq)),
                    q(QStringLiteral("개")), QStringLiteral("1"), QString::number(lineAmount),
                    QString::number(lineAmount), q(QStringLiteral("규격%1").arg(seq))}));
    }
    return sql;
}

QString paymentSql(const QString &jpno, const QString &iogb, const QString &buyer, int cash, int bank,
                   const QString &remark)
{
    const QString ilja = jpno.left(4) + u'-' + jpno.mid(4, 2) + u'-' + jpno.mid(6, 2);
    // A null remark is written as the bare word NULL, while an empty but non-null one would be
    // stored as ''. The total is the sum of both ways of paying.
    return insert(
        QStringLiteral("SAL_IGJG"),
        QStringLiteral(
            "JPNO, IOGB, ILJA, SIGAN, BUYERCD, BUYERNM, TOTALAMT, IGCASH, IGBANK, CASHYSJBH, BIGO01"),
        {q(jpno), q(iogb), q(ilja), q(QStringLiteral("15:00:00")), q(buyer), q(QStringLiteral("다라서점")),
         QString::number(cash + bank), QString::number(cash), QString::number(bank), q(QStringLiteral("N")),
         remark.isNull() ? QStringLiteral("NULL") : q(remark)});
}
} // namespace

// The rows that don't belong in C0002's ledger have amounts that would show in a sum: its settled
// sales come to 170,000, but 269,999 if the waiting one were counted.
QStringList ledgerFixtureSql()
{
    const QString c2 = QStringLiteral("C0002");
    const QString ok = QStringLiteral("OK");
    QStringList sql;
    for (const Sale &sale : {
             Sale{QStringLiteral("20240110-01000-00001"), QStringLiteral("MJMC"), ok, c2, 50000, 0, 10000, 0,
                  0, 0, 0, 10000, 0, 2},
             Sale{QStringLiteral("20240205-01000-00001"), QStringLiteral("MJMC"), ok, c2, 80000, 0, 0, 20000,
                  1000, 500, 0, 20000, 0, 3},
             Sale{QStringLiteral("20240215-01000-00001"), QStringLiteral("MJBP"), ok, c2, 0, -12000, 0, 0, 0,
                  0, 0, 0, 0, 1},
             Sale{QStringLiteral("20240220-01000-00001"), QStringLiteral("MJMC"), QStringLiteral("WAIT"), c2,
                  99999, 0, 0, 0, 0, 0, 0, 0, 0, 1},
             Sale{QStringLiteral("20240301-01000-00001"), QStringLiteral("MJMC"), ok, c2, 40000, 0, 0, 0, 0,
                  0, 2000, 0, 15000, 2},
             Sale{QStringLiteral("20240306-01000-00001"), QStringLiteral("MJMC"), ok, QStringLiteral("C0001"),
                  7000, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         })
        sql += saleSql(sale);
    sql.append(paymentSql(QStringLiteral("20240210-02000-00001"), QStringLiteral("IG"), c2, 30000, 0,
                          QStringLiteral("1월분")));
    // QString() is null, so this payment's remark is stored as NULL.
    sql.append(
        paymentSql(QStringLiteral("20240305-02000-00001"), QStringLiteral("IG"), c2, 0, 25000, QString()));
    // Differs from the payments above by its 'OG' alone; its amount is positive like theirs, so
    // only IOGB tells them apart.
    sql.append(
        paymentSql(QStringLiteral("20240306-02000-00002"), QStringLiteral("OG"), c2, 5000, 0, QString()));
    sql.append(QStringLiteral("COMMIT;"));
    return sql;
}

} // namespace kestrel::test
