#pragma once

#include "gateway/firebird.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kestrel::gateway {

// Which writes are known to touch exactly one row when they succeed, so that their count needs no
// question to the database: in front of a server each such question is a round trip of its own, one
// for every line of a cart's save. What it needs to know of a table comes from the database once per
// attachment.
class OneRowWrites
{
public:
    // `statement` as the database runs it, writing `relation`: `table` itself, or a shop's view of it
    // (`shopView`), which shows the table's columns and filters its rows.
    bool touchesOneRow(fb::Attachment &attachment, const QString &statement, const QString &relation,
                       const QString &table, bool shopView);
    // The attachment changed.
    void forget() { m_facts.clear(); }

private:
    struct Facts
    {
        bool view = false;
        int triggers = 0; // on the relation itself
        QStringList primaryKey;
    };
    const Facts &factsOf(fb::Attachment &attachment, const QString &relation, const QString &table);

    QHash<QString, Facts> m_facts; // by relation
};

} // namespace kestrel::gateway
