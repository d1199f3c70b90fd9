/*
 * Takes finished demo data and stores it through one attachment; each of the four public calls
 * fills and commits a transaction of its own, while the private helpers write inside the
 * transaction or through the inserters they are handed.
 */
#pragma once

#include "demodata.h"
#include "gateway/firebird.h"

namespace kestrel::demo {

// Only references to these types appear below, so declarations are enough here.
class LedgerBuilder;
class OrderBuilder;
class SqlInserter;

// Writes the shops, their sales vouchers, payments, daily balances and last prices, the order
// vouchers and the serial counters.
class TradeWriter
{
public:
    TradeWriter(gateway::fb::Attachment &attachment, const QDate &today);
    void writeCustomers(const QList<Customer> &customers);
    void writeLedger(const LedgerBuilder &ledger);
    void writeOrders(const OrderBuilder &orders);
    void writeSerials(const QList<Serial> &serials);

private:
    void writeVouchers(gateway::fb::Transaction &transaction, const QList<SaleVoucher> &vouchers);
    void writeVoucher(SqlInserter &heads, SqlInserter &lines, const SaleVoucher &voucher);
    void writeSaleLine(SqlInserter &lines, const SaleVoucher &voucher, int seq, const SaleLine &line);
    void writePayments(gateway::fb::Transaction &transaction, const QList<Payment> &payments);
    void writeBalances(gateway::fb::Transaction &transaction, const QList<DailyBalance> &balances);
    void writeLastPrices(gateway::fb::Transaction &transaction, const QList<LastPrice> &prices);
    void writeOrder(SqlInserter &heads, SqlInserter &lines, const OrderVoucher &order);

    // Not owned; it has to outlive the writer.
    gateway::fb::Attachment &m_attachment;
    // Registration dates of the shops are counted back from this day.
    const QDate m_today;
};

} // namespace kestrel::demo
