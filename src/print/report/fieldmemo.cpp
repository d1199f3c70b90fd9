/*
 * Fills a memo from a data set field at the context's record number. Numbers keep their raw value
 * next to the memo's display format, while other values become plain text straight away.
 */
#include "print/report/fieldmemo.h"

#include "print/report/printcontext.h"
#include "print/report/reportdataset.h"
#include "print/report/valueformat.h"

namespace kestrel::report {

FieldMemo::FieldMemo(const QRectF &bounds, ReportDataSet *dataSet, const QString &fieldName, FieldKind kind)
    : TextMemo(bounds)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
    , m_kind(kind)
{}

void FieldMemo::loadData(const PrintContext &context)
{
    // With no field or no data set, the memo keeps the text it already has.
    if (m_fieldName.isEmpty() || !m_dataSet)
        return;
    const QVariant value = m_dataSet->value(context.recordNo(), m_fieldName);
    if (m_kind == FieldKind::Numeric)
        setValue(value, displayFormat());
    else
        setText(ValueFormat::format(value, QString()));
}

} // namespace kestrel::report
