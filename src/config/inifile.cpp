/*
 * Keeps a settings file in memory as raw byte lines and decodes a line only to compare or read it.
 * Reads and writes both locate their line through findSection and findKey. setValue changes only
 * the memory copy, which reaches the disk when save writes the lines back one after another.
 */
#include "config/inifile.h"

#include "util/codepage949.h"
#include "util/text.h"

#include <QFile>
#include <QSaveFile>

namespace kestrel {

namespace {
// Each piece keeps its "\n", so "a\r\nb" gives "a\r\n" and "b". A final line end adds no empty
// line.
QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', begin);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        lines.append(bytes.sliced(begin, end - begin));
        begin = end;
    }
    return lines;
}

QString lineText(const QByteArray &line)
{
    return trimBlanks(fromCp949(line));
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionName(const QString &text)
{
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']');
    // Text after "]" is ignored, and a missing "]" takes the rest of the line: "[Shop]" and
    // "[Shop" both give "Shop".
    return trimBlanks(QStringView(text).sliced(1, (close < 0 ? text.size() : close) - 1));
}

bool isKeyLine(const QString &text, QStringView key)
{
    const qsizetype equals = text.indexOf(u'=');
    // A line starting with ";" is a comment, even when it contains "=".
    if (equals < 0 || text.startsWith(u';'))
        return false;
    return trimBlanks(QStringView(text).first(equals)).compare(key, Qt::CaseInsensitive) == 0;
}

QString oneLine(QStringView value)
{
    QString line = value.toString();
    // A line break left in would be read as a separate line next time; "\r\n" becomes two blanks.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line;
}
} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        m_lines = splitLines(file.readAll());
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    const qsizetype line = findKey(findSection(section), key);
    if (line < 0)
        return std::nullopt;
    const QString text = fromCp949(m_lines.at(line));
    // findKey matches only lines with "=", so the index is valid. The line is not trimmed here, so
    // blanks around the value are returned too.
    return text.sliced(text.indexOf(u'=') + 1);
}

void IniFile::setValue(QStringView section, QStringView key, QStringView value)
{
    const QString text = key + u'=' + oneLine(value);
    Range range = findSection(section);
    if (range.header < 0) {
        insertLine(m_lines.size(), QString(u'[' + section + u']'));
        // The new header is now the last line, so the section is empty and the key search below
        // finds nothing.
        range = {m_lines.size() - 1, m_lines.size()};
    }
    const qsizetype line = findKey(range, key);
    if (line >= 0) {
        const QByteArray &old = m_lines.at(line);
        // Reuses the replaced line's own ending, none included, so mixed line ends survive.
        const qsizetype ending = old.endsWith("\r\n") ? 2 : old.endsWith('\n') ? 1 : 0;
        m_lines[line] = toCp949(text) + old.last(ending);
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    qsizetype at = range.end;
    // The bound keeps the new line below its header even if the whole section is blank.
    while (at > range.header + 1 && lineText(m_lines.at(at - 1)).isEmpty())
        --at;
    insertLine(at, text);
}

bool IniFile::save() const
{
    QSaveFile file(m_path);
    // A writable file in a folder that does not let us create the temporary copy is still written.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &line : m_lines) {
        // Returning before commit discards the temporary copy and leaves the old file, except
        // under the direct-write fallback.
        if (file.write(line) != line.size())
            return false;
    }
    return file.commit();
}

// The section ends at the next header of any name, so a repeated section of the same name is not
// searched. If nothing matches, header stays -1.
IniFile::Range IniFile::findSection(QStringView section) const
{
    Range range;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> name = sectionName(lineText(m_lines.at(i)));
        if (!name)
            continue;
        if (range.header >= 0)
            return {range.header, i};
        if (name->compare(section, Qt::CaseInsensitive) == 0)
            range.header = i;
    }
    range.end = m_lines.size();
    return range;
}

qsizetype IniFile::findKey(const Range &range, QStringView key) const
{
    if (range.header < 0)
        return -1;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        if (isKeyLine(lineText(m_lines.at(i)), key))
            return i;
    }
    return -1;
}

void IniFile::insertLine(qsizetype at, QStringView text)
{
    // A last line without its line end gets one before anything follows it.
    if (at > 0 && !m_lines.at(at - 1).endsWith('\n'))
        m_lines[at - 1] += lineEnd();
    m_lines.insert(at, toCp949(text) + lineEnd());
}

QByteArray IniFile::lineEnd() const
{
    // Follow the file's own line ends; new files get the Windows ones.
    const bool unixOnly =
        !m_lines.isEmpty() && m_lines.first().endsWith('\n') && !m_lines.first().endsWith("\r\n");
    // The first line alone decides; if it has no line end, the Windows one is used.
    return unixOnly ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
}

} // namespace kestrel
