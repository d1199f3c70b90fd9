#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace kestrel {
class ClientDataSet;
namespace report {
class TableDataSet;
}
} // namespace kestrel

namespace kestrel::print {

// One row of a query kept by field name (without regard to case), so that a layout reads the header
// of a voucher after the dataset has moved on. An empty RowValues stands for "no row".
class RowValues
{
public:
    RowValues() = default;
    // The current row of the dataset; empty when the dataset has no row.
    static RowValues current(const ClientDataSet &dataset);

    bool isEmpty() const { return m_values.isEmpty(); }
    QVariant value(const QString &field) const { return m_values.value(field.toUpper()); }
    // The dataset's text rule; empty for a missing field or row.
    QString text(const QString &field) const;
    // Trimmed text.
    QString trimmed(const QString &field) const;
    // Rounded to whole won; 0 for a missing field or row.
    qint64 amount(const QString &field) const;
    void set(const QString &field, const QVariant &value) { m_values.insert(field.toUpper(), value); }

private:
    QHash<QString, QVariant> m_values;
};

// Every row and column of the dataset's result, as the report data set of a document.
std::unique_ptr<report::TableDataSet> tableOf(ClientDataSet &dataset);

} // namespace kestrel::print
