#include "ledger/productlookup.h"

#include "server/clientsession.h"

namespace kestrel {

namespace {
struct LevelPrice
{
    QString level;
    QString normal;
    QString event;
};

QList<LevelPrice> levelPrices()
{
    QList<LevelPrice> prices = {
        {QStringLiteral("11"),
         QStringLiteral("CASE WHEN a.MEQTY > 0 THEN (a.INDANGA / a.MEQTY) * a.QTY ELSE a.SILWONGA END"),
         QStringLiteral("q.INDANGA")},
        {QStringLiteral("15"), QStringLiteral("a.SILWONGA"), QStringLiteral("a.SILWONGA")},
        {QStringLiteral("20"), QStringLiteral("a.SBJAMT"), QStringLiteral("q.SBJAMT")},
    };
    for (int grade = 1; grade <= 10; ++grade) {
        const QString column = QStringLiteral("PMDG%1").arg(grade, 2, 10, QLatin1Char('0'));
        prices.append(
            {QString::number(20 + grade), QStringLiteral("a.") + column, QStringLiteral("q.") + column});
    }
    return prices;
}

QString priceCase(const QString &level, const QString &prefix, QString LevelPrice::*price,
                  const QString &otherwise)
{
    QString sql = QStringLiteral("CASE ") + prefix;
    for (const LevelPrice &entry : levelPrices())
        sql += QStringLiteral("WHEN ") + SqlQuote(level) + QStringLiteral(" = ") + SqlQuote(entry.level) +
               QStringLiteral(" THEN ") + entry.*price + u' ';
    return sql + QStringLiteral("ELSE ") + otherwise + QStringLiteral(" END");
}
} // namespace

QString singleProductSql(const ClientSession &session, const QString &pdcode, qint64 seqno,
                         const QDate &today)
{
    const LoginState &state = session.state();
    const QString level = QString::number(state.PriceLevel);
    const QString day = SqlQuote(today.toString(QStringLiteral("yyyy-MM-dd")));
    QString events;
    for (int grade = 1; grade <= 10; ++grade)
        events += QStringLiteral(", Coalesce(q.PMDG%1, 0) AS EVENT%1").arg(grade, 2, 10, QLatin1Char('0'));
    QString sql =
        QStringLiteral(
            "SELECT a.PDCODE, a.SEQNO, a.BARCODE, "
            "CASE WHEN a.QTY = 1 THEN TRIM(a.PRODNM) ELSE TRIM(a.PRODNM) || '(*' || TRIM(TRUNC(a.QTY)) || "
            "')' "
            "END AS PRODNM, a.DANWE, a.SBJAMT, b.JJSCD, Coalesce(j5.JJSNM, '') AS JJSCDNM, '' AS AUTHCD, "
            "b.BIGO01, b.NEWDRDT, b.DBRCD, '' AS DBRCDNM, b.JBRCD, '' AS JBRCDNM, a.PMDG01, a.INDANGA, "
            "a.SILWONGA, a.CSSBJAMT, a.TAXMJ, a.BPBG, a.JRGJY, b.GYUKUK, b.MIBUYER, b.JJSCD, b.HGJGQTY, "
            "Coalesce(j7.CURRSTQTY, 0) AS CURRSTQTY, ") +
        priceCase(level, QString(), &LevelPrice::normal, QStringLiteral("a.SBJAMT")) +
        QStringLiteral(
            " AS DG, '' AS MCGB, Coalesce(a.MEQTY, 1) AS MEQTY, Coalesce(a.QTY, 1) AS QTY, 0 AS CQTY, "
            "Coalesce(p.SALEDG, 0) AS SALEDG, Coalesce(") +
        priceCase(level,
                  QStringLiteral("WHEN (q.STARTDT > ") + day + QStringLiteral(") or (q.ENDDT < ") + day +
                      QStringLiteral(") THEN 0 "),
                  &LevelPrice::event, QStringLiteral("0")) +
        QStringLiteral(", 0) AS EVENTDG, Coalesce(q.INDANGA, 0) AS EVENT0") + events +
        QStringLiteral(", d.IMGFN, d.IMGNY FROM BAS_ProdDetail a "
                       "LEFT JOIN BAS_Product b ON (b.PDCODE = a.PDCODE) "
                       "LEFT JOIN BAS_PDSTOCK j7 ON (j7.STOCKGB = ") +
        SqlQuote(state.StockGroup) +
        QStringLiteral(" AND j7.PDCODE = a.PDCODE) "
                       "LEFT JOIN BAS_PRODPIC d ON (a.pdcode = d.pdcode And a.seqno = d.seqno");
    if (state.MultiProdPic)
        sql += QStringLiteral(" And d.Turn = 0");
    sql += QStringLiteral(") LEFT JOIN BAS_Jejosa j5 ON (j5.JJSCD = b.JJSCD) "
                          "LEFT JOIN SAL_LASTPRICE p ON (a.PDCODE = p.PDCODE and a.SEQNO = p.SEQNO and "
                          "a.BARCODE = p.BARCODE and p.buyercd = ") +
           SqlQuote(state.BuyerCd) +
           QStringLiteral(") LEFT JOIN SAL_EVENTPROD q ON (a.PDCODE = q.PDCODE and a.SEQNO = q.SEQNO) "
                          "WHERE (a.PDCODE = ") +
           SqlQuote(pdcode) + QStringLiteral(") And (a.SEQNO = ") + SqlNumber(seqno) + u')';
    return sql;
}

std::optional<CatalogueRow> lookUpProduct(ClientSession &session, const QString &pdcode, const QString &seqno,
                                          const QDate &today)
{
    bool numeric = false;
    const qint64 variant = seqno.trimmed().toLongLong(&numeric);
    if (!numeric)
        return std::nullopt;
    ClientDataSet rows;
    session.RunSql(singleProductSql(session, pdcode, variant, today), rows);
    if (rows.isEmpty())
        return std::nullopt;
    rows.first();
    CatalogueRow row = CatalogueRow::fromDataset(rows);
    if (!rows.blobIsNull(u"IMGNY"))
        row.picture = rows.blobBytes(u"IMGNY");
    return row;
}

} // namespace kestrel
