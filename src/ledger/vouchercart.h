#pragma once

#include "cart/cartmodel.h"
#include "catalogue/cataloguerow.h"
#include "ledger/ordervouchers.h"

#include <QDate>

namespace kestrel {

class CartController;
class CartPrompts;
class ClientSession;

// Bringing a sent order back into the main window's current cart: as a new order (copy), as the
// modification of that order, or one of its lines at today's price.
class VoucherCart
{
public:
    enum class ModifyResult { Refused, Loaded, NoLines };
    enum class PutResult { NotInCatalogue, Declined, Raised, Added, AddedGoToCart };

    VoucherCart(ClientSession &session, CartController &cart, CartPrompts &prompts);

    // The voucher's lines replace the cart and any pending modification ends; false (cart
    // unchanged) when the voucher has no lines.
    bool copyVoucher(const QString &jpno);
    // Refused once the order has shipped ('B') or arrived ('Y').
    ModifyResult modifyVoucher(const VoucherRow &row);
    // One line of the line panel into the cart: its quantity goes up by one when the product is
    // there already (after a Yes), else a new line at today's price.
    PutResult putIntoCart(const CartModel::Line &panelLine, const QDate &today);
    // A product of the detail ledger into the cart, all values from today's catalogue row; after the
    // add the user may go on to the cart window (AddedGoToCart, the cart asked to show it).
    PutResult putProductIntoCart(const QString &pdcode, const QString &seqno, const QString &productName,
                                 const QDate &today);

    static bool isModifiable(const QString &okgb);

private:
    bool replaceCart(const QString &jpno);
    int findCartLine(const QString &pdcode, qint64 seqno);
    // The line of the product raised by one after a Yes, or a new line of quantity 1 with its picture
    // file; -1 when declined.
    int placeProduct(const QString &pdcode, const QString &seqno, const QString &productName,
                     const CatalogueRow &product);
    static void setLedgerFallbacks(CartModel &grid, int line, const CatalogueRow &product);
    static void setLineFromPanel(CartModel &grid, int line, const CartModel::Line &panelLine,
                                 const CatalogueRow &product);

    ClientSession &m_session;
    CartController &m_cart;
    CartPrompts &m_prompts;
};

} // namespace kestrel
