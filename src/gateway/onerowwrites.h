#pragma once

#include "gateway/firebird.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

namespace kestrel::gateway {

// Which writes are known to touch exactly one row when they succeed, so that their count needs no
// question to the database: in front of a server each such question is a round trip of its own, one
// for every line of a cart's save. What it needs to know of a table comes from the database once per
// run of the gateway, for all its sessions (a changed primary key takes a restart). Thread-safe.
class OneRowWrites
{
public:
    // `statement` as the database runs it, writing `relation`: `table` itself, or a shop's view of it
    // (`shopView`), which shows the table's columns and filters its rows.
    bool touchesOneRow(fb::Attachment &attachment, const QString &statement, const QString &relation,
                       const QString &table, bool shopView);

private:
    struct Facts
    {
        bool view = false;
        int triggers = 0; // on the relation itself
        QStringList primaryKey;
    };
    Facts factsOf(fb::Attachment &attachment, const QString &relation, const QString &table);

    std::mutex m_mutex;
    QHash<QString, Facts> m_facts; // by relation
};

} // namespace kestrel::gateway
