/*
 * Turns a setting into a digit code, the code into a number format for screen or print, and a
 * value into text by that format.
 */
#include "util/unitprice.h"

#include "util/amounttext.h"

namespace kestrel {

int unitPriceDigitCode(int setting)
{
    // Setting 4 gives −2, one decimal; setting 2 gives 1, whole numbers.
    return setting > 2 ? 2 - setting : 3 - setting;
}

NumberFormat unitPriceScreenFormat(int digitCode)
{
    if (digitCode == -2)
        return {QStringLiteral(",0.0;-,0.0"), 1, true};
    if (digitCode <= -3)
        return {QStringLiteral(",0.00;-,0.00"), 2, true};
    return {QStringLiteral(",0.;-,0."), 0, true};
}

NumberFormat unitPricePrintFormat(int digitCode)
{
    if (digitCode == -2)
        return {QStringLiteral("%2.1f"), 1, false};
    if (digitCode == -3)
        return {QStringLiteral("%2.2f"), 2, false};
    return {QStringLiteral("%2.0n"), 0, true};
}

QString formatNumber(const Decimal &value, const NumberFormat &format)
{
    // The pattern plays no part here.
    const QString text = value.rescaled(format.decimals).toString();
    return format.grouped ? groupThousands(text) : text;
}

} // namespace kestrel
