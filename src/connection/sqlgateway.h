#pragma once

#include "protocol/decimal.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kestrel {

class ClientDataSet;
class ServerConnection;

// An error raised by RunSql or a BLOB read, carrying the server's (or the connection's) message.
class ServerError : public std::runtime_error
{
public:
    // Refused: the server answered with an error, so nothing of the request stayed. Unanswered: the
    // connection failed before the answer came, so the request may or may not have run.
    enum class Kind { Refused, Unanswered };

    explicit ServerError(const QString &message, Kind kind = Kind::Refused)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_kind(kind)
    {}
    QString message() const { return m_message; }
    bool unanswered() const { return m_kind == Kind::Unanswered; }

private:
    QString m_message;
    Kind m_kind;
};

// The one way to the server: RunSql(sqlText, dataset). A text whose trimmed, upper-cased form
// begins with SELECT is a query and leaves the dataset open on its first row; anything else is a
// statement, after which the dataset is closed and cleared (also when it failed). Errors are raised
// as ServerError with the server's message.
class SqlGateway
{
public:
    explicit SqlGateway(ServerConnection &connection)
        : m_connection(connection)
    {}

    void RunSql(const QString &sqlText, ClientDataSet &dataset);
    // A query whose first `rows` rows come at once, for a window that shows them before the rest:
    // the dataset opens on them and its fetchRest() brings the others.
    void RunSqlFirstRows(const QString &sqlText, ClientDataSet &dataset, int rows);
    // A statement with a RETURNING clause: runs it and opens the dataset on the returned row, so
    // that a counter can be drawn atomically in one round trip.
    void RunReturning(const QString &sqlText, ClientDataSet &dataset);

    // False from the start of a statement until it completed; queries leave it alone.
    bool LastExecOk() const { return m_lastExecOk; }
    // The supplier name, sent as the connection's user name with every call.
    void setUserName(const QString &name) { m_userName = name; }

    static bool isQuery(const QString &sqlText);

private:
    void openQuery(const QString &sqlText, ClientDataSet &dataset, int firstRows);

    ServerConnection &m_connection;
    QString m_userName;
    bool m_lastExecOk = false;
};

// A text value as an SQL string literal: quotes doubled, enclosed in single quotes.
QString SqlQuote(const QString &value);
// Values as the list of an IN: "('a', 'b')".
QString SqlQuoteList(const QStringList &values);

// Numbers as SQL numerals: plain decimal, a point before fractions, no trailing zeros, no quotes.
QString SqlNumber(qint64 value);
QString SqlNumber(const Decimal &value);

} // namespace kestrel
