#pragma once

#include "catalogue/productquery.h"
#include "connection/clientsession.h"
#include "support/printto.h"
#include "support/testgateway.h"

#include <QColor>
#include <QTemporaryDir>

namespace kestrel::test {

// PNG bytes of a picture of the given size: one colour with a white diagonal, so scaling shows.
QByteArray pngPicture(int width, int height, const QColor &colour);
// The catalogue's own test rows (tests/catalogue/catalogue.sql) with their pictures.
QString catalogueSql();
// The generated catalogue for the category filter comparison.
QString categoryMixSql();
// The pictures a program folder ships: ico/No_image.bmp and ico/cart.bmp.
void writeShippedPictures(const QString &folder);

// A shop logged in to a real gateway over the fixture plus the catalogue rows, with the state the
// main window reads after the login (the item-number probe) and a program folder of its own.
class CatalogueSession
{
public:
    bool start(const QString &login = QStringLiteral("shop2"),
               const QString &password = QStringLiteral("Abc"), const QStringList &extraSql = {});
    ClientSession &session() { return m_session; }
    ClientDataSet &dsDB() { return m_session.dsDB(); }
    CatalogueFlags flags() const;
    SqlRunner runner();
    QString programFolder() const { return m_folder.path() + u'/'; }
    // The BLOB requests the gateway logged since the last call, as "BLOB xN" each.
    QStringList blobRequests();

private:
    TestGateway m_gateway;
    ClientSession m_session;
    QTemporaryDir m_folder;
    qsizetype m_logSeen = 0;
};

// The PDCODE/SEQNO of every row of a dataset, "PDCODE/SEQNO" in row order.
QStringList productKeys(ClientDataSet &dataset);
// Where the screenshots of the catalogue land for people to look at.
QString screenshotFolder();

} // namespace kestrel::test
