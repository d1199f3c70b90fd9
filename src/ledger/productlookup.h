#pragma once

#include "catalogue/cataloguerow.h"

#include <QDate>

#include <optional>

namespace kestrel {

class ClientSession;

// Today's catalogue row of one product variant for the logged-in shop (its price level, last sale
// price and running event), with the picture bytes read; nothing when the catalogue no longer has it.
// A failed lookup is raised as ServerError.
std::optional<CatalogueRow> lookUpProduct(ClientSession &session, const QString &pdcode, const QString &seqno,
                                          const QDate &today);

} // namespace kestrel
