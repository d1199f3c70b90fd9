#pragma once

#include <QString>
#include <QStringList>

// The statements both paths run, as the client composes them: the catalogue statement for a shop
// at price level 21 (a category list or the current events) from the client's own query builder,
// and an order batch of 1 header and 100 lines.
namespace workload {

QString categoryStatement(const QString &buyerCode, const QString &majorCode, const QString &middleCode,
                          const QString &today);
QString eventStatement(const QString &buyerCode, const QString &today);
QStringList orderBatch(const QString &buyerCode, const QString &voucherNumber, int lines);

} // namespace workload
