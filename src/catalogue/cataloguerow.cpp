/*
 * Copies the dataset's current record into a row by column position, leaving the IMGNY text empty
 * so the picture is not read here.
 */
#include "catalogue/cataloguerow.h"

#include "server/clientdataset.h"
#include "util/variants.h"

namespace kestrel {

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
