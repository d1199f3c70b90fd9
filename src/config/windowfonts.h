#pragma once

#include <QString>

namespace kestrel {

// Per-window fonts of EnvironmentETC.ini, section SYSFONT, keys window + "FN", "FS", "FB".
// `GetFontName`: "Tahoma" when missing, empty or "Null".
QString GetFontName(QStringView window);
// `GetFontSize`: points; 9 when missing, not an integer or outside 6 to 72.
int GetFontSize(QStringView window);
// `GetFontBold`: the flag rule, on only for "Y".
bool GetFontBold(QStringView window);

} // namespace kestrel
