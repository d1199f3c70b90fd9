#pragma once

#include <QString>

namespace kestrel::gateway {

// Text a client chose (message types, table names, reasons quoting them), made fit for one log line
// or an error answer: control characters and line separators escaped, cut to `maxLength` characters.
QString loggable(QStringView text, qsizetype maxLength = 80);

} // namespace kestrel::gateway
