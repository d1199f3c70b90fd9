#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrel {

class CartModel;

// The tax modes of the hidden tax combo, by item index.
enum class CartTaxMode { None = 0, Added = 1, Included = 2 };

// What the totals box shows. Amounts are in hundredths of a won, so prices with decimals stay exact;
// every VAT is rounded to whole won, halves to even.
struct CartTotals
{
    qint64 quantity = 0;
    qint64 exempt = 0;
    qint64 vat = 0;
    qint64 total = 0;
    qint64 supply = 0;

    // The whole won of an amount of these totals, halves to even.
    static qint64 won(qint64 hundredths);
    // "장바구니 (수량: n)".
    QString caption() const;
    friend bool operator==(const CartTotals &, const CartTotals &) = default;
};

// Numbers the lines 1, 2, ... and sums them. A line whose quantity is null stops the walk: the result
// is then empty and the caller keeps what it showed.
std::optional<CartTotals> computeCartTotals(CartModel &grid, CartTaxMode mode);

// "#,###": thousands separators, nothing for 0.
QString formatHashThousands(qint64 value);
// " ,0;- ,0": a blank before a positive amount or 0, "- " before a negative one.
QString formatBoxAmount(qint64 won);

} // namespace kestrel
