#include "workload.h"

namespace workload {

namespace {
QString quote(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString eventPrices()
{
    QStringList grades;
    for (int i = 1; i <= 10; ++i)
        grades.append(QStringLiteral("Coalesce(q.PMDG%1, 0) EVENT%1").arg(i, 2, 10, QLatin1Char('0')));
    return grades.join(QStringLiteral(", "));
}

// Price level 21 picks the first grade, for the normal and the event price.
QString columnsAndJoins(const QString &buyerCode, const QString &today)
{
    const QString level = quote(QStringLiteral("21"));
    return QStringLiteral(
               "SELECT a.PDCODE, a.SEQNO, a.BARCODE, "
               "CASE WHEN a.QTY = 1 THEN TRIM(a.PRODNM) ELSE TRIM(a.PRODNM) || '(*' || TRIM(TRUNC(a.QTY)) || "
               "')' END PRODNM, "
               "a.DANWE, a.SBJAMT, b.JJSCD, Coalesce(j5.JJSNM, '') JJSCDNM, '' AUTHCD, b.BIGO01, b.NEWDRDT, "
               "b.DBRCD, "
               "'' DBRCDNM, b.JBRCD, '' JBRCDNM, a.PMDG01, a.INDANGA, a.SILWONGA, a.CSSBJAMT, a.TAXMJ, "
               "a.BPBG, a.JRGJY, "
               "b.GYUKUK, b.MIBUYER, b.JJSCD, b.HGJGQTY, Coalesce(j7.CURRSTQTY, 0) CURRSTQTY, "
               "CASE %1 WHEN '21' THEN a.PMDG01 ELSE a.SBJAMT END DG, '' MCGB, Coalesce(a.MEQTY, 1) MEQTY, "
               "Coalesce(a.QTY, 1) QTY, 0 CQTY, Coalesce(p.SALEDG, 0) SALEDG, "
               "Coalesce(CASE WHEN (q.STARTDT > %2) or (q.ENDDT < %2) THEN 0 WHEN %1 = '21' THEN q.PMDG01 "
               "ELSE 0 END, 0) EVENTDG, "
               "Coalesce(q.INDANGA, 0) EVENT0, %3, d.IMGFN, d.IMGNY "
               "FROM BAS_ProdDetail a "
               "LEFT JOIN BAS_Product b ON (b.PDCODE = a.PDCODE) "
               "LEFT JOIN BAS_PDSTOCK j7 ON (j7.STOCKGB = 'MJ' AND j7.PDCODE = a.PDCODE) "
               "LEFT JOIN BAS_PRODPIC d ON (a.pdcode = d.pdcode And a.seqno = d.seqno And d.Turn = 0) "
               "LEFT JOIN BAS_Jejosa j5 ON (j5.JJSCD = b.JJSCD) "
               "LEFT JOIN SAL_LASTPRICE p ON (a.PDCODE = p.PDCODE and a.SEQNO = p.SEQNO and a.BARCODE = "
               "p.BARCODE "
               "and p.buyercd = %4) "
               "LEFT JOIN SAL_EVENTPROD q ON (a.PDCODE = q.PDCODE and a.SEQNO = q.SEQNO) ")
        .arg(level, quote(today), eventPrices(), quote(buyerCode));
}

const QString byName = QStringLiteral(" ORDER BY a.PRODNM, a.SBJAMT Desc, a.QTY");
} // namespace

QString categoryStatement(const QString &buyerCode, const QString &majorCode, const QString &middleCode,
                          const QString &today)
{
    return columnsAndJoins(buyerCode, today) +
           QStringLiteral("WHERE SubString(b.DBRCD From 1 For 3) = %1 And b.JBRCD = %2")
               .arg(quote(majorCode.left(3)), quote(middleCode)) +
           byName;
}

QString eventStatement(const QString &buyerCode, const QString &today)
{
    return columnsAndJoins(buyerCode, today) +
           QStringLiteral("WHERE (q.STARTDT <= %1) And (q.ENDDT >= %1)").arg(quote(today)) + byName;
}

QStringList orderBatch(const QString &buyerCode, const QString &voucherNumber, int lines)
{
    QStringList batch{
        QStringLiteral(
            "UPDATE OR INSERT INTO SAL_SJINFO (JPNO, ILJA, SIGAN, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, "
            "TAXGB, GGGAMT, TAXAMT, TOTALAMT, JPNY, INFOMSG, CRTID, CRTDT) VALUES (%1, '2026-12-16', "
            "'10:00:00', 'ON', 'N', 'N', %2, '벤치상점', 'BD', 1000000, 100000, 1100000, "
            "'벤치 주문', '', %2, '2026-12-16 10:00:00') MATCHING (JPNO)")
            .arg(quote(voucherNumber), quote(buyerCode))};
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
