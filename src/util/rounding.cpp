#include "util/rounding.h"

namespace kestrel {

qint64 divideRounded(qint64 numerator, qint64 denominator)
{
    Q_ASSERT(denominator != 0);
    const bool negative = (numerator < 0) != (denominator < 0);
    // Magnitudes in unsigned arithmetic, so that the smallest qint64 does not overflow.
    const quint64 n = numerator < 0 ? 0 - quint64(numerator) : quint64(numerator);
    const quint64 d = denominator < 0 ? 0 - quint64(denominator) : quint64(denominator);
    quint64 quotient = n / d;
    const quint64 remainder = n % d;
    const quint64 rest = d - remainder;
    if (remainder > rest || (remainder == rest && quotient % 2 != 0))
        ++quotient;
    return negative ? qint64(0 - quotient) : qint64(quotient);
}

} // namespace kestrel
