#include "print/basicmessage.h"

#include "connection/clientdataset.h"
#include "connection/clientsession.h"
#include "connection/sqlgateway.h"
#include "util/text.h"

namespace kestrel::print {

QString basicMessageSql(const QString &codeGroup)
{
    // The row coded '######' is kept out, so its name does not print as a message line.
    return QStringLiteral("SELECT CDNM FROM SYS_CDMASTER WHERE CDGRP = ") + SqlQuote(codeGroup) +
           QStringLiteral(" AND CDCD <> '######' AND UseGB = 'Y' ORDER BY CDSEQ");
}

QStringList readBasicMessage(ClientSession &session, const QString &codeGroup)
{
    ClientDataSet rows;
    session.RunSql(basicMessageSql(codeGroup), rows);
    QStringList lines;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString name = trimBlanks(rows.text(u"CDNM"));
        if (!name.isEmpty())
            lines.append(name);
    }
    return lines;
}

} // namespace kestrel::print
