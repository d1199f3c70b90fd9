#pragma once

#include "cart/cartmodel.h"
#include "cart/carttotals.h"
#include "cart/ordervoucher.h"
#include "catalogue/cataloguerow.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <optional>

namespace kestrel {

class ClientSession;

// The questions and boxes of the cart, asked by the windows (message boxes and the order message
// window); tests answer them the way a user would.
class CartPrompts
{
public:
    enum class Icon { Information, Question, Warning, Error };

    virtual ~CartPrompts() = default;
    // A Yes/No question, No by default; true for Yes.
    virtual bool ask(const QString &text, const QString &caption, Icon icon) = 0;
    virtual void tell(const QString &text, const QString &caption, Icon icon) = 0;
    // The order message window: the text in its box when it closed.
    virtual QString orderMessage() = 0;
};

// A product and how many of it go into the cart at once (the quick-order pad).
struct CartPick
{
    CatalogueRow row;
    qint64 quantity = 0;
};

// The main window's clock as the cart reads it.
struct CartClock
{
    std::function<QDate()> date;        // the business date
    std::function<QString()> time;      // the PC clock, "hh:mm:ss"
    std::function<QString()> timestamp; // "yyyy-mm-dd hh:mm:ss"
};

// The carts of the main window: the grid of the cart in use, its totals, the cart buttons' state,
// the server copy of every cart and order placement. Windows call these handlers and show what the
// signals report; the controller holds no widget.
//
// Carts are stored per shop: cart n of a shop lives under "00000000-" + customer code + "-" + n in
// two digits, so no period search lists it and no two shops share a number.
class CartController : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxCarts = 15;

    enum class AddResult { NotAdded, Added, AddedGoToCart };
    enum class OrderResult { CartEmpty, Declined, Refused, Ordered };
    // What becomes of a picked product the cart holds already.
    enum class HeldLines { AddToQuantity, KeepQuantity };

    CartController(ClientSession &session, CartPrompts &prompts, CartClock clock, QObject *parent = nullptr);

    CartModel &grid() { return m_grid; }
    const CartTotals &totals() const { return m_totals; }
    int CurrentCart() const { return m_currentCart; }
    int CartCount() const { return m_cartCount; }
    CartTaxMode taxMode() const { return m_taxMode; }
    void setTaxMode(CartTaxMode mode) { m_taxMode = mode; }

    // A voucher loaded into the cart to be rewritten by the next order.
    bool ModifyMode() const { return m_modifyMode; }
    QString ModifyJpNo() const { return m_modifyJpNo; }
    void setModifyMode(bool on) { m_modifyMode = on; }
    void setModifyJpNo(const QString &jpno) { m_modifyJpNo = jpno; }

    // The stored number of cart n of the logged-in shop.
    QString cartVoucherNo(int cart) const;

    // Start-up: the cart count shown, no voucher under modification.
    void startUp(int cartCount);
    // After the main window is shown: cart 1 becomes current and is read from the server.
    void loadFirstCart();

    // A card's (or the detail window's) product into the current cart. A card resets its quantity box
    // to 1 unless the result is NotAdded; AddedGoToCart from the detail window asks it to close so the
    // cart window opens after it.
    AddResult AddProductToCart(const CatalogueRow &row, int quantity, bool fromDetailWindow);
    // How many of the picks the current cart holds already.
    int heldCount(const QList<CartPick> &picks) const;
    // Every pick into the current cart, then one save; the number of lines added or raised.
    int AddProductsToCart(const QList<CartPick> &picks, HeldLines held);
    // The number of the last order placed by this run; empty before the first.
    QString lastOrderNo() const { return m_lastOrderNo; }
    void RefreshCartTotals();
    // Fills a cart line from a catalogue row at today's price for the line's quantity.
    void setLineFromCard(int line, const CatalogueRow &row);
    // Reads a stored voucher of the shop into the grid; with no rows the grid stays as it was.
    void LoadCartLines(const QString &jpno);
    // Writes the current cart (cartSave) or places it as an order; false when the order was refused.
    // Server errors are raised as ServerError.
    bool SaveOrderVoucher(bool cartSave);

    // Every change of the grid ends here: totals, then the cart save (errors shown).
    void commitChange();
    void btnCart1Click(int cart);
    void btnAddClick();
    void btnDelClick();
    OrderResult lbBJClick();
    // Clears the cart and removes its stored copy.
    void emptyCart();

signals:
    void totalsChanged();
    // CartCount or CurrentCart changed: the buttons follow.
    void cartsChanged();
    void lineFocused(int line);
    // Yes to "go to cart" after an add from a card.
    void cartWindowRequested();
    // An order went through: the main window resets its sale/return selector and display settings.
    void orderPlaced();

private:
    VoucherHead voucherHead(bool cartSave) const;
    bool checkModifiable(VoucherHead &head);
    QString takeOrderNumber();
    int findLine(const CatalogueRow &row) const;
    // The order whose answer never came: placed when its lines are stored as the cart holds them
    // (the cart is emptied and thanked for it), else the shop is told; nullopt when it is not stored.
    std::optional<OrderResult> settleUnconfirmedOrder();
    int appendProductLine(const CatalogueRow &row, qint64 quantity, bool withPicture);
    void runBatch(const QStringList &statements);
    bool writeNewOrder(VoucherHead &head);
    void persistCartCount();
    bool cartHasLines(int cart);
    bool guarded(const std::function<void()> &work);

    ClientSession &m_session;
    CartPrompts &m_prompts;
    CartClock m_clock;
    CartModel m_grid;
    CartTotals m_totals;
    CartTaxMode m_taxMode = CartTaxMode::None;
    int m_currentCart = 1;
    int m_cartCount = 1;
    bool m_modifyMode = false;
    QString m_modifyJpNo;
    QString m_lastOrderNo;
    QString m_unconfirmedOrderNo;
};

} // namespace kestrel
