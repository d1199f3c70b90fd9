#include "gateway/onerowwrites.h"

#include "gateway/boundquery.h"
#include "gateway/sqltext.h"

namespace kestrel::gateway {

bool OneRowWrites::touchesOneRow(fb::Attachment &attachment, const QString &statement,
                                 const QString &relation, const QString &table, bool shopView)
{
    const std::optional<OneRowWrite> write = oneRowWrite(statement);
    if (!write)
        return false;
    const Facts facts = factsOf(attachment, relation, table);
    // A view's own triggers may write anything in its place; a shop's view without them writes its
    // table's row.
    if (facts.view && (!shopView || facts.triggers > 0))
        return false;
    if (!write->byKey)
        return true;
    if (facts.primaryKey.isEmpty())
        return false;
    QStringList key = write->matching.isEmpty() ? facts.primaryKey : write->matching;
    QStringList primaryKey = facts.primaryKey;
    key.sort();
    primaryKey.sort();
    return key == primaryKey;
}

OneRowWrites::Facts OneRowWrites::factsOf(fb::Attachment &attachment, const QString &relation,
                                          const QString &table)
{
    {
        std::lock_guard lock(m_mutex);
        const auto known = m_facts.constFind(relation);
        if (known != m_facts.constEnd())
            return *known;
    }
    // One row for each column of the table's primary key (or one without a column when it has none).
    const QList<QCborArray> rows = selectWithTexts(
        attachment,
        QStringLiteral(
            "SELECT IIF(r.RDB$VIEW_BLR IS NULL, 0, 1), "
            "(SELECT COUNT(*) FROM RDB$TRIGGERS t WHERE t.RDB$RELATION_NAME = r.RDB$RELATION_NAME), "
            "TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATIONS r "
            "LEFT JOIN RDB$RELATION_CONSTRAINTS c ON c.RDB$RELATION_NAME = ? AND c.RDB$CONSTRAINT_TYPE = "
            "'PRIMARY KEY' "
            "LEFT JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
            "WHERE r.RDB$RELATION_NAME = ?"),
        {table, relation});
    Facts facts;
    // A relation the catalogue does not know is counted by the database, as a view would be.
    facts.view = rows.isEmpty();
    for (const QCborArray &row : rows) {
        facts.view = facts.view || row.at(0).toInteger() != 0;
        facts.triggers = int(row.at(1).toInteger());
        if (row.at(2).isString())
            facts.primaryKey.append(row.at(2).toString());
    }
    std::lock_guard lock(m_mutex);
    m_facts.insert(relation, facts);
    return facts;
}

} // namespace kestrel::gateway
