#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kestrel {

struct LoginState;

// Registration of the controls an update drops into the Notice folder: each Notice\*.ini names a
// control file (section Notice, key OCX) relative to the program folder; it is copied to the
// folder "Plover" on the drive of the program folder and registered with regsvr32.exe under
// administrator rights. When every control was started, the Notice folder is removed; otherwise it
// stays and the next start tries again. On a platform without control registration nothing is
// registered and nothing is shown.
//
// The "drive" is the first three characters of the path on Windows ("C:\"); elsewhere it is the
// root of the file system that holds the program folder (its mount point).
class NoticeRegistrar
{
public:
    using RunElevatedFn = std::function<bool(const QString &, const QStringList &, bool, int)>;
    using ErrorFn = std::function<void(const QString &text, const QString &caption)>;

    explicit NoticeRegistrar(ErrorFn showError);

    // The elevation boundary; the platform's RunElevated unless replaced.
    void setRunElevated(RunElevatedFn run) { m_runElevated = std::move(run); }
    // Whether controls are registered at all; the platform's answer unless replaced. Without
    // registration the step is skipped with a log line and no message.
    void setRegistrationAvailable(bool available) { m_registrationAvailable = available; }
    // The folder (ending in "/") that holds "Plover"; the drive of the control (driveOf) unless
    // replaced.
    void setTargetDrive(QString drive) { m_targetDrive = std::move(drive); }

    // False when a control could not be registered (the folder is then kept).
    bool run();

    static QString driveOf(const QString &path);
    // An OCX value that would leave the program folder (a drive, a network path, ".."); one
    // leading "\" still means the program folder, as the value is appended to it.
    static bool leavesProgramFolder(const QString &ocx);
    static QString notRegisteredText(const QString &ocx);
    static QString outsideProgramFolderText(const QString &ocx);
    static QString notRegisteredCaption();

private:
    bool registerControl(const QString &ocx);

    ErrorFn m_showError;
    RunElevatedFn m_runElevated;
    bool m_registrationAvailable;
    QString m_targetDrive;
};

// `RegisterNoticeControls`: the registration above with its messages shown over parent, then the
// display flag MicdiBarcode from SYSSETUP/MICDIBarCD.
void RegisterNoticeControls(LoginState &state, QWidget *parent);

} // namespace kestrel
