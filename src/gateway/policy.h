#pragma once

#include "gateway/sqltext.h"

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

    // `deepest`: how deep a statement may nest and how long its operator chains may run.
    StatementPolicy(const QStringList &writableTables, const QStringList &secretColumns = {},
                    const SqlShape &deepest = defaultDeepest());

    // Checks the text alone, before the database sees it. Customer sessions may name a secret
    // column only where its value cannot leak: as a plain item of the outer select list (the
    // gateway blanks it there), as the target of SET col = 'literal', or in an insert's column list.
    Verdict checkText(const QString &statement, bool customerSession = false) const;
    bool isSecretColumn(const QString &name) const { return m_secret.contains(name.toUpper()); }
    // Checks the type the server reported after preparing the statement. Shops may not lock rows
    // (SELECT ... WITH LOCK or FOR UPDATE): a lock would hold other sessions' writes.
    bool typeAllowed(Kind kind, unsigned serverType, QString *reason, bool customerSession = false) const;

    static QString kindName(Kind kind);
    static SqlShape defaultDeepest();
    static QStringList defaultWritableTables();

private:
    QString secretUseReason(const QList<SqlToken> &tokens, Kind kind, qsizetype tableAt) const;
    QString shapeReason(const QList<SqlToken> &tokens) const;

    QSet<QString> m_writable;
    QSet<QString> m_secret;
    SqlShape m_deepest;
};

} // namespace kestrel::gateway
