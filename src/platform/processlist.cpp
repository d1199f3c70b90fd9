/*
 * Tells whether a program is running by comparing bare file names in upper case. Windows goes
 * through a process snapshot, Linux through the numbered folders of /proc; both stop at the first
 * match and answer false when the list cannot be read.
 */
#include "platform/processlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <tlhelp32.h>
#endif

namespace kestrel::platform {

#ifdef Q_OS_WIN
bool IsProcessRunning(const QString &executableName)
{
    const QString wanted = QFileInfo(executableName).fileName().toUpper();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
        found = QString::fromWCharArray(entry.szExeFile).toUpper() == wanted;
    // The snapshot is a handle of its own and is closed whether or not a match was found.
    CloseHandle(snapshot);
    return found;
}
#else
namespace {
// The executable of a process: the target of its exe link, or its first argument when the link
// cannot be read (processes of other users).
QString executableOf(const QString &pidFolder)
{
    const QString target = QFileInfo(pidFolder + QStringLiteral("/exe")).symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    QFile cmdline(pidFolder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    // The arguments are separated by zero bytes, so the first piece is the program; kernel threads
    // have an empty list and give an empty name.
    const QByteArray first = cmdline.readAll().split('\0').value(0);
    return QFileInfo(QString::fromLocal8Bit(first)).fileName();
}
} // namespace

bool IsProcessRunning(const QString &executableName)
{
    const QString wanted = QFileInfo(executableName).fileName().toUpper();
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        // Only folders named by a number are processes; others, such as "sys", are passed over.
        entry.toInt(&isPid);
        if (isPid && executableOf(proc.filePath(entry)).toUpper() == wanted)
            return true;
    }
    return false;
}
#endif

} // namespace kestrel::platform
