#pragma once

#include <QString>
#include <QVariant>

namespace kestrel::report {

// Rows of named fields that a data band runs over. Values are whatever the data came as: text,
// integers, exact decimals (kestrel::Decimal) or anything else QVariant converts to text or a number.
class ReportDataSet
{
public:
    virtual ~ReportDataSet();

    virtual QString name() const = 0;
    virtual int recordCount() const = 0;
    // The value of a field in a record (0-based); a null QVariant for an unknown field.
    virtual QVariant value(int record, const QString &field) const = 0;
};

} // namespace kestrel::report
