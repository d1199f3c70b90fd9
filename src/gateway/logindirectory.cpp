#include "gateway/logindirectory.h"

#include "gateway/boundquery.h"

namespace kestrel::gateway {

LoginDirectory::LoginDirectory(const fb::AttachOptions &options)
    : m_options(options)
{}

QString LoginDirectory::customerFor(const QString &loginId, const QString &password)
{
    const QString id = loginId.trimmed();
    const QString pw = password.trimmed();
    if (id.isEmpty() || pw.isEmpty())
        return {};
    fb::Attachment attachment(m_options);
    // The parameters are as wide as a login frame can carry: a text longer than the columns, of
    // whatever characters, matches nothing instead of failing the check.
    const QList<QCborArray> rows = selectWithTexts(
        attachment,
        QStringLiteral("SELECT BUYERCD, MALLID, MALLPW FROM BAS_MCBUYER "
                       "WHERE MALLID = CAST(? AS VARCHAR(8191)) AND MALLPW = CAST(? AS VARCHAR(8191))"),
        {id, pw});
    // The database may compare without regard to trailing blanks; the login must match exactly.
    for (const QCborArray &cells : rows) {
        if (cells.at(1).toString() == id && cells.at(2).toString() == pw)
            return cells.at(0).toString();
    }
    return {};
}

} // namespace kestrel::gateway
