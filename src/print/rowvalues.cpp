/*
 * Copies data out of a ClientDataSet, which offers one row at a time, into objects that no longer
 * depend on its position. RowValues::current takes the row it stands on, and tableOf walks through
 * the whole result.
 */
#include "print/rowvalues.h"

#include "print/report/tabledataset.h"
#include "connection/clientdataset.h"
#include "util/text.h"
#include "util/variants.h"

namespace kestrel::print {

RowValues RowValues::current(const ClientDataSet &dataset)
{
    RowValues row;
    if (!dataset.isActive() || dataset.eof())
        return row;
    // A joined row may name a column twice; as with fields by name, the first one counts.
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        // The test uses the same upper-case key as set, which would otherwise replace the first
        // value with the later one.
        if (!row.m_values.contains(dataset.fieldName(i).toUpper()))
            row.set(dataset.fieldName(i), dataset.value(i));
    }
    return row;
}

QString RowValues::text(const QString &field) const
{
    return variantText(value(field));
}

QString RowValues::trimmed(const QString &field) const
{
    return trimBlanks(text(field));
}

qint64 RowValues::amount(const QString &field) const
{
    return VarToInt64Rounded(value(field));
}

std::unique_ptr<report::TableDataSet> tableOf(ClientDataSet &dataset)
{
    QStringList fields;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        fields.append(dataset.fieldName(i));
    auto table = std::make_unique<report::TableDataSet>(QStringLiteral("frxDBDataSet1"), fields);
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        QVariantList row;
        for (int i = 0; i < dataset.fieldCount(); ++i)
            row.append(dataset.value(i));
        table->appendRow(row);
    }
    // The walk has left the dataset at its end, where RowValues::current would give an empty row;
    // this puts it on the first row, not on the one it had before.
    dataset.first();
    return table;
}

} // namespace kestrel::print
