#pragma once

#include <QString>
#include <QVariant>

namespace kestrel {

// The one rule that turns a dataset value into text: null is empty, an exact numeric keeps its scale
// ("12.50") except that a zero of any scale reads "0", dates read "yyyy-MM-dd" and timestamps
// "yyyy-MM-dd hh:mm:ss".
QString variantText(const QVariant &value);

// `VarIsNonZero`: false when the value's trimmed text is empty, "0" or "0.00" (a null value and a
// numeric zero among them); any other text, "0.0" too, counts as non-zero.
bool VarIsNonZero(const QVariant &value);
// `VarToInt64Rounded`: the value read as a decimal number and rounded to a whole number, halves to
// even; null, empty text and text that is no number give 0.
qint64 VarToInt64Rounded(const QVariant &value);
// `VarToIntText`: the value as trimmed text, "0" for null or empty text.
QString VarToIntText(const QVariant &value);

} // namespace kestrel
