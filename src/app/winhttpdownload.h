#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace kestrel {

// One file to fetch: from url into localFolder + fileName.
class TDownLoadItem
{
public:
    // Adds "http://" when the URL holds no "://"; the file name is the text after the last "/".
    void setUrl(const QString &url);
    QString url() const { return m_url; }
    // Adds the trailing "/" when missing.
    void setLocalFolder(const QString &folder);
    QString localFolder() const { return m_localFolder; }
    QString fileName() const { return m_fileName; }
    QString fullFileName() const { return m_localFolder + m_fileName; }
    QString contentType() const { return m_contentType; }
    qint64 fileSize() const { return m_fileSize; }

private:
    friend class TWinHTTPDownload;
    QString m_url;
    QString m_localFolder;
    QString m_fileName;
    QString m_contentType;
    qint64 m_fileSize = 0;
};

// The download component of the start-up check over Qt's network access: its items are fetched in
// order, each only when the server states its Content-Length, which must not exceed the cap; a file
// is written only when all of its bytes arrived. download() waits with the event loop running, so
// the splash stays painted.
class TWinHTTPDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 defaultMaxBytes = 64 * 1024 * 1024;
    static constexpr int defaultTimeoutMs = 10000;

    explicit TWinHTTPDownload(QObject *parent = nullptr);
    ~TWinHTTPDownload() override;

    TDownLoadItem &addItem();
    const QList<TDownLoadItem> &items() const { return m_items; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    QString agent() const { return QStringLiteral("TWinHTTPDownload"); }
    QString lastError() const { return m_lastError; }

    void download();
    // Ends the copy after the current block.
    void stop() { m_stopRequested = true; }

signals:
    void begin();
    void itemHeader(const TDownLoadItem &item);
    void itemBegin(const TDownLoadItem &item);
    void progress(qint64 bytesSoFar, qint64 total);
    void itemEnd(const TDownLoadItem &item);
    void stopped();
    void end();

private:
    void fetch(TDownLoadItem &item);
    bool waitForHeaders(QNetworkReply *reply);
    bool copyBody(QNetworkReply *reply, TDownLoadItem &item);

    QNetworkAccessManager *m_network;
    QList<TDownLoadItem> m_items;
    QString m_lastError;
    qint64 m_maxBytes = defaultMaxBytes;
    int m_timeoutMs = defaultTimeoutMs;
    bool m_stopRequested = false;
};

} // namespace kestrel
