#pragma once

#include "catalogue/cataloguerow.h"

#include <QList>
#include <QPoint>
#include <QString>

namespace kestrel {

class ClientDataSet;

// The arithmetic of the product pages: which rows a page shows, where its cards and the page
// buttons go. Plain values, so tests check them without widgets.
namespace productpages {

inline constexpr int rowsPerPage = 50;
inline constexpr int cardWidth = 240;
inline constexpr int cardHeight = 150;
inline constexpr int pageStripHeight = 48;
inline constexpr int pageButtonSize = 30;

// Cards in a row of an area `width` wide; at least one.
int cardsPerRow(int width);
// The top-left corners of `count` cards in an area `width` wide, row by row.
QList<QPoint> cardPositions(int count, int width);

// Page buttons of a result of `rows` rows: none for one page.
int pageCount(int rows);
struct PageButtonLayout
{
    QList<QPoint> positions; // one per button, button "1" first
    int stripHeight = pageStripHeight;
};
// Buttons wrap to a new row when they would pass the strip's width less 250.
PageButtonLayout pageButtonLayout(int rows, int stripWidth);

// The dataset rows (0-based) page `page` (1-based) shows: its 50 record numbers, without the
// repeats of one product that further picture rows bring (they still count in the 50).
QList<int> pageRows(ClientDataSet &dataset, int page);
// The products of a result: its rows without those repeats.
int productCount(ClientDataSet &dataset);
// "1,234개": the count the page strip shows.
QString productCountText(int products);

// What a card and the detail window show of a row.
struct PriceTexts
{
    QString price;         // "5,000원": the first non-zero of EVENTDG, SALEDG, else DG
    QString consumerPrice; // "6,000원", empty when SBJAMT is zero
};
PriceTexts priceTexts(const CatalogueRow &row);
// The unit price the shop pays, as a whole amount for the running total.
qint64 unitPrice(const CatalogueRow &row);

} // namespace productpages
} // namespace kestrel
