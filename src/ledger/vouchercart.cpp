/*
 * Brings sent orders and single products into the main window's current cart. Copying or modifying
 * an order lets the cart controller load all its lines and then sets the modification state. A
 * single product is looked up in today's catalogue first, then its cart line is raised or
 * appended, filled, focused and committed. The two single-product paths share the search and the
 * placing of the line and differ in where the other values come from. No result is kept between
 * calls, so each call works on the grid as it stands, and commitChange follows once state and
 * values are set.
 */
#include "ledger/vouchercart.h"

#include "cart/cartcontroller.h"
#include "cart/cartmessages.h"
#include "cart/cartpicture.h"
#include "ledger/ledgermessages.h"
#include "ledger/productlookup.h"
#include "connection/clientsession.h"
#include "util/variants.h"

namespace kestrel {

VoucherCart::VoucherCart(ClientSession &session, CartController &cart, CartPrompts &prompts)
    : m_session(session)
    , m_cart(cart)
    , m_prompts(prompts)
{}

// The status is trimmed first, so a padded "B " still counts as shipped. Every other value, an
// empty one included, leaves the order modifiable.
bool VoucherCart::isModifiable(const QString &okgb)
{
    const QString status = okgb.trimmed();
    return status != u"B" && status != u"Y";
}

bool VoucherCart::replaceCart(const QString &jpno)
{
    // The cart's loader replaces the grid only when the voucher has lines; the reset tells us so.
    bool loaded = false;
    // The flag is read right after the load, so this relies on the grid emitting modelReset before
    // LoadCartLines returns.
    const QMetaObject::Connection watch =
        QObject::connect(&m_cart.grid(), &QAbstractItemModel::modelReset, [&loaded] { loaded = true; });
    m_cart.LoadCartLines(jpno);
    // The lambda refers to the local flag, so the connection has to end here. A later reset would
    // otherwise write to a variable that no longer exists.
    QObject::disconnect(watch);
    return loaded;
}

bool VoucherCart::copyVoucher(const QString &jpno)
{
    if (!replaceCart(jpno.trimmed()))
        return false;
    // Reached only after a successful load, so a voucher without lines leaves a pending
    // modification as it was.
    m_cart.setModifyJpNo(QString());
    m_cart.setModifyMode(false);
    m_cart.commitChange();
    return true;
}

VoucherCart::ModifyResult VoucherCart::modifyVoucher(const VoucherRow &row)
{
    // The status comes from the list row as it was read, before the cart is touched, so a refusal
    // changes nothing.
    if (!isModifiable(row.value(jprow::OKGB))) {
        m_prompts.tell(ledgermsg::modifyRefused(), ledgermsg::modifyRefusedCaption(),
                       CartPrompts::Icon::Information);
        return ModifyResult::Refused;
    }
    const QString jpno = row.value(jprow::JPNO).trimmed();
    // The buyer code is tested first and cuts the condition short: without one the cart is not
    // loaded, and the caller gets the same NoLines as for an empty voucher.
    if (m_session.state().BuyerCd.isEmpty() || !replaceCart(jpno))
        return ModifyResult::NoLines;
    m_cart.setModifyMode(true);
    m_cart.setModifyJpNo(jpno);
    m_cart.commitChange();
    return ModifyResult::Loaded;
}

// Searches from the last line up, so with duplicates the lowest one in the grid wins. The product
// code must match exactly, which is why callers trim it, while the sequence number is compared as
// an integer. Returns -1 when nothing matches.
int VoucherCart::findCartLine(const QString &pdcode, qint64 seqno)
{
    const CartModel &grid = m_cart.grid();
    for (int line = grid.lineCount() - 1; line >= 0; --line) {
        if (grid.text(line, cartpos::PdCode) == pdcode &&
            integerOf(grid.value(line, cartpos::SeqNo)) == seqno)
            return line;
    }
    return -1;
}

int VoucherCart::placeProduct(const QString &pdcode, const QString &seqno, const QString &productName,
                              const CatalogueRow &product)
{
    CartModel &grid = m_cart.grid();
    int line = findCartLine(pdcode, integerOf(seqno));
    if (line >= 0) {
        const qint64 held = integerOf(grid.value(line, cartpos::Qty));
        if (!m_prompts.ask(cartmsg::duplicate(productName, held), cartmsg::duplicateCaption(),
                           CartPrompts::Icon::Question))
            return -1;
        // Only the quantity changes here, for example from 2 to 3. The caller refreshes the other
        // values, and the line keeps its picture file.
        grid.setValue(line, cartpos::Qty, held + 1);
        return line;
    }
    // The picture file is the one the cart window shows for the line.
    const QString picture =
        product.picture.isEmpty()
            ? QString()
            : writeCartPicture(cartPictureName(pdcode, seqno, product.text(CatalogueRow::IMGFN)),
                               product.picture, PictureWrite::Replace);
    line = grid.appendLine();
    grid.setValue(line, cartpos::PictureFile, picture);
    // The quantity has to be in the grid before this returns, because setLineFromPanel reads it
    // back to work out stock and amount.
    grid.setValue(line, cartpos::Qty, qint64(1));
    return line;
}

VoucherCart::PutResult VoucherCart::putIntoCart(const CartModel::Line &panelLine, const QDate &today)
{
    const QString pdcode = variantText(panelLine.value(cartpos::PdCode)).trimmed();
    const QString seqno = variantText(panelLine.value(cartpos::SeqNo)).trimmed();
    const std::optional<CatalogueRow> product = lookUpProduct(m_session, pdcode, seqno, today);
    if (!product)
        return PutResult::NotInCatalogue;
    // Has to be asked before placeProduct, since afterwards the product is in the cart either way
    // and Raised could not be told from Added.
    const bool raised = findCartLine(pdcode, integerOf(seqno)) >= 0;
    const int line = placeProduct(pdcode, seqno, variantText(panelLine.value(cartpos::ProdNm)), *product);
    if (line < 0)
        return PutResult::Declined;
    setLineFromPanel(m_cart.grid(), line, panelLine, *product);
    emit m_cart.lineFocused(line);
    m_cart.commitChange();
    return raised ? PutResult::Raised : PutResult::Added;
}

VoucherCart::PutResult VoucherCart::putProductIntoCart(const QString &pdcode, const QString &seqno,
                                                       const QString &productName, const QDate &today)
{
    const std::optional<CatalogueRow> product =
        lookUpProduct(m_session, pdcode.trimmed(), seqno.trimmed(), today);
    if (!product)
        return PutResult::NotInCatalogue;
    const bool raised = findCartLine(pdcode.trimmed(), integerOf(seqno)) >= 0;
    const int line = placeProduct(pdcode.trimmed(), seqno.trimmed(), productName, *product);
    if (line < 0)
        return PutResult::Declined;
    m_cart.setLineFromCard(line, *product);
    // Runs after setLineFromCard so that these prices and pack values are the ones that remain.
    setLedgerFallbacks(m_cart.grid(), line, *product);
    emit m_cart.lineFocused(line);
    m_cart.commitChange();
    // The line is already committed, so a No keeps it in the cart. After a Yes the result is
    // AddedGoToCart, whether the line was raised or new.
    if (!m_prompts.ask(cartmsg::goToCart(), cartmsg::goToCartCaption(), CartPrompts::Icon::Question))
        return raised ? PutResult::Raised : PutResult::Added;
    emit m_cart.cartWindowRequested();
    return PutResult::AddedGoToCart;
}

void VoucherCart::setLedgerFallbacks(CartModel &grid, int line, const CatalogueRow &product)
{
    // Either purchase price stands in for the other when it is missing; empty pack values count one.
    const QString receiving = product.text(CatalogueRow::INDANGA);
    const QString cost = product.text(CatalogueRow::SILWONGA);
    // With a receiving price of 0 and a cost of 700, both fields become 700. With 650 and 700,
    // each keeps its own value.
    grid.setValue(line, cartpos::ReceivingPrice, decimalOf(receiving).isZero() ? cost : receiving);
    grid.setValue(line, cartpos::RealCost, decimalOf(cost).isZero() ? receiving : cost);
    auto orDefault = [&](int position, int column, const QString &fallback) {
        const QString value = product.text(column).trimmed();
        grid.setValue(line, position, value.isEmpty() ? fallback : value);
    };
    orDefault(cartpos::LimitStock, CatalogueRow::HGJGQTY, QStringLiteral("0"));
    orDefault(cartpos::MinUnitQty, CatalogueRow::MEQTY, QStringLiteral("1"));
    orDefault(cartpos::BundleQty, CatalogueRow::QTY, QStringLiteral("1"));
}

// Fills the line in a fixed order, because stock, amount and purchase rate are worked out from
// values read back from the grid. Descriptive values come from the panel line; barcode, list price
// and unit price come from today's catalogue row.
void VoucherCart::setLineFromPanel(CartModel &grid, int line, const CartModel::Line &panelLine,
                                   const CatalogueRow &product)
{
    auto set = [&](int position, const QVariant &value) { grid.setValue(line, position, value); };
    // Copies a run of positions, both ends included. A position added to the enum inside such a
    // run is copied from the panel too.
    auto fromPanel = [&](int first, int last) {
        for (int position = first; position <= last; ++position)
            set(position, panelLine.value(position));
    };
    const qint64 quantity = integerOf(grid.value(line, cartpos::Qty));
    set(cartpos::No, QString::number(line + 1));
    set(cartpos::Barcode, product.text(CatalogueRow::BARCODE));
    fromPanel(cartpos::ProdNm, cartpos::Danwe);
    set(cartpos::ItemDiscount, 0);
    set(cartpos::ListPrice, product.text(CatalogueRow::SBJAMT));
    fromPanel(cartpos::PublisherCd, cartpos::Points);
    // Brings in CurrentStock, which the stock line below reads back and adds the quantity to: 10
    // held and 3 ordered give 13.
    fromPanel(cartpos::Spec, cartpos::CurrentStock);
    set(cartpos::Stock, integerOf(grid.value(line, cartpos::CurrentStock)) + quantity);
    set(cartpos::UnitPrice, product.todaysPrice());
    fromPanel(cartpos::MinUnitQty, cartpos::BundleQty);
    fromPanel(cartpos::DbCol, cartpos::SeqNo);
    set(cartpos::PriceBeforeDiscount, panelLine.value(cartpos::PriceBeforeDiscount));
    // Read back after UnitPrice was set above. The amount is multiplied in whole hundredths to
    // stay exact: 3 pieces at 12.50 are 3 * 1250 = 3750, which is 37.50.
    const Decimal unitPrice = decimalOf(grid.value(line, cartpos::UnitPrice));
    set(cartpos::Amount, QVariant::fromValue(fromHundredths(quantity * hundredths(unitPrice))));
    set(cartpos::PurchaseRate,
        QVariant::fromValue(purchaseRate(unitPrice, decimalOf(grid.value(line, cartpos::ListPrice)))));
}

} // namespace kestrel
