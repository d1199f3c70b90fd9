#pragma once

#include <QString>

#include <optional>

namespace kestrel {

class ClientSession;

// The shop's open balance beside the cart: what it owes now (the customer record's CURRMISU, where
// the ledgers close) and what it will owe once the cart is delivered.
class Receivable
{
public:
    // Reads the balance now; on a server error the balance is unknown and the text says so.
    void refresh(ClientSession &session);
    std::optional<qint64> current() const { return m_current; }
    // "미수금 1,000원 → 주문 후 1,500원" for a cart totalling 500 won; "미수금 -" while unknown.
    QString text(qint64 cartTotalWon) const;

private:
    std::optional<qint64> m_current;
};

} // namespace kestrel
