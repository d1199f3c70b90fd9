/*
 * Makes the list of shops that the ledger later trades with. build starts from three fixed shops,
 * fills up to customerCount with random ones, then sets how often each buys and when it pays, and
 * finally closes the last one. A shop's number, its place in the list counted from 1, decides its
 * code, login, price level, tax kind and trade, while the generator decides names, kinds and
 * addresses. Adding, removing or moving a draw changes every shop made after it.
 */
#include "customerbuilder.h"

#include "wordlists.h"

namespace kestrel::demo {

using namespace Qt::StringLiterals;

namespace {
struct ShopKind
{
    QString suffix;
    QString kind; // code of SS21
};

// Entries are drawn evenly, so a kind listed twice comes up twice as often: 31 has one chance in
// nine, the other kinds two in nine.
const QList<ShopKind> &shopKinds()
{
    static const QList<ShopKind> list{
        {u"문구"_s, u"21"_s},   {u"서점"_s, u"22"_s},   {u"문고"_s, u"22"_s},
        {u"팬시"_s, u"21"_s},   {u"오피스"_s, u"11"_s}, {u"어린이집"_s, u"81"_s},
        {u"유치원"_s, u"81"_s}, {u"학원"_s, u"31"_s},   {u"마트"_s, u"11"_s}};
    return list;
}

// Customers from C0004 on take the price levels and tax kinds in turn, so every level of the
// catalogue's price table (and one outside it, 99) has a shop.
const QStringList &levelCycle()
{
    static const QStringList list{u"25"_s, u"99"_s, u"15"_s, u"20"_s, u"21"_s, u"22"_s, u"23"_s,
                                  u"24"_s, u"26"_s, u"27"_s, u"28"_s, u"29"_s, u"30"_s, u"11"_s};
    return list;
}

// Derives the numbered fields: 7 ends the registration in 00007 and the phone in 0007. The course
// has two digits only up to number 9, so madeUpCustomer replaces it. Department, owner and address
// stay null until the caller sets them.
Customer fixtureCustomer(const QString &code, const QString &kind, const QString &name, const QString &level,
                         TaxKind tax, int number)
{
    Customer customer;
    customer.code = code;
    customer.kind = kind;
    customer.name = name;
    customer.priceLevel = level;
    customer.tax = tax;
    customer.login = u"shop%1"_s.arg(number);
    customer.password = u"pass%1"_s.arg(number);
    customer.registration = u"211-86-%1"_s.arg(number, 5, 10, QChar(u'0'));
    customer.phone = u"031-222-%1"_s.arg(number, 4, 10, QChar(u'0'));
    customer.course = u"0%1"_s.arg(number);
    return customer;
}
} // namespace

// The generator is kept by reference and must outlive the builder; the scale is copied.
CustomerBuilder::CustomerBuilder(QRandomGenerator &random, const Scale &scale)
    : m_random(random)
    , m_scale(scale)
{}

QList<Customer> CustomerBuilder::build()
{
    QList<Customer> customers = fixtureCustomers();
    while (customers.size() < customerCount)
        customers.append(madeUpCustomer(int(customers.size()) + 1));
    // Runs over the fixed shops as well, since their trade depends on the number too.
    for (int i = 0; i < customerCount; ++i)
        setTrade(customers[i], i + 1);
    // The last shop no longer trades and has no login.
    Customer &closed = customers.last();
    closed.active = false;
    closed.login.clear();
    closed.password.clear();
    return customers;
}

// The same codes, names, logins, levels and tax kinds as the integration fixture, so instructions
// written for one work on the other.
QList<Customer> CustomerBuilder::fixtureCustomers() const
{
    // The three shops cover an empty, a filled and a null department.
    Customer first = fixtureCustomer(u"C0001"_s, u"21"_s, u"가나문구"_s, u"11"_s, TaxKind::Added, 1);
    first.owner = u"이가나"_s;
    first.department = u""_s;
    first.addressUp = u"경기도 수원시 팔달구 정조로 10"_s;
    first.addressDown = u"1층"_s;
    Customer second = fixtureCustomer(u"C0002"_s, u"21"_s, u"다라서점"_s, u"21"_s, TaxKind::Included, 2);
    second.owner = u"박다라"_s;
    second.department = u"본점"_s;
    second.password = u"Abc"_s;
    second.addressUp = u"경기도 성남시 분당구 불정로 6"_s;
    second.addressDown = u"지하 1층"_s;
    Customer third = fixtureCustomer(u"C0003"_s, u"81"_s, u"마바어린이집"_s, u"20"_s, TaxKind::None, 3);
    third.owner = u"최마바"_s;
    third.addressUp = u"경기도 용인시 수지구 포은대로 5"_s;
    third.addressDown = u""_s;
    return {first, second, third};
}

Customer CustomerBuilder::madeUpCustomer(int number)
{
    const ShopKind &kind = shopKinds().at(m_random.bounded(int(shopKinds().size())));
    const QStringList &prefixes = words::shopPrefixes();
    // The number must be at least 4, or the index turns negative. Shop 4 gets level 25 and
    // TaxKind::Added, shop 5 level 99 and Included. With 14 levels and 3 tax kinds the pairs
    // repeat only after 42 shops, so shops 4 to 45 cover every combination.
    const QString level = levelCycle().at((number - 4) % levelCycle().size());
    const TaxKind taxes[] = {TaxKind::Added, TaxKind::Included, TaxKind::None};
    Customer customer = fixtureCustomer(u"C%1"_s.arg(number, 4, 10, QChar(u'0')), kind.kind,
                                        prefixes.at(m_random.bounded(int(prefixes.size()))) + kind.suffix,
                                        level, taxes[(number - 4) % 3], number);
    customer.owner = words::surnames().at(m_random.bounded(int(words::surnames().size()))) +
                     words::givenNames().at(m_random.bounded(int(words::givenNames().size())));
    customer.course = u"0%1"_s.arg(1 + m_random.bounded(6));
    customer.addressUp = words::cities().at(m_random.bounded(int(words::cities().size()))) + u' ' +
                         words::roads().at(m_random.bounded(int(words::roads().size()))) +
                         u" %1"_s.arg(1 + m_random.bounded(300));
    customer.addressDown = u"%1층"_s.arg(1 + m_random.bounded(5));
    if (number == 12)
        customer.department = u"2호점"_s;
    return customer;
}

// The first shops buy busily, the next ones now and then, the rest not at all.
void CustomerBuilder::setTrade(Customer &customer, int number) const
{
    // salesRate is per mille, so the percentage is multiplied by 10: 55 percent becomes 550. Shops
    // 1 to 5 are busy, 6 to 15 occasional, and the others keep the default 0.
    if (number <= busyCustomers)
        customer.salesRate = m_scale.busySalesPercent * 10;
    else if (number <= busyCustomers + occasionalCustomers)
        customer.salesRate = m_scale.lightSalesPermille;
    // The remainder is 7, 14 or 0, so shops 1, 2 and 3 pay from the 12th, 19th and 5th, and the
    // pattern repeats. Each of these days exists in every month.
    customer.paymentDay = 5 + (number * 7) % 21;
}

} // namespace kestrel::demo
