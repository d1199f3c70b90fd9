#pragma once

#include <QString>

namespace kestrel::platform {

// `IsProcessRunning`: a running process whose executable file name equals the file-name part of
// the given name, compared in upper case. Linux: the processes of /proc.
bool IsProcessRunning(const QString &executableName);

} // namespace kestrel::platform
