/*
 * Builds the SQL text that stores a cart or an order: one SAL_SJINFO header row and one
 * SAL_SJDETAIL row per grid line. Both kinds of row take number, date, buyer, tax code and writer
 * from the same VoucherHead, which keeps the two tables in agreement. Nothing is executed here and
 * the grid is only read; the caller runs the statements. It must also have computed head.totals
 * for this same grid, because the header amounts are taken from there and not summed from the
 * lines.
 */
#include "cart/ordervoucher.h"

#include "cart/cartmodel.h"
#include "connection/sqlgateway.h"
#include "util/codepage949.h"

namespace kestrel {

namespace {
// Upper bound for a price before discount in whole won; lineStatement replaces a value above it,
// while exactly 100,000,000 is still stored.
constexpr qint64 priceBeforeDiscountLimit = 100'000'000;

// Leaves the VALUES parenthesis open for statementEnd to close. Both must be given the same write
// mode, or an INSERT would end in a MATCHING clause.
QString statementStart(RowWrite write, const QString &table, const QString &columns)
{
    const QString verb =
        write == RowWrite::Insert ? QStringLiteral("INSERT INTO ") : QStringLiteral("UPDATE OR INSERT INTO ");
    return verb + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (");
}

// MATCHING names the columns by which Firebird finds the row to update; a plain insert ignores the
// argument.
QString statementEnd(RowWrite write, const QString &matching)
{
    return write == RowWrite::Insert ? QStringLiteral(")") : QStringLiteral(") MATCHING (") + matching + u')';
}

QString yesNo(bool on)
{
    return SqlQuote(on ? QStringLiteral("Y") : QStringLiteral("N"));
}

// Going through decimalOf means a null cell, or one that is no number, is written as 0 and not as
// NULL.
QString number(const CartModel &grid, int line, int position)
{
    return SqlNumber(decimalOf(grid.value(line, position)));
}

QString integer(const CartModel &grid, int line, int position)
{
    return SqlNumber(integerOf(grid.value(line, position)));
}

// The cut comes before the quoting; the other way round it could take off the closing quote or
// split a doubled one. The limit counts bytes, and a Hangul syllable takes two in code page 949,
// so 50 bytes hold 25 of them.
QString quotedCut(const CartModel &grid, int line, int position, int bytes)
{
    return SqlQuote(LeftBytesMbcs(grid.text(line, position), bytes));
}
} // namespace

QString taxCode(CartTaxMode mode)
{
    switch (mode) {
    case CartTaxMode::Added:
        return QStringLiteral("BD");
    case CartTaxMode::Included:
        return QStringLiteral("PO");
    case CartTaxMode::None:
        break;
    }
    return QStringLiteral("NO");
}

// One line gives its product name, several give the first name and the number of the others: three
// lines end in " 외 2건". Cutting the name to 40 bytes keeps the longer form within 50 as well: 4
// bytes for " 외 ", 2 for "건" and up to four digits.
QString voucherSummary(const CartModel &grid)
{
    if (grid.lineCount() == 0)
        return {};
    const QString first = grid.text(0, cartpos::ProdNm);
    if (grid.lineCount() == 1)
        return LeftBytesMbcs(first, 50);
    return LeftBytesMbcs(first, 40) + QStringLiteral(" 외 ") + QString::number(grid.lineCount() - 1) + u'건';
}

// Amounts are whole won, rounded once per line after multiplying. Three pieces at 1250.50 are 3 *
// 125050 = 375150 hundredths, 3751.5 won, rounded to the even 3752; in Added mode the tax is 375
// and the total 4127.
LineAmounts lineAmounts(const CartModel &grid, int line, CartTaxMode mode)
{
    LineAmounts amounts;
    const qint64 qty = integerOf(grid.value(line, cartpos::Qty));
    amounts.ggg = CartTotals::won(qty * hundredths(decimalOf(grid.value(line, cartpos::UnitPrice))));
    // Exemption is tested before the tax mode, so an exempt line gets no tax even in Added mode
    // and its amount is reported in ms instead. Tax is set for Added alone; in Included mode the
    // total equals ggg.
    if (grid.value(line, cartpos::TaxExempt).toBool())
        amounts.ms = amounts.ggg;
    else if (mode == CartTaxMode::Added)
        amounts.tax = divideRounded(amounts.ggg, 10);
    amounts.total = amounts.ggg + amounts.tax;
    return amounts;
}

// Both deletes also require the buyer code, so a voucher of the same number that belongs to
// another customer stays untouched.
QStringList voucherDeletes(const QString &jpno, const QString &buyerCd)
{
    const QString where = SqlQuote(jpno) + QStringLiteral(" And BUYERCD = ") + SqlQuote(buyerCd);
    return {QStringLiteral("Delete From SAL_SJINFO Where JPNO = ") + where,
            QStringLiteral("Delete From SAL_SJDETAIL Where JPNO = ") + where};
}

QString headerStatement(const VoucherHead &head, const CartModel &grid, RowWrite write)
{
    static const QString columns = QStringLiteral(
        "JPNO, ILJA, SIGAN, SJGB, SIGB, OKGB, COSCD, BJCJPNO, BJCIP, BJCPOSNO, BJCSWNO, BUYERCD, BUYERNM, "
        "DEPTNM, TAXGB, GGGAMT, TAXAMT, TOTALAMT, JPNY, INFOMSG, CRTID, MODID, CRTDT, MODDT");
    const QString empty = SqlQuote(QString());
    // Values are matched to the columns by position alone, so a change in one list needs the same
    // change in the other. Here both writer ids come before both timestamps, unlike in
    // lineStatement.
    const QStringList values{SqlQuote(head.jpno),
                             SqlQuote(head.ilja),
                             SqlQuote(head.sigan),
                             SqlQuote(head.sjgb),
                             SqlQuote(QStringLiteral("N")),
                             SqlQuote(QStringLiteral("N")),
                             empty,
                             empty,
                             empty,
                             empty,
                             empty,
                             SqlQuote(head.buyerCd),
                             SqlQuote(head.buyerNm),
                             empty,
                             SqlQuote(taxCode(head.taxMode)),
                             SqlNumber(CartTotals::won(head.totals.supply)),
                             SqlNumber(CartTotals::won(head.totals.vat)),
                             SqlNumber(CartTotals::won(head.totals.total)),
                             SqlQuote(voucherSummary(grid)),
                             SqlQuote(head.infoMsg),
                             SqlQuote(head.crtId),
                             SqlQuote(head.modId),
                             SqlQuote(head.crtDt),
                             SqlQuote(head.modDt)};
    // When the row exists, the update overwrites every listed column, CRTID and CRTDT included; to
    // preserve the first writer, the head must already carry those values.
    return statementStart(write, QStringLiteral("SAL_SJINFO"), columns) + values.join(QStringLiteral(", ")) +
           statementEnd(write, QStringLiteral("JPNO"));
}

QString lineStatement(const VoucherHead &head, const CartModel &grid, int line, RowWrite write)
{
    static const QString columns = QStringLiteral(
        "JPNO, JPSEQ, SJGB, JPGB, ILJA, SIGAN, CGJPNO, CGDT, POSNO, BUYERCD, BUYERNM, PDCODE, SEQNO, "
        "BARCODE, "
        "PRODNM, GYUKUK, MEQTY, DANWE, TAXMJ, JRGJY, INDANGA, SBJAMT, QTY, DANGA1, PMHIGB, PMHIJDG, HALINY, "
        "DCAMT, TAXGB, GGGAMT, TAXAMT, TOTALAMT, MSAMT, JRJYY, JRAMT, BPAMT, BIGO01, CRTID, CRTDT, MODID, "
        "MODDT");
    const Decimal unitPrice = decimalOf(grid.value(line, cartpos::UnitPrice));
    const Decimal before = decimalOf(grid.value(line, cartpos::PriceBeforeDiscount));
    const qint64 beforeWhole = before.roundedToInteger();
    // Compared by absolute value, so negative prices are judged alike: -20000 before and -18000
    // now counts as discounted. Hundredths let a difference below one won count too.
    const bool discounted = qAbs(hundredths(before)) > qAbs(hundredths(unitPrice));
    // PMHIJDG is written in whole won. A price before discount of 150,000,000 on a unit price of
    // 12,000 is stored as 12000.
    const qint64 pmhijdg =
        before > Decimal::fromInteger(priceBeforeDiscountLimit) ? unitPrice.roundedToInteger() : beforeWhole;
    const LineAmounts amounts = lineAmounts(grid, line, head.taxMode);
    const QString empty = SqlQuote(QString());
    const QString zero = SqlNumber(qint64(0));
    // JPSEQ comes from the grid index, not from the No cell, so the stored numbers run from 1
    // without gaps. As in the header, position decides the column, but here each writer id is
    // followed by its own timestamp.
    const QStringList values{SqlQuote(head.jpno),
                             SqlQuote(QString::number(line + 1)),
                             SqlQuote(head.sjgb),
                             SqlQuote(QStringLiteral("SJ")),
                             SqlQuote(head.ilja),
                             SqlQuote(head.sigan),
                             empty,
                             empty,
                             SqlQuote(head.posNo),
                             SqlQuote(head.buyerCd),
                             SqlQuote(head.buyerNm),
                             SqlQuote(grid.text(line, cartpos::PdCode)),
                             integer(grid, line, cartpos::SeqNo),
                             SqlQuote(grid.text(line, cartpos::Barcode)),
                             quotedCut(grid, line, cartpos::ProdNm, 50),
                             quotedCut(grid, line, cartpos::Spec, 30),
                             integer(grid, line, cartpos::BundleQty),
                             quotedCut(grid, line, cartpos::Danwe, 6),
                             yesNo(grid.value(line, cartpos::TaxExempt).toBool()),
                             yesNo(grid.value(line, cartpos::Points).toBool()),
                             number(grid, line, cartpos::RealCost),
                             number(grid, line, cartpos::ListPrice),
                             integer(grid, line, cartpos::Qty),
                             SqlNumber(unitPrice),
                             yesNo(discounted),
                             SqlNumber(pmhijdg),
                             number(grid, line, cartpos::ItemDiscount),
                             zero,
                             SqlQuote(taxCode(head.taxMode)),
                             SqlNumber(amounts.ggg),
                             SqlNumber(amounts.tax),
                             SqlNumber(amounts.total),
                             SqlNumber(amounts.ms),
                             zero,
                             zero,
                             zero,
                             empty,
                             SqlQuote(head.crtId),
                             SqlQuote(head.crtDt),
                             SqlQuote(head.modId),
                             SqlQuote(head.modDt)};
    // Rows are matched by number and sequence, so writing two lines over a stored voucher of five
    // updates 1 and 2 and leaves 3 to 5 in place; voucherDeletes has to run first when the voucher
    // may have shrunk.
    return statementStart(write, QStringLiteral("SAL_SJDETAIL"), columns) +
           values.join(QStringLiteral(", ")) + statementEnd(write, QStringLiteral("JPNO, JPSEQ"));
}

// The header comes first, then the lines in grid order. An empty grid still yields the header
// statement, with an empty summary.
QStringList voucherRows(const VoucherHead &head, const CartModel &grid, RowWrite write)
{
    QStringList rows{headerStatement(head, grid, write)};
    for (int line = 0; line < grid.lineCount(); ++line)
        rows.append(lineStatement(head, grid, line, write));
    return rows;
}

} // namespace kestrel
