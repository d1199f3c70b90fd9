#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kestrel::print {

// A flag of a print option section and the member of an options struct it fills. Most flags are on
// for "Y" in either case; strict ones only for exactly "Y".
template <class Options> struct FlagKey
{
    QStringView key;
    bool Options::*flag;
    bool strict = false;
};

bool readOptionFlag(QStringView section, QStringView key, bool strict);
bool writeOptionFlag(QStringView section, QStringView key, bool on);
QString readOption(QStringView section, QStringView key);
bool writeOption(QStringView section, QStringView key, const QString &value);

template <class Options> void readFlags(QStringView section, const QList<FlagKey<Options>> &keys, Options &options)
{
    for (const FlagKey<Options> &k : keys)
        options.*k.flag = readOptionFlag(section, k.key, k.strict);
}

template <class Options>
void writeFlags(QStringView section, const QList<FlagKey<Options>> &keys, const Options &options)
{
    for (const FlagKey<Options> &k : keys)
        writeOptionFlag(section, k.key, options.*k.flag);
}

// The section's printer, else the supplier-wide BasePRT of Environment.ini.
QString savedPrinter(QStringView section);
// The installed printers' names, as the system lists them.
QStringList installedPrinters();
// The shifts YBUP and YBLeft in millimetres; a missing or non-numeric value reads 0.
qreal readShift(QStringView section, QStringView key);

// The own footer message: "Foot" lines under the keys "0", "1", ...; a "Foot" that is not a whole
// number gives no lines.
QStringList readFooterLines(QStringView section);
void writeFooterLines(QStringView section, const QStringList &lines);

// A name (a customer's, a title) made into one safe file-name component: no folder separators,
// no characters that Windows or Linux refuse in names, no leading dots, at most 60 characters.
QString fileNameComponent(const QString &name);

} // namespace kestrel::print
