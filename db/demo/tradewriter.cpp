/*
 * Stores the demo shops, sales vouchers, payments, balances, prices, orders and serial counters as
 * table rows over one database attachment. Each public call opens a read-write transaction,
 * creates inserters inside it, feeds them one value list per row and commits once at the end.
 * writeLedger lends its transaction to four helpers, and the voucher and order loops lend their
 * head and line inserters to the methods that write a single document, so a statement is set up
 * once however many rows follow. Values reach their columns by position alone, so a column list
 * and the value list that feeds it have to change together.
 */
#include "tradewriter.h"

#include "ledgerbuilder.h"
#include "orderbuilder.h"
#include "progress.h"
#include "sqlinserter.h"

namespace kestrel::demo {

using namespace Qt::StringLiterals;
namespace fb = gateway::fb;

namespace {
// Goes into SWNO, CRTID and MODID of a sales head and into CRTID and MODID of its lines. Customers
// are written with creator 000, payments with 002 and orders with the shop's own code.
const QString salesClerk = u"001"_s;

// Dates are bound as text, year first and zero-padded, since SqlValue has no date alternative. An
// invalid QDate gives an empty string.
QString dateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// The time is already text and is taken as it is, so its form has to suit CRTDT and MODDT, as
// 09:00:00 does.
QString stamp(const QDate &date, const QString &time)
{
    return dateText(date) + u' ' + time;
}

// "First product and N more", as voucher lists summarise a voucher.
template <typename Line> QString summary(const QList<Line> &lines)
{
    // first() needs at least one line, so a voucher or order without lines must not get here.
    const QString first = lines.first().variant->displayName();
    // The count leaves out the product already named: with three lines the second argument is 2,
    // while a single line gives the bare name.
    return lines.size() == 1 ? first : u"%1 외 %2건"_s.arg(first).arg(lines.size() - 1);
}

// Builds one BAS_MCBUYER row in the column order writeCustomers declares. The name fills both
// BUYERNM and BUYNMTAX, and the active state is written twice in opposite senses: Y in USEGB goes
// with N in SALESTOP. Department, login and password become NULL when their strings are null.
QList<SqlValue> customerRow(const Customer &customer, const QDate &registered)
{
    // Kinds 81 and 31 get the education wording in UPTAE and JONGMOK, other kinds the trade
    // wording. Both columns hang on this one test so that they agree.
    const bool school = customer.kind == u"81"_s || customer.kind == u"31"_s;
    // The fax number is derived from the phone number by replacing its last four characters, so a
    // phone ending in 1234 gives a fax ending in 9999. The mail address is built from the customer
    // code without its first character.
    return {customer.code,
            customer.kind,
            customer.name,
            customer.name,
            textOrNull(customer.department),
            u"KOR"_s,
            u"KRW"_s,
            flag(customer.active),
            customer.registration,
            customer.owner,
            school ? u"교육서비스"_s : u"도소매"_s,
            school ? u"보육,교육"_s : u"문구,도서"_s,
            customer.phone,
            customer.phone.left(customer.phone.size() - 4) + u"9999"_s,
            customer.addressUp,
            customer.addressDown,
            u"shop%1@example.kr"_s.arg(customer.code.mid(1)),
            customer.priceLevel,
            taxCode(customer.tax),
            flag(!customer.active),
            customer.course,
            u"01"_s,
            customer.receivable,
            qint64(5000000),
            dateText(registered),
            textOrNull(customer.login),
            textOrNull(customer.password),
            u"000"_s,
            dateText(registered) + u" 09:00:00"_s};
}
} // namespace

// The attachment is kept by reference and has to outlive the writer; the date is copied.
TradeWriter::TradeWriter(fb::Attachment &attachment, const QDate &today)
    : m_attachment(attachment)
    , m_today(today)
{}

void TradeWriter::writeCustomers(const QList<Customer> &customers)
{
    // Declared before the inserter, which holds a reference to it, so that the inserter is
    // destroyed first.
    fb::Transaction transaction(m_attachment, fb::Transaction::Kind::ReadWrite);
    SqlInserter inserter(m_attachment, transaction, u"BAS_MCBUYER"_s,
                         {u"BUYERCD"_s,   u"BUYERGB"_s,  u"BUYERNM"_s, u"BUYNMTAX"_s, u"DEPTNM"_s,
                          u"KUKGACD"_s,   u"PAYDW"_s,    u"USEGB"_s,   u"SUJDRNO"_s,  u"DPJNM"_s,    u"UPTAE"_s,
                          u"JONGMOK"_s,   u"TELNO"_s,    u"FAXNO"_s,   u"ADDRUP"_s,   u"ADDRDN"_s,
                          u"ETAXEMAIL"_s, u"SALEDGGB"_s, u"TAXGB"_s,   u"SALESTOP"_s, u"COSCD"_s,
                          u"GJBBUB"_s,    u"CURRMISU"_s, u"YHGG"_s,    u"NEWDRDT"_s,  u"MALLID"_s,
                          u"MALLPW"_s,    u"CRTID"_s,    u"CRTDT"_s});
    // Spreads the registration dates by list position: index 0 lies 400 days before today, index 1
    // lies 417 and index 10 lies 570, so later customers are registered earlier.
    for (qsizetype i = 0; i < customers.size(); ++i)
        inserter.insert(customerRow(customers.at(i), m_today.addDays(-400 - 17 * i)));
    transaction.commit();
}

void TradeWriter::writeLedger(const LedgerBuilder &ledger)
{
    // One transaction spans all four parts, so other connections see either none of the ledger or
    // vouchers, payments, balances and last prices together.
    fb::Transaction transaction(m_attachment, fb::Transaction::Kind::ReadWrite);
    writeVouchers(transaction, ledger.vouchers());
    writePayments(transaction, ledger.payments());
    writeBalances(transaction, ledger.balances());
    writeLastPrices(transaction, ledger.lastPrices());
    // The helpers never commit; this call ends the transaction for all four, after their inserters
    // have gone out of scope.
    transaction.commit();
}

void TradeWriter::writeVouchers(fb::Transaction &transaction, const QList<SaleVoucher> &vouchers)
{
    // Heads and lines need two inserters alive side by side, because the loop writes each voucher
    // completely before it turns to the next.
    SqlInserter heads(m_attachment, transaction, u"SAL_SALEMASTER"_s,
                      {u"JPNO"_s,   u"MCGB"_s,    u"JPGB"_s,   u"GJGB"_s,      u"TAXGB"_s,     u"ILJA"_s,
                       u"SIGAN"_s,  u"POSNO"_s,   u"SWNO"_s,   u"COSCD"_s,     u"BUYERCD"_s,   u"BUYERNM"_s,
                       u"DEPTNM"_s, u"SALEAMT"_s, u"BPAMT"_s,  u"MSAMT"_s,     u"TOTALAMT"_s,  u"GGGAMT"_s,
                       u"TAXAMT"_s, u"IGCASH"_s,  u"IGCARD"_s, u"MISUAMT"_s,   u"CUTAMT"_s,    u"BELAMT"_s,
                       u"BENAMT"_s, u"JPNY"_s,    u"CARDNO"_s, u"CASHYSJBH"_s, u"CASHYSJNO"_s, u"TAXBHGB"_s,
                       u"PRTCNT"_s, u"CRTID"_s,   u"CRTDT"_s,  u"MODID"_s,     u"MODDT"_s});
    SqlInserter lines(m_attachment, transaction, u"SAL_SALEDETAIL"_s,
                      {u"JPNO"_s,    u"JPSEQ"_s,   u"JPGB"_s,   u"ILJA"_s,   u"SIGAN"_s,   u"POSNO"_s,
                       u"BUYERCD"_s, u"BUYERNM"_s, u"PDCODE"_s, u"SEQNO"_s,  u"BARCODE"_s, u"PRODNM"_s,
                       u"GYUKUK"_s,  u"MEQTY"_s,   u"DANWE"_s,  u"TAXMJ"_s,  u"JRGJY"_s,   u"MIBUYER"_s,
                       u"JJSCD"_s,   u"INDANGA"_s, u"SBJAMT"_s, u"QTY"_s,    u"DANGA1"_s,  u"PMHIGB"_s,
                       u"PMHIJDG"_s, u"HALINY"_s,  u"TAXGB"_s,  u"GGGAMT"_s, u"TAXAMT"_s,  u"TOTALAMT"_s,
                       u"MSAMT"_s,   u"BPAMT"_s,   u"CRTID"_s,  u"CRTDT"_s,  u"MODID"_s,   u"MODDT"_s});
    // Counts vouchers, not rows: a voucher with five lines still advances it by one.
    Progress progress(u"sales vouchers"_s, vouchers.size());
    for (const SaleVoucher &voucher : vouchers) {
        writeVoucher(heads, lines, voucher);
        progress.advance();
    }
    progress.finish();
}

// Writes one head row and then one row per line, tied together by the voucher number in JPNO. The
// head goes first, so that its lines never precede it in the transaction.
void TradeWriter::writeVoucher(SqlInserter &heads, SqlInserter &lines, const SaleVoucher &voucher)
{
    // The voucher has to carry a customer: code, name, department, course and tax kind are copied
    // from it into the row.
    const Customer &customer = *voucher.customer;
    const QString created = stamp(voucher.date, voucher.time);
    // The last five characters of the number feed the made-up payment references: 00042 gives a
    // card number ending in 0042 and the cash receipt number 100042. Characters ten and eleven of
    // the same number go into POSNO, so the number has to keep its fixed layout.
    const QString serial = voucher.number.right(5);
    // Sales and returns share this table and are told apart by JPGB, MJMC or MJBP; a return also
    // gets a prefix in JPNY. The total fills both TOTALAMT and BELAMT, and BENAMT is cash plus
    // card, so 3000 and 7000 give 10000. The card number is NULL unless the card amount is above
    // zero, the receipt number unless the receipt flag is set.
    heads.insert({voucher.number,
                  voucher.delivered ? u"DM"_s : u"SM"_s,
                  voucher.isReturn ? u"MJBP"_s : u"MJMC"_s,
                  voucher.waiting ? u"WAIT"_s : u"OK"_s,
                  taxCode(customer.tax),
                  dateText(voucher.date),
                  voucher.time,
                  voucher.number.mid(9, 2),
                  salesClerk,
                  customer.course,
                  customer.code,
                  customer.name,
                  textOrNull(customer.department),
                  voucher.sales(),
                  voucher.returns(),
                  voucher.amounts.exempt,
                  voucher.amounts.total,
                  voucher.amounts.supply,
                  voucher.amounts.vat,
                  voucher.cash,
                  voucher.card,
                  voucher.credit(),
                  voucher.cut,
                  voucher.amounts.total,
                  voucher.cash + voucher.card,
                  (voucher.isReturn ? u"[반품] "_s : QString()) + summary(voucher.lines),
                  voucher.card > 0 ? SqlValue(u"9410-****-****-"_s + serial.right(4)) : SqlValue(sqlNull),
                  flag(voucher.cashReceipt),
                  voucher.cashReceipt ? SqlValue(u"1%1"_s.arg(serial)) : SqlValue(sqlNull),
                  flag(voucher.taxInvoice),
                  qint64(voucher.printed),
                  salesClerk,
                  created,
                  salesClerk,
                  created});
    // JPSEQ counts from 1 in list order, so the line at index 0 becomes number 1.
    for (qsizetype i = 0; i < voucher.lines.size(); ++i)
        writeSaleLine(lines, voucher, int(i) + 1, voucher.lines.at(i));
}

// Repeats the voucher's date, time, POSNO and customer on the line, so that detail rows can be
// read without their head. These values are derived just as in writeVoucher and have to stay equal
// to what it wrote.
void TradeWriter::writeSaleLine(SqlInserter &lines, const SaleVoucher &voucher, int seq, const SaleLine &line)
{
    const Customer &customer = *voucher.customer;
    const Variant &variant = *line.variant;
    const QString created = stamp(voucher.date, voucher.time);
    // Any difference counts, a price above the list price as well as one below. With a list price
    // of 1000 and a price of 950 the row gets PMHIGB Y and HALINY 5; at 1000 it gets N and 0.
    const bool discounted = line.price != line.listPrice;
    // BPAMT carries the line total on a return and 0 on a sale, whereas TOTALAMT carries it in
    // both cases.
    lines.insert({voucher.number,
                  qint64(seq),
                  voucher.isReturn ? u"MJBP"_s : u"MJMC"_s,
                  dateText(voucher.date),
                  voucher.time,
                  voucher.number.mid(9, 2),
                  customer.code,
                  customer.name,
                  line.product->code,
                  qint64(variant.seqNo),
                  variant.barcode,
                  variant.displayName(),
                  line.product->spec,
                  qint64(variant.packQty),
                  variant.unit,
                  flag(variant.taxExempt),
                  flag(variant.points),
                  line.product->vendor,
                  line.product->maker,
                  variant.purchasePrice,
                  variant.consumerPrice,
                  line.qty,
                  line.price,
                  flag(discounted),
                  line.listPrice,
                  qint64(discounted ? 5 : 0),
                  taxCode(customer.tax),
                  line.amounts.supply,
                  line.amounts.vat,
                  line.amounts.total,
                  line.amounts.exempt,
                  voucher.isReturn ? line.amounts.total : 0,
                  salesClerk,
                  created,
                  salesClerk,
                  created});
}

void TradeWriter::writePayments(fb::Transaction &transaction, const QList<Payment> &payments)
{
    SqlInserter inserter(m_attachment, transaction, u"SAL_IGJG"_s,
                         {u"JPNO"_s, u"IOGB"_s, u"ILJA"_s, u"SIGAN"_s, u"BUYERCD"_s, u"BUYERNM"_s,
                          u"DEPTNM"_s, u"TOTALAMT"_s, u"IGCASH"_s, u"IGCARD"_s, u"IGBANK"_s, u"IGEE"_s,
                          u"DCAMT"_s, u"CUTAMT"_s, u"CASHYSJBH"_s, u"BIGO01"_s, u"CRTID"_s, u"CRTDT"_s});
    // Each payment becomes one row with its amount split by means of payment. TOTALAMT comes from
    // total(), so the rule for what counts towards it lives in Payment, and CASHYSJBH is N on
    // every row.
    for (const Payment &payment : payments) {
        const Customer &customer = *payment.customer;
        inserter.insert({payment.number, u"IG"_s, dateText(payment.date), payment.time, customer.code,
                         customer.name, textOrNull(customer.department), payment.total(), payment.cash,
                         payment.card, payment.bank, payment.bill, payment.discount, payment.cut, flag(false),
                         textOrNull(payment.remark), u"002"_s, stamp(payment.date, payment.time)});
    }
}

void TradeWriter::writeBalances(fb::Transaction &transaction, const QList<DailyBalance> &balances)
{
    SqlInserter inserter(m_attachment, transaction, u"SAL_JAINFO"_s,
                         {u"BUYERCD"_s, u"SALEDT"_s, u"JAGB"_s, u"DIJA"_s, u"PMIAMT1"_s, u"BPAMT1"_s,
                          u"IGTOTAMT"_s, u"DCAMT"_s, u"CUTAMT"_s, u"IGCASH"_s, u"IGCARD"_s, u"IGBANK"_s,
                          u"IGEE"_s});
    // DIJA takes the balance, PMIAMT1 the sales and BPAMT1 the returns. The amounts follow one
    // another without names, so swapping two of them still compiles and shows only in the stored
    // figures.
    for (const DailyBalance &day : balances) {
        inserter.insert({day.customer->code, dateText(day.date), u"MC"_s, day.balance, day.sales, day.returns,
                         day.paid(), day.discount, day.cut, day.cash, day.card, day.bank, day.bill});
    }
}

void TradeWriter::writeLastPrices(fb::Transaction &transaction, const QList<LastPrice> &prices)
{
    SqlInserter inserter(m_attachment, transaction, u"SAL_LASTPRICE"_s,
                         {u"PDCODE"_s, u"SEQNO"_s, u"BARCODE"_s, u"BUYERCD"_s, u"SALEDG"_s});
    // Entries are written as they come; two for the same product, variant and customer are not
    // merged here.
    for (const LastPrice &last : prices) {
        inserter.insert({last.product->code, qint64(last.variant->seqNo), last.variant->barcode,
                         last.customer->code, last.price});
    }
}

void TradeWriter::writeOrders(const OrderBuilder &orders)
{
    // Orders have a transaction of their own, so they can be written with or without the ledger.
    fb::Transaction transaction(m_attachment, fb::Transaction::Kind::ReadWrite);
    // Unlike the two sales tables and SAL_SJDETAIL, this list puts CRTID and MODID before CRTDT
    // and MODDT; the head values in writeOrder follow that order.
    SqlInserter heads(m_attachment, transaction, u"SAL_SJINFO"_s,
                      {u"JPNO"_s,    u"ILJA"_s,    u"SIGAN"_s, u"SJGB"_s,     u"SIGB"_s,    u"OKGB"_s,
                       u"COSCD"_s,   u"BJCJPNO"_s, u"BJCIP"_s, u"BJCPOSNO"_s, u"BJCSWNO"_s, u"BUYERCD"_s,
                       u"BUYERNM"_s, u"DEPTNM"_s,  u"TAXGB"_s, u"GGGAMT"_s,   u"TAXAMT"_s,  u"TOTALAMT"_s,
                       u"JPNY"_s,    u"INFOMSG"_s, u"CRTID"_s, u"MODID"_s,    u"CRTDT"_s,   u"MODDT"_s});
    SqlInserter lines(m_attachment, transaction, u"SAL_SJDETAIL"_s,
                      {u"JPNO"_s,   u"JPSEQ"_s,    u"SJGB"_s,    u"JPGB"_s,    u"ILJA"_s,    u"SIGAN"_s,
                       u"CGJPNO"_s, u"CGDT"_s,     u"POSNO"_s,   u"BUYERCD"_s, u"BUYERNM"_s, u"PDCODE"_s,
                       u"SEQNO"_s,  u"BARCODE"_s,  u"PRODNM"_s,  u"GYUKUK"_s,  u"MEQTY"_s,   u"DANWE"_s,
                       u"TAXMJ"_s,  u"JRGJY"_s,    u"INDANGA"_s, u"SBJAMT"_s,  u"QTY"_s,     u"DANGA1"_s,
                       u"PMHIGB"_s, u"PMHIJDG"_s,  u"HALINY"_s,  u"DCAMT"_s,   u"TAXGB"_s,   u"GGGAMT"_s,
                       u"TAXAMT"_s, u"TOTALAMT"_s, u"MSAMT"_s,   u"JRJYY"_s,   u"JRAMT"_s,   u"BPAMT"_s,
                       u"BIGO01"_s, u"CRTID"_s,    u"CRTDT"_s,   u"MODID"_s,   u"MODDT"_s});
    for (const OrderVoucher &order : orders.orders())
        writeOrder(heads, lines, order);
    transaction.commit();
}

// As the client's order placement writes them: empty texts where it sends empty texts.
void TradeWriter::writeOrder(SqlInserter &heads, SqlInserter &lines, const OrderVoucher &order)
{
    const Customer &customer = *order.customer;
    const QString created = stamp(order.date, order.time);
    // POSNO of an order line comes from the desk constant, not from the voucher number as on a
    // sale.
    const QString position = OrderBuilder::shopDesk.left(2);
    // The shop itself counts as creator and last editor, so its code fills CRTID and MODID. Both
    // time columns get the moment of the order.
    heads.insert({order.number,
                  dateText(order.date),
                  order.time,
                  u"ON"_s,
                  u"N"_s,
                  order.state,
                  u""_s,
                  u""_s,
                  u""_s,
                  u""_s,
                  u""_s,
                  customer.code,
                  customer.name,
                  u""_s,
                  taxCode(customer.tax),
                  order.supply,
                  order.vat,
                  order.total,
                  summary(order.lines),
                  textOrNull(order.message),
                  customer.code,
                  customer.code,
                  created,
                  created});
    for (qsizetype i = 0; i < order.lines.size(); ++i) {
        const OrderLine &line = order.lines.at(i);
        const Variant &variant = *line.variant;
        // An order line carries no discount: PMHIGB is N, HALINY and DCAMT are 0, and one price
        // fills both DANGA1 and PMHIJDG. INDANGA takes the variant's cost here, whereas a sale
        // line takes its purchase price.
        lines.insert({order.number,
                      qint64(i + 1),
                      u"ON"_s,
                      u"SJ"_s,
                      dateText(order.date),
                      order.time,
                      u""_s,
                      u""_s,
                      position,
                      customer.code,
                      customer.name,
                      line.product->code,
                      qint64(variant.seqNo),
                      variant.barcode,
                      variant.displayName(),
                      line.product->spec,
                      qint64(variant.packQty),
                      variant.unit,
                      flag(variant.taxExempt),
                      flag(variant.points),
                      variant.cost,
                      variant.consumerPrice,
                      line.qty,
                      line.price,
                      u"N"_s,
                      line.price,
                      qint64(0),
                      qint64(0),
                      taxCode(customer.tax),
                      line.amounts.supply,
                      line.amounts.vat,
                      line.amounts.total,
                      line.amounts.exempt,
                      qint64(0),
                      qint64(0),
                      qint64(0),
                      u""_s,
                      customer.code,
                      created,
                      customer.code,
                      created});
    }
}

// Writes each counter's last number as given, without looking at the rows stored earlier, so the
// counters have to agree with the voucher and order numbers before they come in.
void TradeWriter::writeSerials(const QList<Serial> &serials)
{
    fb::Transaction transaction(m_attachment, fb::Transaction::Kind::ReadWrite);
    SqlInserter inserter(m_attachment, transaction, u"SYS_IRNO"_s, {u"IRNOGRP"_s, u"IRNOGB"_s, u"IRNO"_s});
    for (const Serial &serial : serials)
        inserter.insert({serial.group, serial.key, qint64(serial.last)});
    transaction.commit();
}

} // namespace kestrel::demo
