#include "catalogue/cataloguerow.h"

#include "protocol/decimal.h"
#include "connection/clientdataset.h"
#include "util/variants.h"

namespace kestrel {

QString CatalogueRow::todaysPrice() const
{
    for (const int position : {EVENTDG, SALEDG, DG}) {
        const QString price = text(position);
        const std::optional<Decimal> value = Decimal::fromString(price);
        if (value && !value->isZero())
            return price;
    }
    return QStringLiteral("0");
}

CatalogueRow CatalogueRow::fromDataset(const ClientDataSet &dataset)
{
    CatalogueRow row;
    // A dataset with fewer columns gives a shorter row; text() answers empty for the rest.
    const int count = qMin(dataset.fieldCount(), int(ColumnCount));
    row.values.reserve(ColumnCount);
    for (int i = 0; i < count; ++i)
        row.values.append(i == IMGNY ? QString() : variantText(dataset.value(i)));
    return row;
}

} // namespace kestrel
