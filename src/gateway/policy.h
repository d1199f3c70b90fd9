#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrel::gateway {

// What the gateway lets a client run: plain reads and writes, writes only to the tables the
// client writes, nothing that changes the session, the schema or peeks at monitoring.
class StatementPolicy
{
public:
    enum class Kind { Select, Insert, Update, Delete, UpdateOrInsert };

    struct Verdict
    {
        bool allowed = false;
        Kind kind = Kind::Select;
        QString table;  // the written table, or the first table read
        QString reason; // why it was refused
    };

    explicit StatementPolicy(const QStringList &writableTables);

    // Checks the text alone, before the database sees it.
    Verdict checkText(const QString &statement) const;
    // Checks the type the server reported after preparing the statement.
    bool typeAllowed(Kind kind, unsigned serverType, QString *reason) const;

    static QString kindName(Kind kind);
    static QStringList defaultWritableTables();

private:
    QSet<QString> m_writable;
};

} // namespace kestrel::gateway
