#pragma once

class QCoreApplication;
class QGuiApplication;

namespace kestrel {

// What every window shares, set before the first one is built: the Windows font names mapped to
// installed fonts, Qt's own texts in Korean and the program's icon.
void installAppearance(QGuiApplication &app);

// Loads Qt's own Korean texts (standard buttons, file and print dialogs) from the system's Qt
// translations. Returns false when they are not installed; those dialogs then stay in English.
bool installKoreanQtTranslation(QCoreApplication &app);

} // namespace kestrel
