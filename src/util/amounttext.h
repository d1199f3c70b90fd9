#pragma once

#include "protocol/decimal.h"

#include <QString>

namespace kestrel {

// A whole number with thousands separators ("#,#0"): -1234567 → "-1,234,567".
QString formatThousands(qint64 value);
// Thousands separators in the integer digits of plain decimal text: "-1234.50" → "-1,234.50".
QString groupThousands(QStringView decimalText);

// `FormatAmountText`: an amount text from a grid or dataset ("1,234.00", "1234.56", "") as a whole
// number with thousands separators ("1,234", "1,235", "0"), rounded halves to even. Text that is no
// number comes back trimmed but otherwise as it was, so that the odd value stays visible.
QString FormatAmountText(QStringView text);

// The two styles of the amount-in-words line of documents.
enum class WordsStyle { Hanja = 1, Hangul = 2 };

// `AmountToKoreanWords`: "一金 " + the whole part of the amount in words + "원 整 (₩" + the amount
// rounded, with separators + ")". The won sign is U+20A9: the Korean code page's byte 0x5C, which
// Korean Windows fonts draw as ₩, is a backslash in Unicode fonts.
QString AmountToKoreanWords(WordsStyle style, const Decimal &amount);
QString AmountToKoreanWords(WordsStyle style, qint64 amount);

} // namespace kestrel
