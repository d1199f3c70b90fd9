/*
 * Sends SQL text through a ServerConnection, puts the outcome into a ClientDataSet and raises
 * failures as ServerError. The calls share execute() for the exchange and differ in how they leave
 * the dataset: queries open it on the last result, plain statements end with it closed and
 * cleared. The functions at the end write values as SQL literals for building such texts.
 */
#include "connection/sqlgateway.h"

#include "connection/clientdataset.h"
#include "connection/serverconnection.h"
#include "protocol/messages.h"

namespace kestrel {

using namespace protocol;

namespace {
// Runs one request on the gateway; the statements' results or a ServerError with its message. With
// firstRows > 0 the last result may hold only its first rows.
QList<StatementResult> execute(ServerConnection &connection, const QString &sqlText, int dataset,
                               int firstRows = 0)
{
    const AnswerRequest request = [&connection](const QCborMap &message, const QList<Column> *fetchColumns) {
        return connection.requestAnswer(message, fetchColumns);
    };
    const std::optional<ExecResult> result = firstRows > 0
                                                 ? execFirstRows(request, sqlText, dataset, firstRows)
                                                 : execWholeResult(request, sqlText, dataset);
    if (!result)
        throw ServerError(connection.errorString(), ServerError::Kind::Unanswered);
    if (!result->ok)
        throw ServerError(result->error);
    return result->statements;
}

// A dataset that ran a statement ends closed and without SQL, whatever happened.
struct StatementCleanup
{
    ClientDataSet &dataset;
    ~StatementCleanup()
    {
        dataset.close();
        dataset.setSql(QString());
    }
};
} // namespace

// Only the start of the trimmed text counts: "  select 1" is a query, while a text beginning with
// WITH or a comment runs as a statement and its rows are not kept.
bool SqlGateway::isQuery(const QString &sqlText)
{
    return sqlText.trimmed().toUpper().startsWith(u"SELECT");
}

void SqlGateway::RunSql(const QString &sqlText, ClientDataSet &dataset)
{
    m_connection.setUserName(m_userName);
    dataset.setSql(QString());
    dataset.close();
    dataset.setSql(sqlText);
    if (isQuery(sqlText)) {
        openQuery(sqlText, dataset, 0);
        return;
    }
    // Set back to true only after execute() returns, so an exception leaves it false.
    m_lastExecOk = false;
    StatementCleanup cleanup{dataset};
    execute(m_connection, sqlText, dataset.id());
    m_lastExecOk = true;
}

void SqlGateway::RunSqlFirstRows(const QString &sqlText, ClientDataSet &dataset, int rows)
{
    if (!isQuery(sqlText)) {
        RunSql(sqlText, dataset);
        return;
    }
    m_connection.setUserName(m_userName);
    dataset.close();
    dataset.setSql(sqlText);
    openQuery(sqlText, dataset, rows);
}

void SqlGateway::openQuery(const QString &sqlText, ClientDataSet &dataset, int firstRows)
{
    // If this throws, the dataset stays closed but keeps its SQL text. A firstRows of 0 asks for
    // the whole result.
    const QList<StatementResult> results = execute(m_connection, sqlText, dataset.id(), firstRows);
    if (results.isEmpty())
        throw ServerError(QStringLiteral("the server returned no result"));
    dataset.open(&m_connection, results.last());
}

void SqlGateway::RunReturning(const QString &sqlText, ClientDataSet &dataset)
{
    m_connection.setUserName(m_userName);
    dataset.close();
    dataset.setSql(sqlText);
    m_lastExecOk = false;
    const QList<StatementResult> results = execute(m_connection, sqlText, dataset.id());
    m_lastExecOk = true;
    // Unlike RunSql(), this keeps the SQL text in the dataset. A statement without results raises
    // no error and leaves the dataset closed.
    if (!results.isEmpty())
        dataset.open(&m_connection, results.last());
}

QString SqlQuote(const QString &value)
{
    QString quoted = value;
    // Doubled before the outer quotes are added, so those stay single: O'Neil becomes 'O''Neil'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// An empty list gives "()".
QString SqlQuoteList(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &value : values)
        quoted.append(SqlQuote(value));
    return u'(' + quoted.join(QStringLiteral(", ")) + u')';
}

QString SqlNumber(qint64 value)
{
    return QString::number(value);
}

QString SqlNumber(const Decimal &value)
{
    QString text = value.toString();
    // Zeros are cut only after a decimal point, so 100 stays 100, while 12.500 becomes 12.5 and
    // 3.00 becomes first "3." and then 3.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A negative value written as -0.00 is cut down to -0 above and is given out as plain 0.
    return text == u"-0" ? QStringLiteral("0") : text;
}

} // namespace kestrel
