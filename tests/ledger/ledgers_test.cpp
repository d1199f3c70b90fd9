// The two purchase ledgers against a real gateway: rows, running balances and the opening balance,
// checked against sums worked out by hand over the fixture (see ledgertesting.h).
#include "ledgertesting.h"

#include "ledger/detailledger.h"
#include "ledger/voucherledger.h"
#include "print/printtesting.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

const QString C2 = QStringLiteral("C0002");
const Period february{QDate(2024, 2, 1), QDate(2024, 2, 29)};
const Period februaryToMarch{QDate(2024, 2, 1), QDate(2024, 3, 31)};

// Starts a fresh shop session with the fixture data for every test, so the expected sums never
// depend on what another test did.
class LedgerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shop.start(test::ledgerFixtureSql(), QStringLiteral("shop2"), QStringLiteral("Abc")));
    }

    // Turns one column into text, so a failure prints the whole column at once. A null cell
    // becomes an empty string, which is why blank cells are expected as QString() below.
    static QStringList column(const QList<QList<QVariant>> &rows, int position)
    {
        QStringList values;
        for (const QList<QVariant> &row : rows)
            values.append(row.at(position).toString());
        return values;
    }

    test::ShopSession m_shop;
};

// The opening balance is not read from history but worked backwards: the current balance less
// every movement from the first day of the period on. The rows then carry it forward again.
TEST_F(LedgerTest, VoucherLedgerRunsTheBalanceFromTheOpeningRow)
{
    const VoucherLedger ledger = readVoucherLedger(m_shop.session(), C2, february);
    // 150,000 now, less everything since February 1: -30,000 + 58,500 - 12,000 + 23,000 - 25,000.
    EXPECT_EQ(ledger.openingBalance, 135500);
    // The opening row belongs to no voucher and holds a single space here, not an empty string.
    EXPECT_EQ(column(ledger.rows, mcrow::JPNO),
              (QStringList{QStringLiteral(" "), QStringLiteral("20240205-01000-00001"),
                           QStringLiteral("20240210-02000-00001"), QStringLiteral("20240215-01000-00001")}));
    EXPECT_EQ(column(ledger.rows, mcrow::JPNY),
              (QStringList{QStringLiteral("전미수"), QStringLiteral("판매"),
                           QStringLiteral("외상수금(1월분)"), QStringLiteral("반품")}));
    // A sale and a return share the value 21, so this column alone does not tell them apart; the
    // description and the amount column do.
    EXPECT_EQ(column(ledger.rows, mcrow::GB), (QStringList{QStringLiteral("11"), QStringLiteral("21"),
                                                           QStringLiteral("31"), QStringLiteral("21")}));
    // 135,500 + 58,500 = 194,000, then - 30,000 = 164,000, then - 12,000 = 152,000. The 58,500 is
    // the sale of 80,000 less 20,000 by card and 1,500 of discount and rounding.
    EXPECT_EQ(column(ledger.rows, mcrow::Balance),
              (QStringList{QStringLiteral("135500"), QStringLiteral("194000"), QStringLiteral("164000"),
                           QStringLiteral("152000")}));
    // The voucher ledger gives its opening row this fixed date whatever the period is; the detail
    // ledger uses the period's first day instead.
    EXPECT_EQ(ledger.rows.first().at(mcrow::ILJA).toString(), QStringLiteral("2001-01-01"));
    EXPECT_EQ(ledger.rows.at(3).at(mcrow::BPAMT).toLongLong(), 12000) << "a return shows its magnitude";
    EXPECT_EQ(ledger.rows.at(2).at(mcrow::IGCASH).toLongLong(), 30000);
    EXPECT_EQ(ledger.rows.at(1).at(mcrow::TaxInvoice).toBool(), true);
    EXPECT_EQ(ledger.rows.at(1).at(mcrow::Selected).toBool(), false);
    // Equals the balance of the last row, which is the state at the end of the period and not
    // today's 150,000.
    EXPECT_EQ(ledger.finalBalance, 152000);
}

