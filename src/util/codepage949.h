#pragma once

#include <QByteArray>
#include <QString>

namespace kestrel {

// Settings files and byte-counted texts use the Korean Windows code page 949 (Unified Hangul Code).
// ICU knows it as "windows-949"; its "cp949" is IBM-949, which lacks the extended syllables such as 똠.
//
// A character outside the code page becomes "?", as the Windows ANSI conversion does: the bytes stay
// valid code page 949, so a file never gets a broken byte sequence from us.
QByteArray toCp949(QStringView text);
// Invalid or cut byte sequences become U+FFFD; nothing is held back for a next call.
QString fromCp949(QByteArrayView bytes);

// `LeftBytesMbcs`: the longest start of text whose code page 949 form has at most count bytes,
// never splitting a double-byte character.
QString LeftBytesMbcs(QStringView text, int count);

} // namespace kestrel
