#pragma once

#include "print/report/textmemo.h"

namespace kestrel::report {

class ReportDataSet;

enum class FieldKind { Text, Numeric };

// A memo showing one field of the current record of its data band. An empty field name makes an
// empty ruled cell.
class FieldMemo : public TextMemo
{
public:
    FieldMemo(const QRectF &bounds, ReportDataSet *dataSet, const QString &fieldName, FieldKind kind);

    ReportDataSet *dataSet() const { return m_dataSet; }
    QString fieldName() const { return m_fieldName; }
    FieldKind kind() const { return m_kind; }

    void loadData(const PrintContext &context) override;

private:
    ReportDataSet *m_dataSet; // not owned
    QString m_fieldName;
    FieldKind m_kind;
};

} // namespace kestrel::report
