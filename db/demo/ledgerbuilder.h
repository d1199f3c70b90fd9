#pragma once

#include "demodata.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

namespace kestrel::demo {

// Builds a year of the supplier's trade with its shops, day by day: sales and return vouchers,
// payments, the daily balances, the last prices and the serial counters. The receivable of each
// shop is the running balance: sales − returns − everything paid (on vouchers and separately,
// discounts and cuts included); vouchers waiting for confirmation stay outside it.
class LedgerBuilder
{
public:
    LedgerBuilder(QRandomGenerator &random, const Scale &scale, const QDate &today,
                  const QList<Product> &products);
    // Sets each customer's receivable.
    void build(QList<Customer> &customers);

    const QList<SaleVoucher> &vouchers() const { return m_vouchers; }
    const QList<Payment> &payments() const { return m_payments; }
    const QList<DailyBalance> &balances() const { return m_balances; }
    const QList<LastPrice> &lastPrices() const { return m_lastPrices; }
    const QList<Serial> &serials() const { return m_serials; }

    // A sales line: VAT added on top ("BD"), split out of the amount ("PO") or none; tax-exempt
    // lines carry their amount as MSAMT. Rounding halves to even.
    static LineAmounts lineAmounts(qint64 amount, bool taxExempt, TaxKind tax);

    static const QString salesDesk;   // position and worker of the supplier's sales vouchers
    static const QString paymentDesk; // ... and of its payment vouchers

private:
    struct Bought
    {
        const Product *product;
        const Variant *variant;
        qint64 price;
    };

    void runDay(const QDate &date, QList<Customer> &customers);
    SaleVoucher makeVoucher(const QDate &date, int serial, const Customer &customer);
    void addSaleLines(SaleVoucher &voucher);
    void addReturnLines(SaleVoucher &voucher);
    void addLine(SaleVoucher &voucher, const Product &product, const Variant &variant, qint64 qty,
                 qint64 listPrice, qint64 price);
    void settle(SaleVoucher &voucher);
    bool paysToday(const QDate &date, const Customer &customer) const;
    Payment makePayment(const QDate &date, int serial, const Customer &customer, qint64 balance);
    QString paymentRemark(const QDate &date, const Payment &payment);
    void remember(const SaleVoucher &voucher);
    void bookVoucher(DailyBalance &day, const SaleVoucher &voucher);
    void bookPayment(DailyBalance &day, const Payment &payment);
    const Product &randomProduct();
    QString timeOfDay(int serial);

    QRandomGenerator &m_random;
    const Scale m_scale;
    const QDate m_today;
    const QList<Product> &m_products;
    QList<SaleVoucher> m_vouchers;
    QList<Payment> m_payments;
    QList<DailyBalance> m_balances;
    QList<LastPrice> m_lastPrices;
    QList<Serial> m_serials;
    QHash<const Customer *, qint64> m_balance;
    QHash<const Customer *, QList<Bought>> m_bought;
    QHash<const Customer *, QList<const Product *>> m_favourites;
    QHash<const Customer *, int> m_paidMonth; // year * 12 + month of the last monthly payment
    QHash<QString, qsizetype> m_lastPriceIndex;
};

} // namespace kestrel::demo
