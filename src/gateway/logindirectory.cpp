#include "gateway/logindirectory.h"

#include "gateway/boundquery.h"

#include <exception>
#include <future>
#include <memory>
#include <optional>

namespace kestrel::gateway {

struct LoginDirectory::Check
{
    QString loginId;
    QString password;
    std::promise<QString> customer;
};

// One kept attachment with the check prepared on it. Attaches on first use and again after the
// attachment was lost (a database server restarted under it).
class LoginDirectory::Checker
{
public:
    explicit Checker(const fb::AttachOptions &options)
        : m_options(options)
    {}

    // Attaches before the first check; a failure waits for that check, which reports it.
    void attachAhead()
    {
        try {
            m_kept.emplace(m_options);
        } catch (const fb::Error &) {
            m_kept.reset();
        }
    }

    QString customerFor(const QString &loginId, const QString &password)
    {
        try {
            return lookUp(loginId, password);
        } catch (const fb::Error &error) {
            m_kept.reset();
            if (!error.connectionLost())
                throw;
            return lookUp(loginId, password);
        }
    }

private:
    struct Kept
    {
        explicit Kept(const fb::AttachOptions &options)
            : attachment(options)
            // The parameters are as wide as a login frame can carry: a text longer than the columns,
            // of whatever characters, matches nothing instead of failing the check.
            , check(attachment, QStringLiteral("SELECT BUYERCD, MALLID, MALLPW FROM BAS_MCBUYER WHERE "
                                               "MALLID = CAST(? AS VARCHAR(8191)) AND "
                                               "MALLPW = CAST(? AS VARCHAR(8191))"))
        {}
        fb::Attachment attachment;
        BoundQuery check;
    };

    QString lookUp(const QString &loginId, const QString &password)
    {
        if (!m_kept)
            m_kept.emplace(m_options);
        const QList<QCborArray> rows = m_kept->check.rows({loginId, password});
        // The database may compare without regard to trailing blanks; the login must match exactly.
        for (const QCborArray &cells : rows) {
            if (cells.at(1).toString() == loginId && cells.at(2).toString() == password)
                return cells.at(0).toString();
        }
        return {};
    }

    const fb::AttachOptions &m_options;
    std::optional<Kept> m_kept;
};

LoginDirectory::LoginDirectory(const fb::AttachOptions &options, int checkers)
    : m_options(options)
{
    for (int i = 0; i < checkers; ++i)
        m_threads.emplace_back([this] { serve(); });
}

LoginDirectory::~LoginDirectory()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

QString LoginDirectory::customerFor(const QString &loginId, const QString &password)
{
    Check check{loginId.trimmed(), password.trimmed(), {}};
    if (check.loginId.isEmpty() || check.password.isEmpty())
        return {};
    std::future<QString> customer = check.customer.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&check);
    }
    m_wake.notify_one();
    return customer.get();
}

LoginDirectory::Check *LoginDirectory::nextCheck()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_queue.empty())
        return nullptr;
    Check *check = m_queue.front();
    m_queue.pop_front();
    return check;
}

void LoginDirectory::serve()
{
    // Lives on this thread only: attached, used and detached here.
    Checker checker(m_options);
    checker.attachAhead();
    while (Check *check = nextCheck()) {
        try {
            check->customer.set_value(checker.customerFor(check->loginId, check->password));
        } catch (...) {
            check->customer.set_exception(std::current_exception());
        }
    }
}

} // namespace kestrel::gateway
