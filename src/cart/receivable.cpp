/*
 * Reads the shop's outstanding balance from the server and words it for display, together with
 * what it would be once the cart's total is added, or as a dash when no balance is held.
 */
#include "cart/receivable.h"

#include "connection/clientsession.h"
#include "util/amounttext.h"
#include "util/variants.h"

namespace kestrel {

void Receivable::refresh(ClientSession &session)
{
    try {
        ClientDataSet row;
        session.RunSql(QStringLiteral("SELECT COALESCE(CURRMISU, 0) AS CURRMISU FROM BAS_MCBUYER WHERE BUYERCD = ") +
                           SqlQuote(session.state().BuyerCd),
                       row);
        // No row leaves the balance empty, while a null column counts as 0.
        m_current = row.isEmpty() ? std::optional<qint64>() : VarToInt64Rounded(row.value(u"CURRMISU"));
    } catch (const ServerError &) {
        m_current.reset();
    }
}

QString Receivable::text(qint64 cartTotalWon) const
{
    if (!m_current)
        return QStringLiteral("미수금 -");
    return QStringLiteral("미수금 ") + formatThousands(*m_current) + QStringLiteral("원 → 주문 후 ") +
           formatThousands(*m_current + cartTotalWon) + QStringLiteral("원");
}

} // namespace kestrel
