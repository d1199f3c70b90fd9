/*
 * Sums the cart grid into quantity, exempt amount, VAT, supply and total, and formats those
 * numbers for the totals box. Amounts stay in integer hundredths of a won until they are shown.
 */
#include "cart/carttotals.h"

#include "cart/cartmodel.h"
#include "util/amounttext.h"

namespace kestrel {

namespace {
// round(amount / divisor) in whole won, back in hundredths.
qint64 roundedShare(qint64 amount, qint64 divisor)
{
    // 11,000 won is 1100000; divided by 11 * 100 that is 1000 won, returned as 100000.
    return divideRounded(amount, divisor * 100) * 100;
}
} // namespace

qint64 CartTotals::won(qint64 hundredths)
{
    return divideRounded(hundredths, 100);
}

QString CartTotals::caption() const
{
    return QStringLiteral("장바구니 (수량: ") +
           (quantity == 0 ? QStringLiteral("0") : formatHashThousands(quantity)) + u')';
}

QString formatHashThousands(qint64 value)
{
    return value == 0 ? QString() : formatThousands(value);
}

QString formatBoxAmount(qint64 won)
{
    if (won < 0)
        return QStringLiteral("- ") + formatThousands(-won);
    return QStringLiteral(" ") + formatThousands(won);
}

std::optional<CartTotals> computeCartTotals(CartModel &grid, CartTaxMode mode)
{
    CartTotals totals;
    qint64 positive = 0;
    qint64 negative = 0;
    for (int line = 0; line < grid.lineCount(); ++line) {
        const QVariant quantity = grid.value(line, cartpos::Qty);
        if (!quantity.isValid())
            return std::nullopt;
        // Lines before a null quantity have already been renumbered when the walk stops; only the
        // sums are dropped.
        const qint64 qty = integerOf(quantity);
        totals.quantity += qty;
        grid.setValue(line, cartpos::No, QString::number(line + 1));
        const qint64 amount = qty * hundredths(decimalOf(grid.value(line, cartpos::UnitPrice)));
        qint64 vat = 0;
        qint64 net = amount;
        if (grid.value(line, cartpos::TaxExempt).toBool()) {
            totals.exempt += amount;
        } else if (mode == CartTaxMode::Included) {
            // The price already contains the tax, so net plus VAT gives the amount back whatever
            // the rounding.
            vat = roundedShare(amount, 11);
            net = amount - vat;
        } else if (mode == CartTaxMode::Added) {
            // Tax comes on top: 10,000 won adds 11,000 to the total.
            vat = roundedShare(amount, 10);
        }
        (net >= 0 ? positive : negative) += net + vat;
    }
    totals.total = positive + negative;
    // Taken from the taxable sum, not from the line VATs: two included lines of 50 won give 9 won,
    // not twice 5.
    totals.vat = mode == CartTaxMode::None ? 0 : roundedShare(totals.total - totals.exempt, 11);
    totals.supply = totals.total - totals.vat;
    return totals;
}

} // namespace kestrel
