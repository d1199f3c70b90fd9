/*
 * Test data and helpers for cart tests: a stopped clock, a generated picture, a catalogue row read
 * through a shop's session and SQL run by a maintenance login. A card's row is built by querying
 * one variant, converting the dataset and then attaching the picture, whose colour and text come
 * from the product code.
 */
#include "cart/carttesting.h"

#include "util/variants.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kestrel::test {

CartClock fixedCartClock(const QDate &date)
{
    return {[date] { return date; }, [] { return QStringLiteral("10:00:00"); },
            [date]() -> QString {
                return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00");
            }};
}

QByteArray samplePicture(const QString &text)
{
    QImage image(120, 120, QImage::Format_RGB32);
    // The remainder keeps the hue within 0 to 359, the range fromHsv accepts, and the same text
    // gives the same colour.
    image.fill(QColor::fromHsv(int(qHash(text) % 360), 90, 230));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

CatalogueRow productRow(ClientSession &session, const QString &pdcode, int seqno)
{
    // Columns are taken by position, so literals fill the places these tables don't supply. The
    // left joins keep a product that has no supplier or stock row.
    const QString sql =
        QStringLiteral(
            "SELECT b.PDCODE, b.SEQNO, b.BARCODE, b.PRODNM, b.DANWE, b.SBJAMT, c.JJSCD, j.JJSNM, '', "
            "c.BIGO01, c.NEWDRDT, c.DBRCD, '', c.JBRCD, '', b.PMDG01, b.INDANGA, b.SILWONGA, "
            "b.CSSBJAMT, b.TAXMJ, b.BPBG, b.JRGJY, c.GYUKUK, c.MIBUYER, c.JJSCD, c.HGJGQTY, "
            "COALESCE(s.CURRSTQTY, 0), b.PMDG01, 'SM', b.MEQTY, b.QTY, 0, 0, 0, '', '', '', '', '', '', "
            "'', '', '', '', '', 'pic.jpg', '' "
            "FROM BAS_PRODDETAIL b JOIN BAS_PRODUCT c ON c.PDCODE = b.PDCODE "
            "LEFT JOIN BAS_JEJOSA j ON j.JJSCD = c.JJSCD "
            "LEFT JOIN BAS_PDSTOCK s ON s.STOCKGB = 'MJ' AND s.PDCODE = b.PDCODE "
            "WHERE b.PDCODE = ") +
        SqlQuote(pdcode) + QStringLiteral(" AND b.SEQNO = ") + QString::number(seqno);
    ClientDataSet dataset;
    session.RunSql(sql, dataset);
    EXPECT_EQ(dataset.recordCount(), 1) << pdcode.toStdString();
    EXPECT_EQ(dataset.fieldCount(), int(CatalogueRow::ColumnCount));
    CatalogueRow row = CatalogueRow::fromDataset(dataset);
    row.picture = samplePicture(pdcode);
    return row;
}

bool maintenanceExec(TestGateway &gateway, const QString &sql)
{
    const std::unique_ptr<protocol::GatewayClient> client =
        gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    // A failed connection only returns false; a failed statement is also recorded as a test
    // failure.
    if (!client)
        return false;
    const protocol::ExecResult result = client->exec(sql);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return result.ok;
}

} // namespace kestrel::test
