/*
 * Fills in print settings that are still empty: four flags one by one, and the titles as a group
 * governed by their COUNT.
 */
#include "print/startingoptions.h"

#include "config/settingskeys.h"
#include "print/printsettings.h"

#include <QStringList>

namespace kestrel::print {

namespace {
bool writeFlagIfMissing(QStringView section, QStringView key)
{
    // An existing value counts as success and is not written; a key with an empty value counts as
    // missing.
    return !readOption(section, key).isEmpty() || writeOptionFlag(section, key, true);
}
} // namespace

bool writeStartingPrintOptions()
{
    bool ok = true;
    // The call stands before "&& ok", so one failure does not skip the remaining keys.
    for (QStringView key : {ini::key::DG, ini::key::PrtTotalAMT, ini::key::GGJPrt, ini::key::DatePrt})
        ok = writeFlagIfMissing(ini::section::GRMSSSETUP, key) && ok;
    const QStringView titles = ini::section::GJSTITLE;
    if (readOption(titles, ini::key::COUNT).isEmpty()) {
        const QStringList starting{QStringLiteral("견적서"), QStringLiteral("거래명세서")};
        for (int i = 0; i < starting.size(); ++i)
            ok = writeOption(titles, QString::number(i), starting.at(i)) && ok;
        ok = writeOption(titles, ini::key::COUNT, QString::number(starting.size())) && ok;
    }
    return ok;
}

} // namespace kestrel::print
