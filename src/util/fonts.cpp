/*
 * Reads a window's font name, size and bold flag from the settings, each on its own with its own
 * fallback, and registers substitute families with Qt for the font names in use.
 */
#include "util/fonts.h"

#include "config/settings.h"

#include <QFont>
#include <QStringList>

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
    // A size outside the range is replaced by the default, not moved to the nearest limit: 80
    // gives 9, not 72.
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

void installFontSubstitutions()
{
    // NanumBarunGothic first: it draws the Latin letters and digits well and its PDF text extracts
    // cleanly; the fixed-width 굴림체 gets the fixed-width NanumGothicCoding.
    const QStringList proportional{QStringLiteral("NanumBarunGothic"), QStringLiteral("NanumGothic")};
    // Qt turns to substitutes when the named family is not installed, and tries them in list
    // order. A PC that has Tahoma therefore still shows Tahoma.
    for (const QString &family : {QStringLiteral("굴림"), QStringLiteral("돋움"), QStringLiteral("맑은 고딕"),
                                  QStringLiteral("Tahoma")})
        QFont::insertSubstitutions(family, proportional);
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
}

} // namespace kestrel
