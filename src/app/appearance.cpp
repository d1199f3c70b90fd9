#include "app/appearance.h"

#include "app/programicon.h"
#include "util/fonts.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrel {

void installAppearance(QGuiApplication &app)
{
    installFontSubstitutions();
    installKoreanQtTranslation(app);
    QGuiApplication::setWindowIcon(programIcon());
}

bool installKoreanQtTranslation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app); // lives as long as the application
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kestrel
