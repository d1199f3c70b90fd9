#pragma once

#include "gateway/firebird.h"
#include "gateway/rowencoder.h"

#include <QCborArray>
#include <QDate>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A small demo database built with db/build-demo-db.sh into a temporary folder, attached as SYSDBA
// for the checks. One per test process.
class DemoDatabase
{
public:
    static const QDate today; // the day the data is built around

    DemoDatabase();
    ~DemoDatabase();

    bool isOpen() const { return m_attachment != nullptr; }
    QString buildLog() const { return m_log; }
    // Every row of a SELECT; BLOBs come back as their bytes.
    QList<QCborArray> rows(const QString &sql);
    // The same rows as the gateway writes them into an answer: the CBOR of an array of them.
    QByteArray writtenRows(const QString &sql);
    // The first column of the first row, as a whole number.
    qint64 number(const QString &sql);

private:
    using RowFunction = std::function<void(const kestrel::gateway::RowEncoder &, const unsigned char *)>;
    void forEachRow(const QString &sql, const RowFunction &function);

    QTemporaryDir m_dir;
    QString m_log;
    std::unique_ptr<kestrel::gateway::fb::Attachment> m_attachment;
};
