/*
 * Prepares the data and the logged-in shop that catalogue tests run against. SQL scripts from the
 * source tree get pictures drawn in code and pasted in as hex, and start() hands them to a
 * gateway, sets up a temporary program folder, logs in through the client session and stores one
 * probed setting in the session state. After that, flags() and runner() pass the session's
 * settings and its SQL execution on to the query code, so start() has to succeed first.
 * blobRequests() reads the gateway log onwards from a remembered offset.
 */
#include "cataloguetesting.h"

#include "app/mainstartup.h"
#include "config/programfolder.h"
#include "support/shoplogin.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kestrel::test {

namespace {
QString readSource(const char *name)
{
    QFile file(QStringLiteral(KESTREL_SOURCE_DIR "/tests/catalogue/") + QLatin1StringView(name));
    // A file that can't be opened marks the running test as failed but doesn't stop it: the caller
    // carries on with an empty text.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << name;
    return QString::fromUtf8(file.readAll());
}

QImage drawnPicture(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(0, 0, width, height);
    return image;
}
} // namespace

QByteArray pngPicture(int width, int height, const QColor &colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    drawnPicture(width, height, colour).save(&buffer, "PNG");
    return bytes;
}

QString catalogueSql()
{
    QString sql = readSource("catalogue.sql");
    sql.replace(QStringLiteral("@PICTURE1@"),
                QString::fromLatin1(pngPicture(120, 90, QColor(40, 90, 200)).toHex()));
    sql.replace(QStringLiteral("@PICTURE2@"),
                QString::fromLatin1(pngPicture(80, 80, QColor(200, 40, 40)).toHex()));
    sql.replace(QStringLiteral("@PICTURE3@"),
                QString::fromLatin1(pngPicture(1600, 400, QColor(40, 160, 60)).toHex()));
    return sql;
}

QString categoryMixSql()
{
    return readSource("categorymix.sql");
}

void writeShippedPictures(const QString &folder)
{
    QDir(folder).mkpath(QStringLiteral("ico"));
    drawnPicture(100, 100, QColor(220, 220, 220)).save(folder + QStringLiteral("/ico/No_image.bmp"));
    drawnPicture(30, 30, QColor(255, 160, 0)).save(folder + QStringLiteral("/ico/cart.bmp"));
}

bool CatalogueSession::start(const QString &login, const QString &password, const QStringList &extraSql)
{
    if (!m_gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")},
                          QStringList{catalogueSql()} + extraSql})) {
        ADD_FAILURE() << m_gateway.errorString().toStdString();
        return false;
    }
    // ProgramFolder takes the path with its trailing slash, while writeShippedPictures() takes it
    // without one because it adds "/ico/..." itself.
    ProgramFolder::setPath(programFolder());
    writeShippedPictures(m_folder.path());
    const QString refused = logInThroughClient(m_session, m_gateway.port(), login, password);
    if (!refused.isEmpty()) {
        ADD_FAILURE() << "login failed: " << refused.toStdString();
        return false;
    }
    // The probe asks through the session, so it has to follow the login, and flags() copies its
    // result from the state.
    m_session.state().Pumbun15 = probePumbun15(m_session);
    return true;
}

QStringList CatalogueSession::blobRequests()
{
    const QString log = m_gateway.log();
    static const QRegularExpression blob(QStringLiteral("BLOB x\\d+"));
    QStringList requests;
    for (auto it = blob.globalMatch(log, m_logSeen); it.hasNext();)
        requests.append(it.next().captured());
    // The offset comes from the same copy of the log that was searched, so lines logged in the
    // meantime are left for the next call.
    m_logSeen = log.size();
    return requests;
}

CatalogueFlags CatalogueSession::flags() const
{
    const LoginState &state = m_session.state();
    CatalogueFlags flags;
    flags.MultiProdPic = state.MultiProdPic;
    flags.MicdiBarcode = state.MicdiBarcode;
    flags.SpecSearch = state.SpecSearch;
    flags.Pumbun15 = state.Pumbun15;
    flags.StockGroup = state.StockGroup;
    flags.today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return flags;
}

SqlRunner CatalogueSession::runner()
{
    // The runner holds a pointer to this session and must not outlive it.
    return [this](const QString &sql, ClientDataSet &dataset) { m_session.RunSql(sql, dataset); };
}

QStringList productKeys(ClientDataSet &dataset)
{
    QStringList keys;
    if (!dataset.isActive())
        return keys;
    // The walk leaves the dataset past its last row; a caller that wants to read a value
    // afterwards has to call first() again.
    for (dataset.first(); !dataset.eof(); dataset.next())
        keys.append(dataset.text(u"PDCODE") + u'/' + dataset.text(u"SEQNO"));
    return keys;
}

QString screenshotFolder()
{
    const QString folder = QStringLiteral(KESTREL_CATALOGUE_SCREENSHOTS);
    QDir().mkpath(folder);
    return folder;
}

} // namespace kestrel::test
