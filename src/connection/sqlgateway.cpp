#include "connection/sqlgateway.h"

#include "protocol/messages.h"
#include "connection/clientdataset.h"
#include "connection/serverconnection.h"

namespace kestrel {

using namespace protocol;

namespace {
// Runs one request on the gateway; the statements' results or a ServerError with its message.
QList<StatementResult> execute(ServerConnection &connection, const QString &sqlText, int dataset)
{
    const std::optional<ExecResult> result = execWholeResult(
        [&connection](const QCborMap &message) { return connection.request(message); }, sqlText, dataset);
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
        const QList<StatementResult> results = execute(m_connection, sqlText, dataset.id());
        if (results.isEmpty())
            throw ServerError(QStringLiteral("the server returned no result"));
        dataset.open(&m_connection, results.last());
        return;
    }
    m_lastExecOk = false;
    StatementCleanup cleanup{dataset};
    execute(m_connection, sqlText, dataset.id());
    m_lastExecOk = true;
}

void SqlGateway::RunReturning(const QString &sqlText, ClientDataSet &dataset)
{
    m_connection.setUserName(m_userName);
    dataset.close();
    dataset.setSql(sqlText);
    m_lastExecOk = false;
    const QList<StatementResult> results = execute(m_connection, sqlText, dataset.id());
    m_lastExecOk = true;
    if (!results.isEmpty())
        dataset.open(&m_connection, results.last());
}

QString SqlQuote(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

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
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == u"-0" ? QStringLiteral("0") : text;
}

} // namespace kestrel
