#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kestrel::report {

// Display formats of field memos and footers, applied to exact values: integers, kestrel::Decimal,
// numeric text. Binary floating point is accepted as input but is turned into its shortest decimal
// text before anything is rounded, so printed amounts never pass through double arithmetic.
//
// Formats: "%w.pn" (thousands separators), "%w.pf" (fixed), "%d", and picture formats with up to three
// sections "positive;negative;zero" built of '#', '0', ',' and '.' with literal text around them
// ("#,#0", ",0;-,0;", " ,0;- ,0", "#,###"). Rounding is to nearest with halves to even.
class ValueFormat
{
public:
    // The value as plain decimal text ("-1234.50"), or nullopt when it is not a number.
    static std::optional<QString> decimalText(const QVariant &value);
    // The value rounded to a whole number, or nullopt when it is not a number.
    static std::optional<qint64> wholeNumber(const QVariant &value);
    // The value's text in the format; an empty format gives the value's plain text. A value that is
    // not a number is shown as text whatever the format.
    static QString format(const QVariant &value, const QString &format);
    // The number format a spreadsheet cell gets for a display format.
    static QString spreadsheetFormat(const QString &format);
};

} // namespace kestrel::report
