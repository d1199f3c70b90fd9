/*
 * Composes the SQL text of the benchmark: catalogue reads through the client's query builder, and
 * an order batch written out by hand. Nothing is executed here; callers get strings, with the
 * batch in the order it has to run.
 */
#include "workload.h"

#include "catalogue/productquery.h"

namespace workload {

using kestrel::CatalogueFlags;
using kestrel::ProductQuery;

namespace {
// Doubles apostrophes so that a value cannot end its literal early: O'Neil becomes 'O''Neil'.
QString quote(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// Price level 21 picks the first grade for the normal and the event price; only the main picture.
ProductQuery shopQuery(const QString &buyerCode, const QString &today)
{
    CatalogueFlags flags;
    flags.MultiProdPic = true;
    flags.today = today;
    return ProductQuery(buyerCode, QStringLiteral("21"), flags);
}
} // namespace

QString categoryStatement(const QString &buyerCode, const QString &majorCode, const QString &middleCode,
                          const QString &today)
{
    return shopQuery(buyerCode, today).category(majorCode, middleCode);
}

QString eventStatement(const QString &buyerCode, const QString &today)
{
    return shopQuery(buyerCode, today).eventProducts();
}

// The header comes first, then one statement per line; zero lines gives the header alone. MATCHING
// makes a repeat with the same voucher number overwrite its rows instead of adding more. The
// header amounts are fixed and equal the lines' sum at 100 lines: 100 x 10000 = 1000000.
QStringList orderBatch(const QString &buyerCode, const QString &voucherNumber, int lines)
{
    QStringList batch{
        QStringLiteral(
            "UPDATE OR INSERT INTO SAL_SJINFO (JPNO, ILJA, SIGAN, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, "
            "TAXGB, GGGAMT, TAXAMT, TOTALAMT, JPNY, INFOMSG, CRTID, CRTDT) VALUES (%1, '2026-12-16', "
            "'10:00:00', 'ON', 'N', 'N', %2, '벤치상점', 'BD', 1000000, 100000, 1100000, "
            "'벤치 주문', '', %2, '2026-12-16 10:00:00') MATCHING (JPNO)")
            .arg(quote(voucherNumber), quote(buyerCode))};
    // The sequence number also forms the product code and barcode, padded to five digits: 7 gives
    // P00007 and 88000000007.
    for (int seq = 1; seq <= lines; ++seq) {
        batch.append(
            QStringLiteral(
                "UPDATE OR INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, ILJA, SIGAN, BUYERCD, BUYERNM, "
                "PDCODE, SEQNO, BARCODE, PRODNM, DANWE, TAXMJ, QTY, DANGA1, GGGAMT, TAXAMT, TOTALAMT, "
                "CRTID, CRTDT) VALUES (%1, %2, 'ON', 'SJ', '2026-12-16', '10:00:00', %3, '벤치상점', "
                "'P%4', 1, '880000%4', '벤치 상품 %2', '개', 'N', 2, 5000, 10000, 1000, 11000, %3, "
                "'2026-12-16 10:00:00') MATCHING (JPNO, JPSEQ)")
                .arg(quote(voucherNumber))
                .arg(seq)
                .arg(quote(buyerCode))
                .arg(seq, 5, 10, QLatin1Char('0')));
    }
    return batch;
}

} // namespace workload
