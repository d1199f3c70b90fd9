#include "connection/clientdataset.h"

#include "connection/serverconnection.h"
#include "connection/sqlgateway.h"
#include "protocol/messages.h"
#include "util/variants.h"

#include <QCborArray>

#include <atomic>

namespace kestrel {

using namespace protocol;

namespace {
int nextDatasetId()
{
    static std::atomic<int> id = 0;
    return ++id;
}
} // namespace

ClientDataSet::ClientDataSet()
    : m_id(nextDatasetId())
{}

ClientDataSet::~ClientDataSet()
{
    close();
}

void ClientDataSet::open(ServerConnection *connection, const StatementResult &result)
{
    close();
    m_connection = connection;
    m_columns = result.columns;
    m_rows = result.rows;
    m_more = result.more;
    m_row = 0;
    m_active = true;
}

void ClientDataSet::fetchRest()
{
    if (!m_more)
        return;
    if (!m_connection)
        throw ServerError(QStringLiteral("the dataset is not open"));
    StatementResult rest;
    rest.columns = m_columns;
    rest.more = true;
    const std::optional<QString> failure = protocol::fetchRest(
        [this](const QCborMap &message, const QList<Column> *fetchColumns) {
            return m_connection->requestAnswer(message, fetchColumns);
        },
        m_id, &rest);
    m_rows.append(std::move(rest.rows));
    m_more = rest.more;
    if (!failure)
        throw ServerError(m_connection->errorString(), ServerError::Kind::Unanswered);
    if (!failure->isEmpty())
        throw ServerError(*failure);
}

void ClientDataSet::close()
{
    // The gateway keeps a result's BLOBs readable, and its unread rows, until the dataset runs
    // another query or lets go.
    const bool holdsSomething =
        m_more || std::any_of(m_columns.cbegin(), m_columns.cend(),
                              [](const Column &c) { return c.type == ColumnType::Blob; });
    if (m_active && m_connection && m_connection->isConnected() && holdsSomething)
        m_connection->post(QCborMap{{key::type, msg::release}, {key::dataset, m_id}});
    m_active = false;
    m_more = false;
    m_columns.clear();
    m_rows.clear();
    m_row = 0;
}

void ClientDataSet::next()
{
    if (m_row < m_rows.size())
        ++m_row;
}

int ClientDataSet::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ClientDataSet::requireField(QStringView name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw ServerError(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

QString ClientDataSet::fieldName(int index) const
{
    return m_columns.value(index).name;
}

ColumnType ClientDataSet::fieldType(int index) const
{
    return m_columns.value(index).type;
}

QVariant ClientDataSet::value(int index) const
{
    if (eof() || index < 0 || index >= m_columns.size())
        return {};
    return m_rows.at(m_row).value(index);
}

QVariant ClientDataSet::value(QStringView name) const
{
    return value(requireField(name));
}

QString ClientDataSet::text(QStringView name) const
{
    return variantText(value(name));
}

BlobValue ClientDataSet::blobAt(int row, int column) const
{
    return m_rows.value(row).value(column).value<BlobValue>();
}

bool ClientDataSet::blobIsNull(QStringView name) const
{
    return !value(name).isValid();
}

QByteArray ClientDataSet::blobBytes(QStringView name)
{
    const int column = requireField(name);
    if (eof() || !m_rows.at(m_row).at(column).isValid())
        return {};
    BlobValue blob = blobAt(int(m_row), column);
    if (blob.bytesAtHand())
        return blob.bytes;
    prefetchBlobs(name, int(m_row), 1);
    return blobAt(int(m_row), column).bytes;
}

void ClientDataSet::prefetchBlobs(QStringView name, int firstRow, int count)
{
    const int column = requireField(name);
    QList<int> rows;
    QCborArray handles;
    for (int row = firstRow; row < firstRow + count && row < m_rows.size(); ++row) {
        const QVariant cell = m_rows.at(row).at(column);
        if (!cell.isValid() || cell.value<BlobValue>().bytesAtHand())
            continue;
        rows.append(row);
        handles.append(cell.value<BlobValue>().handle);
    }
    if (rows.isEmpty())
        return;
    if (!m_connection)
        throw ServerError(QStringLiteral("the dataset is not open"));
    const std::optional<QCborMap> answer =
        m_connection->request(QCborMap{{key::type, msg::blob}, {key::handles, handles}});
    if (!answer)
        throw ServerError(m_connection->errorString(), ServerError::Kind::Unanswered);
    const QCborArray items = answer->value(key::items).toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QCborValue item = items.at(i);
        if (!item.isByteArray())
            throw ServerError(item.isMap() ? item.toMap().value(key::message).toString()
                                           : answer->value(key::message).toString());
        BlobValue blob = blobAt(rows.at(i), column);
        blob.bytes = item.toByteArray();
        blob.fetched = true;
        m_rows[rows.at(i)][column] = QVariant::fromValue(blob);
    }
}

void ClientDataSet::releaseBlobBytes(QStringView name, int firstRow, int count)
{
    const int column = requireField(name);
    for (int row = firstRow; row < firstRow + count && row < m_rows.size(); ++row) {
        QVariant &cell = m_rows[row][column];
        if (!cell.isValid() || cell.value<BlobValue>().isInline())
            continue;
        BlobValue blob = cell.value<BlobValue>();
        blob.bytes.clear();
        blob.fetched = false;
        cell = QVariant::fromValue(blob);
    }
}

} // namespace kestrel
