// Period presets: the date arithmetic with the known answers of a calendar.
#include "ledger/period.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// One row of the table: the inputs of applyPeriodPreset and the period it must return. A row gives
// distinct dates to the inputs its preset should read and mostly anyDay to the others, so a preset
// that reads the wrong input misses the expected dates.
struct PresetCase
{
    // Printed when a check fails, since the generated test names carry just an index.
    const char *name;
    PeriodPreset preset;
    // The period on screen before the preset is chosen. Presets that count back start from its to
    // date and ignore its from date.
    Period shown;
    // The last day of ThisMonth and the one day of Today. It may differ from the clock.
    QDate working;
    // The real calendar day, which PreviousMonth uses to find its month.
    QDate clock;
    Period expected;
};

// Has no state of its own. It exists to hand each row of the table to TEST_P through GetParam.
class PeriodPresetTest : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P(PeriodPresetTest, GivesTheKnownPeriod)
{
    // Both ends are checked without stopping at the first, so a failure shows whether from, to or
    // both are wrong.
    const PresetCase &c = GetParam();
    const Period got = applyPeriodPreset(c.preset, c.shown, c.working, c.clock);
    EXPECT_EQ(got.from, c.expected.from) << c.name;
    EXPECT_EQ(got.to, c.expected.to) << c.name;
}

// Filler for inputs a preset should not read. No expected period touches 2025, so a result built
// from this day cannot match by chance.
const QDate anyDay = d(2025, 6, 15);

// Counting back goes by calendar months and years, and a day the target month lacks becomes its
// last day: 31 March less a month is 29 February in 2024 and 28 February in 2023, and 29 February
// 2024 less a year is 28 February 2023. A week is 7 days, so 3 January 2024 gives 27 December
// 2023. The to date stays as shown: 31 May 2024 less three months starts on 29 February, whatever
// the working date. ThisMonth ends on the working date, not at the month's end, while
// PreviousMonth covers a whole month.
INSTANTIATE_TEST_SUITE_P(Calendar, PeriodPresetTest,
                         ::testing::Values(PresetCase{"month back from the 31st of a leap March",
                                                      PeriodPreset::Month,
                                                      {d(2024, 3, 1), d(2024, 3, 31)},
                                                      anyDay,
                                                      anyDay,
                                                      {d(2024, 2, 29), d(2024, 3, 31)}},
                                           PresetCase{"month back from the 31st of a plain March",
                                                      PeriodPreset::Month,
                                                      {d(2023, 3, 1), d(2023, 3, 31)},
                                                      anyDay,
                                                      anyDay,
                                                      {d(2023, 2, 28), d(2023, 3, 31)}},
                                           PresetCase{"year back from a leap day",
                                                      PeriodPreset::Year,
                                                      {d(2024, 2, 1), d(2024, 2, 29)},
                                                      anyDay,
                                                      anyDay,
                                                      {d(2023, 2, 28), d(2024, 2, 29)}},
                                           PresetCase{"last month in January",
                                                      PeriodPreset::PreviousMonth,
                                                      {d(2020, 1, 1), d(2020, 1, 1)},
                                                      d(2020, 1, 1),
                                                      d(2024, 1, 10),
                                                      {d(2023, 12, 1), d(2023, 12, 31)}},
                                           PresetCase{"last month in March of a leap year",
                                                      PeriodPreset::PreviousMonth,
                                                      {anyDay, anyDay},
                                                      anyDay,
                                                      d(2024, 3, 31),
                                                      {d(2024, 2, 1), d(2024, 2, 29)}},
                                           PresetCase{"last month follows the clock, not the working date",
                                                      PeriodPreset::PreviousMonth,
                                                      {anyDay, anyDay},
                                                      d(2024, 7, 1),
                                                      d(2024, 5, 2),
                                                      {d(2024, 4, 1), d(2024, 4, 30)}},
                                           PresetCase{"this month on its first day",
                                                      PeriodPreset::ThisMonth,
                                                      {anyDay, anyDay},
                                                      d(2024, 5, 1),
                                                      anyDay,
                                                      {d(2024, 5, 1), d(2024, 5, 1)}},
                                           PresetCase{"this month follows the working date",
                                                      PeriodPreset::ThisMonth,
                                                      {anyDay, anyDay},
                                                      d(2024, 5, 17),
                                                      d(2030, 1, 1),
                                                      {d(2024, 5, 1), d(2024, 5, 17)}},
                                           PresetCase{"today",
                                                      PeriodPreset::Today,
                                                      {d(2020, 1, 1), d(2020, 2, 2)},
                                                      d(2024, 5, 17),
                                                      d(2030, 1, 1),
                                                      {d(2024, 5, 17), d(2024, 5, 17)}},
                                           PresetCase{"week across the year end",
                                                      PeriodPreset::Week,
                                                      {d(2024, 1, 3), d(2024, 1, 3)},
                                                      anyDay,
                                                      anyDay,
                                                      {d(2023, 12, 27), d(2024, 1, 3)}},
                                           PresetCase{"three months keep a typed to date",
                                                      PeriodPreset::Month3,
                                                      {d(2024, 1, 1), d(2024, 5, 31)},
                                                      d(2024, 8, 8),
                                                      anyDay,
                                                      {d(2024, 2, 29), d(2024, 5, 31)}},
                                           PresetCase{"six months",
                                                      PeriodPreset::Month6,
                                                      {anyDay, d(2024, 8, 31)},
                                                      anyDay,
                                                      anyDay,
                                                      {d(2024, 2, 29), d(2024, 8, 31)}},
                                           PresetCase{"two years from a leap day",
                                                      PeriodPreset::Year2,
                                                      {anyDay, d(2024, 2, 29)},
                                                      anyDay,
                                                      anyDay,
                                                      {d(2022, 2, 28), d(2024, 2, 29)}},
                                           PresetCase{"three years",
                                                      PeriodPreset::Year3,
                                                      {anyDay, d(2024, 1, 3)},
                                                      anyDay,
                                                      anyDay,
                                                      {d(2021, 1, 3), d(2024, 1, 3)}}));

