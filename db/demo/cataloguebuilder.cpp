/*
 * Fills the in-memory demo catalogue from word lists and a shared random generator. Categories,
 * makers and vendors come first because products draw on them; events come last because they hold
 * pointers to finished products and variants. The same generator feeds every random choice, so
 * adding, removing or reordering a draw changes all data generated after it. Prices are whole-won
 * integers, each derived from a product's unit price, and two running counters track the variants
 * made and the barcode serials used.
 */
#include "cataloguebuilder.h"

#include "wordlists.h"

#include "protocol/decimal.h"

#include <QSet>

namespace kestrel::demo {

using namespace Qt::StringLiterals;

namespace {
// Has to equal the code of the first middle category of the first major: buildProducts() fills
// that one separately and uses this code to keep the random products out of it.
const QString benchmarkMiddle = u"001001"_s;

// Prices in whole won, rounded to a multiple of step (halves to even).
qint64 roundTo(qint64 amount, qint64 step)
{
    return divideRounded(amount, step) * step;
}

QString dateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}
} // namespace

// Keeps a reference to the generator, so the caller's generator must outlive the builder; scale
// and date are copied.
CatalogueBuilder::CatalogueBuilder(QRandomGenerator &random, const Scale &scale, const QDate &today)
    : m_random(random)
    , m_scale(scale)
    , m_today(today)
{}

// Meant for one call per builder: the lists are never cleared, so a second call would append the
// categories, makers and vendors again.
void CatalogueBuilder::build()
{
    buildCategories();
    buildMakers();
    buildVendors();
    buildProducts();
    buildEvents();
}

// Dividing by 1000 and multiplying by 10 applies the percentage and the rounding in one step, so
// nothing is rounded twice: 1230 at 62% is 76260 / 1000, rounded to 76, giving 760.
qint64 CatalogueBuilder::scaledPrice(qint64 amount, int percent)
{
    return divideRounded(amount * percent, 1000) * 10;
}

// Levels 21 to 30 map to indexes 0 to 9 of levelPrices. Any other level, including text that is
// not a number (toInt() gives 0), falls back to the consumer price.
qint64 CatalogueBuilder::levelPrice(const Variant &variant, const QString &level)
{
    const int number = level.toInt();
    if (number == 11)
        return variant.purchasePrice; // INDANGA / MEQTY * QTY, and MEQTY is the pack quantity
    if (number == 15)
        return variant.cost;
    if (number >= 21 && number <= 30)
        return variant.levelPrices[size_t(number - 21)];
    return variant.consumerPrice;
}

