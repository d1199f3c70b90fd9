#pragma once

#include <QString>
#include <QStringList>

namespace kestrel {
class ClientSession;
}

namespace kestrel::print {

// The basic footer message of a document: the used rows of a message code group in their order.
QString basicMessageSql(const QString &codeGroup);
// Its lines, trimmed, empty ones left out.
QStringList readBasicMessage(ClientSession &session, const QString &codeGroup);

} // namespace kestrel::print
