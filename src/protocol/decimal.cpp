#include "protocol/decimal.h"

#include <cmath>
#include <limits>

namespace kestrel {

namespace {
// 10^18 is the largest power of ten that fits a qint64.
constexpr int maxScale = 18;

// An exponent of 0 or less gives 1; above 18 the product would overflow, so callers must keep
// scale differences within that.
qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

} // namespace

qint64 divideRounded(qint64 numerator, qint64 denominator)
{
    Q_ASSERT(denominator != 0);
    const bool negative = (numerator < 0) != (denominator < 0);
    // Magnitudes in unsigned arithmetic, so that the smallest qint64 does not overflow.
    const quint64 n = numerator < 0 ? 0 - quint64(numerator) : quint64(numerator);
    const quint64 d = denominator < 0 ? 0 - quint64(denominator) : quint64(denominator);
    quint64 quotient = n / d;
    const quint64 remainder = n % d;
    // Comparing the remainder with what is missing to the next multiple finds the half without
    // doubling, which could overflow. 5/2 leaves 1 and 1, a tie, and the even 2 stays; 7/2 ties at
    // 3, which is odd, and becomes 4.
    const quint64 rest = d - remainder;
    if (remainder > rest || (remainder == rest && quotient % 2 != 0))
        ++quotient;
    return negative ? qint64(0 - quotient) : qint64(quotient);
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    qint64 mantissa = 0;
    int scale = 0;
    bool seenPoint = false;
    // Turns away "", "-" and ".", which pass the loop without giving a digit.
    bool seenDigit = false;
    for (const QChar c : text) {
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value. A second point ends here too.
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
        // Checked before multiplying: the bound leaves room for ten times the mantissa plus a 9.
        if (mantissa > (std::numeric_limits<qint64>::max() - 9) / 10 || scale >= maxScale)
            return std::nullopt;
        mantissa = mantissa * 10 + (c.unicode() - u'0');
        seenDigit = true;
        if (seenPoint)
            ++scale;
    }
    if (!seenDigit)
        return std::nullopt;
    return Decimal(negative ? -mantissa : mantissa, scale);
}

QString Decimal::toString() const
{
    if (m_scale <= 0)
        return QString::number(m_mantissa * powerOfTen(-m_scale));
    const quint64 magnitude = m_mantissa < 0 ? 0 - quint64(m_mantissa) : quint64(m_mantissa);
    // Padding to one digit more than the scale keeps a zero before the point: -5 with scale 2
    // becomes "005", then "0.05", then "-0.05".
    QString digits = QString::number(magnitude).rightJustified(m_scale + 1, u'0');
    digits.insert(digits.size() - m_scale, u'.');
    return m_mantissa < 0 ? u'-' + digits : digits;
}

qint64 Decimal::roundedToInteger() const
{
    return rescaled(0).mantissa();
}

Decimal Decimal::rescaled(int scale) const
{
    // A growing scale is exact, but the product must fit a qint64. A shrinking one rounds: 1250
    // with scale 2 brought to scale 0 is 1250/100, a tie that stays at 12.
    if (scale >= m_scale)
        return Decimal(m_mantissa * powerOfTen(scale - m_scale), scale);
    return Decimal(divideRounded(m_mantissa, powerOfTen(m_scale - scale)), scale);
}

double Decimal::toDouble() const
{
    return double(m_mantissa) / std::pow(10.0, m_scale);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    // Both sides are brought to the larger scale, so 12.5 and 12.50 compare equal: 125 × 10
    // against 1250 × 1.
    const int scale = std::max(a.m_scale, b.m_scale);
    // 128-bit compare: rescaling an int64 mantissa by up to 10^18 must not overflow.
    const __int128 left = __int128(a.m_mantissa) * powerOfTen(scale - a.m_scale);
    const __int128 right = __int128(b.m_mantissa) * powerOfTen(scale - b.m_scale);
    return left <=> right;
}

} // namespace kestrel

namespace {
// QVariant::toString()/toDouble() on a Decimal should do the obvious thing for code that only
// shows values (grids, debugging); amounts are still read through Decimal itself.
const bool decimalConvertersRegistered = [] {
    QMetaType::registerConverter<kestrel::Decimal, QString>(&kestrel::Decimal::toString);
    QMetaType::registerConverter<kestrel::Decimal, double>(&kestrel::Decimal::toDouble);
    return true;
}();
} // namespace
