#include "config/unitpricesettings.h"

#include "config/settings.h"

namespace kestrel {

namespace {
constexpr int startDigitCode = 2;

int digitCodeFromSettings(QStringView flagKey, const ini::IntSetting &setting)
{
    if (!readIniFlag(setting.file, setting.section, flagKey))
        return startDigitCode;
    return unitPriceDigitCode(readIniInteger(setting));
}
} // namespace

void SetUnitPriceFormats(UnitPriceFormats &formats)
{
    formats.MiDgDigits = digitCodeFromSettings(ini::key::SETMIDG, ini::PurchasePriceDigits);
    formats.McDgDigits = digitCodeFromSettings(ini::key::SETMCDG, ini::SalesPriceDigits);
    formats.MiDgFormat = unitPriceScreenFormat(formats.MiDgDigits);
    formats.McDgFormat = unitPriceScreenFormat(formats.McDgDigits);
}

} // namespace kestrel
