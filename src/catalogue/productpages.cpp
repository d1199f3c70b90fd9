/*
 * Works out which dataset rows a product page shows, where its cards and page buttons go, and
 * which price texts a row gets. The layout functions are plain arithmetic on counts and widths.
 * pageRows() and productCount() share one scan that moves the dataset's current row, so callers
 * must position it again before reading from it.
 */
#include "catalogue/productpages.h"

#include "connection/clientdataset.h"
#include "util/amounttext.h"
#include "util/variants.h"

namespace kestrel::productpages {

namespace {
constexpr int firstLeft = 100;
constexpr int firstTop = 20;
constexpr int sideMargins = 200;
constexpr int cardStepX = cardWidth + 10;
constexpr int cardStepY = cardHeight + 10;
constexpr int buttonsLeft = 120;
constexpr int buttonsTop = 10;
constexpr int buttonStep = 40;
constexpr int buttonsRightReserve = 250;

QString wonText(const QString &amount)
{
    return FormatAmountText(amount) + QStringLiteral("원");
}
} // namespace

// A width of 1000 gives (1000 - 200) / 250 = 3 cards; below 450 the division yields 0 or less and
// one column remains.
int cardsPerRow(int width)
{
    return qMax(1, (width - sideMargins) / cardStepX);
}

QList<QPoint> cardPositions(int count, int width)
{
    const int perRow = cardsPerRow(width);
    QList<QPoint> positions;
    int x = firstLeft;
    int y = firstTop;
    int column = 1;
    for (int i = 0; i < count; ++i) {
        positions.append(QPoint(x, y));
        if (column < perRow) {
            x += cardStepX;
        } else {
            column = 0;
            y += cardStepY;
            x = firstLeft;
        }
        ++column;
    }
    return positions;
}

int pageCount(int rows)
{
    // Rounds up: 51 rows give 100 / 50 = 2 pages, 0 rows give 49 / 50 = 0.
    return (rows + rowsPerPage - 1) / rowsPerPage;
}

PageButtonLayout pageButtonLayout(int rows, int stripWidth)
{
    PageButtonLayout layout;
    if (rows <= rowsPerPage)
        return layout;
    int x = buttonsLeft;
    int top = buttonsTop;
    for (int i = 0; i < pageCount(rows); ++i) {
        // In a strip 1000 wide the limit is 750: 16 buttons fit at x 120 to 720, the 17th goes to
        // (120, 50) and the strip grows from 48 to 88.
        if (x > stripWidth - buttonsRightReserve) {
            top += buttonStep;
            x = buttonsLeft;
            layout.stripHeight += buttonStep;
        }
        layout.positions.append(QPoint(x, top));
        x += buttonStep;
    }
    return layout;
}

namespace {
// The first row of each product among rows [first, last).
QList<int> productRows(ClientDataSet &dataset, int first, int last)
{
    QList<int> rows;
    QString previous;
    for (int row = first; row < last; ++row) {
        dataset.moveTo(row);
        const QString product = dataset.text(u"PDCODE") + u'|' + dataset.text(u"SEQNO");
        // Compares neighbouring rows only, so the rows of one product must stand together in the
        // result.
        if (product != previous)
            rows.append(row);
        previous = product;
    }
    return rows;
}
} // namespace

QList<int> pageRows(ClientDataSet &dataset, int page)
{
    // Page 3 of 120 rows scans rows 100 to 119.
    return productRows(dataset, (page - 1) * rowsPerPage, qMin(page * rowsPerPage, dataset.recordCount()));
}

int productCount(ClientDataSet &dataset)
{
    return int(productRows(dataset, 0, dataset.recordCount()).size());
}

QString productCountText(int products)
{
    return FormatAmountText(QString::number(products)) + QStringLiteral("개");
}

PriceTexts priceTexts(const CatalogueRow &row)
{
    PriceTexts texts{wonText(row.todaysPrice()), {}};
    if (VarIsNonZero(row.text(CatalogueRow::SBJAMT)))
        texts.consumerPrice = wonText(row.text(CatalogueRow::SBJAMT));
    return texts;
}

qint64 unitPrice(const CatalogueRow &row)
{
    return VarToInt64Rounded(row.todaysPrice());
}

} // namespace kestrel::productpages
