/*
 * Builds a small demo database with the project's script and reads it directly through the
 * Firebird layer. The constructor builds, then attaches; the query methods need that attachment.
 * forEachRow runs one query and hands over each row with its encoder, and the other readers
 * collect what it delivers.
 */
#include "demodatabase.h"

#include <QDir>
#include <QProcess>

namespace fb = kestrel::gateway::fb;
using namespace Qt::StringLiterals;

// Passed to the script as 2025-06-16, so the data does not depend on the day of the run.
const QDate DemoDatabase::today(2025, 6, 16);

DemoDatabase::DemoDatabase()
{
    const QString database = m_dir.filePath(u"demo.fdb"_s);
    QProcess build;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"KESTREL_DEMO_DB_BIN"_s, QStringLiteral(KESTREL_DEMO_DB_BIN));
    build.setProcessEnvironment(environment);
    // Errors and normal output land together in m_log.
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(u"bash"_s, {QStringLiteral(KESTREL_SOURCE_DIR "/db/build-demo-db.sh"), database, u"--small"_s,
                            u"--today"_s, today.toString(Qt::ISODate)});
    const bool finished = build.waitForFinished(120000);
    m_log = QString::fromUtf8(build.readAll());
    // A failed build leaves m_attachment null and its output in m_log; no query may run then.
    if (!finished || build.exitStatus() != QProcess::NormalExit || build.exitCode() != 0)
        return;
    // The build's lock directory is gone with it; this process takes its own.
    const QString lock = m_dir.filePath(u"lock"_s);
    QDir().mkpath(lock);
    // Set before the attach below, so that Firebird finds it.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    m_attachment = std::make_unique<fb::Attachment>(fb::AttachOptions{database, u"SYSDBA"_s, {}, {}});
}

DemoDatabase::~DemoDatabase()
{
    // Closes the database while its directory still exists, as members are destroyed after this
    // body.
    m_attachment.reset();
}

void DemoDatabase::forEachRow(const QString &sql, const RowFunction &function)
{
    fb::Transaction transaction(*m_attachment, fb::Transaction::Kind::ReadSnapshot);
    fb::Statement statement(*m_attachment, transaction, sql);
    const fb::Metadata output = statement.outputMetadata();
    // Replaces each BLOB id with its content, read in the transaction that delivered the row.
    const kestrel::gateway::RowEncoder encoder(output.get(), [&](const ISC_QUAD &id, bool) {
        return QCborValue(fb::readBlob(*m_attachment, transaction, id));
    });
    fb::ResultSet cursor(statement, transaction, nullptr, nullptr, output.get());
    // One buffer serves all rows, so the function must take what it needs before it returns.
    QByteArray buffer(qsizetype(encoder.bufferSize()), 0);
    while (cursor.fetchNext(buffer.data()))
        function(encoder, reinterpret_cast<const unsigned char *>(buffer.constData()));
}

QList<QCborArray> DemoDatabase::rows(const QString &sql)
{
    QList<QCborArray> result;
    forEachRow(sql, [&](const kestrel::gateway::RowEncoder &encoder, const unsigned char *row) {
        result.append(encoder.encodeRow(row));
    });
    return result;
}

QByteArray DemoDatabase::writtenRows(const QString &sql)
{
    kestrel::protocol::EncodedArray result;
    forEachRow(sql, [&](const kestrel::gateway::RowEncoder &encoder, const unsigned char *row) {
        encoder.writeRow(result.writer(), row, {});
        result.itemWritten();
    });
    return result.toCbor();
}

qint64 DemoDatabase::number(const QString &sql)
{
    const QList<QCborArray> result = rows(sql);
    // -1 means no row or a first column without a number.
    return result.isEmpty() ? -1 : result.first().at(0).toInteger(-1);
}
