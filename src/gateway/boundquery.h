#pragma once

#include "gateway/firebird.h"

#include <QCborArray>
#include <QList>
#include <QStringList>

#include <memory>

namespace kestrel::gateway {

// One of the gateway's own queries, prepared once on an attachment and run as often as needed, each
// time in a read-only snapshot of its own with text parameters bound, never composed into the SQL.
class BoundQuery
{
public:
    BoundQuery(fb::Attachment &attachment, const QString &sql);

    // The rows for these values; none when a value cannot fit its parameter.
    QList<QCborArray> rows(const QStringList &values);

private:
    fb::Attachment &m_attachment;
    std::unique_ptr<fb::Statement> m_statement;
};

// Prepares and runs a query once.
QList<QCborArray> selectWithTexts(fb::Attachment &attachment, const QString &sql, const QStringList &values);

} // namespace kestrel::gateway
