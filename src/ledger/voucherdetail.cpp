/*
 * Reads one sales voucher for the detail window and supplies the captions and texts shown with it.
 * readVoucherDetail runs the head query and then the line query through one dataset. The head's
 * amounts are stored under the column names listed in voucherTotalFields, so the boxes and the
 * reader share one list. Each line becomes a value list indexed by the jpnyline positions.
 */
#include "ledger/voucherdetail.h"

#include "ledger/voucherledger.h"
#include "connection/clientsession.h"
#include "util/amounttext.h"
#include "util/variants.h"

namespace kestrel {

namespace jpnyline {
namespace {
// Ordered by position: entry n belongs to enum value n, so both have to change together.
constexpr const char16_t *captions[Count] = {
    u"NO",       u"바코드", u"상품명", u"단위",     u"수량",   u"단가",       u"금액",     u"할인율",
    u"소비자가", u"판가1",  u"판가2",  u"판가3",    u"판가4",  u"판가5",      u"판가6",    u"판가7",
    u"판가8",    u"판가9",  u"판가10", u"입고단가", u"실원가", u"최소소비자", u"면세",     u"NOBP",
    u"적립",     u"PDCODE", u"SEQNO",  u"규격",     u"매입처", u"출판사코드", u"한계재고", u"현재고",
};
} // namespace
const char16_t *caption(int value)
{
    // The value must lie between 0 and Count - 1, as the index is used unchecked.
    return captions[value];
}
} // namespace jpnyline

const QList<VoucherTotalField> &voucherTotalFields()
{
    // Each column name must exist in the result of voucherTotalsSql, because readVoucherDetail
    // looks the amounts up by it.
    static const QList<VoucherTotalField> fields = {
        {u"판매", u"SALEAMT"},    {u"반품", u"BPAMT"},      {u"면세", u"MSAMT"},      {u"합계", u"TOTALAMT"},
        {u"현금", u"IGCASH"},     {u"카드", u"IGCARD"},     {u"상품권", u"IGSPG"},    {u"쿠폰", u"IGCP1"},
        {u"적립금", u"IGJRG"},    {u"외상액", u"MISUAMT"},  {u"할인액", u"DCAMT"},    {u"에누리", u"CUTAMT"},
        {u"받을금액", u"BELAMT"}, {u"받은금액", u"BENAMT"}, {u"거스름돈", u"GSRAMT"}, {u"공급가", u"GGGAMT"},
        {u"부가세", u"TAXAMT"},
    };
    return fields;
}

QString voucherTotalText(qint64 value)
{
    // The sign is written apart from the digits, so -5000 becomes "- 5,000" and 5000 becomes "
    // 5,000".
    return (value < 0 ? QStringLiteral("- ") : QStringLiteral(" ")) + formatThousands(std::abs(value));
}

bool isWithoutVoucher(const QString &description)
{
    static const QStringList none = {openingDescription(), QStringLiteral("전미지급"),
                                     collectionDescription(), QStringLiteral("외상지급")};
    // The whole text has to match after trimming. A payment with a remark, such as "외상수금(6월분)", is
    // therefore not in the list and gives false.
    return none.contains(description.trimmed());
}

QString voucherTotalsSql(const QString &jpno, const QString &buyerCd)
{
    // The left joins keep the voucher even when a code has no name; the name is then an empty
    // string.
    return QStringLiteral(
               "SELECT a.*, COALESCE(c1.CDNM, '') AS MCGBNM, COALESCE(c2.CDNM, '') AS GJGBNM, "
               "COALESCE(c3.CDNM, '') AS TAXGBNM, COALESCE(s.COSNM, '') AS COSCDNM FROM SAL_SALEMASTER a "
               "LEFT JOIN SYS_CDMASTER c1 ON (c1.CDGRP = 'B031' AND c1.CDCD = a.MCGB) "
               "LEFT JOIN SYS_CDMASTER c2 ON (c2.CDGRP = 'B035' AND c2.CDCD = a.GJGB) "
               "LEFT JOIN SYS_CDMASTER c3 ON (c3.CDGRP = 'SS25' AND c3.CDCD = a.TAXGB) "
               "LEFT JOIN BAS_COSINFO s ON (s.MIMCGB = 'MC' AND s.COSCD = a.COSCD) "
               "WHERE a.JPNO = ") +
           SqlQuote(jpno) + QStringLiteral(" AND a.BUYERCD = ") + SqlQuote(buyerCd) +
           QStringLiteral(" AND a.GJGB <> 'WAIT' AND a.MCGB IN ('SM', 'DM') ORDER BY a.JPNO, a.SIGAN");
}

QString voucherLinesSql(const QString &jpno)
{
    return QStringLiteral("SELECT * FROM SAL_SALEDETAIL WHERE JPNO = ") + SqlQuote(jpno) +
           QStringLiteral(" ORDER BY JPNO, JPSEQ");
}

namespace {
QList<QVariant> detailLine(const ClientDataSet &rows)
{
    using namespace jpnyline;
    // Starts with zero everywhere, so positions not assigned below, such as the price levels, real
    // cost and stock, still hold a number.
    QList<QVariant> line(Count, qint64(0));
    line[JPSEQ] = rows.text(u"JPSEQ");
    line[BARCODE] = rows.text(u"BARCODE");
    line[PRODNM] = rows.text(u"PRODNM");
    line[DANWE] = rows.text(u"DANWE");
    line[QTY] = rows.text(u"QTY");
    line[DANGA1] = rows.text(u"DANGA1");
    line[TOTALAMT] = rows.text(u"TOTALAMT");
    line[HALINY] = rows.text(u"HALINY");
    line[SBJAMT] = rows.text(u"SBJAMT");
    line[INDANGA] = rows.text(u"INDANGA");
    // Flags become real booleans here; anything but "Y" after trimming, an empty value included,
    // is false.
    line[TaxExempt] = rows.text(u"TAXMJ").trimmed() == u"Y";
    line[NoReturn] = false;
    line[Points] = rows.text(u"JRGJY").trimmed() == u"Y";
    line[PDCODE] = rows.text(u"PDCODE");
    line[SEQNO] = rows.text(u"SEQNO");
    line[GYUKUK] = rows.text(u"GYUKUK");
    line[MIBUYER] = rows.text(u"MIBUYER");
    line[PublisherCd] = QString();
    return line;
}
} // namespace

VoucherDetail readVoucherDetail(ClientSession &session, const QString &jpno, const QString &buyerCd)
{
    VoucherDetail detail;
    ClientDataSet rows;
    session.RunSql(voucherTotalsSql(jpno, buyerCd), rows);
    // Without a head row, headFound stays false and totals stays empty. Only the first row is
    // used.
    if (!rows.isEmpty()) {
        rows.first();
        detail.headFound = true;
        for (const VoucherTotalField &field : voucherTotalFields()) {
            const QString column = QString::fromUtf16(field.column);
            detail.totals.insert(column, VarToInt64Rounded(rows.value(column)));
        }
    }
    // The same dataset takes the second query, so the head's result is closed first.
    rows.close();
    session.RunSql(voucherLinesSql(jpno), rows);
    for (rows.first(); !rows.eof(); rows.next())
        detail.lines.append(detailLine(rows));
    rows.close();
    return detail;
}

} // namespace kestrel
