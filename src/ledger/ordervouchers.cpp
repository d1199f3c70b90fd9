/*
 * Reads the order vouchers of a period and the lines of a single voucher for display.
 * searchOrderVouchers runs the query of orderVoucherSearchSql and copies each record into a list
 * of texts whose positions are those of jprow::Value; caption() and shown() describe the same
 * positions to a grid. loadPanelLines hands panelLine to the cart's order reader, so each line is
 * built as in the cart and then gets its picture as JPEG.
 */
#include "ledger/ordervouchers.h"

#include "cart/orderlines.h"
#include "connection/clientsession.h"
#include "util/picture.h"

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
// One entry per jprow::Value, in enum order; eight of the 21 are shown. 부가세 stands twice: the
// amount at 9 is hidden, the tax type's name at 15 is shown. The raw codes SIGB and OKGB are
// hidden, with their names shown at 17 and 18.
constexpr ValueInfo infos[Count] = {
    {u"전표번호", true},        {u"시간", true},      {u"POS", false},    {u"전표내역", true},
    {u"코드", false},           {u"거래처명", false}, {u"부서명", false}, {u"합계금액", true},
    {u"공급가", false},         {u"부가세", false},   {u"일자", false},   {u"메시지", true},
    {u"발주처전표번호", false}, {u"발주처IP", false}, {u"TAXGB", false},  {u"부가세", true},
    {u"별칭", false},           {u"승인", true},      {u"상황", true},    {u"SIGB", false},
    {u"OKGB", false},
};
} // namespace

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
    // The comparison with 'C' also drops vouchers whose OKGB is null, as SQL does not count an
    // unknown result as a match.
    QString inner = QStringLiteral("SELECT * FROM SAL_SJInfo WHERE JPNO BETWEEN ") +
                    SqlQuote(voucherLowerBound(period.from)) + QStringLiteral(" AND ") +
                    SqlQuote(voucherUpperBound(period.to)) + QStringLiteral(" AND OKGB <> 'C'");
    if (!buyerCd.isEmpty())
        inner += QStringLiteral(" AND BUYERCD = ") + SqlQuote(buyerCd);
    // The left joins keep a voucher whose code has no entry in the code tables, and COALESCE turns
    // the missing name into empty text. A code entered twice in its group would list the voucher
    // twice.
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
    // Must stay in the order of jprow::Value, since the loop below appends by position: SIGBNM,
    // the 18th name, becomes value 17.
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

QByteArray pictureAsJpeg(const QByteArray &bytes)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImage image;
    // Bytes that cannot be read as a picture give an empty array, not an error.
    if (!LoadPictureFromStream(image, source, bytes.size()))
        return {};
    QByteArray jpeg;
    QBuffer target(&jpeg);
    target.open(QIODevice::WriteOnly);
    // Every picture is encoded anew, even one stored as JPEG, and any transparency is lost.
    image.save(&target, "JPEG");
    return jpeg;
}

CartModel::Line panelLine(ClientDataSet &rows)
{
    CartModel::Line line = orderLine(rows);
    // A line without a picture gets a null value; one whose picture does not load gets an empty
    // byte array. Code that shows the panel has to expect both.
    line[cartpos::Barcode] = orderLineHasPicture(rows) ? pictureAsJpeg(rows.blobBytes(u"IMGNY")) : QVariant();
    return line;
}

QList<CartModel::Line> loadPanelLines(ClientSession &session, const QString &jpno)
{
    return readOrderLines(session, jpno, panelLine);
}

} // namespace kestrel
