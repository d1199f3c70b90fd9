#pragma once

#include "gateway/firebird.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

namespace kestrel::demo {

// Bytes for a BLOB parameter; a wrapper, so that a stray C string can never become a BLOB.
struct Blob
{
    QByteArray bytes;
};

// A parameter value: NULL, text, a whole number (scaled to the column's decimals) or BLOB bytes.
using SqlValue = std::variant<std::monostate, QString, qint64, Blob>;
inline constexpr std::monostate sqlNull{};

// A null QString is written as NULL, an empty one as ''.
inline SqlValue textOrNull(const QString &text)
{
    return text.isNull() ? SqlValue(sqlNull) : SqlValue(text);
}

inline SqlValue flag(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// One prepared "INSERT INTO table (columns) VALUES (?, ...)" run once per row with bound values,
// so bulk loads neither compose SQL text nor prepare a statement per row.
class SqlInserter
{
public:
    SqlInserter(gateway::fb::Attachment &attachment, gateway::fb::Transaction &transaction,
                const QString &table, const QStringList &columns);

    // Values in the order of the columns given to the constructor.
    void insert(const QList<SqlValue> &values);

private:
    struct Parameter
    {
        unsigned type;
        int scale;
        unsigned length;
        unsigned offset;
        unsigned nullOffset;
    };

    void bind(qsizetype index, const SqlValue &value);
    void bindText(const Parameter &parameter, unsigned char *data, const QString &text, qsizetype index);
    void bindNumber(const Parameter &parameter, unsigned char *data, qint64 number, qsizetype index);
    void bindBlob(unsigned char *data, const QByteArray &bytes);
    [[noreturn]] void fail(qsizetype index, const QString &why) const;

    gateway::fb::Attachment &m_attachment;
    gateway::fb::Transaction &m_transaction;
    QString m_table;
    QStringList m_columns;
    gateway::fb::Statement m_statement;
    gateway::fb::Metadata m_input;
    QList<Parameter> m_parameters;
    QByteArray m_buffer;
};

} // namespace kestrel::demo
