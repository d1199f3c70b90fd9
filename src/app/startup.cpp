/*
 * Runs the client's start in a fixed order: the duplicate check, the appearance, the splash with
 * its update check, then the main window and its login. Each stage can end the start early, and
 * the exit code is then 0. The splash lives only inside ShowSplash(), so it is gone before the
 * main window is built.
 */
#include "app/startup.h"

#include "app/appearance.h"
#include "app/singleinstance.h"
#include "app/tfrmmain.h"
#include "app/tsplashform.h"
#include "app/updatecheck.h"
#include "widgets/teadlgutils.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace kestrel {

namespace {
constexpr int splashPauseMs = 2500;

// The nested event loop keeps the splash painting while it waits; a plain sleep would freeze it.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

bool ShowSplash(const QString &parameter)
{
    TSplashForm splash;
    splash.show();
    UpdateCheck::Actions actions;
    actions.ask = [&splash](const QString &text, const QString &caption) {
        return TEADlgUtils::ask(text, caption, TEADlgUtils::Icon::Question, &splash);
    };
    actions.showError = [&splash](const QString &text, const QString &caption) {
        TEADlgUtils::show(text, caption, TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::Error, &splash);
    };
    actions.startUpdater = [](const QString &program) { return QProcess::startDetached(program, {}); };
    // The actions refer to the local splash, so the check must not outlive this function.
    UpdateCheck check(parameter, actions);
    const UpdateCheck::Outcome outcome = check.run();
    if (outcome == UpdateCheck::Outcome::StartProgram)
        pause(splashPauseMs);
    // Only EndForUpdate stops the start; the other outcomes continue, and just StartProgram adds
    // the pause.
    return outcome != UpdateCheck::Outcome::EndForUpdate;
}

int runClient(QApplication &app, const SingleInstance &instance)
{
    if (instance.isSecond() && !SingleInstance::multipleAllowed()) {
        TEADlgUtils::show(SingleInstance::alreadyRunningText(QFileInfo(QApplication::applicationFilePath()).fileName()),
                          SingleInstance::alreadyRunningCaption(), TEADlgUtils::Buttons::Ok,
                          TEADlgUtils::Icon::Information);
        return 0;
    }
    installAppearance(app);
    const QStringList arguments = QApplication::arguments();
    // value(1) yields an empty string when the program was started without arguments.
    if (!ShowSplash(arguments.value(1)))
        return 0;
    QApplication::setApplicationDisplayName(QString());
    app.setApplicationName(QStringLiteral("Kestrel"));
    TfrmMain main;
    if (!main.FormCreate(instance.isSecond()))
        return 0;
    main.show();
    return app.exec();
}

} // namespace kestrel
