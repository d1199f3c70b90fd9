#include "print/report/tabledataset.h"

namespace kestrel::report {

TableDataSet::TableDataSet(const QString &name, const QStringList &fields)
    : m_name(name)
    , m_fields(fields)
{
    for (int i = 0; i < fields.size(); ++i)
        m_columns.insert(fields.at(i).toUpper(), i);
}

QVariant TableDataSet::value(int record, const QString &field) const
{
    // Field names are case-insensitive, as in the server's columns ("TaxAMT" and "TAXAMT").
    const int column = m_columns.value(field.toUpper(), -1);
    if (record < 0 || record >= m_rows.size() || column < 0)
        return {};
    return m_rows.at(record).value(column);
}

void TableDataSet::appendRow(const QVariantList &values)
{
    m_rows.append(values);
}

} // namespace kestrel::report
