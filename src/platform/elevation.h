#pragma once

#include <QString>
#include <QStringList>

namespace kestrel::platform {

// `RunElevated`: starts a program with administrator rights, without the shell's error dialogs;
// hidden asks for no window. With waitMs > 0 it waits that long, ends the program on time-out (the
// result is then false) and reads its exit code. True when the program could be started.
// Windows: ShellExecuteEx with "runas". Linux: pkexec when it is installed; a program that does not
// exist, or no pkexec, could not be started.
bool RunElevated(const QString &program, const QStringList &parameters, bool hidden, int waitMs);

// Whether this platform registers controls (regsvr32): Windows only.
bool HasControlRegistration();

// `DeleteFolderSilently`: removes a folder with everything in it, without asking or showing progress.
bool DeleteFolderSilently(const QString &path);

} // namespace kestrel::platform
