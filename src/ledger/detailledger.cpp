#include "ledger/detailledger.h"

#include "ledger/voucherledger.h"
#include "connection/clientsession.h"
#include "util/amounttext.h"
#include "util/variants.h"

namespace kestrel {

namespace ssrow {
namespace {
// Indexed by ssrow::Value, so the order must follow that enum. 반품금액 stands at 8 for the sales side
// and again at 20 for the purchase side. caption() does no range check: its argument must lie from
// 0 to 30.
constexpr const char16_t *captions[Count] = {
    u"일자",     u"전표번호", u"상품명",   u"단위",     u"수량",     u"단가",  u"금액",   u"판매금액",
    u"반품금액", u"현금",     u"카드",     u"은행",     u"어음",     u"할인",  u"에누리", u"상품권",
    u"적립금",   u"쿠폰",     u"현미수금", u"매입금액", u"반품금액", u"현금",  u"카드",   u"은행",
    u"어음",     u"할인",     u"에누리",   u"바코드",   u"규격",     u"SEQNO", u"PDCODE",
};
} // namespace
const char16_t *caption(int value)
{
    return captions[value];
}
} // namespace ssrow

QString detailLedgerSql(const QString &buyerCd, const Period &period)
{
    const QString m = SqlQuote(buyerCd);
    const QString f = SqlQuote(voucherLowerBound(period.from));
    const QString t = SqlQuote(voucherUpperBound(period.to));
    // The same opening balance as the voucher ledger, so both ledgers start from the same receivable.
    const QString opening = openingBalanceSql(buyerCd, period.from);
    // The join to the detail lines repeats a voucher's columns on every line. Keeping them for
    // JPSEQ 1 alone stops them from being counted again: a voucher of 30000 with three lines gives
    // 30000, 0 and 0.
    auto firstLine = [](const QString &column) -> QString {
        return QStringLiteral("CASE WHEN j1.JPSEQ = 1 THEN ") + column + QStringLiteral(" ELSE 0 END");
    };
    QString voucherAmounts;
    // UNION ALL matches columns by position, and these 17 values fill SALEAMT to IGAMT of the
    // opening branch in that order. Adding or moving one means changing the other two branches as
    // well. ABS lets movement() subtract BPAMT whatever its stored sign.
    for (const QString &column :
         {QStringLiteral("a.SALEAMT"), QStringLiteral("ABS(a.BPAMT)"), QStringLiteral("a.MSAMT"),
          QStringLiteral("a.TOTALAMT"), QStringLiteral("a.GGGAMT"), QStringLiteral("a.TAXAMT"),
          QStringLiteral("a.IGCASH"), QStringLiteral("a.IGCARD"), QStringLiteral("a.IGSPG"),
          QStringLiteral("a.IGJRG"), QStringLiteral("a.IGCP1"), QStringLiteral("a.IGCP2"),
          QStringLiteral("a.MISUAMT"), QStringLiteral("a.DCAMT"), QStringLiteral("a.CUTAMT"),
          QStringLiteral("a.DMIGAMT"), QStringLiteral("a.IGCASH + a.IGCARD + a.DMIGAMT")})
        voucherAmounts += firstLine(column) + QStringLiteral(", ");
    // The names read through ta come from the first branch, where FIRST 1 yields a single opening
    // row. Its blank JPNO sorts ahead of the date digits. Within a day, GB puts sales ('21')
    // before payments ('31'), and JPSEQ puts the line with the voucher's amounts ahead of its
    // other lines. Sales with GJGB WAIT or null are left out.
    return QStringLiteral("SELECT ta.GB, ta.JPNO, RIGHT(ta.JPNO, 11) AS SJPNO, ta.MCGB, ta.JPGB, ta.JPNY, "
                          "ta.ILJA, ta.BUYERCD, "
                          "ta.BUYERNM, ta.DEPTNM, ta.Gubun, ta.SALEAMT, ta.BPAMT, ta.MSAMT, ta.TOTALAMT, "
                          "ta.GGGAMT, ta.TAXAMT, "
                          "ta.IGCASH, ta.IGCARD, ta.IGSPG, ta.IGJRG, ta.IGCP1, ta.IGCP2, ta.MISUAMT, "
                          "ta.DCAMT, ta.CUTAMT, "
                          "ta.DMIGAMT, ta.IGAMT, ta.IGBANK, ta.IGEE, ta.HMSAMT, ta.CASHYSJBH, ta.TAXBHGB, "
                          "ta.JPSEQ, ta.PDCODE, "
                          "ta.SEQNO, ta.BARCODE, ta.PRODNM, ta.DANWE, ta.QTY, ta.DANGA1, ta.DTOTALAMT, "
                          "ta.GYUKUK, ta.BENAMT "
                          "FROM ("
                          "SELECT FIRST 1 '11' AS GB, CAST(' ' AS VARCHAR(30)) AS JPNO, CAST('' AS "
                          "VARCHAR(10)) AS MCGB, "
                          "CAST('' AS VARCHAR(10)) AS JPGB, CAST('전미수' AS VARCHAR(210)) AS JPNY, ") +
           SqlQuote(dateText(period.from)) +
           QStringLiteral(
               " AS ILJA, CAST('' AS VARCHAR(10)) AS TAXGB, CAST('' AS VARCHAR(20)) AS BUYERCD, "
               "CAST('' AS VARCHAR(100)) AS BUYERNM, CAST('' AS VARCHAR(60)) AS DEPTNM, "
               "CAST('' AS VARCHAR(10)) AS Gubun, 0 AS SALEAMT, 0 AS BPAMT, 0 AS MSAMT, 0 AS TOTALAMT, "
               "0 AS GGGAMT, 0 AS TAXAMT, 0 AS IGCASH, 0 AS IGCARD, 0 AS IGSPG, 0 AS IGJRG, 0 AS IGCP1, "
               "0 AS IGCP2, 0 AS MISUAMT, 0 AS DCAMT, 0 AS CUTAMT, 0 AS DMIGAMT, 0 AS IGAMT, 0 AS IGBANK, "
               "0 AS IGEE, ") +
           opening +
           QStringLiteral(
               " AS HMSAMT, CAST('N' AS VARCHAR(1)) AS CASHYSJBH, CAST('N' AS VARCHAR(1)) AS TAXBHGB, "
               "0 AS JPSEQ, CAST('' AS VARCHAR(20)) AS PDCODE, 0 AS SEQNO, CAST('' AS VARCHAR(30)) AS "
               "BARCODE, "
               "CAST('전미수' AS VARCHAR(210)) AS PRODNM, CAST('' AS VARCHAR(10)) AS DANWE, 0 AS QTY, "
               "0 AS DANGA1, 0 AS DTOTALAMT, CAST('' AS VARCHAR(100)) AS GYUKUK, 0 AS BENAMT "
               "FROM SAL_SALEMASTER "
               "UNION ALL "
               "SELECT '21', a.JPNO, a.MCGB, a.JPGB, a.JPNY, a.ILJA, a.TAXGB, a.BUYERCD, a.BUYERNM, "
               "a.DEPTNM, CASE WHEN a.JPGB IN ('MJBP', 'CABP') THEN '반품' ELSE '' END, ") +
           voucherAmounts +
           QStringLiteral(
               "0, 0, 0, a.CASHYSJBH, a.TAXBHGB, j1.JPSEQ, j1.PDCODE, j1.SEQNO, j1.BARCODE, j1.PRODNM, "
               "j1.DANWE, j1.QTY, j1.DANGA1, j1.TOTALAMT, j1.GYUKUK, a.BENAMT "
               "FROM SAL_SALEMASTER a INNER JOIN SAL_SALEDETAIL j1 ON (j1.JPNO = a.JPNO) "
               "WHERE a.JPNO >= ") +
           f + QStringLiteral(" AND a.JPNO <= ") + t + QStringLiteral(" AND a.BUYERCD = ") + m +
           QStringLiteral(
               " AND a.GJGB <> 'WAIT' "
               "UNION ALL "
               "SELECT '31', JPNO, '', 'IGJG', CASE WHEN COALESCE(BIGO01, '') = '' THEN '외상수금' "
               "ELSE '(' || BIGO01 || ')' END, ILJA, '', BUYERCD, BUYERNM, DEPTNM, '', 0, 0, 0, TOTALAMT, "
               "0, 0, IGCASH, IGCARD, 0, 0, 0, 0, 0, DCAMT, CUTAMT, 0, IGCASH + IGCARD + IGBANK + IGEE, "
               "IGBANK, IGEE, 0, CASHYSJBH, 'N', 0, '', 0, '', CASE WHEN COALESCE(BIGO01, '') = '' "
               "THEN '외상수금' ELSE '외상수금(' || BIGO01 || ')' END, '', 0, 0, 0, '', 0 "
               "FROM SAL_IGJG WHERE JPNO >= ") +
           f + QStringLiteral(" AND JPNO <= ") + t + QStringLiteral(" AND BUYERCD = ") + m +
           QStringLiteral(
               " AND IOGB = 'IG') ta ORDER BY Substring(ta.JPNO FROM 1 FOR 8), ta.GB, ta.JPNO, ta.JPSEQ");
}

namespace {
// Gives plain digits rounded to a whole number, and empty text for zero so that the cell stays
// blank: 12500.00 becomes "12500".
QVariant amountCell(const QVariant &value)
{
    return VarIsNonZero(value) ? QVariant(QString::number(VarToInt64Rounded(value))) : QVariant(QString());
}

// A sales line paid on credit later: its cash column shows the later payment.
bool paidLater(const ClientDataSet &rows)
{
    return rows.text(u"GB") == u"21" && !VarIsNonZero(rows.value(u"BENAMT")) &&
           VarIsNonZero(rows.value(u"DMIGAMT"));
}

// Leaves the Balance position unset, since it needs the running total that readDetailLedger keeps.
QList<QVariant> detailRow(const ClientDataSet &rows)
{
    QList<QVariant> row(ssrow::Count);
    row[ssrow::ILJA] = rows.text(u"ILJA");
    row[ssrow::SJPNO] = rows.text(u"SJPNO");
    row[ssrow::PRODNM] = rows.text(u"PRODNM");
    row[ssrow::DANWE] = rows.text(u"DANWE");
    static const std::pair<int, const char16_t *> amounts[] = {
        {ssrow::QTY, u"QTY"},         {ssrow::DANGA1, u"DANGA1"}, {ssrow::DTOTALAMT, u"DTOTALAMT"},
        {ssrow::SALEAMT, u"SALEAMT"}, {ssrow::BPAMT, u"BPAMT"},   {ssrow::IGCASH, u"IGCASH"},
        {ssrow::IGCARD, u"IGCARD"},   {ssrow::IGBANK, u"IGBANK"}, {ssrow::IGEE, u"IGEE"},
        {ssrow::DCAMT, u"DCAMT"},     {ssrow::CUTAMT, u"CUTAMT"}, {ssrow::IGSPG, u"IGSPG"},
        {ssrow::IGJRG, u"IGJRG"},     {ssrow::IGCP1, u"IGCP1"},
    };
    for (const auto &[position, name] : amounts)
        row[position] = amountCell(rows.value(QStringView(name)));
    // Has to follow the loop, which has already written this cell from IGCASH.
    if (paidLater(rows))
        row[ssrow::IGCASH] = amountCell(rows.value(u"DMIGAMT"));
    for (int position = ssrow::PurchaseFirst; position <= ssrow::PurchaseLast; ++position)
        row[position] = QString();
    row[ssrow::BARCODE] = rows.text(u"BARCODE");
    row[ssrow::GYUKUK] = rows.text(u"GYUKUK");
    row[ssrow::SEQNO] = VarToInt64Rounded(rows.value(u"SEQNO"));
    row[ssrow::PDCODE] = rows.text(u"PDCODE");
    return row;
}

// The change in what the shop owes. A sale of 50000 with 20000 in IGCASH and 1000 in DCAMT gives
// 29000; a payment record with 10000 in IGCASH gives -10000. The opening row and a voucher's
// further lines have zeros in these fields and give 0.
qint64 movement(const ClientDataSet &rows)
{
    auto at = [&rows](QStringView name) { return VarToInt64Rounded(rows.value(name)); };
    qint64 change = at(u"SALEAMT") - at(u"BPAMT") - at(u"IGCASH") - at(u"IGCARD") - at(u"IGBANK") -
                    at(u"IGEE") - at(u"DCAMT") - at(u"CUTAMT") - at(u"IGSPG") - at(u"IGJRG") - at(u"IGCP1");
    if (paidLater(rows))
        change -= at(u"DMIGAMT");
    return change;
}
} // namespace

DetailLedger readDetailLedger(ClientSession &session, const QString &buyerCd, const Period &period)
{
    DetailLedger ledger;
    ClientDataSet rows;
    session.RunSql(detailLedgerSql(buyerCd.trimmed(), period), rows);
    qint64 balance = 0;
    QString shownDay;
    QString shownVoucher;
    for (rows.first(); !rows.eof(); rows.next()) {
        QList<QVariant> row = detailRow(rows);
        const bool first = ledger.rows.isEmpty();
        // HMSAMT is zero on sales and payment records, so only the opening record can supply the
        // starting balance.
        if (first) {
            balance = VarToInt64Rounded(rows.value(u"HMSAMT"));
            ledger.openingBalance = balance;
        }
        // Added before the balance is shown, so a voucher's first line already includes the whole
        // voucher: 100000 before a sale of 50000 with 20000 cash shows 130000.
        balance += movement(rows);
        const QString day = row.at(ssrow::ILJA).toString();
        const QString voucher = row.at(ssrow::SJPNO).toString();
        // The opening row shows its own figure and a new voucher the running balance. A voucher's
        // further lines stay blank, as they do not change it. SJPNO is only the end of JPNO, so
        // the day is compared too.
        if (first) {
            row[ssrow::Balance] = VarToIntText(rows.value(u"HMSAMT"));
        } else if (day != shownDay || voucher != shownVoucher) {
            row[ssrow::Balance] = FormatAmountText(QString::number(balance));
        } else {
            row[ssrow::Balance] = QString();
        }
        if (first || day != shownDay || voucher != shownVoucher) {
            shownDay = day;
            shownVoucher = voucher;
        }
        ledger.rows.append(row);
    }
    rows.close();
    ledger.finalBalance = balance;
    return ledger;
}

} // namespace kestrel
