/*
 * Reads and writes single settings by file, section and key, opening the file anew for each call.
 * A name is first turned into a full path, with separate rules for reading and writing; the value
 * then passes through readValue or writeValue. The flag, nullable and integer helpers are built on
 * ReadIni and WriteIni, so they inherit those path rules and the trimming.
 */
#include "config/settings.h"

#include "config/inifile.h"
#include "config/programfolder.h"
#include "util/codepage949.h"
#include "util/text.h"

namespace kestrel {

namespace {
// The profile functions read into a buffer of 255 bytes, the last one being the terminating zero.
constexpr int maxValueBytes = 254;

QString inProgramFolder(QStringView name)
{
    // No separator is inserted, so the folder path must already end in one.
    QString path = ProgramFolder::path() + name;
    return path.replace(u'\\', u'/');
}

bool hasExtension(QStringView name)
{
    // Without a separator both searches give -1 and the scan starts at 0. For "v1.2\list" it
    // starts after the backslash, finds no dot, and writePath appends ".dat".
    const qsizetype delimiter = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    return name.indexOf(u'.', delimiter + 1) >= 0;
}

QString readPath(QStringView name)
{
    if (name.isEmpty())
        return inProgramFolder(ini::VelaDat);
    return inProgramFolder(name.contains(u'.') ? name.toString() : name + ini::DatExtension);
}

QString writePath(QStringView name)
{
    if (name.isEmpty())
        return inProgramFolder(ini::VelaDat);
    return inProgramFolder(hasExtension(name) ? name.toString() : name + ini::DatExtension);
}

QString cleanValue(QStringView raw)
{
    // The first trim keeps leading blanks from using up the byte limit; the second removes a blank
    // the cut may leave at the end.
    return trimBlanks(LeftBytesMbcs(trimBlanks(raw), maxValueBytes));
}

std::optional<QString> readValue(const QString &path, QStringView section, QStringView key)
{
    const std::optional<QString> raw = IniFile(path).value(section, key);
    // A value that trims to nothing is still a found value, so ReadAboutIni gives empty text for
    // it and "Null" only when nothing was found.
    return raw ? std::optional(cleanValue(*raw)) : std::nullopt;
}

bool writeValue(const QString &path, QStringView section, QStringView key, QStringView value)
{
    IniFile file(path);
    file.setValue(section, key, value);
    return file.save();
}
} // namespace

QString ReadIni(QStringView fileName, QStringView section, QStringView key)
{
    return readValue(readPath(fileName), section, key).value_or(QString());
}

bool WriteIni(QStringView fileName, QStringView section, QStringView key, QStringView value)
{
    return writeValue(writePath(fileName), section, key, value);
}

QString ReadAboutIni(QStringView fileName, QStringView section, QStringView key)
{
    // readPath is bypassed here, so a name without a dot gets no ".dat".
    const QString path = inProgramFolder(fileName.isEmpty() ? ini::KDeskIni : fileName);
    return readValue(path, section, key).value_or(ini::NullText.toString());
}

bool WriteAboutIni(QStringView fileName, QStringView section, QStringView key, QStringView value)
{
    return WriteIni(fileName, section, key, value);
}

bool readIniFlag(QStringView fileName, QStringView section, QStringView key)
{
    return ReadIni(fileName, section, key) == ini::FlagOn;
}

bool writeIniFlag(QStringView fileName, QStringView section, QStringView key, bool on)
{
    return WriteIni(fileName, section, key, on ? ini::FlagOn : ini::FlagOff);
}

bool readIniYesNo(QStringView fileName, QStringView section, QStringView key)
{
    return ReadIni(fileName, section, key).compare(ini::FlagOn, Qt::CaseInsensitive) == 0;
}

QString readIniNullable(QStringView fileName, QStringView section, QStringView key)
{
    const QString value = ReadIni(fileName, section, key);
    // The comparison is case-sensitive: "null" is returned as ordinary text.
    return value == ini::NullText ? QString() : value;
}

std::optional<int> readIniInteger(QStringView fileName, QStringView section, QStringView key, int minimum,
                                  int maximum)
{
    bool ok = false;
    const int value = ReadIni(fileName, section, key).toInt(&ok);
    // Out-of-range numbers are rejected, not clamped: with CartCount, "16" exceeds 15 and so reads
    // as the fallback 1, not as 15. Empty text already fails in toInt.
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

int readIniInteger(const ini::IntSetting &setting)
{
    return readIniInteger(setting.file, setting.section, setting.key, setting.minimum, setting.maximum)
        .value_or(setting.fallback);
}

} // namespace kestrel
