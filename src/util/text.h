#pragma once

#include <QString>

namespace kestrel {

// Removes leading and trailing blanks and control characters (everything up to U+0020), the trimming
// the settings files and the dataset texts have always had. Unlike QString::trimmed() it keeps other
// Unicode spaces such as the ideographic space, which is part of a Korean text.
QString trimBlanks(QStringView text);

// `GetDelimitedField`: piece number index (from 0) of text split at every delimiter, trimmed; the
// last piece is the text after the last delimiter; an index beyond the last piece gives empty text.
// An empty delimiter leaves the whole text as piece 0.
QString GetDelimitedField(QStringView text, QStringView delimiter, int index);

// Whether every character of the text is a single byte (ASCII): columns of the single-byte set
// compare only with such texts.
bool singleByteOnly(QStringView text);

} // namespace kestrel
