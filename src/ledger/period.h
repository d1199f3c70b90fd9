#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kestrel {

// A history or ledger period: two whole days, both included.
struct Period
{
    QDate from;
    QDate to;
    friend bool operator==(const Period &, const Period &) = default;
};

// The entries of the period preset menu, in menu order.
enum class PeriodPreset { Today, ThisMonth, PreviousMonth, Week, Month, Month3, Month6, Year, Year2, Year3 };

struct PeriodPresetItem
{
    PeriodPreset preset;
    const char *objectName;
    const char16_t *caption;
};

// The ten menu items of the ledgers; the period dialog shows the first eight.
const QList<PeriodPresetItem> &periodPresetItems();
constexpr int periodDialogPresetCount = 8;

// What a preset makes of the shown period. Today and this month follow the working date, last month
// the computer clock; the relative presets count back from the shown to date and keep it.
// Months are counted back to the same day number, clamped to the end of a shorter month.
Period applyPeriodPreset(PeriodPreset preset, const Period &shown, const QDate &workingDate,
                         const QDate &clockDate);

// Voucher numbers begin with their date as yyyymmdd, so text comparison with these bounds selects
// every voucher dated within the period.
QString voucherLowerBound(const QDate &from);
QString voucherUpperBound(const QDate &to);
QString dateText(const QDate &date);

} // namespace kestrel
