/*
 * Runs the catalogue search for a single product and variant and turns its first row into a
 * CatalogueRow, lending the query builder the session through a callback.
 */
#include "ledger/productlookup.h"

#include "catalogue/productquery.h"
#include "connection/clientsession.h"

namespace kestrel {

std::optional<CatalogueRow> lookUpProduct(ClientSession &session, const QString &pdcode, const QString &seqno,
                                          const QDate &today)
{
    const LoginState &state = session.state();
    // A single-product lookup ignores the search words and the category.
    CatalogueSearchState search;
    ClientDataSet rows;
    const QueryOutcome outcome = OpenProductQuery(
        [&session](const QString &sql, ClientDataSet &dataset) { session.RunSql(sql, dataset); }, state.BuyerCd,
        QString::number(state.PriceLevel), rows, seqno.trimmed(), QString(), pdcode,
        catalogueFlags(state, today), search);
    if (outcome.failed)
        throw ServerError(outcome.error);
    // Failure is tested before emptiness, so a server error is never mistaken for a product that
    // is gone.
    if (!rows.isActive() || rows.isEmpty())
        return std::nullopt;
    rows.first();
    CatalogueRow row = CatalogueRow::fromDataset(rows);
    // A null IMGNY leaves the picture as fromDataset made it.
    if (!rows.blobIsNull(u"IMGNY"))
        row.picture = rows.blobBytes(u"IMGNY");
    return row;
}

} // namespace kestrel
