/*
 * Reads the order vouchers of a period and the lines of one voucher from the server and reshapes
 * them for the grids. Each read builds its SQL in a function of its own, runs it through the
 * session into a ClientDataSet and copies the records out before closing it. Voucher rows become
 * texts in the order of jprow::Value, while voucher lines become cart lines by way of panelLine,
 * with their picture converted to JPEG. The column names in the SQL and those read afterwards must
 * therefore change together.
 */
#include "ledger/ordervouchers.h"

#include "server/clientsession.h"
#include "util/picture.h"
#include "util/variants.h"

#include <QBuffer>
#include <QImage>

namespace kestrel {

namespace jprow {
namespace {
struct ValueInfo
{
    const char16_t *caption;
    bool shown;
};
// The entries follow the order of jprow::Value, as caption and shown index them directly. One
// caption stands twice: the hidden entry 9 is the tax amount, the shown entry 15 the name of the
// tax code.
constexpr ValueInfo infos[Count] = {
    {u"전표번호", true},        {u"시간", true},      {u"POS", false},    {u"전표내역", true},
    {u"코드", false},           {u"거래처명", false}, {u"부서명", false}, {u"합계금액", true},
    {u"공급가", false},         {u"부가세", false},   {u"일자", false},   {u"메시지", true},
    {u"발주처전표번호", false}, {u"발주처IP", false}, {u"TAXGB", false},  {u"부가세", true},
    {u"별칭", false},           {u"승인", true},      {u"상황", true},    {u"SIGB", false},
    {u"OKGB", false},
};
} // namespace

// There is no range check: value must lie from 0 to Count - 1, and the same goes for shown.
const char16_t *caption(int value)
{
    return infos[value].caption;
}

bool shown(int value)
{
    return infos[value].shown;
}
} // namespace jprow

QString orderVoucherSearchSql(const QString &buyerCd, const Period &period)
{
    // The period is matched on the voucher number, which starts with the day, and both bounds are
    // included. A voucher whose OKGB is NULL drops out as well, since NULL <> 'C' is not true in
    // SQL.
    QString inner = QStringLiteral("SELECT * FROM SAL_SJInfo WHERE JPNO BETWEEN ") +
                    SqlQuote(voucherLowerBound(period.from)) + QStringLiteral(" AND ") +
                    SqlQuote(voucherUpperBound(period.to)) + QStringLiteral(" AND OKGB <> 'C'");
    if (!buyerCd.isEmpty())
        inner += QStringLiteral(" AND BUYERCD = ") + SqlQuote(buyerCd);
    // The code tables are joined with LEFT JOIN, so a voucher with an unknown code stays in the
    // list with an empty name. The first eight characters of JPNO are the day; sorting by them and
    // then by SIGAN gives the order in time, whatever the rest of the number is.
    return QStringLiteral("SELECT a.JPNO, a.ILJA, a.SIGAN, a.SJGB, a.SIGB, a.OKGB, a.BJCPOSNO, a.COSCD, "
                          "a.BJCSWNO, a.BUYERCD, "
                          "a.BUYERNM, a.DEPTNM, a.TAXGB, a.GGGAMT, a.TAXAMT, a.TOTALAMT, a.JPNY, a.INFOMSG, "
                          "a.BJCJPNO, a.BJCIP, "
                          "a.CRTID, a.CRTDT, a.MODID, a.MODDT, "
                          "COALESCE(c1.CDNM, '') AS SJGBNM, COALESCE(c2.CDNM, '') AS SIGBNM, "
                          "COALESCE(c3.CDNM, '') AS OKGBNM, COALESCE(c4.CDNM, '') AS TAXGBNM, "
                          "COALESCE(s.COSNM, '') AS COSCDNM FROM (") +
           inner +
           QStringLiteral(") a "
                          "LEFT JOIN SYS_CDMaster c1 ON (c1.CDGRP = 'SC11' AND c1.CDCD = a.SJGB) "
                          "LEFT JOIN SYS_CDMaster c2 ON (c2.CDGRP = 'SC13' AND c2.CDCD = a.SIGB) "
                          "LEFT JOIN SYS_CDMaster c3 ON (c3.CDGRP = 'SC15' AND c3.CDCD = a.OKGB) "
                          "LEFT JOIN SYS_CDMaster c4 ON (c4.CDGRP = 'SS25' AND c4.CDCD = a.TAXGB) "
                          "LEFT JOIN BAS_COSInfo s ON (s.MIMCGB = 'MI' AND s.COSCD = a.COSCD) "
                          "ORDER BY Substring(a.JPNO FROM 1 FOR 8), a.SIGAN");
}

QList<VoucherRow> searchOrderVouchers(ClientSession &session, const Period &period)
{
    // The position in this table is the position in the row, so it must keep the order of
    // jprow::Value: field 7, TOTALAMT, lands at jprow::TOTALAMT.
    static const char16_t *const fields[jprow::Count] = {
        u"JPNO",     u"SIGAN",   u"BJCPOSNO", u"JPNY",   u"BUYERCD", u"BUYERNM", u"DEPTNM",
        u"TOTALAMT", u"GGGAMT",  u"TAXAMT",   u"ILJA",   u"INFOMSG", u"BJCJPNO", u"BJCIP",
        u"TAXGB",    u"TAXGBNM", u"BJCSWNO",  u"SIGBNM", u"OKGBNM",  u"SIGB",    u"OKGB",
    };
    ClientDataSet rows;
    session.RunSql(orderVoucherSearchSql(session.state().BuyerCd, period), rows);
    QList<VoucherRow> result;
    result.reserve(rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next()) {
        VoucherRow row;
        row.reserve(jprow::Count);
        for (const char16_t *field : fields)
            row.append(rows.text(QStringView(field)));
        result.append(row);
    }
    rows.close();
    return result;
}

QString orderVoucherLinesSql(const LoginState &state, const QString &jpno)
{
    // The quantity in BAS_ProdDetail goes out as MQTY to keep it apart from the ordered QTY that
    // comes with a.*; panelLine reads both.
    QString sql = QStringLiteral(
        "SELECT a.*, c.JJSCD, j5.JJSNM, c.BIGO01, c.NEWDRDT, c.DBRCD, j2.BRNM AS DBRNM, c.JBRCD, "
        "j3.BRNM AS JBRNM, b.PMDG10, j4.buyernm AS MIBUYER, b.TAXMJ, b.BPBG, b.JRGJY, b.SILWONGA, "
        "b.CSSBJAMT, "
        "c.HGJGQTY, Coalesce(j7.CURRSTQTY, 0) AS CURRSTQTY, b.QTY AS MQTY, d.IMGFN, d.IMGNY "
        "FROM SAL_SJDetail a "
        "LEFT JOIN BAS_ProdDetail b ON (a.PDCODE = b.PDCODE AND a.SEQNO = b.SEQNO) "
        "LEFT JOIN BAS_Product c ON (c.PDCODE = a.PDCODE) "
        "LEFT JOIN BAS_DBRCode j2 ON (j2.DBRCD = c.DBRCD) "
        "LEFT JOIN BAS_JBRCode j3 ON (j3.JBRCD = c.JBRCD) "
        "LEFT JOIN BAS_MiBuyer j4 ON (j4.BUYERCD = c.MIBUYER) "
        "LEFT JOIN BAS_Jejosa j5 ON (j5.JJSCD = c.JJSCD) "
        "LEFT JOIN BAS_PDSTOCK j7 ON (j7.STOCKGB = ");
    // The stock group belongs to the join condition and not to WHERE, so a line without a stock
    // record stays and gets 0 from Coalesce.
    sql += SqlQuote(state.StockGroup) +
           QStringLiteral(" AND j7.PDCODE = b.PDCODE) "
                          "LEFT JOIN BAS_PRODPIC d ON (a.PDCODE = d.PDCODE AND a.SEQNO = d.SEQNO");
    // With several pictures for a product, the join would repeat the voucher line for each of
    // them; Turn = 0 narrows it to one turn. The condition must come before the bracket that
    // closes the ON clause.
    if (state.MultiProdPic)
        sql += QStringLiteral(" AND d.Turn = 0");
    return sql + QStringLiteral(") WHERE a.JPNO = ") + SqlQuote(jpno) +
           QStringLiteral(" ORDER BY a.JPNO, a.JPSEQ");
}

namespace {
// The product columns come after a.*, which has some of the same names: the last one is theirs.
QVariant lastValue(const ClientDataSet &rows, QStringView name)
{
    for (int i = rows.fieldCount() - 1; i >= 0; --i) {
        if (rows.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return rows.value(i);
    }
    // A column that is not in the result gives an invalid QVariant, which flag in panelLine reads
    // as false.
    return {};
}
} // namespace

QByteArray pictureAsJpeg(const QByteArray &bytes)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImage image;
    // Bytes that cannot be read as a picture give an empty array, so a damaged picture does not
    // stop the voucher from loading.
    if (!LoadPictureFromStream(image, source, bytes.size()))
        return {};
    QByteArray jpeg;
    QBuffer target(&jpeg);
    target.open(QIODevice::WriteOnly);
    image.save(&target, "JPEG");
    return jpeg;
}

CartModel::Line panelLine(ClientDataSet &rows)
{
    // Positions start out as empty values, so a line without a picture keeps its Barcode position
    // empty.
    CartModel::Line line(cartpos::Count);
    // Just a capital Y, with or without blanks around it, counts as true; N, an empty text and
    // NULL give false.
    auto flag = [](const QVariant &value) { return QVariant(variantText(value).trimmed() == u"Y"); };
    line[cartpos::No] = rows.value(u"JPSEQ");
    // The file name tells whether there is a picture: it is NULL when the join found none, and
    // then the picture bytes are not read.
    if (!variantText(lastValue(rows, u"IMGFN")).trimmed().isEmpty())
        line[cartpos::Barcode] = pictureAsJpeg(rows.blobBytes(u"IMGNY"));
    line[cartpos::ProdNm] = rows.text(u"PRODNM");
    line[cartpos::Danwe] = rows.text(u"DANWE");
    line[cartpos::Qty] = rows.value(u"QTY");
    line[cartpos::UnitPrice] = rows.value(u"DANGA1");
    line[cartpos::Amount] = rows.value(u"GGGAMT");
    line[cartpos::ListPrice] = rows.value(u"SBJAMT");
    // Columns from the joined product tables go through lastValue, because a.* may bring a column
    // of the same name with the voucher's own value.
    line[cartpos::SalesPrice] = lastValue(rows, u"PMDG10");
    line[cartpos::ReceivingPrice] = rows.value(u"INDANGA");
    line[cartpos::RealCost] = lastValue(rows, u"SILWONGA");
    line[cartpos::MinConsumerPrice] = lastValue(rows, u"CSSBJAMT");
    line[cartpos::TaxExempt] = flag(lastValue(rows, u"TAXMJ"));
    line[cartpos::NoBp] = flag(lastValue(rows, u"BPBG"));
    line[cartpos::Points] = flag(lastValue(rows, u"JRGJY"));
    line[cartpos::DbCol] = 0;
    line[cartpos::PdCode] = rows.text(u"PDCODE");
    line[cartpos::SeqNo] = rows.value(u"SEQNO");
    line[cartpos::Spec] = rows.text(u"GYUKUK");
    line[cartpos::LimitStock] = lastValue(rows, u"HGJGQTY");
    line[cartpos::CurrentStock] = lastValue(rows, u"CURRSTQTY");
    line[cartpos::PriceBeforeDiscount] = rows.value(u"PMHIJDG");
    line[cartpos::MinUnitQty] = rows.value(u"MEQTY");
    line[cartpos::BundleQty] = lastValue(rows, u"MQTY");
    return line;
}

QList<CartModel::Line> loadPanelLines(ClientSession &session, const QString &jpno)
{
    ClientDataSet rows;
    session.RunSql(orderVoucherLinesSql(session.state(), jpno), rows);
    QList<CartModel::Line> lines;
    // The pictures of all records are requested before the loop, ahead of panelLine reading them
    // record by record. An empty result skips this.
    if (rows.recordCount() > 0)
        rows.prefetchBlobs(u"IMGNY", 0, rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next())
        lines.append(panelLine(rows));
    rows.close();
    return lines;
}

} // namespace kestrel
