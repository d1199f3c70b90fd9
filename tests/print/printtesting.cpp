#include "printtesting.h"

#include "app/mainstartup.h"
#include "config/programfolder.h"
#include "server/logincontroller.h"
#include "util/variants.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace kestrel::test {

bool ShopSession::start(const QStringList &setupSql, const QString &login, const QString &password)
{
    if (!m_gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, setupSql})) {
        ADD_FAILURE() << m_gateway.errorString().toStdString();
        return false;
    }
    ProgramFolder::setPath(programFolder());
    ServerConnection &connection = m_session.connection();
    connection.setAddress(QStringLiteral("127.0.0.1"));
    connection.setPort(m_gateway.port());
    QSignalSpy connected(&connection, &ServerConnection::connected);
    connection.open();
    if (!connected.wait(10000) || !connection.login(login, password).ok) {
        ADD_FAILURE() << "login failed";
        return false;
    }
    m_session.RunSql(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE MALLID = ") + SqlQuote(login), m_session.dsMain());
    fillCustomerState(m_session.dsMain(), password, m_session.state(), m_session.panels());
    return loadSupplier(m_session);
}

QString ShopSession::scalar(const QString &sql)
{
    const auto client = m_gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    if (!client)
        return {};
    const protocol::ExecResult result = client->exec(sql);
    if (!result.ok || result.statements.isEmpty() || result.statements.first().rows.isEmpty()) {
        ADD_FAILURE() << result.error.toStdString();
        return {};
    }
    const QVariant value = result.statements.first().rows.first().value(0);
    return value.isValid() ? variantText(value) : QStringLiteral("<null>");
}

QString textsIn(const report::PreparedPage &page, const QRectF &rect)
{
    QStringList texts;
    for (const report::PreparedText &text : page.texts()) {
        if (rect.contains(text.bounds.center()))
            texts.append(text.text);
    }
    return texts.join(u'|');
}

QList<PdfWord> pdfWords(const QString &fileName, int page)
{
    QList<PdfWord> words;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    if (!document || page >= document->numPages())
        return words;
    const std::unique_ptr<Poppler::Page> p = document->page(page);
    constexpr qreal mmPerPoint = 25.4 / 72;
    for (const std::unique_ptr<Poppler::TextBox> &box : p->textList()) {
        const QRectF r = box->boundingBox();
        words.append({box->text(), QRectF(r.x() * mmPerPoint, r.y() * mmPerPoint, r.width() * mmPerPoint,
                                          r.height() * mmPerPoint)});
    }
    return words;
}

QString pdfTextIn(const QString &fileName, int page, const QRectF &rect)
{
    QStringList texts;
    for (const PdfWord &word : pdfWords(fileName, page)) {
        if (rect.contains(word.rect.center()))
            texts.append(word.text);
    }
    return texts.join(u' ');
}

int pdfPageCount(const QString &fileName)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    return document ? document->numPages() : 0;
}

int pdfFind(const QString &fileName, int page, const QString &text)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    if (!document || page >= document->numPages())
        return 0;
    return int(document->page(page)->search(text).size());
}

QString pictureFolder()
{
    const QString folder = QStringLiteral(KESTREL_PRINT_PICTURES);
    QDir().mkpath(folder);
    return folder;
}

} // namespace kestrel::test