TEST_F(LedgerTest, WaitingVouchersAndOtherShopsStayOut)
{
    // The period begins after the February vouchers and ends just after the last movement, so they
    // may appear only through the opening balance.
    const VoucherLedger ledger =
        readVoucherLedger(m_shop.session(), C2, {QDate(2024, 2, 20), QDate(2024, 3, 6)});
    EXPECT_EQ(column(ledger.rows, mcrow::JPNO),
              (QStringList{QStringLiteral(" "), QStringLiteral("20240301-01000-00001"),
                           QStringLiteral("20240305-02000-00001")}));
    EXPECT_EQ(column(ledger.rows, mcrow::JPNY).at(2), QStringLiteral("외상수금"));
    // 150,000 less March's 23,000 and -25,000: the waiting 99,999 counts nowhere.
    EXPECT_EQ(ledger.openingBalance, 152000);
    EXPECT_EQ(ledger.rows.at(1).at(mcrow::IGCASH).toLongLong(), 15000) << "paid later counts as cash";
    // 152,000 + 40,000 - 15,000 - 2,000 - 25,000 = 150,000, the current balance, as nothing
    // follows the period.
    EXPECT_EQ(ledger.finalBalance, 150000);
}

// Movements after the period must still be taken off: without that the result would be today's
// 150,000. With no rows to add, opening and final balance are the same.
TEST_F(LedgerTest, PeriodWithoutMovementsShowsOnlyTheOpeningRow)
{
    const VoucherLedger ledger =
        readVoucherLedger(m_shop.session(), C2, {QDate(2024, 1, 15), QDate(2024, 1, 20)});
    ASSERT_EQ(ledger.rows.size(), 1);
    EXPECT_EQ(ledger.rows.first().at(mcrow::JPNY).toString(), QStringLiteral("전미수"));
    EXPECT_EQ(ledger.rows.first().at(mcrow::ILJA).toString(), QStringLiteral("2001-01-01"));
    // 150,000 less -30,000 + 58,500 - 12,000 + 23,000 - 25,000 since January 15.
    EXPECT_EQ(ledger.finalBalance, 135500);
}

TEST_F(LedgerTest, EmptyCustomerCodeReadsNothing)
{
    // Blanks count as no code, and then even the opening row is missing, unlike for a customer
    // without movements.
    EXPECT_TRUE(readVoucherLedger(m_shop.session(), QStringLiteral("  "), february).rows.isEmpty());
}

// A voucher with several lines takes several rows. Its amounts and balance stand on the first one
// and the others are blank, because repeating them would count the voucher again in any sum over
// the rows.
TEST_F(LedgerTest, DetailLedgerShowsVoucherAmountsAndBalanceOnTheFirstLineOnly)
{
    const DetailLedger ledger = readDetailLedger(m_shop.session(), C2, februaryToMarch);
    // The opening row, three lines of the February 5 sale, one payment, one return, two lines of
    // the March 1 sale and one payment.
    ASSERT_EQ(ledger.rows.size(), 9);
    // These numbers lack the date part, so they repeat: 01000-00001 stands here for three
    // different vouchers and does not identify one by itself.
    EXPECT_EQ(column(ledger.rows, ssrow::SJPNO),
              (QStringList{QStringLiteral(" "), QStringLiteral("01000-00001"), QStringLiteral("01000-00001"),
                           QStringLiteral("01000-00001"), QStringLiteral("02000-00001"),
                           QStringLiteral("01000-00001"), QStringLiteral("01000-00001"),
                           QStringLiteral("01000-00001"), QStringLiteral("02000-00001")}));
    // The formats differ on purpose in this expectation: the opening balance comes as plain
    // digits, the later ones with thousands separators.
    EXPECT_EQ(column(ledger.rows, ssrow::Balance),
              (QStringList{QStringLiteral("135500"), QStringLiteral("194,000"), QString(), QString(),
                           QStringLiteral("164,000"), QStringLiteral("152,000"), QStringLiteral("175,000"),
                           QString(), QStringLiteral("150,000")}));
    EXPECT_EQ(column(ledger.rows, ssrow::SALEAMT),
              (QStringList{QString(), QStringLiteral("80000"), QString(), QString(), QString(), QString(),
                           QStringLiteral("40000"), QString(), QString()}));
    EXPECT_EQ(ledger.rows.at(5).at(ssrow::BPAMT).toString(), QStringLiteral("12000"));
    EXPECT_EQ(ledger.rows.at(6).at(ssrow::IGCASH).toString(), QStringLiteral("15000")) << "paid later";
    EXPECT_EQ(ledger.rows.at(4).at(ssrow::PRODNM).toString(), QStringLiteral("외상수금(1월분)"));
    EXPECT_EQ(ledger.rows.at(8).at(ssrow::PRODNM).toString(), QStringLiteral("외상수금"));
    EXPECT_EQ(ledger.rows.first().at(ssrow::ILJA).toString(), QStringLiteral("2024-02-01"));
    // Row 2 is the second line of the sale: its own line amount and product are filled in while
    // the voucher amounts beside them stay blank.
    EXPECT_EQ(ledger.rows.at(2).at(ssrow::DTOTALAMT).toString(), QStringLiteral("1000"));
    EXPECT_EQ(ledger.rows.at(2).at(ssrow::BARCODE).toString(), QStringLiteral("8801234502"));
    EXPECT_EQ(ledger.rows.at(2).at(ssrow::PDCODE).toString(), QStringLiteral("P0002"));
}

