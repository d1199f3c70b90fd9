#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kestrel {

// One settings file in code page 949, edited line by line: a write replaces or adds a single line and
// leaves every other byte of the file (comments, other sections, line ends) as it was.
class IniFile
{
public:
    // Reads the file; a missing or unreadable file is an empty one.
    explicit IniFile(const QString &path);

    // The raw text after the first "=" of the key's line in the first section of that name;
    // nullopt when the section or key is missing. Names compare without regard to case.
    std::optional<QString> value(QStringView section, QStringView key) const;
    // Replaces the key's line or adds it, with the section when that is missing. Line breaks in the
    // value become blanks: the value has to stay on its one line.
    void setValue(QStringView section, QStringView key, QStringView value);
    // False when the file cannot be written (for example a read-only folder).
    bool save() const;

private:
    struct Range
    {
        qsizetype header = -1; // the section's header line
        qsizetype end = 0;     // one past its last line
    };

    Range findSection(QStringView section) const;
    qsizetype findKey(const Range &range, QStringView key) const;
    void insertLine(qsizetype at, QStringView text);
    QByteArray lineEnd() const;

    QString m_path;
    // Each line with its own line end, so that the file is the plain concatenation.
    QList<QByteArray> m_lines;
};

} // namespace kestrel
