#pragma once

#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace kestrel::gateway {

// The results that sessions keep open between answers share one memory budget: the engine holds
// what a kept result needs until the result goes. When a newly kept result would pass the budget,
// the oldest ones, of any session, are released; their sessions let go of them on their own threads
// and tell their next fetch why. A result that alone would pass the budget is released at once.
class KeptResults
{
public:
    explicit KeptResults(qint64 budgetBytes)
        : m_budget(budgetBytes)
    {}
    KeptResults(const KeptResults &) = delete;
    KeptResults &operator=(const KeptResults &) = delete;

    // A kept result's share of the budget, given back when the ticket goes.
    class Ticket
    {
    public:
        Ticket() = default;
        Ticket(Ticket &&other) noexcept;
        Ticket &operator=(Ticket &&other) noexcept;
        ~Ticket();
        bool isHeld() const { return m_ledger != nullptr; }
        // The budget took the share back for newer results: the result must go.
        bool isReleased() const;

    private:
        friend class KeptResults;
        Ticket(KeptResults *ledger, quint64 id)
            : m_ledger(ledger)
            , m_id(id)
        {}
        KeptResults *m_ledger = nullptr;
        quint64 m_id = 0;
    };

    // What the engine holds for a result kept open, by its plan (measured on Firebird 3): each sort
    // keeps its sort buffer and merge buffers, about 10 MiB; a result without one, little.
    static qint64 weightOf(const QString &plan);

    // Charges a kept result. `released` is called (on the caller's thread, under the ledger's lock:
    // it may only post) when the result is released later for a newer one.
    Ticket keep(qint64 bytes, std::function<void()> released);
    qint64 heldBytes() const;

private:
    struct Held
    {
        qint64 bytes;
        std::function<void()> released;
    };
    void drop(quint64 id);
    bool isReleased(quint64 id) const;

    const qint64 m_budget;
    mutable std::mutex m_mutex;
    std::map<quint64, Held> m_held; // oldest (lowest) first
    std::set<quint64> m_released;
    qint64 m_total = 0;
    quint64 m_next = 1;
};

} // namespace kestrel::gateway
