/*
 * Works out the date range behind each period preset and turns dates into the texts used in
 * queries and on screen. Presets start from one of three dates: the working date, the clock date
 * or the end of the period already shown. The voucher bounds turn a range of days into a range of
 * voucher numbers for a BETWEEN condition.
 */
#include "ledger/period.h"

namespace kestrel {

// The list is built on the first call and then shared. LedgerWindow passes its size to the menu,
// so a new entry also raises that count.
const QList<PeriodPresetItem> &periodPresetItems()
{
    static const QList<PeriodPresetItem> items = {
        {PeriodPreset::Today, "mnuMToday", u"당일"},
        {PeriodPreset::ThisMonth, "mnuMThisMonth", u"당월"},
        {PeriodPreset::PreviousMonth, "mnuMPreMonth", u"전월"},
        {PeriodPreset::Week, "mnuMWeek", u"1주일"},
        {PeriodPreset::Month, "mnuMMonth", u"1개월"},
        {PeriodPreset::Month3, "mnuM3Month", u"3개월"},
        {PeriodPreset::Month6, "mnuM6Month", u"6개월"},
        {PeriodPreset::Year, "mnuMYear", u"1년"},
        {PeriodPreset::Year2, "mnu2Year", u"2년"},
        {PeriodPreset::Year3, "mnu3Year", u"3년"},
    };
    return items;
}

namespace {
// QDate::addMonths clamps the day to the end of a shorter month, which is the rule here.
Period monthsBack(const Period &shown, int months)
{
    // The end stays and the start moves: one month back from 31 March 2024 gives 29 February 2024.
    return {shown.to.addMonths(-months), shown.to};
}
} // namespace

Period applyPeriodPreset(PeriodPreset preset, const Period &shown, const QDate &workingDate,
                         const QDate &clockDate)
{
    switch (preset) {
    case PeriodPreset::Today:
        return {workingDate, workingDate};
    case PeriodPreset::ThisMonth:
        return {QDate(workingDate.year(), workingDate.month(), 1), workingDate};
    case PeriodPreset::PreviousMonth: {
        // This preset follows the clock and not the working date. On 15 January 2024 first is 1
        // December 2023, and 30 days later the range ends on 31 December.
        const QDate first = QDate(clockDate.year(), clockDate.month(), 1).addMonths(-1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    case PeriodPreset::Week:
        // Both ends belong to the period: an end of 15 May gives 8 to 15 May.
        return {shown.to.addDays(-7), shown.to};
    case PeriodPreset::Month:
        return monthsBack(shown, 1);
    case PeriodPreset::Month3:
        return monthsBack(shown, 3);
    case PeriodPreset::Month6:
        return monthsBack(shown, 6);
    case PeriodPreset::Year:
        return monthsBack(shown, 12);
    case PeriodPreset::Year2:
        return monthsBack(shown, 24);
    case PeriodPreset::Year3:
        return monthsBack(shown, 36);
    }
    // A value outside the enum leaves the period as it is.
    return shown;
}

QString voucherLowerBound(const QDate &from)
{
    // The bounds are compared as text: for 5 March 2024, a number such as 20240305-1-00012 sorts
    // between 20240305-0-00000 and 20240305-99999-99999.
    return from.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-0-00000");
}

QString voucherUpperBound(const QDate &to)
{
    return to.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-99999-99999");
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace kestrel
