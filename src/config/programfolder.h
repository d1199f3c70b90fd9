#pragma once

#include <QString>

namespace kestrel {

// All settings files, the temp and Excel folders live in the program folder: the folder of the
// executable, as on a Windows install. Tests point it at a temporary directory instead.
class ProgramFolder
{
public:
    // The folder with a trailing '/'.
    static QString path();
    static void setPath(const QString &folder);
    // Back to the folder of the executable.
    static void reset();
};

} // namespace kestrel
