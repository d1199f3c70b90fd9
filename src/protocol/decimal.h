#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace kestrel {

// The one rounding of amount arithmetic (VAT, rates, shares, rescaling decimals): numerator /
// denominator to the nearest whole number, halves to the even neighbour, so that sums of many rounded
// lines carry no upward bias. The denominator must not be 0.
qint64 divideRounded(qint64 numerator, qint64 denominator);

// An exact decimal number: mantissa × 10^-scale. Database NUMERIC values travel and live in this form
// so that 12.50 stays 12.50 and no amount ever passes through binary floating point.
class Decimal
{
public:
    constexpr Decimal() = default;
    constexpr Decimal(qint64 mantissa, int scale)
        : m_mantissa(mantissa)
        , m_scale(scale)
    {}

    static Decimal fromInteger(qint64 value) { return Decimal(value, 0); }
    // Parses "-12.50", "3", ".5"; nullopt for anything else or a value out of range.
    static std::optional<Decimal> fromString(QStringView text);

    qint64 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }

    // Fixed-point text with exactly scale() decimals: "12.50", "-0.05", "0".
    QString toString() const;
    // Rounded to a whole number, halves to even.
    qint64 roundedToInteger() const;
    // The same value with another scale; rounding (halves to even) when the scale shrinks.
    Decimal rescaled(int scale) const;
    double toDouble() const;

    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return (a <=> b) == 0; }

private:
    qint64 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace kestrel

Q_DECLARE_METATYPE(kestrel::Decimal)
