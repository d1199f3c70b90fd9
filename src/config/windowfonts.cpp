#include "config/windowfonts.h"

#include "config/settings.h"

namespace kestrel {

namespace {
QString fontKey(QStringView window, QStringView suffix)
{
    return window + suffix;
}
} // namespace

QString GetFontName(QStringView window)
{
    const QString name = readIniNullable(ini::EnvironmentETCIni, ini::section::SYSFONT,
                                         fontKey(window, ini::key::FontNameSuffix));
    return name.isEmpty() ? ini::DefaultFontName.toString() : name;
}

int GetFontSize(QStringView window)
{
    return readIniInteger(ini::EnvironmentETCIni, ini::section::SYSFONT,
                          fontKey(window, ini::key::FontSizeSuffix), ini::MinimumFontSize,
                          ini::MaximumFontSize)
        .value_or(ini::DefaultFontSize);
}

bool GetFontBold(QStringView window)
{
    return readIniFlag(ini::EnvironmentETCIni, ini::section::SYSFONT,
                       fontKey(window, ini::key::FontBoldSuffix));
}

} // namespace kestrel
