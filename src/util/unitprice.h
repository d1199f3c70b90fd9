#pragma once

#include "protocol/decimal.h"

#include <QString>

namespace kestrel {

// A number format of the unit-price tables: the pattern as the settings and report layouts name it,
// and what it means for our own formatting.
struct NumberFormat
{
    QString pattern;
    int decimals = 0;
    bool grouped = true;

    friend bool operator==(const NumberFormat &, const NumberFormat &) = default;
};

// Unit-price digit codes: −2 selects one decimal place, −3 two; others whole numbers, except that
// on screen codes below −3 also show two decimals.
// The code for the SYSSETUP setting n (MIDGJRS, MCDGJRS): 2 − n when n > 2, else 3 − n.
int unitPriceDigitCode(int setting);
NumberFormat unitPriceScreenFormat(int digitCode);
NumberFormat unitPricePrintFormat(int digitCode);

// The value rounded (halves to even) to the format's decimals, with thousands separators when the
// format has them.
QString formatNumber(const Decimal &value, const NumberFormat &format);

// The login-state fields of the unit prices: purchase (Mi) and sales (Mc).
struct UnitPriceFormats
{
    int MiDgDigits = 2;
    int McDgDigits = 2;
    NumberFormat MiDgFormat = unitPriceScreenFormat(2);
    NumberFormat McDgFormat = unitPriceScreenFormat(2);
};

} // namespace kestrel
