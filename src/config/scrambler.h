#pragma once

#include <QByteArray>
#include <QString>

namespace kestrel {

// The reversible scrambling of passwords, ports and server names kept in Environment.ini. It only keeps
// them from being read at a glance; it is not encryption. Plain values are code page 949 bytes, at most
// 255 of them; the scrambled form is upper-case hexadecimal text, two digits per byte.

// The cipher itself on bytes: each cipher byte is the plain byte XOR the high byte of a 16-bit running
// state, and the cipher byte feeds the state, so both directions run the same state sequence.
QByteArray scrambleBytes(QByteArrayView plain);
QByteArray unscrambleBytes(QByteArrayView cipher);

QString EncodePassword(QStringView plain);
// An odd number of digits loses its last digit; the pairs before it are deciphered. A value with
// anything that is not a hexadecimal digit deciphers to empty text, as if nothing had been stored:
// the callers then simply ask for the value again.
QString DecodePassword(QStringView scrambled);

QString StrToHexText(QByteArrayView bytes);
// Each pair of characters is one byte, lower-case digits accepted, a trailing odd character ignored.
// A pair that is not hexadecimal sets *ok to false and gives empty bytes.
QByteArray HexTextToStr(QStringView text, bool *ok = nullptr);

} // namespace kestrel