// A plain TEST is listed under PeriodPresetTest, apart from the table's rows, which run as
// Calendar/PeriodPresetTest. It covers what one row cannot: two presets in succession.
TEST(PeriodPresetTest, TodayThenThreeYearsCountsBackFromTheWorkingDate)
{
    const QDate working = d(2024, 5, 17);
    // Today drops the 2019 dates on both ends and sets the working date, 17 May 2024.
    const Period today =
        applyPeriodPreset(PeriodPreset::Today, {d(2019, 1, 1), d(2019, 2, 1)}, working, anyDay);
    // The result of the first preset is the shown period of the second. Three years are counted
    // back from its to date, which gives 17 May 2021.
    const Period years = applyPeriodPreset(PeriodPreset::Year3, today, working, anyDay);
    EXPECT_EQ(years.from, d(2021, 5, 17));
    EXPECT_EQ(years.to, working);
}

TEST(PeriodPresetTest, MenuHoldsTenItemsInOrder)
{
    QStringList captions;
    // Captions are zero-terminated UTF-16 strings, which fromUtf16 reads up to the terminator when
    // it gets no length.
    for (const PeriodPresetItem &item : periodPresetItems())
        captions.append(QString::fromUtf16(item.caption));
    // Joining the captions checks number, wording and order in one comparison, so adding or moving
    // an item must be matched here.
    EXPECT_EQ(captions.join(u','), QStringLiteral("당일,당월,전월,1주일,1개월,3개월,6개월,1년,2년,3년"));
    // The period dialog has its own count of 8 presets, two fewer than the menu's ten items.
    EXPECT_EQ(periodDialogPresetCount, 8);
}

// Voucher numbers are compared as text. They start with the day as eight digits, year first, so
// text order is also day order, and two strings can enclose all the vouchers tested here.
TEST(VoucherBoundsTest, EncloseEveryVoucherOfThePeriod)
{
    // The short middle part matters: against 20240131-01000-00001 the texts are equal up to the
    // first 0, and then the hyphen sorts before the digit 1, so the bound is the smaller one.
    EXPECT_EQ(voucherLowerBound(d(2024, 1, 31)), QStringLiteral("20240131-0-00000"));
    // The nines put this bound above the day's numbers: after the common 20240201- a 9 is compared
    // with the 0 of 01000.
    EXPECT_EQ(voucherUpperBound(d(2024, 2, 1)), QStringLiteral("20240201-99999-99999"));
    // A voucher of the first day, one of the last, and a cart record outside any period.
    EXPECT_LT(voucherLowerBound(d(2024, 1, 31)), QStringLiteral("20240131-01000-00001"));
    EXPECT_GT(voucherUpperBound(d(2024, 2, 1)), QStringLiteral("20240201-01000-00099"));
    // A cart record has zeros for its day, so its first character already sorts below any bound of
    // a year from 1000 on.
    EXPECT_LT(QStringLiteral("00000000-C0001-01"), voucherLowerBound(d(2001, 1, 1)));
}

} // namespace
} // namespace kestrel
