// The demo builders' arithmetic and determinism, without a database.
#include "cataloguebuilder.h"
#include "customerbuilder.h"
#include "ledgerbuilder.h"
#include "orderbuilder.h"
#include "picturepainter.h"

#include <gtest/gtest.h>

using namespace kestrel::demo;
using namespace Qt::StringLiterals;

namespace {

// Checks builder arithmetic against amounts worked out by hand, then checks that a whole build
// repeats. The arithmetic tests call static functions, so they need no generator or catalogue. The
// repeatability test runs catalogue, customers, ledger and orders in that order from one seed and
// compares short text summaries of two runs. Pictures are compared byte for byte. All amounts are
// integers, so how a half is rounded decides several of the expected values.
TEST(DemoBuilders, SalesLineVatFollowsTheTaxKindWithHalvesToEven)
{
    // The four amounts are supply, VAT, tax-exempt amount and total. A tenth of 10005 is 1000.5,
    // which goes to the even 1000, while a tenth of 3015 is 301.5 and goes to the even 302. The
    // negative line must mirror the positive one, so that a return cancels its sale exactly.
    EXPECT_EQ(LedgerBuilder::lineAmounts(10005, false, TaxKind::Added), (LineAmounts{10005, 1000, 0, 11005}));
    EXPECT_EQ(LedgerBuilder::lineAmounts(3015, false, TaxKind::Added), (LineAmounts{3015, 302, 0, 3317}));
    EXPECT_EQ(LedgerBuilder::lineAmounts(-3015, false, TaxKind::Added), (LineAmounts{-3015, -302, 0, -3317}));
    // With VAT included the total stays as given and the VAT is one eleventh of it: 16500 / 11 =
    // 1500, leaving 15000 as supply.
    EXPECT_EQ(LedgerBuilder::lineAmounts(16500, false, TaxKind::Included),
              (LineAmounts{15000, 1500, 0, 16500}));
    // 5 / 11 is below one half, so the VAT rounds to 0 and the whole amount remains supply.
    EXPECT_EQ(LedgerBuilder::lineAmounts(5, false, TaxKind::Included), (LineAmounts{5, 0, 0, 5}));
    EXPECT_EQ(LedgerBuilder::lineAmounts(7000, false, TaxKind::None), (LineAmounts{7000, 0, 0, 7000}));
    // The exempt flag wins over the customer's tax kind: no VAT is added, and the amount appears
    // again as the exempt part.
    EXPECT_EQ(LedgerBuilder::lineAmounts(3000, true, TaxKind::Added), (LineAmounts{3000, 0, 3000, 3000}));
}

TEST(DemoBuilders, OrderTotalsFollowTheCartArithmetic)
{
    Variant taxable;
    Variant exempt;
    exempt.taxExempt = true;
    Product product;
    Customer customer;
    customer.tax = TaxKind::Included;
    OrderVoucher order;
    // The order holds a pointer to the customer, so the later changes of customer.tax take effect
    // at the next setTotals() without assigning it again.
    order.customer = &customer;
    order.lines = {{&product, &taxable, 1, 11000, {}},
                   {&product, &taxable, 1, 5500, {}},
                   {&product, &exempt, 1, 3000, {}}};
    OrderBuilder::setTotals(order);
    // The taxable lines sum to 16500, of which 1500 is VAT. The exempt 3000 joins the total and
    // the supply only: 16500 + 3000 = 19500, less 1500 = 18000.
    EXPECT_EQ(order.total, 19500);
    EXPECT_EQ(order.vat, 1500);
    EXPECT_EQ(order.supply, 18000);

    customer.tax = TaxKind::Added;
    order.lines = {{&product, &taxable, 1, 10005, {}}};
    OrderBuilder::setTotals(order);
    // A second call replaces the earlier totals and does not add to them.
    EXPECT_EQ(order.total, 11005);
    EXPECT_EQ(order.vat, 1000);
    EXPECT_EQ(order.supply, 10005);
    EXPECT_EQ(OrderBuilder::lineAmounts(3015, false, TaxKind::Added), (LineAmounts{3015, 302, 0, 3317}));
    // Unlike a ledger line, an order line with VAT included keeps its full amount as supply and
    // shows no VAT; for such customers the VAT appears only in the order's totals.
    EXPECT_EQ(OrderBuilder::lineAmounts(3015, false, TaxKind::Included), (LineAmounts{3015, 0, 0, 3015}));

    customer.tax = TaxKind::None;
    OrderBuilder::setTotals(order);
    EXPECT_EQ(order.vat, 0);
    EXPECT_EQ(order.supply, 10005);
}

TEST(DemoBuilders, LevelPricesFollowTheCataloguePriceTable)
{
    Variant variant;
    variant.consumerPrice = 2000;
    variant.purchasePrice = 1200;
    variant.cost = 1250;
    // Ten different prices, so that an index off by one gives a wrong result.
    for (int level = 0; level < 10; ++level)
        variant.levelPrices[size_t(level)] = 1800 - 50 * level;
    EXPECT_EQ(CatalogueBuilder::levelPrice(variant, u"11"_s), 1200);
    EXPECT_EQ(CatalogueBuilder::levelPrice(variant, u"15"_s), 1250);
    EXPECT_EQ(CatalogueBuilder::levelPrice(variant, u"20"_s), 2000);
    // Codes 21 to 30 select levelPrices[code - 21]: 25 reads index 4, 1800 - 200 = 1600, and 30
    // reads index 9, 1350.
    EXPECT_EQ(CatalogueBuilder::levelPrice(variant, u"21"_s), 1800);
    EXPECT_EQ(CatalogueBuilder::levelPrice(variant, u"25"_s), 1600);
    EXPECT_EQ(CatalogueBuilder::levelPrice(variant, u"30"_s), 1350);
    // Codes without a price of their own fall back to the consumer price.
    EXPECT_EQ(CatalogueBuilder::levelPrice(variant, u"12"_s), 2000);
    EXPECT_EQ(CatalogueBuilder::levelPrice(variant, u"99"_s), 2000);
    EXPECT_EQ(CatalogueBuilder::scaledPrice(1235, 100), 1240); // 1,235 to tens: half to even
    EXPECT_EQ(CatalogueBuilder::scaledPrice(1245, 100), 1240);
}

TEST(DemoBuilders, EanCheckDigits)
{
    EXPECT_EQ(CatalogueBuilder::eanCheckDigit(u"400638133393"_s), 1);
    EXPECT_EQ(CatalogueBuilder::eanCheckDigit(u"978030640615"_s), 7); // ISBN 978-0-306-40615-7
    // Weights 3 and 1 alternate from the right, so 7 and 12 digits follow one rule. Here the sum
    // is 86, and 4 completes it to 90.
    EXPECT_EQ(CatalogueBuilder::eanCheckDigit(u"9638507"_s), 4);
}

struct Built
{
    QStringList products;
    QStringList vouchers;
    QStringList orders;
    QList<qint64> receivables;
};

Built buildAll(quint32 seed)
{
    // A fixed date keeps the result independent of the day the test runs.
    const QDate today(2025, 6, 16);
    QRandomGenerator random(seed);
    CatalogueBuilder catalogue(random, Scale::small(), today);
    catalogue.build();
    QList<Customer> customers = CustomerBuilder(random, Scale::small()).build();
    LedgerBuilder ledger(random, Scale::small(), today, catalogue.products());
    ledger.build(customers);
    OrderBuilder orders(random, today, catalogue.products());
    orders.build(customers);
    Built built;
    for (const Product &product : catalogue.products())
        built.products.append(product.code + product.variants.first().name +
                              product.variants.first().barcode);
    for (const SaleVoucher &voucher : ledger.vouchers())
        built.vouchers.append(voucher.number + QString::number(voucher.amounts.total));
    for (const OrderVoucher &order : orders.orders())
        built.orders.append(order.number + order.state + QString::number(order.total));
    // Read only after the ledger and the orders were built on this same customer list.
    for (const Customer &customer : customers)
        built.receivables.append(customer.receivable);
    return built;
}

TEST(DemoBuilders, TheSameSeedBuildsTheSameData)
{
    const Built first = buildAll(7);
    const Built second = buildAll(7);
    EXPECT_EQ(first.products, second.products);
    EXPECT_EQ(first.vouchers, second.vouchers);
    EXPECT_EQ(first.orders, second.orders);
    EXPECT_EQ(first.receivables, second.receivables);
    // Without this, builders that ignored the seed would pass the comparisons above.
    EXPECT_NE(first.vouchers, buildAll(8).vouchers);
}

TEST(DemoBuilders, PicturesAreRepeatableAndWithinTheirBounds)
{
    for (const auto format : {PicturePainter::Format::Jpeg, PicturePainter::Format::Png}) {
        for (int turn = 0; turn < 3; ++turn) {
            const QByteArray bytes = PicturePainter::productPicture(42 + turn, u"다온 부드러운 젤펜 파랑"_s,
                                                                    u"P000042"_s, turn, format);
            EXPECT_GE(bytes.size(), PicturePainter::minBytes);
            EXPECT_LE(bytes.size(), PicturePainter::maxBytes);
            EXPECT_EQ(bytes, PicturePainter::productPicture(42 + turn, u"다온 부드러운 젤펜 파랑"_s,
                                                            u"P000042"_s, turn, format));
        }
    }
    // Only the first argument differs here, so it alone must change the picture.
    EXPECT_NE(PicturePainter::productPicture(1, u"가"_s, u"P1"_s, 0, PicturePainter::Format::Jpeg),
              PicturePainter::productPicture(2, u"가"_s, u"P1"_s, 0, PicturePainter::Format::Jpeg));
}

} // namespace
