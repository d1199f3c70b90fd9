#pragma once

#include "gateway/firebird.h"

#include <QCborArray>
#include <QList>
#include <QStringList>

namespace kestrel::gateway {

// Runs one of the gateway's own queries in a read-only snapshot, with text parameters bound, never
// composed into the SQL. No rows when a value cannot fit its parameter.
QList<QCborArray> selectWithTexts(fb::Attachment &attachment, const QString &sql, const QStringList &values);

} // namespace kestrel::gateway
