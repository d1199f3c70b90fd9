/*
 * Builds a shop's purchase ledger by voucher: an opening row, then sales vouchers and payments in
 * order, each with the balance after it. The SQL is nested, as voucherLedgerSql embeds the opening
 * balance expression, which in turn embeds the sum of movements since the period start.
 * readVoucherLedger runs the query, takes the opening balance from its row and adds up the rest in
 * C++. The payment columns in movement() and in movementsSinceSql have to stay the same, otherwise
 * the running balance drifts away from the receivable the opening was derived from.
 */
#include "ledger/voucherledger.h"

#include "connection/clientsession.h"
#include "util/variants.h"

namespace kestrel {

namespace mcrow {
namespace {
// Entry n belongs to enum value n. Captions such as "반품금액" and "현금" appear twice because positions
// 18 to 25 repeat them for the purchase side.
constexpr const char16_t *captions[Count] = {
    u"전표번호", u"전표내역", u"구분",   u"판매금액", u"반품금액",   u"현금",         u"카드",
    u"통장",     u"어음",     u"할인",   u"에누리",   u"상품권",     u"적립금",       u"쿠폰",
    u"현미수금", u"선택",     u"현영",   u"세계",     u"매입금액",   u"반품금액",     u"현금",
    u"카드",     u"은행",     u"어음",   u"할인",     u"에누리",     u"일자",         u"BUYERCD",
    u"MBRCD",    u"합계",     u"공급가", u"부가세",   u"부가세구분", u"견적전표번호", u"시간",
};
} // namespace
const char16_t *caption(int value)
{
    return captions[value];
}
} // namespace mcrow

QString openingDescription()
{
    // The same text is written out in voucherLedgerSql, and readVoucherLedger recognizes the
    // opening row by it, so both must change together.
    return QStringLiteral("전미수");
}

QString collectionDescription()
{
    // Also written out in voucherLedgerSql, where a payment with a remark gets the remark appended
    // in brackets. Only a payment without one has exactly this text.
    return QStringLiteral("외상수금");
}

// Adds sales vouchers and payments in one union, each side giving 0 for amounts it does not have.
// There is no upper bound, since the opening balance is worked back from the current receivable.
// ABS makes a return count the same whichever sign it is stored with. A shop without movements
// yields no row at all, which openingBalanceSql has to allow for.
QString movementsSinceSql(const QString &buyerCd, const QString &lowerBound)
{
    const QString m = SqlQuote(buyerCd);
    const QString f = SqlQuote(lowerBound);
    return QStringLiteral(
               "SELECT x.BUYERCD, SUM(x.SALEAMT) AS SALEAMT, SUM(x.BPAMT) AS BPAMT, "
               "SUM(x.IGCASH) + SUM(x.IGCARD) + SUM(x.IGBANK) + SUM(x.IGEE) + SUM(x.IGSPG) + SUM(x.IGJRG) + "
               "SUM(x.IGCP1) + SUM(x.DCAMT) + SUM(x.CUTAMT) AS IGAMT FROM ("
               "SELECT BUYERCD, SALEAMT, ABS(BPAMT) AS BPAMT, IGCASH + DMIGAMT AS IGCASH, IGCARD, "
               "0 AS IGBANK, 0 AS IGEE, IGSPG, IGJRG, IGCP1, DCAMT, CUTAMT FROM SAL_SALEMASTER "
               "WHERE JPNO >= ") +
           f + QStringLiteral(" AND BUYERCD = ") + m +
           QStringLiteral(
               " AND GJGB <> 'WAIT' AND JPNO LIKE '20%' "
               "UNION ALL SELECT BUYERCD, 0, 0, IGCASH, IGCARD, IGBANK, IGEE, 0, 0, 0, DCAMT, CUTAMT "
               "FROM SAL_IGJG WHERE JPNO >= ") +
           f + QStringLiteral(" AND BUYERCD = ") + m +
           QStringLiteral(" AND IOGB = 'IG') x GROUP BY x.BUYERCD");
}

// Gives a scalar expression to be placed in a select list, not a statement of its own. With a
// current receivable of 100,000 and, since the first day, sales of 50,000, returns of 5,000 and
// payments of 30,000, it yields 100,000 - 15,000 = 85,000. The inner COALESCE covers a shop
// without movements, the outer one a shop without a customer row.
QString openingBalanceSql(const QString &buyerCd, const QDate &from)
{
    return QStringLiteral(
               "COALESCE((SELECT COALESCE(c.CURRMISU, 0) - COALESCE(mv.SALEAMT - mv.BPAMT - mv.IGAMT, 0) "
               "FROM BAS_MCBUYER c LEFT JOIN (") +
           movementsSinceSql(buyerCd, voucherLowerBound(from)) +
           QStringLiteral(") mv ON (mv.BUYERCD = c.BUYERCD) WHERE c.BUYERCD = ") + SqlQuote(buyerCd) +
           QStringLiteral("), 0)");
}

QString voucherLedgerSql(const QString &buyerCd, const Period &period)
{
    const QString m = SqlQuote(buyerCd);
    const QString f = SqlQuote(voucherLowerBound(period.from));
    const QString t = SqlQuote(voucherUpperBound(period.to));
    const QString opening = openingBalanceSql(buyerCd, period.from);
    // The three union branches are matched by position, so a column added to one needs its
    // counterpart at the same place in the others and in the outer list. FIRST 1 keeps the opening
    // row single however many vouchers the table holds. Its blank voucher number sorts before the
    // numbered rows. After that the order is the first eight characters of the number, then GB, so
    // sales ('21') come before payments ('31') that share those characters, then the full number.
    return QStringLiteral(
               "SELECT a.GB, a.JPNO, a.JPGB, a.JPNY, a.ILJA, a.BUYERCD, a.BUYERNM, a.DEPTNM, a.SALEAMT, "
               "a.BPAMT, "
               "a.MSAMT, a.TOTALAMT, a.GGGAMT, a.TAXAMT, a.IGCASH, a.IGCARD, a.IGSPG, a.IGJRG, a.IGCP1, "
               "a.IGCP2, "
               "a.MISUAMT, a.DCAMT, a.CUTAMT, a.IGBANK, a.IGEE, a.HMSAMT, a.CASHYSJBH, a.TAXBHGB, 'N' AS "
               "SEL, "
               "a.MIAMT, a.IBPAMT, a.IIGCASH, a.IIGCARD, a.IIGBANK, a.IIGEE, a.IDCAMT, a.ICUTAMT, a.TAXGB, "
               "a.GJJPNO, "
               "a.SIGAN FROM ("
               "SELECT FIRST 1 '11' AS GB, CAST(' ' AS VARCHAR(30)) AS JPNO, CAST('' AS VARCHAR(10)) AS "
               "JPGB, "
               "CAST('전미수' AS VARCHAR(220)) AS JPNY, CAST('2001-01-01' AS VARCHAR(10)) AS ILJA, "
               "CAST('' AS VARCHAR(20)) AS BUYERCD, CAST('' AS VARCHAR(100)) AS BUYERNM, "
               "CAST('' AS VARCHAR(60)) AS DEPTNM, 0 AS SALEAMT, 0 AS BPAMT, 0 AS MSAMT, 0 AS TOTALAMT, "
               "0 AS GGGAMT, 0 AS TAXAMT, 0 AS IGCASH, 0 AS IGCARD, 0 AS IGSPG, 0 AS IGJRG, 0 AS IGCP1, 0 AS "
               "IGCP2, "
               "0 AS MISUAMT, 0 AS DCAMT, 0 AS CUTAMT, 0 AS IGBANK, 0 AS IGEE, ") +
           opening +
           QStringLiteral(
               " AS HMSAMT, CAST('N' AS VARCHAR(1)) AS CASHYSJBH, CAST('N' AS VARCHAR(1)) AS TAXBHGB, "
               "0 AS MIAMT, 0 AS IBPAMT, 0 AS IIGCASH, 0 AS IIGCARD, 0 AS IIGBANK, 0 AS IIGEE, "
               "0 AS IDCAMT, 0 AS ICUTAMT, CAST('' AS VARCHAR(10)) AS TAXGB, "
               "CAST('' AS VARCHAR(30)) AS GJJPNO, CAST('' AS VARCHAR(8)) AS SIGAN FROM SAL_SALEMASTER "
               "UNION ALL "
               "SELECT '21', JPNO, JPGB, JPNY, ILJA, BUYERCD, BUYERNM, DEPTNM, SALEAMT, ABS(BPAMT), MSAMT, "
               "TOTALAMT, GGGAMT, TAXAMT, IGCASH + DMIGAMT, IGCARD, IGSPG, IGJRG, IGCP1, IGCP2, MISUAMT, "
               "DCAMT, CUTAMT, 0, 0, 0, CASHYSJBH, TAXBHGB, 0, 0, 0, 0, 0, 0, 0, 0, TAXGB, GJJPNO, SIGAN "
               "FROM SAL_SALEMASTER WHERE JPNO >= ") +
           f + QStringLiteral(" AND JPNO <= ") + t + QStringLiteral(" AND BUYERCD = ") + m +
           QStringLiteral(
               " AND GJGB <> 'WAIT' "
               "UNION ALL "
               "SELECT '31', JPNO, 'IGJG', CASE WHEN COALESCE(BIGO01, '') = '' THEN '외상수금' "
               "ELSE '외상수금(' || BIGO01 || ')' END, ILJA, BUYERCD, BUYERNM, DEPTNM, 0, 0, 0, TOTALAMT, "
               "0, 0, IGCASH, IGCARD, 0, 0, 0, 0, 0, DCAMT, CUTAMT, IGBANK, IGEE, 0, CASHYSJBH, 'N', "
               "0, 0, 0, 0, 0, 0, 0, 0, '', '', '' FROM SAL_IGJG WHERE JPNO >= ") +
           f + QStringLiteral(" AND JPNO <= ") + t + QStringLiteral(" AND BUYERCD = ") + m +
           QStringLiteral(" AND IOGB = 'IG') a ORDER BY Substring(a.JPNO FROM 1 FOR 8), a.GB, a.JPNO");
}

namespace {
// Rounds to a whole qint64, so the balance is added up in integers without fractions creeping in.
qint64 whole(const ClientDataSet &rows, QStringView name)
{
    return VarToInt64Rounded(rows.value(name));
}

QList<QVariant> ledgerRow(const ClientDataSet &rows)
{
    // Balance stays an invalid QVariant here; readVoucherLedger fills it, since it depends on the
    // rows before.
    QList<QVariant> row(mcrow::Count);
    row[mcrow::JPNO] = rows.text(u"JPNO");
    row[mcrow::JPNY] = rows.text(u"JPNY");
    row[mcrow::GB] = rows.text(u"GB");
    // Pairs each position with its column, as the enum order differs from the order of the columns
    // in the query.
    static const std::pair<int, const char16_t *> amounts[] = {
        {mcrow::SALEAMT, u"SALEAMT"}, {mcrow::BPAMT, u"BPAMT"},   {mcrow::IGCASH, u"IGCASH"},
        {mcrow::IGCARD, u"IGCARD"},   {mcrow::IGBANK, u"IGBANK"}, {mcrow::IGEE, u"IGEE"},
        {mcrow::DCAMT, u"DCAMT"},     {mcrow::CUTAMT, u"CUTAMT"}, {mcrow::IGSPG, u"IGSPG"},
        {mcrow::IGJRG, u"IGJRG"},     {mcrow::IGCP1, u"IGCP1"},   {mcrow::TOTALAMT, u"TOTALAMT"},
        {mcrow::GGGAMT, u"GGGAMT"},   {mcrow::TAXAMT, u"TAXAMT"},
    };
    for (const auto &[position, name] : amounts)
        row[position] = whole(rows, QStringView(name));
    // Walks the enum from 18 to 25, so these positions have to stay next to each other.
    for (int position = mcrow::MIAMT; position <= mcrow::ICUTAMT; ++position)
        row[position] = qint64(0);
    row[mcrow::Selected] = false;
    row[mcrow::CashReceipt] = rows.text(u"CASHYSJBH").trimmed() == u"Y";
    row[mcrow::TaxInvoice] = rows.text(u"TAXBHGB").trimmed() == u"Y";
    row[mcrow::ILJA] = rows.text(u"ILJA");
    row[mcrow::BUYERCD] = rows.text(u"BUYERCD");
    row[mcrow::MBRCD] = QString();
    row[mcrow::TAXGB] = rows.text(u"TAXGB");
    row[mcrow::GJJPNO] = rows.text(u"GJJPNO");
    row[mcrow::SIGAN] = rows.text(u"SIGAN");
    return row;
}

// What a row adds to the receivable: sales less returns less everything paid, with both discount
// columns counted as paid. A sale of 50,000 with 5,000 returned and 30,000 in cash gives 15,000; a
// payment of 20,000 gives -20,000. BPAMT must arrive without a sign, which the query's ABS
// ensures.
qint64 movement(const QList<QVariant> &row)
{
    auto at = [&row](int position) { return row.at(position).toLongLong(); };
    const qint64 paid = at(mcrow::IGCASH) + at(mcrow::IGCARD) + at(mcrow::IGBANK) + at(mcrow::IGEE) +
                        at(mcrow::IGSPG) + at(mcrow::IGJRG) + at(mcrow::IGCP1) + at(mcrow::DCAMT) +
                        at(mcrow::CUTAMT);
    return at(mcrow::SALEAMT) - at(mcrow::BPAMT) - paid;
}
} // namespace

VoucherLedger readVoucherLedger(ClientSession &session, const QString &buyerCd, const Period &period)
{
    VoucherLedger ledger;
    // A blank buyer code gives an empty ledger with zero balances, and no query is run.
    if (buyerCd.trimmed().isEmpty())
        return ledger;
    ClientDataSet rows;
    session.RunSql(voucherLedgerSql(buyerCd.trimmed(), period), rows);
    qint64 balance = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        QList<QVariant> row = ledgerRow(rows);
        // The opening row sets the balance instead of adding to it, as its own amount columns are
        // all 0 and the figure comes in HMSAMT.
        if (row.at(mcrow::JPNY).toString().trimmed() == openingDescription()) {
            balance = whole(rows, u"HMSAMT");
            ledger.openingBalance = balance;
        } else {
            // Relies on the order of the query. From an opening of 85,000, a sale that adds 15,000
            // shows 100,000 on its row, and a payment of 20,000 after it shows 80,000.
            balance += movement(row);
        }
        // Set before the append, because the list takes its own copy of the row.
        row[mcrow::Balance] = balance;
        ledger.rows.append(row);
    }
    rows.close();
    // The balance after the last row, which equals the opening balance when the period has no
    // movements.
    ledger.finalBalance = balance;
    return ledger;
}

} // namespace kestrel
