/*
 * Starts programs with raised rights and answers a few platform questions for the control
 * registration. RunElevated exists once per platform with the same contract: false when the start
 * fails or the wait runs out, and no waiting at all when waitMs is 0.
 */
#include "platform/elevation.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

namespace kestrel::platform {

#ifdef Q_OS_WIN
bool RunElevated(const QString &program, const QStringList &parameters, bool hidden, int waitMs)
{
    const std::wstring file = program.toStdWString();
    QStringList quoted;
    // The shell takes all parameters as one string, so one that contains a blank needs quotes to
    // stay whole.
    for (const QString &parameter : parameters)
        quoted.append(parameter.contains(u' ') ? u'"' + parameter + u'"' : parameter);
    const std::wstring arguments = quoted.join(u' ').toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The first flag asks for a process handle, which this function must then close; the second
    // suppresses the shell's error dialogs.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    // The structure keeps bare pointers, so both strings must live until the call returns.
    info.lpFile = file.c_str();
    info.lpParameters = arguments.c_str();
    info.nShow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return false;
    bool ok = true;
    // The handle can be null even after a successful start, and then there is nothing to wait for.
    if (waitMs != 0 && info.hProcess) {
        if (WaitForSingleObject(info.hProcess, DWORD(waitMs)) == WAIT_TIMEOUT) {
            TerminateProcess(info.hProcess, 1);
            ok = false;
        } else {
            DWORD exitCode = 0;
            GetExitCodeProcess(info.hProcess, &exitCode);
        }
    }
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return ok;
}
#else
bool RunElevated(const QString &program, const QStringList &parameters, bool hidden, int waitMs)
{
    Q_UNUSED(hidden)
    const QString found = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (found.isEmpty() || !QFileInfo(found).isExecutable() || pkexec.isEmpty())
        return false;
    const QStringList arguments = QStringList{found} + parameters;
    // A detached start is needed here, as a local QProcess would end its child when it is
    // destroyed.
    if (waitMs == 0)
        return QProcess::startDetached(pkexec, arguments);
    QProcess process;
    process.start(pkexec, arguments);
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        // The second wait collects the killed process before the object goes away.
        process.waitForFinished();
        return false;
    }
    return true;
}
#endif

bool HasControlRegistration()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

bool DeleteFolderSilently(const QString &path)
{
    // A folder that does not exist counts as removed.
    return QDir(path).removeRecursively();
}

} // namespace kestrel::platform
