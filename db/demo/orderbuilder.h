#pragma once

#include "demodata.h"

#include <QRandomGenerator>

namespace kestrel::demo {

// Builds order vouchers as the client writes them ("ON"), over the last days, for a few shops: the
// older ones already processed ("Y"), one in process ("B"), one cancelled ("C"), the rest new ("N").
class OrderBuilder
{
public:
    static const QString shopDesk; // the position and worker id shops write with: "01", "000"

    OrderBuilder(QRandomGenerator &random, const QDate &today, const QList<Product> &products);
    void build(const QList<Customer> &customers);

    const QList<OrderVoucher> &orders() const { return m_orders; }
    const QList<Serial> &serials() const { return m_serials; }

    // A line as the order placement writes it: VAT only on top for "BD", the full amount as
    // supply otherwise; tax-exempt lines carry their amount as MSAMT.
    static LineAmounts lineAmounts(qint64 amount, bool taxExempt, TaxKind tax);
    // The cart totals the order header carries (total, VAT, supply).
    static void setTotals(OrderVoucher &order);

private:
    OrderVoucher makeOrder(const QDate &date, const Customer &customer);
    void number(QList<OrderVoucher> &orders);
    void setStates();

    QRandomGenerator &m_random;
    const QDate m_today;
    const QList<Product> &m_products;
    QList<OrderVoucher> m_orders;
    QList<Serial> m_serials;
};

} // namespace kestrel::demo
