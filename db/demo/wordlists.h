#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Word lists the demo names are composed from. All names are made up.
namespace kestrel::demo::words {

struct MiddleKind
{
    QString code;
    QString name;
    QStringList items; // what the products of this category are called
};

struct MajorKind
{
    QString code;
    QString name;
    QString ascii;     // prefix of item numbers
    QString unit;      // the usual sales unit (a name of code group BD11)
    QStringList specs; // GYUKUK values
    int minPrice;
    int maxPrice;
    bool books; // tax-exempt, titles and author lines instead of item names
    QList<MiddleKind> middles;
};

const QList<MajorKind> &majors();
const QStringList &modifiers();
const QStringList &colours();
const QStringList &makerPrefixes();
const QStringList &makerSuffixes();
const QStringList &surnames();
const QStringList &givenNames();
const QStringList &titleAdjectives();
const QStringList &titleNouns();
const QStringList &shopPrefixes();
const QStringList &cities();
const QStringList &roads();

} // namespace kestrel::demo::words
