#include "gateway/logindirectory.h"

#include "gateway/boundquery.h"

namespace kestrel::gateway {

LoginDirectory::LoginDirectory(const fb::AttachOptions &options)
    : m_options(options)
{}

LoginDirectory::~LoginDirectory() = default;

QString LoginDirectory::customerFor(const QString &loginId, const QString &password)
{
    const QString id = loginId.trimmed();
    const QString pw = password.trimmed();
    if (id.isEmpty() || pw.isEmpty())
        return {};
    std::lock_guard lock(m_mutex);
    try {
        return lookUp(id, pw);
    } catch (const fb::Error &) {
        // The attachment may have been lost (a restarted server): one fresh try.
        m_attachment.reset();
        return lookUp(id, pw);
    }
}

QString LoginDirectory::lookUp(const QString &loginId, const QString &password)
{
    if (!m_attachment)
        m_attachment = std::make_unique<fb::Attachment>(m_options);
    const QList<QCborArray> rows = selectWithTexts(
        *m_attachment,
        QStringLiteral("SELECT BUYERCD, MALLID, MALLPW FROM BAS_MCBUYER WHERE MALLID = ? AND MALLPW = ?"),
        {loginId, password});
    // The database may compare without regard to trailing blanks; the login must match exactly.
    for (const QCborArray &cells : rows) {
        if (cells.at(1).toString() == loginId && cells.at(2).toString() == password)
            return cells.at(0).toString();
    }
    return {};
}

} // namespace kestrel::gateway
