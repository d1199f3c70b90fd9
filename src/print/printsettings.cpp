/*
 * Keeps print options in the EnvironmentPGMIni file, with the caller choosing the section; only
 * the fallback printer comes from another INI file. Footer lines are stored as a count plus
 * numbered keys, and the count decides how many are read back. The last function is independent of
 * the settings and turns free text into part of a file name.
 */
#include "print/printsettings.h"

#include "config/settings.h"
#include "config/settingskeys.h"

#include <QPrinterInfo>

namespace kestrel::print {

bool readOptionFlag(QStringView section, QStringView key, bool strict)
{
    return strict ? readIniFlag(ini::EnvironmentPGMIni, section, key)
                  : readIniYesNo(ini::EnvironmentPGMIni, section, key);
}

bool writeOptionFlag(QStringView section, QStringView key, bool on)
{
    return writeIniFlag(ini::EnvironmentPGMIni, section, key, on);
}

QString readOption(QStringView section, QStringView key)
{
    return ReadIni(ini::EnvironmentPGMIni, section, key);
}

bool writeOption(QStringView section, QStringView key, const QString &value)
{
    return WriteIni(ini::EnvironmentPGMIni, section, key, value);
}

QString savedPrinter(QStringView section)
{
    const QString own = readOption(section, ini::key::SelectPRT);
    return own.isEmpty() ? ReadIni(ini::EnvironmentIni, ini::section::SYSSETUP, ini::key::BasePRT) : own;
}

QStringList installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

qreal readShift(QStringView section, QStringView key)
{
    bool ok = false;
    const double value = readOption(section, key).toDouble(&ok);
    return ok && qIsFinite(value) ? value : 0;
}

QStringList readFooterLines(QStringView section)
{
    bool ok = false;
    const int count = readOption(section, ini::key::Foot).toInt(&ok);
    QStringList lines;
    for (int i = 0; ok && i < count; ++i)
        lines.append(readOption(section, QString::number(i)));
    return lines;
}

void writeFooterLines(QStringView section, const QStringList &lines)
{
    // Foot bounds the reading, so after going from three lines to one the old keys "1" and "2" may
    // stay in the section unread.
    writeOption(section, ini::key::Foot, QString::number(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        writeOption(section, QString::number(i), lines.at(i));
}

QString fileNameComponent(const QString &name)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString safe;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || refused.contains(c))
            safe.append(u'_');
        else
            safe.append(c);
    }
    safe = safe.trimmed();
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    // The cut can end on a blank, hence the second trim. A name made of dots alone comes back
    // empty.
    return safe.left(60).trimmed();
}

} // namespace kestrel::print
