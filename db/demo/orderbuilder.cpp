/*
 * Makes three orders on different recent days for each of a few fixed shops and keeps them in
 * memory for the writer. build() collects the orders from makeOrder(), then number() sorts them by
 * date and numbers them, and setStates() gives states by position, so it relies on that sorting.
 * The draws come from the caller's generator, so an extra draw changes what follows. Orders point
 * to the caller's customers and products, which must outlive them.
 */
#include "orderbuilder.h"

#include "cataloguebuilder.h"

#include "protocol/decimal.h"

#include <QSet>
#include <QTime>

#include <algorithm>

namespace kestrel::demo {

using namespace Qt::StringLiterals;

const QString OrderBuilder::shopDesk = u"01000"_s;

namespace {
constexpr int ordersPerShop = 3;
// Day offsets run from 0 (today) to 7. This must not fall below ordersPerShop, or build() would
// never find enough different days.
constexpr int daysBack = 8;
const QStringList orderingShops{u"C0001"_s, u"C0002"_s, u"C0004"_s, u"C0006"_s};
const QStringList messages{{},
                           u"오전 중 배송 부탁드립니다."_s,
                           u"지난 주문과 함께 보내 주세요."_s,
                           u""_s,
                           u"재고 없는 상품은 빼고 보내 주세요."_s};
} // namespace

OrderBuilder::OrderBuilder(QRandomGenerator &random, const QDate &today, const QList<Product> &products)
    : m_random(random)
    , m_today(today)
    , m_products(products)
{}

LineAmounts OrderBuilder::lineAmounts(qint64 amount, bool taxExempt, TaxKind tax)
{
    if (taxExempt)
        return {amount, 0, amount, amount};
    // An amount of 1000 gives VAT 100 and a total of 1100 when VAT is added, otherwise VAT 0 and a
    // total of 1000.
    const qint64 vat = tax == TaxKind::Added ? divideRounded(amount, 10) : 0;
    return {amount, vat, 0, amount + vat};
}

// The cart's arithmetic: VAT included is split out of each line, VAT added put on top; the header
// VAT is then taken out of the taxable total.
void OrderBuilder::setTotals(OrderVoucher &order)
{
    const TaxKind tax = order.customer->tax;
    qint64 total = 0;
    qint64 exempt = 0;
    for (const OrderLine &line : order.lines) {
        const qint64 amount = line.qty * line.price;
        if (line.variant->taxExempt) {
            exempt += amount;
            total += amount;
        } else {
            total += tax == TaxKind::Added ? amount + divideRounded(amount, 10) : amount;
        }
    }
    order.total = total;
    // A taxable total is eleven tenths of its net. With VAT added, lines of 1000 and 1000 plus 500
    // exempt total 2700, so VAT is 2200 / 11 = 200 and supply 2500, exempt part included. Lines
    // round separately, so their VAT need not add up to this.
    order.vat = tax == TaxKind::None ? 0 : divideRounded(total - exempt, 11);
    order.supply = total - order.vat;
}

void OrderBuilder::build(const QList<Customer> &customers)
{
    QList<OrderVoucher> orders;
    for (const Customer &customer : customers) {
        if (!orderingShops.contains(customer.code))
            continue;
        QList<int> days; // a list, not a set: the order of the draws must not depend on hashing
        while (days.size() < ordersPerShop) {
            const int day = m_random.bounded(daysBack);
            if (!days.contains(day))
                days.append(day);
        }
        for (const int day : days)
            orders.append(makeOrder(m_today.addDays(-day), customer));
    }
    number(orders);
    m_orders = orders;
    setStates();
}

OrderVoucher OrderBuilder::makeOrder(const QDate &date, const Customer &customer)
{
    OrderVoucher order;
    order.date = date;
    order.customer = &customer;
    order.message = messages.at(m_random.bounded(int(messages.size())));
    const int count = 2 + m_random.bounded(11);
    QSet<const Variant *> used;
    // Draws 2 to 12 different products and uses the first variant of each. The list therefore
    // needs at least 12 products, each with a variant, for the loop to be sure to end.
    while (order.lines.size() < count) {
        const Product &product = m_products.at(m_random.bounded(int(m_products.size())));
        const Variant &variant = product.variants.first();
        if (used.contains(&variant))
            continue;
        used.insert(&variant);
        const qint64 qty = 1 + m_random.bounded(10);
        const qint64 price = CatalogueBuilder::levelPrice(variant, customer.priceLevel);
        order.lines.append(
            {&product, &variant, qty, price, lineAmounts(qty * price, variant.taxExempt, customer.tax)});
    }
    setTotals(order);
    return order;
}

// Serials run per day in the order the shops sent their orders.
void OrderBuilder::number(QList<OrderVoucher> &orders)
{
    // Stable, so orders of one day keep the customer order and their serials are reproducible.
    std::stable_sort(orders.begin(), orders.end(),
                     [](const OrderVoucher &a, const OrderVoucher &b) { return a.date < b.date; });
    int serial = 0;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        OrderVoucher &order = orders[i];
        serial = i > 0 && orders.at(i - 1).date == order.date ? serial + 1 : 1;
        order.number = voucherNumber(order.date, shopDesk, serial);
        // Serial 1 falls between 09:30:00 and 09:44:59, serial 2 from 10:00:00; the random part
        // stays below the half-hour step, so times rise with the serials.
        order.time = QTime(9, 0).addSecs(serial * 1800 + m_random.bounded(900)).toString(u"hh:mm:ss"_s);
        const bool lastOfDay = i + 1 == orders.size() || orders.at(i + 1).date != order.date;
        // One counter per day, holding the highest serial given out.
        if (lastOfDay)
            m_serials.append({u"SJJP"_s, order.date.toString(u"yyyyMMdd"_s) + u'-' + shopDesk, serial});
    }
}

void OrderBuilder::setStates()
{
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        const qsizetype fromEnd = m_orders.size() - i;
        // With 12 orders, the oldest six become Y, the next B, the next C and the newest four N;
        // with four or fewer, all are N.
        m_orders[i].state = fromEnd > 6 ? u"Y"_s : fromEnd == 6 ? u"B"_s : fromEnd == 5 ? u"C"_s : u"N"_s;
    }
}

} // namespace kestrel::demo
