#pragma once

#include "catalogue/cataloguerow.h"

#include <QDate>

#include <optional>

namespace kestrel {

class ClientSession;

// Today's catalogue row of one product variant for the logged-in shop (its price level, last sale
// price and running event), with the picture bytes read; nothing when the catalogue no longer has it.
//
// The catalogue's own query builder is meant to answer this; until the voucher screens can call it,
// this composes the same single-product statement.
std::optional<CatalogueRow> lookUpProduct(ClientSession &session, const QString &pdcode, const QString &seqno,
                                          const QDate &today);
QString singleProductSql(const ClientSession &session, const QString &pdcode, qint64 seqno,
                         const QDate &today);

} // namespace kestrel