// Weights run 3, 1, 3 from the rightmost digit, which is why one loop serves both lengths. For
// "2000001" the sum is 1*3 + 2*3 = 9, so the digit is 1; the outer % 10 turns a result of 10 into
// 0.
int CatalogueBuilder::eanCheckDigit(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

void CatalogueBuilder::buildCategories()
{
    for (const words::MajorKind &major : words::majors()) {
        m_majors.append({major.code, major.name});
        for (const words::MiddleKind &middle : major.middles)
            m_middles.append({middle.code, middle.name});
    }
}

void CatalogueBuilder::buildMakers()
{
    for (const QString &prefix : words::makerPrefixes()) {
        for (const QString &suffix : words::makerSuffixes())
            m_makers.append({u"J%1"_s.arg(m_makers.size() + 1, 3, 10, QChar(u'0')), prefix + suffix});
    }
}

void CatalogueBuilder::buildVendors()
{
    const QStringList kinds{u"상사"_s, u"유통"_s, u"물산"_s};
    for (const QString &prefix : words::makerPrefixes()) {
        for (const QString &kind : kinds) {
            // Every field derives from this running number, so no random draw is used: the first
            // vendor gets V0001, 301-81-10037 and 02-701-1013.
            const int n = int(m_vendors.size()) + 1;
            m_vendors.append({u"V%1"_s.arg(n, 4, 10, QChar(u'0')), u"(주)"_s + prefix + kind,
                              u"%1-81-%2"_s.arg(300 + n).arg(10000 + n * 37, 5, 10, QChar(u'0')),
                              u"02-%1-%2"_s.arg(700 + n).arg(1000 + n * 13)});
        }
    }
}

// The benchmark's middle category comes first with single-variant products; the rest are spread
// over the other middle categories until the variant count is reached.
void CatalogueBuilder::buildProducts()
{
    const words::MajorKind &stationery = words::majors().first();
    while (m_products.size() < m_scale.benchmarkProducts)
        m_products.append(makeProduct(stationery, stationery.middles.first(), 1));
    // Majors without middle categories are left out, since pick() needs a non-empty list.
    QList<const words::MajorKind *> majors;
    for (const words::MajorKind &major : words::majors()) {
        if (!major.middles.isEmpty())
            majors.append(&major);
    }
    // makeProduct() advances m_variantCount, which already includes the benchmark products. The
    // last product may overshoot the target by up to two variants.
    while (m_variantCount < m_scale.variants) {
        const words::MajorKind &major = *pick(majors);
        const words::MiddleKind &middle = pick(major.middles);
        if (middle.code == benchmarkMiddle)
            continue;
        // 85% of the products get one variant, 12% two and 3% three.
        const int roll = m_random.bounded(100);
        m_products.append(makeProduct(major, middle, roll < 85 ? 1 : roll < 97 ? 2 : 3));
    }
}

// The code comes from the current size of m_products, so the caller must append each result before
// asking for the next, or codes repeat.
Product CatalogueBuilder::makeProduct(const words::MajorKind &major, const words::MiddleKind &middle,
                                      int variants)
{
    Product product;
    product.code = u"P%1"_s.arg(m_products.size() + 1, 6, 10, QChar(u'0'));
    const Maker &maker = pick(m_makers);
    product.maker = maker.code;
    product.remark = major.books ? authorLine() : QString();
    product.released = dateText(m_today.addDays(-m_random.bounded(1100)));
    product.major = major.code;
    product.middle = middle.code;
    product.spec = pick(major.specs);
    product.vendor = pick(m_vendors).code;
    product.stockLimit = m_random.bounded(10) == 0 ? 5 + m_random.bounded(26) : 0;
    const int stockRoll = m_random.bounded(100);
    // 5% get -1 (no stock row), 10% are out of stock, and the rest hold 1 to 500.
    product.stock = stockRoll < 5 ? -1 : stockRoll < 15 ? 0 : 1 + m_random.bounded(500);
    const QString name = productName(major, middle, maker.name);
    // Low prices are more common than high ones.
    const double share = m_random.generateDouble();
    // Squaring the share pulls prices towards the minimum: with a range of 1000 to 9000, a share
    // of 0.5 gives 1000 + 8000 * 0.25 = 3000.
    const qint64 unitPrice =
        roundTo(major.minPrice + qint64((major.maxPrice - major.minPrice) * share * share), 100);
    for (int seqNo = 1; seqNo <= variants; ++seqNo) {
        product.variants.append(makeVariant(major, name, seqNo, unitPrice));
        setItemNumbers(product.variants.last(), major.ascii + u'-' + product.code.mid(1));
    }
    m_variantCount += variants;
    return product;
}

QString CatalogueBuilder::productName(const words::MajorKind &major, const words::MiddleKind &middle,
                                      const QString &maker)
{
    if (major.books) {
        const QString adjective = pick(words::titleAdjectives());
        const QString first = pick(words::titleNouns());
        // Drawn even when the title chosen below leaves it out.
        const QString second = pick(words::titleNouns());
        return m_random.bounded(2) == 0 ? u"%1 %2의 %3"_s.arg(adjective, first, second)
                                        : u"%1 %2 이야기"_s.arg(adjective, first);
    }
    const QString brand = maker.left(2);
    QString name = brand + u' ' + pick(words::modifiers()) + u' ' + pick(middle.items);
    if (m_random.bounded(3) > 0)
        name += u' ' + pick(words::colours());
    if (m_random.bounded(4) == 0)
        name += u" %1"_s.arg(100 + m_random.bounded(900));
    return name;
}

QString CatalogueBuilder::authorLine()
{
    const auto person = [this]() -> QString { return pick(words::surnames()) + pick(words::givenNames()); };
    return m_random.bounded(2) == 0 ? u"글 %1 / 그림 %2"_s.arg(person(), person())
                                    : u"%1 지음"_s.arg(person());
}

// Variant 1 sells singly (now and then as a small bundle), variant 2 by the dozen or ten, variant 3
// by the box.
Variant CatalogueBuilder::makeVariant(const words::MajorKind &major, const QString &name, int seqNo,
                                      qint64 unitPrice)
{
    Variant variant;
    variant.seqNo = seqNo;
    variant.name = name;
    variant.unit = major.unit;
    // Books never become bundles, and the short-circuit means they take no random draw here.
    if (seqNo == 1 && !major.books && m_random.bounded(10) == 0) {
        variant.packQty = m_random.bounded(2) == 0 ? 5 : 10;
        variant.unit = u"묶음"_s;
    } else if (seqNo == 2) {
        variant.packQty = m_random.bounded(2) == 0 ? 10 : 12;
        variant.unit = variant.packQty == 12 ? u"다스"_s : u"팩"_s;
    } else if (seqNo == 3) {
        variant.packQty = m_random.bounded(2) == 0 ? 100 : 144;
        variant.unit = u"박스"_s;
    }
    // Packs of 100 or more cost 10% less per piece, smaller packs 5% less.
    const qint64 packDiscount = variant.packQty >= 100 ? 90 : variant.packQty > 1 ? 95 : 100;
    // The divisor 10000 covers the percentage and the rounding to 100 won: 1000 won * 12 * 95 /
    // 10000 = 114, so a dozen costs 11400.
    variant.consumerPrice = divideRounded(unitPrice * variant.packQty * packDiscount, 10000) * 100;
    // Runs from 90% down to 63% of the consumer price in steps of 3; for 11400 that is 10260 down
    // to 7180.
    for (int level = 0; level < 10; ++level)
        variant.levelPrices[size_t(level)] = scaledPrice(variant.consumerPrice, 90 - 3 * level);
    variant.purchasePrice = scaledPrice(variant.consumerPrice, 62);
    // Based on the already rounded purchase price, so it must follow it: 11400 gives 7070, then
    // 7280.
    variant.cost = scaledPrice(variant.purchasePrice, 103);
    variant.minConsumerPrice = scaledPrice(variant.consumerPrice, 92);
    variant.taxExempt = major.books || m_random.bounded(100) == 0;
    variant.noReturn = m_random.bounded(20) == 0;
    variant.points = m_random.bounded(5) < 2;
    variant.barcode = barcode(major.books);
    const int pictureRoll = m_random.bounded(100);
    variant.pictures = pictureRoll < 8 ? 0 : pictureRoll < 13 ? 3 : 1;
    variant.png = m_random.bounded(4) == 0;
    return variant;
}

// Mostly EAN-13 (Korean 880 prefix, ISBN-13 979 for books), some EAN-8 and some short in-house
// numbers; the running serial keeps them unique.
QString CatalogueBuilder::barcode(bool book)
{
    // Advances on every call whatever the format, so no two barcodes of the same format share a
    // serial.
    const int serial = ++m_barcodeSerial;
    const int roll = m_random.bounded(100);
    if (!book && roll < 8) {
        const QString digits = u"2%1"_s.arg(serial, 6, 10, QChar(u'0'));
        return digits + QString::number(eanCheckDigit(digits));
    }
    if (!book && roll < 12)
        return u"5%1"_s.arg(serial, 6, 10, QChar(u'0'));
    // Prefix and serial make 12 digits in both cases (5 + 7 or 4 + 8); the check digit is the
    // thirteenth.
    const QString digits =
        (book ? u"97911"_s : u"8801"_s) + u"%1"_s.arg(serial, book ? 7 : 8, 10, QChar(u'0'));
    return digits + QString::number(eanCheckDigit(digits));
}

void CatalogueBuilder::setItemNumbers(Variant &variant, const QString &prefix)
{
    // The pack quantity keeps the variants of a product apart: variant 2 has 10 or 12, variant 3
    // has 100 or 144. Variant 1 keeps the bare prefix even as a bundle. The other slots are
    // random, may repeat between variants, and stay empty when not drawn.
    variant.itemNumbers[0] = variant.seqNo == 1 ? prefix : prefix + u'-' + QString::number(variant.packQty);
    if (m_random.bounded(2) == 0)
        variant.itemNumbers[1] = u"M%1-%2"_s.arg(m_random.bounded(100), 2, 10, QChar(u'0'))
                                     .arg(m_random.bounded(10000), 4, 10, QChar(u'0'));
    if (m_random.bounded(5) == 0)
        variant.itemNumbers[2] = u"K%1"_s.arg(m_random.bounded(100000000), 8, 10, QChar(u'0'));
    if (m_random.bounded(20) == 0) {
        variant.itemNumbers[3] = u"OLD-%1"_s.arg(m_random.bounded(100000), 5, 10, QChar(u'0'));
        variant.itemNumbers[4] = u"EXP%1"_s.arg(m_random.bounded(1000000), 6, 10, QChar(u'0'));
    }
}

// Events valid today (one starting and one ending today), events that ended yesterday and a few
// that start tomorrow; at most one event row per variant.
void CatalogueBuilder::buildEvents()
{
    QSet<QString> taken;
    const int future = std::max(2, m_scale.expiredEvents / 4);
    const int wanted = m_scale.currentEvents + m_scale.expiredEvents + future;
    // Repeated picks are discarded, so this ends only if the catalogue has at least as many
    // variants as events wanted.
    while (m_events.size() < wanted) {
        const Product &product = pick(m_products);
        const Variant &variant = pick(product.variants);
        const QString key = product.code + u'/' + QString::number(variant.seqNo);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        // The position in the list decides the kind: current events first, then expired, then
        // future. Positions 0 and 1 are the ones that start and end today.
        const int n = int(m_events.size());
        if (n < m_scale.currentEvents) {
            const QDate start = n == 0 ? m_today : m_today.addDays(-m_random.bounded(21));
            addEvent(product, variant, start, n == 1 ? m_today : m_today.addDays(1 + m_random.bounded(30)));
        } else if (n < m_scale.currentEvents + m_scale.expiredEvents) {
            const QDate end = m_today.addDays(-1);
            addEvent(product, variant, end.addDays(-5 - m_random.bounded(25)), end);
        } else {
            addEvent(product, variant, m_today.addDays(1), m_today.addDays(15));
        }
    }
}

void CatalogueBuilder::addEvent(const Product &product, const Variant &variant, const QDate &start,
                                const QDate &end)
{
    // Stores addresses inside m_products, so both arguments must be references to its elements,
    // not copies, and that list must not grow afterwards.
    m_events.append({&product, &variant, start, end});
}

} // namespace kestrel::demo
