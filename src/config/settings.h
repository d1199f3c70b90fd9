#pragma once

#include "config/settingskeys.h"

#include <QString>

#include <optional>

namespace kestrel {

// The settings files of the program folder. File names are relative to it and may hold sub-folders
// written with "\" as on Windows. Every value read is trimmed of blanks and control characters and cut
// to 254 bytes of code page 949 (the size of the profile buffer; a double-byte character is never
// split), then trimmed again.

// Reads "name" when the name holds a "." anywhere, else "name.dat"; an empty name reads Vela.dat.
// Empty text for a missing file, section or key.
QString ReadIni(QStringView fileName, QStringView section, QStringView key);
// Writes "name" when the name has an extension (a "." after the last "\" or "/"), else "name.dat";
// an empty name writes Vela.dat. Creates the file and the section when missing; an empty value is
// written as "key=". False when the file cannot be written; it never throws.
bool WriteIni(QStringView fileName, QStringView section, QStringView key, QStringView value);

// For the start-up window: the name as given (empty: KDesk.ini); a missing key reads as "Null".
QString ReadAboutIni(QStringView fileName, QStringView section, QStringView key);
// The same path rules as WriteIni.
bool WriteAboutIni(QStringView fileName, QStringView section, QStringView key, QStringView value);

// A flag is on only when it reads exactly "Y".
bool readIniFlag(QStringView fileName, QStringView section, QStringView key);
// Writes "Y" or "N"; the counterpart of both readIniFlag and readIniYesNo.
bool writeIniFlag(QStringView fileName, QStringView section, QStringView key, bool on);
// The print option windows' own flags, which also accept "y".
bool readIniYesNo(QStringView fileName, QStringView section, QStringView key);
// For keys where the text "Null" stands for an empty value.
QString readIniNullable(QStringView fileName, QStringView section, QStringView key);

// A whole number within [minimum, maximum]; nullopt when missing, not an integer or out of range.
std::optional<int> readIniInteger(QStringView fileName, QStringView section, QStringView key, int minimum,
                                  int maximum);
int readIniInteger(const ini::IntSetting &setting);

} // namespace kestrel
