#pragma once

#include "print/report/reportdataset.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace kestrel::report {

// An in-memory table: the documents copy their voucher lines or grid rows into one of these.
class TableDataSet : public ReportDataSet
{
public:
    TableDataSet(const QString &name, const QStringList &fields);

    QString name() const override { return m_name; }
    int recordCount() const override { return int(m_rows.size()); }
    QVariant value(int record, const QString &field) const override;

    QStringList fields() const { return m_fields; }
    // Values in the order of fields(); missing trailing values read as null.
    void appendRow(const QVariantList &values);
    void clear() { m_rows.clear(); }

private:
    QString m_name;
    QStringList m_fields;
    QHash<QString, int> m_columns; // upper-case field name -> column
    QList<QVariantList> m_rows;
};

} // namespace kestrel::report
