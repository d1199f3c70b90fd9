/*
 * Reads a stored voucher back from the server as cart lines. readOrderLines runs the statement of
 * orderLinesSql for the session's stock group, fetches the picture blobs and hands the dataset,
 * row by row, to the caller's function, which can take the cells from orderLine and the file name
 * from orderLinePictureName. Prices and quantities come from the stored line, while
 * classification, stock and real cost come from the product tables as they are now, so the same
 * voucher can read differently on another day.
 */
#include "cart/orderlines.h"

#include "cart/cartpicture.h"
#include "connection/clientsession.h"
#include "util/variants.h"

namespace kestrel {

namespace {
// The product columns come after a.*, which holds some of the same names: the last one is theirs.
QVariant productValue(const ClientDataSet &rows, QStringView name)
{
    for (int i = rows.fieldCount() - 1; i >= 0; --i) {
        if (rows.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return rows.value(i);
    }
    // A name the dataset lacks gives an invalid QVariant, which the grid holds as a null cell.
    return {};
}

QVariant flag(const QVariant &value)
{
    // Blanks around the value are trimmed first; then only a capital Y is true, and empty text or
    // a small y is false.
    return variantText(value).trimmed() == u"Y";
}
} // namespace

// The order of the select list matters: a.* has to stay in front, because productValue takes the
// last field of a name. The joins are all left joins, so a stored line whose product no longer
// exists still comes back, with null product columns and, through Coalesce, a CURRSTQTY of 0.
QString orderLinesSql(const QString &stockGroup, const QString &jpno)
{
    // Joined on the product alone, the pictures would repeat a line once per picture, and every later
    // save would store the repeats as lines of their own; so only the first picture is joined.
    return QStringLiteral(
               "SELECT a.*, c.JJSCD, j5.JJSNM, c.BIGO01, c.NEWDRDT, c.DBRCD, j2.BRNM AS DBRNM, c.JBRCD, "
               "j3.BRNM AS JBRNM, b.PMDG10, j4.buyernm AS MIBUYER, b.TAXMJ, b.BPBG, b.JRGJY, b.SILWONGA, "
               "b.CSSBJAMT, c.HGJGQTY, Coalesce(j7.CURRSTQTY, 0) AS CURRSTQTY, b.QTY AS MQTY, d.IMGFN, "
               "d.IMGNY "
               "FROM SAL_SJDetail a "
               "Left join BAS_ProdDetail b On (a.pdcode = b.pdcode and a.seqno = b.seqno) "
               "LEFT JOIN BAS_Product c ON (c.PDCODE = a.PDCODE) "
               "LEFT JOIN BAS_DBRCode j2 ON (j2.DBRCD = c.DBRCD) "
               "LEFT JOIN BAS_JBRCode j3 ON (j3.JBRCD = c.JBRCD) "
               "LEFT JOIN BAS_MiBuyer j4 ON (j4.BUYERCD = c.MIBUYER) "
               "LEFT JOIN BAS_Jejosa j5 ON (j5.JJSCD = c.JJSCD) "
               "LEFT JOIN BAS_PDSTOCK j7 ON (j7.STOCKGB = ") +
           SqlQuote(stockGroup) +
           QStringLiteral(" AND j7.PDCODE = b.PDCODE) "
                          "LEFT JOIN BAS_PRODPIC d ON (a.pdcode = d.pdcode And a.seqno = d.seqno And d.Turn = ") +
           firstPictureTurn(QStringLiteral("a")) + QStringLiteral(") WHERE a.JPNO = ") +
           SqlQuote(jpno) + QStringLiteral(" ORDER BY a.JPNO, a.JPSEQ");
}

CartModel::Line orderLine(const ClientDataSet &rows)
{
    CartModel::Line line(cartpos::Count);
    auto stored = [&](QStringView name) { return rows.value(name); };
    auto product = [&](QStringView name) { return productValue(rows, name); };
    line[cartpos::No] = rows.text(u"JPSEQ");
    line[cartpos::Barcode] = rows.text(u"BARCODE");
    line[cartpos::ProdNm] = rows.text(u"PRODNM");
    line[cartpos::Danwe] = rows.text(u"DANWE");
    line[cartpos::Qty] = stored(u"QTY");
    line[cartpos::UnitPrice] = stored(u"DANGA1");
    line[cartpos::Amount] = stored(u"GGGAMT");
    // The rate is worked out again from the stored unit and list price, not read from a column of
    // its own.
    line[cartpos::PurchaseRate] =
        QVariant::fromValue(purchaseRate(decimalOf(stored(u"DANGA1")), decimalOf(stored(u"SBJAMT"))));
    line[cartpos::ItemDiscount] = 0;
    line[cartpos::ListPrice] = stored(u"SBJAMT");
    line[cartpos::PublisherCd] = product(u"JJSCD");
    line[cartpos::PublisherNm] = product(u"JJSNM");
    line[cartpos::AuthorCd] = QString();
    line[cartpos::Author] = rows.text(u"BIGO01");
    line[cartpos::PublicationDate] = product(u"NEWDRDT");
    line[cartpos::DbrCd] = product(u"DBRCD");
    line[cartpos::DbrNm] = product(u"DBRNM");
    line[cartpos::JbrCd] = product(u"JBRCD");
    line[cartpos::JbrNm] = product(u"JBRNM");
    line[cartpos::SalesPrice] = product(u"PMDG10");
    line[cartpos::ReceivingPrice] = stored(u"INDANGA");
    line[cartpos::RealCost] = product(u"SILWONGA");
    line[cartpos::MinConsumerPrice] = product(u"CSSBJAMT");
    // Exemption and points keep the state saved with the line, even if the product has changed
    // since; BPBG below follows the product's present setting.
    line[cartpos::TaxExempt] = flag(stored(u"TAXMJ"));
    line[cartpos::NoBp] = flag(product(u"BPBG"));
    line[cartpos::Points] = flag(stored(u"JRGJY"));
    line[cartpos::DbCol] = 20;
    line[cartpos::PdCode] = rows.text(u"PDCODE");
    line[cartpos::SeqNo] = stored(u"SEQNO");
    line[cartpos::Spec] = rows.text(u"GYUKUK");
    line[cartpos::Vendor] = product(u"MIBUYER");
    line[cartpos::Remark] = product(u"JJSCD");
    line[cartpos::LimitStock] = product(u"HGJGQTY");
    line[cartpos::CurrentStock] = product(u"CURRSTQTY");
    line[cartpos::PriceBeforeDiscount] = stored(u"PMHIJDG");
    line[cartpos::MinUnitQty] = stored(u"QTY");
    line[cartpos::BundleQty] = stored(u"MEQTY");
    line[cartpos::Stock] = 1;
    return line;
}

bool orderLineHasPicture(const ClientDataSet &rows)
{
    return !rows.text(u"IMGFN").trimmed().isEmpty();
}

// The result can be empty although orderLineHasPicture is true: an IMGFN without an extension,
// such as "cover", gives no name in cartPictureName. Callers have to test the name itself.
QString orderLinePictureName(const ClientDataSet &rows)
{
    if (!orderLineHasPicture(rows))
        return {};
    return cartPictureName(rows.text(u"PDCODE"), rows.text(u"SEQNO"), rows.text(u"IMGFN").trimmed());
}

QList<CartModel::Line> readOrderLines(ClientSession &session, const QString &jpno,
                                      const std::function<CartModel::Line(ClientDataSet &)> &line)
{
    ClientDataSet rows;
    session.RunSql(orderLinesSql(session.state().StockGroup, jpno), rows);
    QList<CartModel::Line> lines;
    lines.reserve(rows.recordCount());
    if (rows.recordCount() > 0)
        rows.prefetchBlobs(u"IMGNY", 0, rows.recordCount());
    // The loop moves the cursor itself, so the callback must read only the current row and leave
    // the position alone. It must also copy what it needs, since the dataset is closed before the
    // lines are returned.
    for (rows.first(); !rows.eof(); rows.next())
        lines.append(line(rows));
    rows.close();
    return lines;
}

} // namespace kestrel