TEST_F(LedgerTest, EveryRunningBalanceOfTheWholeFixtureFollowsTheHandWorkedSum)
{
    // Worked by hand from ledgertesting.h: 150,000 now less all movements
    // (+40,000 +58,500 -30,000 -12,000 +23,000 -25,000 = 54,500) opens at 95,500; then
    // Jan 10 +50,000-10,000, Feb 5 +80,000-20,000-1,000-500, Feb 10 -30,000, Feb 15 -12,000,
    // Mar 1 +40,000-15,000-2,000, Mar 5 -25,000.
    const Period whole{QDate(2024, 1, 1), QDate(2024, 3, 31)};
    const VoucherLedger byVoucher = readVoucherLedger(m_shop.session(), C2, whole);
    // From 95,500 the steps are +40,000, +58,500, -30,000, -12,000, +23,000 and -25,000, one for
    // each voucher.
    EXPECT_EQ(column(byVoucher.rows, mcrow::Balance),
              (QStringList{QStringLiteral("95500"), QStringLiteral("135500"), QStringLiteral("194000"),
                           QStringLiteral("164000"), QStringLiteral("152000"), QStringLiteral("175000"),
                           QStringLiteral("150000")}));
    const DetailLedger detail = readDetailLedger(m_shop.session(), C2, whole);
    // The same balances as above, spread over eleven rows: the January 10 voucher has two lines,
    // February 5 three and March 1 two, and each line after the first is blank.
    EXPECT_EQ(
        column(detail.rows, ssrow::Balance),
        (QStringList{QStringLiteral("95500"), QStringLiteral("135,500"), QString(), QStringLiteral("194,000"),
                     QString(), QString(), QStringLiteral("164,000"), QStringLiteral("152,000"),
                     QStringLiteral("175,000"), QString(), QStringLiteral("150,000")}));
    // The totals are plain numbers, without the separators of the cells above.
    EXPECT_EQ(detail.openingBalance, 95500);
    EXPECT_EQ(detail.finalBalance, 150000);
}

// The two ledgers are read separately and laid out differently, so equal opening and final
// balances show that neither counts a movement twice or drops one.
TEST_F(LedgerTest, BothLedgersAgreeAlsoWhenThePeriodHoldsReturns)
{
    // The third period starts the day after the return and ends between the two March vouchers.
    // Its opening balance must already contain the return, and its end must leave out the later
    // payment.
    for (const Period &period : {february, februaryToMarch, Period{QDate(2024, 2, 16), QDate(2024, 3, 2)},
                                 Period{QDate(2024, 1, 1), QDate::currentDate()}}) {
        const VoucherLedger byVoucher = readVoucherLedger(m_shop.session(), C2, period);
        const DetailLedger detail = readDetailLedger(m_shop.session(), C2, period);
        EXPECT_EQ(detail.openingBalance, byVoucher.openingBalance) << dateText(period.from).toStdString();
        EXPECT_EQ(detail.finalBalance, byVoucher.finalBalance) << dateText(period.from).toStdString();
    }
    // Ending today leaves no movement of the fixture outside the period, so the final balance can
    // be compared with the one stored for the customer.
    const DetailLedger toToday =
        readDetailLedger(m_shop.session(), C2, {QDate(2024, 1, 1), QDate::currentDate()});
    EXPECT_EQ(toToday.openingBalance, 95500) << "150,000 less all 54,500 of movements";
    // Compared as text, because the query result comes as text. The cast to BIGINT drops decimals
    // that would otherwise make equal amounts look different.
    EXPECT_EQ(QString::number(toToday.finalBalance),
              m_shop.scalar(QStringLiteral(
                  "SELECT CAST(CURRMISU AS BIGINT) FROM BAS_MCBUYER WHERE BUYERCD = 'C0002'")));
}

} // namespace
} // namespace kestrel
