#pragma once

#include <QtGlobal>

namespace kestrel {

// The one rounding of amount arithmetic (VAT, rates, shares): numerator / denominator to the nearest
// whole number, halves to the even neighbour, so that sums of many rounded lines carry no upward bias.
// The denominator must not be 0.
qint64 divideRounded(qint64 numerator, qint64 denominator);

} // namespace kestrel
