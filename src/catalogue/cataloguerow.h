#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kestrel {

class ClientDataSet;

// One row of the catalogue statement, as a product card carries it: the values of its 47 result
// columns by position (texts by the dataset's one value-to-text rule) and the picture bytes once
// read. The cart and the voucher screens pick values by these positions.
struct CatalogueRow
{
    enum Position {
        PDCODE = 0,
        SEQNO = 1,
        BARCODE = 2,
        PRODNM = 3,
        DANWE = 4,
        SBJAMT = 5,
        JJSCD = 6,
        JJSCDNM = 7,
        AUTHCD = 8,
        BIGO01 = 9,
        NEWDRDT = 10,
        DBRCD = 11,
        DBRCDNM = 12,
        JBRCD = 13,
        JBRCDNM = 14,
        PMDG01 = 15,
        INDANGA = 16,
        SILWONGA = 17,
        CSSBJAMT = 18,
        TAXMJ = 19,
        BPBG = 20,
        JRGJY = 21,
        GYUKUK = 22,
        MIBUYER = 23,
        JJSCD_AGAIN = 24,
        HGJGQTY = 25,
        CURRSTQTY = 26,
        DG = 27,
        MCGB = 28,
        MEQTY = 29,
        QTY = 30,
        CQTY = 31,
        SALEDG = 32,
        EVENTDG = 33,
        EVENT0 = 34,
        EVENT01 = 35, // EVENT01 ... EVENT10 at 35 ... 44
        IMGFN = 45,
        IMGNY = 46,
        ColumnCount = 47
    };

    QStringList values;
    QByteArray picture;

    // The value at a position, trimmed; empty for a position the row does not hold.
    QString text(int position) const { return values.value(position).trimmed(); }

    // The price the shop pays today: the event price, else its last sale price, else the price of its
    // level; the first that is a number other than zero, "0" when none is. A price of "0.00" is no
    // price, as "0" is.
    QString todaysPrice() const;

    // The dataset's current row; the picture bytes are left for the caller to read when shown.
    static CatalogueRow fromDataset(const ClientDataSet &dataset);
    // The values joined by "|", as the cards' hidden text carries them.
    QString joined() const { return values.join(QLatin1Char('|')); }
};

} // namespace kestrel
