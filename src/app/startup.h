#pragma once

#include <QString>

class QApplication;

namespace kestrel {

class SingleInstance;

// The process start after the single-instance lock: the duplicate-start rule, fonts, the splash
// with the update check, then the main window and its login. Returns the exit code.
int runClient(QApplication &app, const SingleInstance &instance);

// `ShowSplash`: the splash with the update check; false when the program ends for an update.
bool ShowSplash(const QString &parameter);

} // namespace kestrel
