/*
 * Plays a year of trade day by day and collects vouchers, payments, daily balances, last prices
 * and serials. build runs the days in date order; runDay makes and books sales first, then
 * payments, and both move the running balance in m_balance. The order matters: a return needs
 * goods remembered from earlier sales and may not exceed the debt, and a payment is worked out
 * from the balance reached so far. The records keep addresses of customers, products and variants,
 * so those lists must stay in place while the records are used.
 */
#include "ledgerbuilder.h"

#include "cataloguebuilder.h"

#include "protocol/decimal.h"

#include <QMap>
#include <QTime>

namespace kestrel::demo {

using namespace Qt::StringLiterals;

const QString LedgerBuilder::salesDesk = u"10001"_s;
const QString LedgerBuilder::paymentDesk = u"20002"_s;

namespace {
constexpr int favouriteCount = 40;
constexpr int daysOfTrade = 365;

// Equals a voucher number without its last dash and serial, so a stored serial belongs to the
// numbers with that prefix.
QString dayKey(const QDate &date, const QString &desk)
{
    return date.toString(u"yyyyMMdd"_s) + u'-' + desk;
}
} // namespace

LedgerBuilder::LedgerBuilder(QRandomGenerator &random, const Scale &scale, const QDate &today,
                             const QList<Product> &products)
    : m_random(random)
    , m_scale(scale)
    , m_today(today)
    , m_products(products)
{}

// In each case supply plus vat equals total. Exemption is tested first and so overrides the shop's
// tax kind. An amount of 11,000 becomes 11,000 + 1,100 = 12,100 when tax is added, and 10,000 +
// 1,000 = 11,000 when it is included.
LineAmounts LedgerBuilder::lineAmounts(qint64 amount, bool taxExempt, TaxKind tax)
{
    if (taxExempt)
        return {amount, 0, amount, amount};
    if (tax == TaxKind::Added) {
        const qint64 vat = divideRounded(amount, 10);
        return {amount, vat, 0, amount + vat};
    }
    if (tax == TaxKind::Included) {
        const qint64 vat = divideRounded(amount, 11);
        // Supply is what remains after the rounded tax, so the total stays exactly the price
        // charged.
        return {amount - vat, vat, 0, amount};
    }
    return {amount, 0, 0, amount};
}

void LedgerBuilder::build(QList<Customer> &customers)
{
    // Starts 365 days back and ends yesterday; today gets no vouchers.
    for (QDate date = m_today.addDays(-daysOfTrade); date < m_today; date = date.addDays(1)) {
        if (date.dayOfWeek() != Qt::Sunday)
            runDay(date, customers);
    }
    // Balances are looked up by address. The list passed in must not share its data with another
    // copy: this loop would then detach it, the addresses would change and the lookups would give
    // 0.
    for (Customer &customer : customers)
        customer.receivable = m_balance.value(&customer);
}

// Sales first, then payments; each shop with a movement gets that day's balance row.
void LedgerBuilder::runDay(const QDate &date, QList<Customer> &customers)
{
    // Keyed by position in customers. An entry appears with the first booked movement, so a shop
    // with only a waiting voucher gets no row.
    QMap<qsizetype, DailyBalance> days;
    const auto dayOf = [&](qsizetype index) -> DailyBalance & {
        if (!days.contains(index))
            days.insert(index, DailyBalance{&customers.at(index), date});
        return days[index];
    };
    int serial = 0;
    for (qsizetype i = 0; i < customers.size(); ++i) {
        if (customers.at(i).salesRate == 0 || int(m_random.bounded(1000)) >= customers.at(i).salesRate)
            continue;
        m_vouchers.append(makeVoucher(date, ++serial, customers.at(i)));
        // A waiting voucher has used up a serial but leaves the balance alone.
        if (!m_vouchers.last().waiting)
            bookVoucher(dayOf(i), m_vouchers.last());
    }
    int paymentSerial = 0;
    for (qsizetype i = 0; i < customers.size(); ++i) {
        // Read after the day's sales, so a payment can cover goods bought the same day.
        const qint64 balance = m_balance.value(&customers.at(i));
        if (balance <= 0 || !paysToday(date, customers.at(i)))
            continue;
        m_payments.append(makePayment(date, ++paymentSerial, customers.at(i), balance));
        bookPayment(dayOf(i), m_payments.last());
    }
    for (const DailyBalance &day : std::as_const(days))
        m_balances.append(day);
    if (serial > 0)
        m_serials.append({u"MCJP"_s, dayKey(date, salesDesk), serial});
    if (paymentSerial > 0)
        m_serials.append({u"IGJP"_s, dayKey(date, paymentDesk), paymentSerial});
}

SaleVoucher LedgerBuilder::makeVoucher(const QDate &date, int serial, const Customer &customer)
{
    SaleVoucher voucher;
    voucher.number = voucherNumber(date, salesDesk, serial);
    voucher.date = date;
    voucher.time = timeOfDay(serial);
    voucher.customer = &customer;
    voucher.delivered = m_random.bounded(5) < 3;
    // The check for earlier purchases protects addReturnLines, which draws from that list and
    // needs at least one entry.
    voucher.isReturn = m_random.bounded(100) < 8 && !m_bought.value(&customer).isEmpty();
    if (voucher.isReturn) {
        addReturnLines(voucher);
    } else {
        voucher.waiting = m_random.bounded(100) < 3;
        addSaleLines(voucher);
    }
    // Nothing returnable, or more than the shop owes: a sale after all.
    if (voucher.lines.isEmpty() || -voucher.amounts.total > m_balance.value(&customer)) {
        // Return totals are negative: with 3,000 owed, a return of -5,500 gives 5,500 > 3,000 and
        // becomes a sale, which keeps the balance from going below zero. Lines and sums must be
        // cleared first because addLine adds to them.
        voucher.isReturn = false;
        voucher.lines.clear();
        voucher.amounts = {};
        addSaleLines(voucher);
    }
    // Settling needs the final total, and both calls depend on isReturn and waiting, so they come
    // after the switch to a sale.
    settle(voucher);
    remember(voucher);
    voucher.printed = m_random.bounded(3);
    return voucher;
}

// Most lines come from the shop's usual products, the rest from anywhere in the catalogue.
void LedgerBuilder::addSaleLines(SaleVoucher &voucher)
{
    // Filled at the shop's first sale and kept for later ones. The same product may be drawn more
    // than once.
    QList<const Product *> &favourites = m_favourites[voucher.customer];
    while (favourites.size() < favouriteCount)
        favourites.append(&randomProduct());
    // Squaring the share favours short vouchers: with maxSaleLines 25, a share of 0.5 gives 1 +
    // int(6) = 7 lines and 0.9 gives 20.
    const double share = m_random.generateDouble();
    const int count = 1 + int((m_scale.maxSaleLines - 1) * share * share);
    QSet<const Variant *> used;
    // A variant appears once per voucher and repeats are drawn again, so the loop ends only if the
    // catalogue has at least count different variants. Every product needs at least one variant.
    while (voucher.lines.size() < count) {
        const Product &product =
            m_random.bounded(4) > 0 ? *favourites.at(m_random.bounded(favouriteCount)) : randomProduct();
        const Variant &variant = product.variants.at(m_random.bounded(int(product.variants.size())));
        if (used.contains(&variant))
            continue;
        used.insert(&variant);
        const qint64 qty = variant.packQty > 1 ? 1 + m_random.bounded(3) : 1 + m_random.bounded(20);
        const qint64 listPrice = CatalogueBuilder::levelPrice(variant, voucher.customer->priceLevel);
        const bool negotiated = m_random.bounded(100) < 15;
        addLine(voucher, product, variant, qty, listPrice,
                negotiated ? CatalogueBuilder::scaledPrice(listPrice, 95) : listPrice);
    }
}

// A return takes back a few products the shop bought, at the price it paid.
void LedgerBuilder::addReturnLines(SaleVoucher &voucher)
{
    const QList<Bought> &bought = m_bought.value(voucher.customer);
    const int count = 1 + m_random.bounded(3);
    QSet<const Variant *> used;
    // The attempts are capped because everything bought may be non-returnable or already used. A
    // count of 2 allows 6 tries, and the voucher may end up with fewer lines or none.
    for (int attempt = 0; attempt < 3 * count && voucher.lines.size() < count; ++attempt) {
        const Bought &item = bought.at(m_random.bounded(int(bought.size())));
        if (item.variant->noReturn || used.contains(item.variant))
            continue;
        used.insert(item.variant);
        addLine(voucher, *item.product, *item.variant, -(1 + m_random.bounded(3)), item.price, item.price);
    }
}

void LedgerBuilder::addLine(SaleVoucher &voucher, const Product &product, const Variant &variant, qint64 qty,
                            qint64 listPrice, qint64 price)
{
    // Tax is rounded per line and the voucher sums the rounded values, so its totals match its
    // lines exactly. A negative quantity makes all amounts of a return negative.
    const LineAmounts amounts = lineAmounts(qty * price, variant.taxExempt, voucher.customer->tax);
    voucher.lines.append({&product, &variant, qty, listPrice, price, amounts});
    voucher.amounts.supply += amounts.supply;
    voucher.amounts.vat += amounts.vat;
    voucher.amounts.exempt += amounts.exempt;
    voucher.amounts.total += amounts.total;
}

// Some vouchers are paid on delivery in cash (mostly with a cash receipt) or by card; some credit
// vouchers have the odd won cut off. Tax invoices go with VAT-added shops, now and then with others.
void LedgerBuilder::settle(SaleVoucher &voucher)
{
    if (voucher.isReturn || voucher.waiting)
        return;
    const qint64 total = voucher.amounts.total;
    const int roll = m_random.bounded(100);
    if (roll < 12) {
        voucher.cash = total;
        voucher.cashReceipt = m_random.bounded(3) > 0;
    } else if (roll < 20) {
        voucher.card = total;
    } else if (roll < 30 && total >= 10000) {
        // A total of 12,345 loses 45 and leaves 12,300 on credit. Smaller totals with the same
        // roll stay on credit in full.
        voucher.cut = total % 100;
    }
    const TaxKind tax = voucher.customer->tax;
    const int invoiceShare = tax == TaxKind::Added ? 70 : tax == TaxKind::Included ? 30 : 0;
    voucher.taxInvoice = m_random.bounded(100) < invoiceShare;
}

// Each shop pays once a month, from its usual day on, when it owes something.
bool LedgerBuilder::paysToday(const QDate &date, const Customer &customer) const
{
    // Numbers the months without a break across the year end, so a payment in one December does
    // not block the next. A shop that owes nothing on its day is tried again on later days of the
    // month.
    const int month = date.year() * 12 + date.month();
    return date.day() >= customer.paymentDay && m_paidMonth.value(&customer) != month;
}

Payment LedgerBuilder::makePayment(const QDate &date, int serial, const Customer &customer, qint64 balance)
{
    // Marks the month as paid, so paysToday refuses a second payment in it.
    m_paidMonth[&customer] = date.year() * 12 + date.month();
    Payment payment;
    payment.number = voucherNumber(date, paymentDesk, serial);
    payment.date = date;
    payment.time = timeOfDay(serial * 3);
    payment.customer = &customer;
    const int share = 70 + m_random.bounded(31);
    // Integer division rounds down to whole thousands: 80 percent of 123,456 is 98,764, paid as
    // 98,000.
    qint64 amount = balance * share / 100 / 1000 * 1000;
    if (share >= 98 || balance < 10000) { // settles everything: the odd part under 1,000 won is cut off
        // For 123,456 this pays 123,000 and cuts 456, which brings the balance to exactly zero.
        // Below 1,000 won the whole balance is cut.
        amount = balance / 1000 * 1000;
        payment.cut = balance - amount;
    } else if (m_random.bounded(20) == 0) {
        // The discount is taken out of the amount, so the payment's total still equals the amount
        // before it.
        payment.discount = CatalogueBuilder::scaledPrice(amount, 1);
        amount -= payment.discount;
    }
    const int kind = m_random.bounded(100);
    (kind < 70 ? payment.bank : kind < 85 ? payment.cash : kind < 95 ? payment.card : payment.bill) = amount;
    // Must follow the assignment above, because the remark depends on which means of payment holds
    // the money.
    payment.remark = paymentRemark(date, payment);
    return payment;
}

// Remarks are optional: null, empty or a short note.
QString LedgerBuilder::paymentRemark(const QDate &date, const Payment &payment)
{
    const int roll = m_random.bounded(10);
    if (roll < 4)
        return {};
    if (roll == 4)
        return u""_s;
    // The note names the month before the payment; addMonths makes that 12 for January.
    if (payment.bank > 0)
        return roll < 8 ? u"%1월분 결제"_s.arg(date.addMonths(-1).month()) : u"거래처 통장 입금"_s;
    if (payment.bill > 0)
        return u"약속어음 수령"_s;
    return payment.card > 0 ? u"카드 결제"_s : u"현금 수금"_s;
}

// Last prices and returnable products come from confirmed sales only.
void LedgerBuilder::remember(const SaleVoucher &voucher)
{
    if (voucher.isReturn || voucher.waiting)
        return;
    for (const SaleLine &line : voucher.lines) {
        // Repeat purchases are added again, so goods bought often are more likely to be picked for
        // a return.
        m_bought[voucher.customer].append({line.product, line.variant, line.price});
        const QString key =
            voucher.customer->code + u'/' + line.product->code + u'/' + QString::number(line.variant->seqNo);
        // One price per shop, product and variant. Vouchers arrive in date order, so overwriting
        // leaves the latest. The index holds positions in m_lastPrices, whose entries must
        // therefore not be removed or reordered.
        const qsizetype index = m_lastPriceIndex.value(key, -1);
        if (index >= 0) {
            m_lastPrices[index].price = line.price;
        } else {
            m_lastPriceIndex.insert(key, m_lastPrices.size());
            m_lastPrices.append({line.product, line.variant, voucher.customer, line.price});
        }
    }
}

void LedgerBuilder::bookVoucher(DailyBalance &day, const SaleVoucher &voucher)
{
    day.sales += voucher.sales();
    // Stored as a positive figure, while the balance below adds the negative one: a return of
    // -5,500 on 50,000 records 5,500 and leaves 44,500.
    day.returns += -voucher.returns();
    day.cash += voucher.cash;
    day.card += voucher.card;
    day.cut += voucher.cut;
    qint64 &balance = m_balance[voucher.customer];
    balance += voucher.sales() + voucher.returns() - voucher.cash - voucher.card - voucher.cut;
    // Overwritten by each booking, so the last movement gives the balance at the end of the day.
    day.balance = balance;
}

void LedgerBuilder::bookPayment(DailyBalance &day, const Payment &payment)
{
    day.cash += payment.cash;
    day.card += payment.card;
    day.bank += payment.bank;
    day.bill += payment.bill;
    day.discount += payment.discount;
    day.cut += payment.cut;
    qint64 &balance = m_balance[payment.customer];
    // The total includes discount and cut, which lower the debt although no money comes in.
    balance -= payment.total();
    day.balance = balance;
}

const Product &LedgerBuilder::randomProduct()
{
    return m_products.at(m_random.bounded(int(m_products.size())));
}

// Vouchers of a day are numbered in the order they were written.
QString LedgerBuilder::timeOfDay(int serial)
{
    // Serials are 240 seconds apart and the random part stays below 200, so times keep the order
    // of the serials: 1 falls between 08:34:00 and 08:37:19, 2 from 08:38:00. Values up to 231
    // stay before midnight, where QTime would wrap; makePayment passes three times its serial.
    return QTime(8, 30).addSecs(serial * 240 + m_random.bounded(200)).toString(u"hh:mm:ss"_s);
}

} // namespace kestrel::demo
