/*
 * Fetches a list of files one after another, blocking the caller in local event loops while the
 * network works. For each item fetch() sends the request, waitForHeaders() decides whether the
 * answer is usable, and copyBody() streams it to disk. Failures are not thrown: they leave a text
 * in m_lastError and the next item is tried.
 */
#include "app/winhttpdownload.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

namespace kestrel {

namespace {
constexpr qsizetype maxHeaderLength = 260;
} // namespace

void TDownLoadItem::setUrl(const QString &url)
{
    m_url = url.contains(QStringLiteral("://")) ? url : QStringLiteral("http://") + url;
    m_fileName = m_url.mid(m_url.lastIndexOf(u'/') + 1);
}

void TDownLoadItem::setLocalFolder(const QString &folder)
{
    m_localFolder = folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

TWinHTTPDownload::TWinHTTPDownload(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

TWinHTTPDownload::~TWinHTTPDownload() = default;

TDownLoadItem &TWinHTTPDownload::addItem()
{
    // The reference points into the list, so fill the item in before adding another one, which may
    // move the storage. For the same reason no slot may add items while download() is iterating.
    m_items.append(TDownLoadItem());
    return m_items.last();
}

void TWinHTTPDownload::download()
{
    // A stop() made before this call is forgotten; only one made while the download runs counts.
    m_stopRequested = false;
    emit begin();
    if (m_items.isEmpty()) {
        m_lastError = QStringLiteral("아이템을 찾을 수 없습니다");
        emit end();
        return;
    }
    for (TDownLoadItem &item : m_items) {
        if (m_stopRequested)
            break;
        fetch(item);
    }
    if (m_stopRequested)
        emit stopped();
    emit end();
}

bool TWinHTTPDownload::waitForHeaders(QNetworkReply *reply)
{
    QEventLoop loop;
    connect(reply, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waiting is skipped when the status is already there, because a signal that has passed would
    // not end the loop. A connection that fails without a status reads as 0 below and is refused.
    if (!reply->isFinished() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

void TWinHTTPDownload::fetch(TDownLoadItem &item)
{
    QNetworkRequest request{QUrl(item.m_url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, agent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_network->get(request);
    if (!waitForHeaders(reply)) {
        m_lastError = QStringLiteral("다음을 열 수 없습니다 [") + item.m_url + u']';
    } else {
        const QByteArray lengthText = reply->rawHeader("Content-Length").left(maxHeaderLength);
        bool ok = false;
        const qint64 length = lengthText.trimmed().toLongLong(&ok);
        // A missing Content-Length fails the number conversion and is refused like a zero length,
        // so a body of unstated size is not copied.
        if (!ok || length <= 0)
            m_lastError = u'(' + item.m_url + QStringLiteral(") 파일 크기가 0입니다.");
        else if (length > m_maxBytes)
            m_lastError = u'(' + item.m_url + QStringLiteral(") 파일이 너무 큽니다.");
        else {
            item.m_fileSize = length;
            item.m_contentType = QString::fromLatin1(reply->rawHeader("Content-Type").left(maxHeaderLength));
            emit itemHeader(item);
            emit itemBegin(item);
            copyBody(reply, item);
        }
    }
    // Ends a transfer that was refused or stopped midway, so the rest of the body is not
    // downloaded.
    reply->abort();
    reply->deleteLater();
    emit itemEnd(item);
}

bool TWinHTTPDownload::copyBody(QNetworkReply *reply, TDownLoadItem &item)
{
    QDir().mkpath(item.m_localFolder);
    QSaveFile file(item.fullFileName());
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    qint64 written = 0;
    QEventLoop loop;
    auto take = [&] {
        // Reads no more than is still missing, so written cannot pass the stated size.
        const QByteArray block = reply->read(item.m_fileSize - written);
        file.write(block);
        written += block.size();
        emit progress(written, item.m_fileSize);
        if (written >= item.m_fileSize || m_stopRequested)
            loop.quit();
    };
    connect(reply, &QNetworkReply::readyRead, &loop, take);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (reply->bytesAvailable() > 0)
        take();
    // A quit() issued by the direct take() above has no effect on a loop that is not running yet,
    // so the end conditions are tested again before entering it.
    if (written < item.m_fileSize && !reply->isFinished() && !m_stopRequested)
        loop.exec();
    // The reply can finish with bytes still buffered; they are drained here before the size is
    // judged.
    while (reply->bytesAvailable() > 0 && written < item.m_fileSize && !m_stopRequested)
        take();
    if (written != item.m_fileSize) {
        // A short body is no file: a half-written description would be read as a version.
        file.cancelWriting();
        m_lastError = u'(' + item.m_url + QStringLiteral(") 파일을 끝까지 받지 못했습니다.");
        return false;
    }
    return file.commit();
}

} // namespace kestrel
