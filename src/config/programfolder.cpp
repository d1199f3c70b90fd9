/*
 * Resolves the program folder, preferring an override shared by the whole process until reset
 * clears it.
 */
#include "config/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace kestrel {

namespace {
QString &overridden()
{
    static QString folder;
    return folder;
}

QString withSlash(const QString &folder)
{
    // Separators are unified first, so a native trailing one is recognised and no second slash is
    // added.
    const QString clean = QDir::fromNativeSeparators(folder);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}
} // namespace

QString ProgramFolder::path()
{
    if (!overridden().isEmpty())
        return overridden();
    return withSlash(QCoreApplication::applicationDirPath());
}

void ProgramFolder::setPath(const QString &folder)
{
    overridden() = withSlash(folder);
}

void ProgramFolder::reset()
{
    overridden().clear();
}

} // namespace kestrel
