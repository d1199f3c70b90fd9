/*
 * Holds a shop's carts and turns them into orders. One grid holds the lines of the current cart
 * only; the other carts exist as vouchers on the server and are read into the grid when selected.
 * Catalogue rows become grid lines, the totals are computed from the grid, and grid and totals
 * together are written as SQL batches. Adding goods rewrites the stored cart at once, while
 * ordering writes the same lines under a drawn number and empties the cart. Server errors travel
 * as ServerError up to guarded(), which shows them; loadFirstCart() lets them through to its
 * caller.
 */
#include "cart/cartcontroller.h"

#include "cart/cartmessages.h"
#include "cart/cartpicture.h"
#include "cart/orderlines.h"
#include "catalogue/cataloguerow.h"
#include "config/settings.h"
#include "connection/clientsession.h"
#include "connection/vouchernumbering.h"

namespace kestrel {

namespace {
// The fixed parts of a cart's number take 12 characters ("00000000-", "-" and two digits), so a
// customer code of up to 18 fits.
constexpr qsizetype voucherNumberLength = 30;
// A new order drawn a number that turned out to be held: this many fresh numbers are tried.
constexpr int orderNumberAttempts = 3;

QString cartNoText(int cart)
{
    return QStringLiteral("%1").arg(cart, 2, 10, QLatin1Char('0'));
}

// Recognised by the message text alone. writeNewOrder() relies on it to tell a number already in
// use, which is worth another try, from errors it must pass on.
bool isKeyViolation(const ServerError &error)
{
    return error.message().contains(QStringLiteral("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive);
}

CartPrompts::Icon errorIcon()
{
    return CartPrompts::Icon::Error;
}
} // namespace

CartController::CartController(ClientSession &session, CartPrompts &prompts, CartClock clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_prompts(prompts)
    , m_clock(std::move(clock))
    , m_grid(this)
{}

// Eight zeros stand where an order number has its yyyyMMdd date, which keeps carts apart from
// dated orders. Customer K12 and cart 3 give "00000000-K12-03". A number that is too long throws
// instead of being cut, since a cut number could lose the cart's digits and make two carts share
// one voucher.
QString CartController::cartVoucherNo(int cart) const
{
    const QString number = QStringLiteral("00000000-") + m_session.state().BuyerCd + u'-' + cartNoText(cart);
    if (number.size() > voucherNumberLength)
        throw ServerError(cartmsg::customerCodeTooLong());
    return number;
}

void CartController::startUp(int cartCount)
{
    m_cartCount = qBound(1, cartCount, maxCarts);
    m_currentCart = 1;
    m_modifyMode = false;
    m_modifyJpNo.clear();
    // Clamped before the cast, so a stored value outside 0 to 2 cannot become an enum value
    // without a meaning.
    m_taxMode = CartTaxMode(qBound(0, m_session.state().TaxMode, 2));
    emit cartsChanged();
}

void CartController::loadFirstCart()
{
    m_currentCart = 1;
    // LoadCartLines() leaves the grid alone when it finds no rows, so without this clear an empty
    // first cart would show the earlier lines.
    m_grid.clear();
    emit cartsChanged();
    LoadCartLines(cartVoucherNo(1));
}

// Index of the line holding this product, or -1. Product code and SEQNO must both match, the
// latter compared as a number. The search runs from the end, so the latest line wins if a product
// occurs twice.
int CartController::findLine(const CatalogueRow &row) const
{
    const QString pdcode = row.text(CatalogueRow::PDCODE);
    const qint64 seqno = integerOf(row.text(CatalogueRow::SEQNO));
    for (int i = m_grid.lineCount() - 1; i >= 0; --i) {
        if (m_grid.text(i, cartpos::PdCode) == pdcode && integerOf(m_grid.value(i, cartpos::SeqNo)) == seqno)
            return i;
    }
    return -1;
}

int CartController::appendProductLine(const CatalogueRow &row, qint64 quantity, bool withPicture)
{
    // The picture is written before the line exists, so a failed write leaves a complete line
    // without a picture instead of a half-filled one.
    const QString picture =
        withPicture ? writeCartPicture(cartPictureName(row.text(CatalogueRow::PDCODE), row.text(CatalogueRow::SEQNO),
                                                       row.text(CatalogueRow::IMGFN)),
                                       row.picture, PictureWrite::KeepExisting)
                    : QString();
    const int line = m_grid.appendLine();
    m_grid.setValue(line, cartpos::PictureFile, picture);
    // The quantity has to be in place before setLineFromCard(), which reads it back to work out
    // stock and amount.
    m_grid.setValue(line, cartpos::Qty, quantity);
    return line;
}

// Adds one card and offers to go to the cart. Declining the duplicate question leaves the cart
// untouched. A failed save is shown by commitChange() but does not change the result, because the
// line is in the grid by then.
CartController::AddResult CartController::AddProductToCart(const CatalogueRow &row, int quantity,
                                                           bool fromDetailWindow)
{
    int line = findLine(row);
    if (line >= 0) {
        const qint64 held = integerOf(m_grid.value(line, cartpos::Qty));
        if (!m_prompts.ask(cartmsg::duplicate(m_grid.text(line, cartpos::Barcode), held),
                           cartmsg::duplicateCaption(), CartPrompts::Icon::Question))
            return AddResult::NotAdded;
        // The new quantity is added to the held one: 3 in the cart and 2 more make 5.
        m_grid.setValue(line, cartpos::Qty, held + quantity);
    } else {
        line = appendProductLine(row, quantity, !fromDetailWindow);
    }
    setLineFromCard(line, row);
    emit lineFocused(line);
    commitChange();
    if (!m_prompts.ask(cartmsg::goToCart(), cartmsg::goToCartCaption(), CartPrompts::Icon::Question))
        return AddResult::Added;
    // The detail window gets no signal; it learns the choice from the result.
    if (!fromDetailWindow)
        emit cartWindowRequested();
    return AddResult::AddedGoToCart;
}

// Counts picks, not cart lines: two picks of the same held product count as two.
int CartController::heldCount(const QList<CartPick> &picks) const
{
    return int(std::count_if(picks.cbegin(), picks.cend(), [this](const CartPick &pick) { return findLine(pick.row) >= 0; }));
}

// Adds many cards without asking and returns how many picks took effect. The cart is searched anew
// for each pick, so a product picked twice meets the line its first pick appended: it is skipped
// under KeepQuantity and summed otherwise.
int CartController::AddProductsToCart(const QList<CartPick> &picks, HeldLines held)
{
    int changed = 0;
    for (const CartPick &pick : picks) {
        int line = findLine(pick.row);
        if (line >= 0 && held == HeldLines::KeepQuantity)
            continue;
        if (line >= 0)
            m_grid.setValue(line, cartpos::Qty, integerOf(m_grid.value(line, cartpos::Qty)) + pick.quantity);
        else
            line = appendProductLine(pick.row, pick.quantity, true);
        setLineFromCard(line, pick.row);
        ++changed;
    }
    // One save for the whole selection, and none when every pick was skipped.
    if (changed > 0)
        commitChange();
    return changed;
}

// Fills a line from its card, for new and held lines alike, so adding a held product again also
// brings its price and stock up to date. Quantity and picture are not touched. The order matters:
// the derived values at the end read cells set further up.
void CartController::setLineFromCard(int line, const CatalogueRow &row)
{
    using C = CatalogueRow;
    auto set = [&](int position, const QVariant &value) { m_grid.setValue(line, position, value); };
    auto copy = [&](int position, int from) { set(position, row.text(from)); };
    // Only an exact "Y" counts as set; an empty or any other text gives false.
    auto flag = [&](int position, int from) { set(position, row.text(from) == u"Y"); };
    set(cartpos::No, QString::number(line + 1));
    copy(cartpos::Barcode, C::BARCODE);
    copy(cartpos::ProdNm, C::PRODNM);
    copy(cartpos::Danwe, C::DANWE);
    set(cartpos::ItemDiscount, 0);
    copy(cartpos::ListPrice, C::SBJAMT);
    copy(cartpos::PublisherCd, C::JJSCD);
    copy(cartpos::PublisherNm, C::JJSCDNM);
    set(cartpos::AuthorCd, QString());
    copy(cartpos::Author, C::BIGO01);
    copy(cartpos::PublicationDate, C::NEWDRDT);
    copy(cartpos::DbrCd, C::DBRCD);
    copy(cartpos::DbrNm, C::DBRCDNM);
    copy(cartpos::JbrCd, C::JBRCD);
    copy(cartpos::JbrNm, C::JBRCDNM);
    copy(cartpos::SalesPrice, C::PMDG01);
    copy(cartpos::ReceivingPrice, C::INDANGA);
    copy(cartpos::RealCost, C::SILWONGA);
    copy(cartpos::MinConsumerPrice, C::CSSBJAMT);
    flag(cartpos::TaxExempt, C::TAXMJ);
    flag(cartpos::NoBp, C::BPBG);
    flag(cartpos::Points, C::JRGJY);
    copy(cartpos::Spec, C::GYUKUK);
    copy(cartpos::Vendor, C::MIBUYER);
    copy(cartpos::Remark, C::JJSCD_AGAIN);
    copy(cartpos::LimitStock, C::HGJGQTY);
    copy(cartpos::CurrentStock, C::CURRSTQTY);
    // Stock is the current stock plus this line's quantity: 10 in stock and 3 in the cart give 13.
    const qint64 quantity = integerOf(m_grid.value(line, cartpos::Qty));
    set(cartpos::Stock, integerOf(m_grid.value(line, cartpos::CurrentStock)) + quantity);
    set(cartpos::UnitPrice, row.todaysPrice());
    copy(cartpos::MinUnitQty, C::MEQTY);
    copy(cartpos::BundleQty, C::QTY);
    set(cartpos::DbCol, 21);
    copy(cartpos::PdCode, C::PDCODE);
    copy(cartpos::SeqNo, C::SEQNO);
    // Read back from the grid, so amount and rate follow from the price the line really holds. The
    // amount is multiplied in whole hundredths: 3 at 12.50 is 3 × 1250 = 3750, stored as 37.50.
    const Decimal unitPrice = decimalOf(m_grid.value(line, cartpos::UnitPrice));
    set(cartpos::PriceBeforeDiscount, QVariant::fromValue(unitPrice));
    set(cartpos::Amount, QVariant::fromValue(fromHundredths(quantity * hundredths(unitPrice))));
    set(cartpos::PurchaseRate,
        QVariant::fromValue(purchaseRate(unitPrice, decimalOf(m_grid.value(line, cartpos::ListPrice)))));
    set(cartpos::ItemDiscount, 0);
}

// When no totals can be computed, the previous ones stay and no signal goes out. voucherHead()
// copies m_totals, so this must run before a save that follows a change of lines.
void CartController::RefreshCartTotals()
{
    const std::optional<CartTotals> totals = computeCartTotals(m_grid, m_taxMode);
    if (!totals)
        return;
    m_totals = *totals;
    emit totalsChanged();
}

// Reads a voucher's lines into the grid. Pictures are written with Replace, so the server's
// picture wins over a file already there, unlike when a card is added. A server error while
// reading leaves the grid as it was.
void CartController::LoadCartLines(const QString &jpno)
{
    const QList<CartModel::Line> lines = readOrderLines(m_session, jpno, [](ClientDataSet &rows) {
        CartModel::Line line = orderLine(rows);
        const QString picture = orderLinePictureName(rows);
        line[cartpos::PictureFile] =
            picture.isEmpty() ? QString()
                              : writeCartPicture(picture, rows.blobBytes(u"IMGNY"), PictureWrite::Replace);
        return line;
    });
    // An empty result does not clear the grid; callers that switch carts clear it first.
    if (!lines.isEmpty())
        m_grid.setLines(lines);
    RefreshCartTotals();
}

// The part of the head common to carts and orders. Number, time and order message are left to
// SaveOrderVoucher(), which also replaces the date, and through checkModifiable() the creation
// time, when an existing order is rewritten.
VoucherHead CartController::voucherHead(bool cartSave) const
{
    const LoginState &state = m_session.state();
    VoucherHead head;
    head.sjgb = cartSave ? QStringLiteral("CART") : QStringLiteral("ON");
    head.buyerCd = state.BuyerCd;
    head.buyerNm = state.BuyerNm;
    head.posNo = state.WorkPosNo;
    head.crtId = head.modId = state.BuyerCd;
    head.crtDt = head.modDt = m_clock.timestamp();
    head.taxMode = m_taxMode;
    head.totals = m_totals;
    head.ilja = m_clock.date().toString(QStringLiteral("yyyy-MM-dd"));
    return head;
}

// Writes the grid in one of three ways: as the stored cart, over an existing order in modify mode,
// or as a new order. False means the order was refused and the user has already been told; server
// errors are thrown.
bool CartController::SaveOrderVoucher(bool cartSave)
{
    if (!m_modifyMode)
        m_modifyJpNo.clear();
    const bool modify = !cartSave && m_modifyMode && !m_modifyJpNo.isEmpty();
    VoucherHead head = voucherHead(cartSave);
    // A rewritten order keeps its own date, taken from the first eight characters (yyyyMMdd) of
    // its number, rather than today's.
    if (modify)
        head.ilja = m_modifyJpNo.mid(0, 4) + u'-' + m_modifyJpNo.mid(4, 2) + u'-' + m_modifyJpNo.mid(6, 2);
    // Catches a clock far off before an order is dated by it. Cart saves are exempt, as their
    // number carries no date.
    if (!cartSave && !head.ilja.startsWith(u"20")) {
        m_prompts.tell(cartmsg::dateError(), cartmsg::dateErrorCaption(), errorIcon());
        return false;
    }
    head.sigan = m_clock.time();
    if (cartSave) {
        head.jpno = cartVoucherNo(m_currentCart);
    } else if (modify) {
        head.jpno = m_modifyJpNo;
        if (!checkModifiable(head))
            return false;
    } else {
        // Asked once, before a number is drawn, so repeated attempts in writeNewOrder() send the
        // same message.
        head.infoMsg = m_prompts.orderMessage().trimmed();
    }
    if (cartSave || modify) {
        // The deletes travel in the same request as the rows, so the rewrite is all or nothing.
        QStringList batch = voucherDeletes(head.jpno, head.buyerCd);
        // With no lines only the deletes are sent, which is how an emptied cart disappears from
        // the server.
        if (m_grid.lineCount() > 0)
            batch += voucherRows(head, m_grid, RowWrite::UpdateOrInsert);
        runBatch(batch);
    } else if (m_grid.lineCount() > 0 && !writeNewOrder(head)) {
        return false;
    }
    if (m_grid.lineCount() == 0)
        return true;
    // Only an order empties the grid and ends modify mode; a cart save leaves the lines in place
    // for further work.
    if (!cartSave) {
        m_lastOrderNo = head.jpno;
        m_grid.clear();
        m_modifyJpNo.clear();
        m_modifyMode = false;
        emit orderPlaced();
    }
    return true;
}

// Refuses an order whose OKGB is B or Y. An order that is no longer stored may be written, and
// then keeps the fresh creation time from voucherHead().
bool CartController::checkModifiable(VoucherHead &head)
{
    ClientDataSet stored;
    m_session.RunSql(QStringLiteral("Select OKGB, CRTDT From SAL_SJINFO Where JPNO = ") +
                         SqlQuote(head.jpno) + QStringLiteral(" And BUYERCD = ") + SqlQuote(head.buyerCd),
                     stored);
    if (stored.recordCount() == 0)
        return true;
    const QString okgb = stored.text(u"OKGB").trimmed();
    if (okgb == u"B" || okgb == u"Y") {
        m_prompts.tell(cartmsg::processed(), cartmsg::processedCaption(), CartPrompts::Icon::Information);
        return false;
    }
    // The rewrite keeps the voucher's creation time.
    head.crtDt = stored.text(u"CRTDT");
    return true;
}

QString CartController::takeOrderNumber()
{
    const LoginState &state = m_session.state();
    if (state.WorkPosNo.isEmpty() || state.WorkId.isEmpty())
        throw ServerError(cartmsg::noWriter());
    ClientDataSet counter;
    VoucherNumbering numbering(m_session.gateway(), counter);
    numbering.setWriter(state.WorkPosNo, state.WorkId);
    return numbering.TakeSerialNo(QStringLiteral("SJJP"),
                                  m_clock.date().toString(QStringLiteral("yyyyMMdd")));
}

bool CartController::writeNewOrder(VoucherHead &head)
{
    // Rows are only added: a number that someone already holds (a row the shop cannot see, or one the
    // back office wrote) fails the whole request, and the order is written again under a fresh number.
    // The stored cart goes in the same request: an order whose cart outlived it (the gateway gone
    // between the two) would come back at the next start and be ordered twice.
    const QStringList cartDeletes = voucherDeletes(cartVoucherNo(m_currentCart), head.buyerCd);
    // Only a key violation leads to another round; any other error leaves at once. On success
    // head.jpno holds the number that was written, which the caller keeps as the last order
    // number.
    for (int attempt = 0; attempt < orderNumberAttempts; ++attempt) {
        head.jpno = takeOrderNumber();
        try {
            runBatch(cartDeletes + voucherRows(head, m_grid, RowWrite::Insert));
            return true;
        } catch (const ServerError &error) {
            // The order may have been written all the same: the next order looks for it first.
            if (error.unanswered())
                m_unconfirmedOrderNo = head.jpno;
            if (!isKeyViolation(error))
                throw;
        }
    }
    m_prompts.tell(cartmsg::numberTaken(), cartmsg::orderErrorCaption(), errorIcon());
    return false;
}

void CartController::runBatch(const QStringList &statements)
{
    ClientDataSet dataset;
    m_session.RunSql(statements.join(QStringLiteral("\r\n")), dataset);
}

// Runs server work and turns a ServerError into a message and false. Other exceptions pass
// through.
bool CartController::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const ServerError &error) {
        m_prompts.tell(error.message(), QStringLiteral("Error"), errorIcon());
        return false;
    }
}

// Totals come first because the saved head contains them. After a failed save the grid keeps the
// change, and the next successful save of this cart stores it too, since a save rewrites the whole
// cart.
void CartController::commitChange()
{
    RefreshCartTotals();
    guarded([this] { SaveOrderVoucher(true); });
}

void CartController::btnCart1Click(int cart)
{
    m_currentCart = qBound(1, cart, m_cartCount);
    emit cartsChanged();
    m_grid.clear();
    guarded([this] { LoadCartLines(cartVoucherNo(m_currentCart)); });
}

void CartController::persistCartCount()
{
    WriteIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartCnt, QString::number(m_cartCount));
    emit cartsChanged();
}

void CartController::btnAddClick()
{
    if (m_cartCount >= maxCarts) {
        m_prompts.tell(cartmsg::tooManyCarts(), cartmsg::addCartCaption(), errorIcon());
        emit cartsChanged();
        return;
    }
    ++m_cartCount;
    persistCartCount();
}

// Asks the server, because a cart other than the current one is not in the grid.
bool CartController::cartHasLines(int cart)
{
    ClientDataSet rows;
    m_session.RunSql(orderLinesSql(m_session.state().StockGroup, cartVoucherNo(cart)), rows);
    return rows.recordCount() > 0;
}

// Removes the cart with the highest number, whichever is current, so the numbers stay 1 to
// m_cartCount without gaps. With 3 carts and cart 3 current, the count drops to 2 and cart 2 is
// loaded.
void CartController::btnDelClick()
{
    if (m_cartCount < 2) {
        m_prompts.tell(cartmsg::lastCart(), cartmsg::deleteCartCaption(), errorIcon());
        return;
    }
    if (!m_prompts.ask(cartmsg::deleteLastCart(), cartmsg::deleteCartCaption(),
                       CartPrompts::Icon::Information))
        return;
    const int removed = m_cartCount;
    bool hasLines = false;
    if (!guarded([&] { hasLines = cartHasLines(removed); }))
        return;
    if (hasLines && !m_prompts.ask(cartmsg::cartNotEmpty(removed), cartmsg::deleteCartCaption(),
                                   CartPrompts::Icon::Warning))
        return;
    const bool wasCurrent = removed == m_currentCart;
    // The server goes first: if it fails, count and current cart stay as they were. m_currentCart
    // must still name the removed cart here, since SaveOrderVoucher() takes the voucher number
    // from it.
    const bool gone = guarded([&] {
        if (wasCurrent) {
            m_grid.clear();
            RefreshCartTotals();
            SaveOrderVoucher(true);
        } else {
            runBatch(voucherDeletes(cartVoucherNo(removed), m_session.state().BuyerCd));
        }
    });
    if (!gone)
        return;
    --m_cartCount;
    if (wasCurrent)
        m_currentCart = removed - 1;
    persistCartCount();
    if (wasCurrent)
        guarded([this] { LoadCartLines(cartVoucherNo(m_currentCart)); });
}

CartController::OrderResult CartController::lbBJClick()
{
    if (m_grid.lineCount() == 0) {
        m_prompts.tell(cartmsg::orderEmpty(), cartmsg::orderErrorCaption(), CartPrompts::Icon::Information);
        return OrderResult::CartEmpty;
    }
    // An earlier order that got no answer is settled before the question, so the same goods are
    // not ordered a second time.
    if (!m_unconfirmedOrderNo.isEmpty()) {
        std::optional<OrderResult> settled;
        if (!guarded([&] { settled = settleUnconfirmedOrder(); }))
            return OrderResult::Refused;
        if (settled)
            return *settled;
    }
    if (!m_prompts.ask(cartmsg::orderQuestion(), cartmsg::orderCaption(), CartPrompts::Icon::Question))
        return OrderResult::Declined;
    bool ordered = false;
    if (!guarded([&] { ordered = SaveOrderVoucher(false); }) || !ordered)
        return OrderResult::Refused;
    // The grid is already empty after an order, but this refreshes the totals and also deletes the
    // stored cart after a rewritten order, whose batch did not include it.
    emptyCart();
    m_prompts.tell(cartmsg::thanks(m_lastOrderNo), cartmsg::thanksCaption(), CartPrompts::Icon::Information);
    return OrderResult::Ordered;
}

// Looks up whether the unanswered order was stored. No rows means it was not, and nullopt lets
// lbBJClick() go on with a normal order. Otherwise the result is final for this click.
std::optional<CartController::OrderResult> CartController::settleUnconfirmedOrder()
{
    ClientDataSet stored;
    m_session.RunSql(QStringLiteral("SELECT PDCODE, SEQNO, QTY FROM SAL_SJDETAIL WHERE JPNO = ") +
                         SqlQuote(m_unconfirmedOrderNo) + QStringLiteral(" ORDER BY JPSEQ"),
                     stored);
    // Forgotten only once the query has been answered; if it throws, the number stays and the next
    // click asks again.
    const QString orderNo = std::exchange(m_unconfirmedOrderNo, QString());
    if (stored.isEmpty())
        return std::nullopt;
    QStringList ordered;
    for (stored.first(); !stored.eof(); stored.next())
        ordered.append(stored.text(u"PDCODE").trimmed() + u'/' + stored.text(u"SEQNO") + u'/' +
                       QString::number(integerOf(stored.value(u"QTY"))));
    QStringList held;
    for (int line = 0; line < m_grid.lineCount(); ++line)
        held.append(m_grid.text(line, cartpos::PdCode) + u'/' + QString::number(integerOf(m_grid.value(line, cartpos::SeqNo))) +
                    u'/' + QString::number(integerOf(m_grid.value(line, cartpos::Qty))));
    // Each line is compared as code/SEQNO/quantity, such as "A100/1/5", and in sequence, so the
    // same goods in another order count as changed. The changed cart is kept, and as the number is
    // forgotten by now, the next click can order it.
    if (ordered != held) {
        m_prompts.tell(cartmsg::orderLandedCartChanged(orderNo), cartmsg::orderCaption(), CartPrompts::Icon::Warning);
        return OrderResult::Refused;
    }
    m_lastOrderNo = orderNo;
    m_grid.clear();
    emit orderPlaced();
    emptyCart();
    m_prompts.tell(cartmsg::thanks(orderNo), cartmsg::thanksCaption(), CartPrompts::Icon::Information);
    return OrderResult::Ordered;
}

void CartController::emptyCart()
{
    m_grid.clear();
    commitChange();
}

} // namespace kestrel
