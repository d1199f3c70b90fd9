#pragma once

#include "cart/cartmodel.h"

#include <functional>

namespace kestrel {

class ClientDataSet;
class ClientSession;

// The stored lines of a voucher, a cart or a sent order, as the cart and the order history read
// them: one statement and one row-to-line mapping for both.

// The lines of a voucher with their product's columns, one row per stored line. A line shows its
// product's first picture: turn 0, or the lowest turn when there is no turn 0.
QString orderLinesSql(const QString &stockGroup, const QString &jpno);

// The cart line of the dataset's current row, as stored. Where the product columns repeat a name of
// the stored line (BIGO01, TAXMJ, JRGJY), the stored line's value counts. The picture file
// (position 35) is left to the reader.
CartModel::Line orderLine(const ClientDataSet &rows);

// Whether the current row's line has a picture, and the name of its picture file in temp.
bool orderLineHasPicture(const ClientDataSet &rows);
QString orderLinePictureName(const ClientDataSet &rows);

// Runs the statement and makes one line per row, pictures fetched in one round trip; empty when the
// voucher has no lines.
QList<CartModel::Line> readOrderLines(ClientSession &session, const QString &jpno,
                                      const std::function<CartModel::Line(ClientDataSet &)> &line);

} // namespace kestrel
