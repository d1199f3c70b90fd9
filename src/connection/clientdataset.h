#pragma once

#include "connection/serverconnection.h"
#include "protocol/values.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace kestrel {

// A read-only cursor over the rows of the last SELECT run on it: fields by name (without regard to
// case) and by index, record count, First/Next/Eof. BLOB fields know their null flag with the row;
// their bytes are fetched from the gateway when read (many rows at once with prefetchBlobs).
class ClientDataSet
{
public:
    ClientDataSet();
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet &) = delete;
    ClientDataSet &operator=(const ClientDataSet &) = delete;

    // Tells the gateway which result this dataset holds; every dataset of a run has its own.
    int id() const { return m_id; }

    // The SQL text last set, and whether a result is open.
    QString sql() const { return m_sql; }
    void setSql(const QString &sql) { m_sql = sql; }
    bool isActive() const { return m_active; }

    // Filled by RunSql; releases the previous result.
    void open(ServerConnection *connection, const protocol::StatementResult &result);
    void close();

    // The rows at hand: all of them unless the query asked for its first rows only (see isComplete).
    int recordCount() const { return int(m_rows.size()); }
    // False while the gateway still holds rows of the result, for a window that showed the first
    // page before the rest came.
    bool isComplete() const { return !m_more; }
    // Fetches the rows the gateway still holds. Throws ServerError when they cannot come.
    void fetchRest();
    int fieldCount() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void first() { m_row = 0; }
    void next();
    bool eof() const { return m_row >= m_rows.size(); }
    int recNo() const { return int(m_row); }
    void moveTo(int row) { m_row = row; }

    int fieldIndex(QStringView name) const; // -1 when missing
    QString fieldName(int index) const;
    protocol::ColumnType fieldType(int index) const;
    const QList<protocol::Column> &columns() const { return m_columns; }

    // Values of the current row. A missing field name is a programming error: it throws.
    QVariant value(int index) const;
    QVariant value(QStringView name) const;
    bool isNull(QStringView name) const { return !value(name).isValid(); }
    // The one value-to-text rule for dataset values (exact numerics of any scale, dates, NULL as "").
    QString text(QStringView name) const;

    // BLOB fields of the current row.
    bool blobIsNull(QStringView name) const;
    // Fetches from the gateway when the bytes did not come with the row. Throws ServerError when the
    // gateway cannot deliver them.
    QByteArray blobBytes(QStringView name);
    // Fetches the BLOBs of `count` rows from `firstRow` in one round trip, so that later blobBytes()
    // calls on those rows cost nothing.
    void prefetchBlobs(QStringView name, int firstRow, int count);
    // Lets go of the fetched bytes of `count` rows from `firstRow` (their handles stay, so a later read
    // fetches them again): a window paging through a large result keeps only what it shows.
    void releaseBlobBytes(QStringView name, int firstRow, int count);

private:
    int requireField(QStringView name) const;
    protocol::BlobValue blobAt(int row, int column) const;

    int m_id;
    QString m_sql;
    bool m_active = false;
    QPointer<ServerConnection> m_connection;
    QList<protocol::Column> m_columns;
    QList<QList<QVariant>> m_rows;
    qsizetype m_row = 0;
    bool m_more = false;
};

} // namespace kestrel
