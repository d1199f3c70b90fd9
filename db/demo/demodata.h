#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The demo data set as plain values: built in memory first (so amounts and balances are computed
// once, exactly, in whole won), then written to the database.
namespace kestrel::demo {

// How much to generate. Both scales keep every kind of row; "small" builds in seconds for tests.
struct Scale
{
    int variants;           // product variants (BAS_PRODDETAIL rows) at least
    int benchmarkProducts;  // single-variant products in the benchmark's middle category 001001
    int currentEvents;      // event prices valid today
    int expiredEvents;      // event prices that ended yesterday
    int busySalesPercent;   // chance per working day of a sales voucher for a busy customer
    int lightSalesPermille; // the same, per mille, for the occasional customers
    int maxSaleLines;

    static Scale full() { return {20400, 2000, 300, 120, 55, 40, 25}; }
    static Scale small() { return {480, 60, 24, 10, 9, 6, 8}; }
};

enum class TaxKind { None, Added, Included }; // TAXGB "NO", "BD", "PO"

inline QString taxCode(TaxKind tax)
{
    return tax == TaxKind::Added      ? QStringLiteral("BD")
           : tax == TaxKind::Included ? QStringLiteral("PO")
                                      : QStringLiteral("NO");
}

// yyyymmdd-PPUUU-NNNNN: date, position code and worker id, serial of the day.
inline QString voucherNumber(const QDate &date, const QString &positionAndWorker, int serial)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.toString(QStringLiteral("yyyyMMdd")), positionAndWorker)
        .arg(serial, 5, 10, QLatin1Char('0'));
}

// The amounts of one voucher line.
struct LineAmounts
{
    qint64 supply = 0; // GGGAMT
    qint64 vat = 0;    // TAXAMT
    qint64 exempt = 0; // MSAMT
    qint64 total = 0;  // TOTALAMT
    bool operator==(const LineAmounts &) const = default;
};

struct Variant
{
    int seqNo = 1;
    QString barcode;
    QString name;
    int packQty = 1;
    QString unit;
    qint64 consumerPrice = 0;             // SBJAMT
    std::array<qint64, 10> levelPrices{}; // PMDG01..PMDG10
    qint64 purchasePrice = 0;             // INDANGA
    qint64 cost = 0;                      // SILWONGA
    qint64 minConsumerPrice = 0;
    bool taxExempt = false;
    bool noReturn = false;
    bool points = false;
    std::array<QString, 5> itemNumbers; // PUMBUN1..5, ASCII, empty = NULL
    int pictures = 0;                   // 0 to 3 (TURN 0, 1, 2)
    bool png = false;

    // The name as the catalogue shows it: a pack of 12 reads "name(*12)".
    QString displayName() const
    {
        return packQty == 1 ? name : QStringLiteral("%1(*%2)").arg(name).arg(packQty);
    }
};

struct Product
{
    QString code;
    QString maker;  // JJSCD
    QString remark; // BIGO01, the author line of books
    QString released;
    QString major;
    QString middle;
    QString spec;
    QString vendor;
    int stockLimit = 0;
    int stock = -1; // -1: no BAS_PDSTOCK row
    QList<Variant> variants;
};

struct Category
{
    QString code;
    QString name;
};

struct Maker
{
    QString code;
    QString name;
};

struct Vendor
{
    QString code;
    QString name;
    QString registration;
    QString phone;
};

struct EventPrice
{
    const Product *product;
    const Variant *variant;
    QDate start;
    QDate end;
};

struct Customer
{
    QString code;
    QString kind; // BUYERGB, a code of SS21
    QString name;
    QString department; // null when isNull()
    QString priceLevel; // SALEDGGB
    TaxKind tax = TaxKind::None;
    QString course;
    QString login;
    QString password;
    QString registration;
    QString owner;
    QString phone;
    QString addressUp;
    QString addressDown;
    bool active = true;
    int salesRate = 0;     // per mille per working day; 0 = no sales vouchers
    int paymentDay = 10;   // day of the month the customer usually pays
    qint64 receivable = 0; // CURRMISU, set by the ledger
};

struct SaleLine
{
    const Product *product;
    const Variant *variant;
    qint64 qty;
    qint64 listPrice; // the customer's price before a negotiated discount
    qint64 price;
    LineAmounts amounts;
};

struct SaleVoucher
{
    QString number;
    QDate date;
    QString time;
    const Customer *customer;
    bool isReturn = false;
    bool waiting = false;   // GJGB "WAIT": not confirmed, outside every balance
    bool delivered = false; // MCGB "DM" rather than "SM"
    QList<SaleLine> lines;
    LineAmounts amounts; // the sums of the lines
    qint64 cash = 0, card = 0, cut = 0;
    bool cashReceipt = false;
    bool taxInvoice = false;
    int printed = 0;
    qint64 sales() const { return isReturn ? 0 : amounts.total; }
    qint64 returns() const { return isReturn ? amounts.total : 0; } // negative, as BPAMT stores it
    qint64 credit() const { return amounts.total - cash - card - cut; }
};

struct Payment
{
    QString number;
    QDate date;
    QString time;
    const Customer *customer;
    qint64 cash = 0, card = 0, bank = 0, bill = 0, discount = 0, cut = 0;
    QString remark;
    qint64 total() const { return cash + card + bank + bill + discount + cut; }
};

// One SAL_JAINFO row ("MC"): the day's movements and the balance at the end of that day.
struct DailyBalance
{
    const Customer *customer;
    QDate date;
    qint64 balance = 0;
    qint64 sales = 0, returns = 0;
    qint64 cash = 0, card = 0, bank = 0, bill = 0, discount = 0, cut = 0;
    qint64 paid() const { return cash + card + bank + bill; } // IGTOTAMT: discounts and cuts apart
};

struct LastPrice
{
    const Product *product;
    const Variant *variant;
    const Customer *customer;
    qint64 price;
};

struct OrderLine
{
    const Product *product;
    const Variant *variant;
    qint64 qty;
    qint64 price;
    LineAmounts amounts;
};

struct OrderVoucher
{
    QString number;
    QDate date;
    QString time;
    const Customer *customer;
    QString state; // OKGB
    QString message;
    QList<OrderLine> lines;
    qint64 supply = 0, vat = 0, total = 0; // the cart totals the client writes
};

// The last serial drawn for one SYS_IRNO key.
struct Serial
{
    QString group;
    QString key;
    int last;
};

} // namespace kestrel::demo
