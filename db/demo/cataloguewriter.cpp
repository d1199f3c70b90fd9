/*
 * Stores a generated catalogue in the database, together with the code tables, the supplier's own
 * records and the product pictures. The three public steps each open a read-write transaction,
 * pass it to their helpers and commit once at the end, so the helpers never commit themselves.
 * Rows go through inserters that are set up with a table and a column list, and the values follow
 * that list by position. Products and events therefore share one helper for the ten price columns,
 * which must match the order of the level prices.
 */
#include "cataloguewriter.h"

#include "codemaster.h"
#include "picturepainter.h"
#include "progress.h"
#include "sqlinserter.h"

namespace kestrel::demo {

using namespace Qt::StringLiterals;
namespace fb = gateway::fb;

// Used for the main supplier row, as the start of the branch name and as the text of the seal, so
// the three stay in step.
const QString CatalogueWriter::supplierName = u"한빛문구유통"_s;

namespace {
// Yields PMDG01 to PMDG10 in ascending order. Callers append levelPrices from index 0, so PMDG01
// receives the first level price; a change in the number of levels has to be made on both sides.
QStringList priceColumns()
{
    QStringList columns;
    for (int level = 1; level <= 10; ++level)
        columns.append(u"PMDG%1"_s.arg(level, 2, 10, QChar(u'0')));
    return columns;
}

// Adds up the pictures in advance, because the progress display needs its total before drawing
// starts.
int pictureCount(const QList<Product> &products)
{
    int count = 0;
    for (const Product &product : products) {
        for (const Variant &variant : product.variants)
            count += variant.pictures;
    }
    return count;
}
} // namespace

// The attachment is held by reference and has to outlive the writer. The seed is used for the
// pictures only.
CatalogueWriter::CatalogueWriter(fb::Attachment &attachment, quint64 seed)
    : m_attachment(attachment)
    , m_seed(seed)
{}

// Codes and supplier records share one transaction and are committed together.
void CatalogueWriter::writeSystem()
{
    fb::Transaction transaction(m_attachment, fb::Transaction::Kind::ReadWrite);
    writeCodes(transaction);
    writeSupplier(transaction);
    transaction.commit();
}

void CatalogueWriter::writeCodes(fb::Transaction &transaction)
{
    SqlInserter codes(m_attachment, transaction, u"SYS_CDMASTER"_s,
                      {u"CDGRP"_s, u"CDCD"_s, u"CDNM"_s, u"CDSEQ"_s, u"USEGB"_s});
    // The sequence is widened to qint64 before it becomes a SQL value, as other int fields are in
    // this code, and the boolean goes through flag().
    for (const codes::CodeRow &row : codes::codeRows())
        codes.insert({row.group, row.code, row.name, qint64(row.seq), flag(row.inUse)});
    SqlInserter courses(m_attachment, transaction, u"BAS_COSINFO"_s, {u"MIMCGB"_s, u"COSCD"_s, u"COSNM"_s});
    for (const codes::Course &course : codes::courses())
        courses.insert({course.side, course.code, course.name});
}

// The business itself, a branch the voucher window also lists, and the seal printed on documents.
void CatalogueWriter::writeSupplier(fb::Transaction &transaction)
{
    SqlInserter supplier(m_attachment, transaction, u"SYS_SUJ"_s,
                         {u"SUJCD"_s, u"SUJNM"_s, u"DPJNM"_s, u"SUJDRNO"_s, u"UPTAE"_s, u"JONGMOK"_s,
                          u"TELNO"_s, u"FAXNO"_s, u"ADDRUP"_s, u"ADDRDN"_s});
    // Code 00000 is the business itself and 00001 its branch. Both rows list their ten values in
    // the column order given above.
    supplier.insert({u"00000"_s, supplierName, u"김한빛"_s, u"123-45-67890"_s, u"도소매"_s, u"문구,도서"_s,
                     u"02-555-0100"_s, u"02-555-0101"_s, u"서울특별시 중구 세종대로 1"_s, u"한빛빌딩 3층"_s});
    supplier.insert({u"00001"_s, supplierName + u" 경기지점"_s, u"김한빛"_s, u"123-45-67891"_s, u"도소매"_s,
                     u"문구,도서"_s, u"031-555-0200"_s, u"031-555-0201"_s, u"경기도 수원시 영통구 광교로 2"_s,
                     u"물류센터 1층"_s});
    SqlInserter stamp(m_attachment, transaction, u"SYS_SUJIMAGE"_s, {u"SEQNO"_s, u"IMGNY"_s});
    // The picture bytes are wrapped in Blob, which marks them as binary data and not as text for
    // the inserter.
    stamp.insert({qint64(1), Blob{PicturePainter::stamp(supplierName)}});
}

void CatalogueWriter::writeCatalogue(const CatalogueBuilder &catalogue)
{
    // Products carry the codes of categories, makers and vendors, and events carry those of
    // products, so the rows referred to are written first. A single commit covers all four groups.
    fb::Transaction transaction(m_attachment, fb::Transaction::Kind::ReadWrite);
    writeCategories(transaction, catalogue);
    writePartners(transaction, catalogue);
    writeProducts(transaction, catalogue.products());
    writeEvents(transaction, catalogue.events());
    transaction.commit();
}

void CatalogueWriter::writeCategories(fb::Transaction &transaction, const CatalogueBuilder &catalogue)
{
    SqlInserter majors(m_attachment, transaction, u"BAS_DBRCODE"_s, {u"DBRCD"_s, u"BRNM"_s});
    for (const Category &major : catalogue.majors())
        majors.insert({major.code, major.name});
    SqlInserter middles(m_attachment, transaction, u"BAS_JBRCode"_s, {u"JBRCD"_s, u"BRNM"_s});
    for (const Category &middle : catalogue.middles())
        middles.insert({middle.code, middle.name});
}

void CatalogueWriter::writePartners(fb::Transaction &transaction, const CatalogueBuilder &catalogue)
{
    SqlInserter makers(m_attachment, transaction, u"BAS_Jejosa"_s, {u"JJSCD"_s, u"JJSNM"_s});
    for (const Maker &maker : catalogue.makers())
        makers.insert({maker.code, maker.name});
    SqlInserter vendors(m_attachment, transaction, u"BAS_MIBUYER"_s,
                        {u"BUYERCD"_s, u"BUYERGB"_s, u"BUYERNM"_s, u"BUYNMTAX"_s, u"USEGB"_s, u"SUJDRNO"_s,
                         u"TELNO"_s, u"MEIPDGGB"_s, u"TAXGB"_s, u"COSCD"_s});
    for (const Vendor &vendor : catalogue.vendors()) {
        // The vendor's name fills both BUYERNM and BUYNMTAX. The literal codes are the same for
        // every vendor; only the code, name, registration and phone vary.
        vendors.insert({vendor.code, u"11"_s, vendor.name, vendor.name, u"Y"_s, vendor.registration,
                        vendor.phone, u"11"_s, u"BD"_s, u"01"_s});
    }
}

void CatalogueWriter::writeProducts(fb::Transaction &transaction, const QList<Product> &products)
{
    SqlInserter product(m_attachment, transaction, u"BAS_Product"_s,
                        {u"PDCODE"_s, u"SEQNO"_s, u"JJSCD"_s, u"BIGO01"_s, u"NEWDRDT"_s, u"DBRCD"_s,
                         u"JBRCD"_s, u"GYUKUK"_s, u"MIBUYER"_s, u"HGJGQTY"_s});
    // The columns come in three blocks of 7, 10 and 12, which makes 29. writeProduct builds its
    // row in the same three blocks, so a column added here needs its value at the same place
    // there.
    SqlInserter details(
        m_attachment, transaction, u"BAS_ProdDetail"_s,
        QStringList{u"PDCODE"_s, u"SEQNO"_s, u"BARCODE"_s, u"PRODNM"_s, u"QTY"_s, u"DANWE"_s, u"SBJAMT"_s} +
            priceColumns() +
            QStringList{u"INDANGA"_s, u"SILWONGA"_s, u"CSSBJAMT"_s, u"TAXMJ"_s, u"BPBG"_s, u"JRGJY"_s,
                        u"MEQTY"_s, u"PUMBUN1"_s, u"PUMBUN2"_s, u"PUMBUN3"_s, u"PUMBUN4"_s, u"PUMBUN5"_s});
    // The inserters are created once here and passed by reference to writeProduct, so they serve
    // the whole product list instead of being set up again for each item.
    SqlInserter stock(m_attachment, transaction, u"BAS_PDSTOCK"_s,
                      {u"STOCKGB"_s, u"PDCODE"_s, u"CURRSTQTY"_s});
    Progress progress(u"products"_s, products.size());
    for (const Product &item : products) {
        writeProduct(product, details, stock, item);
        progress.advance();
    }
    progress.finish();
}

void CatalogueWriter::writeProduct(SqlInserter &products, SqlInserter &details, SqlInserter &stock,
                                   const Product &product)
{
    // The main row has sequence number 1 for each product; the variants are numbered separately in
    // the detail table.
    products.insert({product.code, qint64(1), product.maker, textOrNull(product.remark), product.released,
                     product.major, product.middle, product.spec, product.vendor,
                     qint64(product.stockLimit)});
    for (const Variant &variant : product.variants) {
        QList<SqlValue> row{product.code,         qint64(variant.seqNo),   variant.barcode,
                            variant.name,         qint64(variant.packQty), variant.unit,
                            variant.consumerPrice};
        for (const qint64 price : variant.levelPrices)
            row.append(price);
        // The pack quantity is written a second time here, as MEQTY after QTY above. With both
        // equal, INDANGA / MEQTY * QTY gives back the purchase price, which is what levelPrice
        // returns for level 11.
        row += QList<SqlValue>{variant.purchasePrice,   variant.cost,           variant.minConsumerPrice,
                               flag(variant.taxExempt), flag(variant.noReturn), flag(variant.points),
                               qint64(variant.packQty)};
        // Empty slots still append a value, NULL, because leaving them out would make the row
        // shorter than its column list.
        for (const QString &number : variant.itemNumbers)
            row.append(number.isEmpty() ? SqlValue(sqlNull) : SqlValue(number));
        details.insert(row);
    }
    // A stock of -1 means that no row is written, while 0 is stored as a row, so products without
    // a stock record and products that are sold out both occur.
    if (product.stock >= 0)
        stock.insert({u"MJ"_s, product.code, qint64(product.stock)});
}

// Event prices are 15 % below the normal ones.
void CatalogueWriter::writeEvents(fb::Transaction &transaction, const QList<EventPrice> &events)
{
    // Here the purchase price comes before the consumer price, the other way round from the detail
    // table, and the row below follows this order.
    SqlInserter inserter(
        m_attachment, transaction, u"SAL_EVENTPROD"_s,
        QStringList{u"PDCODE"_s, u"SEQNO"_s, u"STARTDT"_s, u"ENDDT"_s, u"INDANGA"_s, u"SBJAMT"_s} +
            priceColumns());
    // Each price is reduced on its own and rounded to 10 won: 10,260 becomes 8,721 and is stored
    // as 8,720.
    const auto eventPrice = [](qint64 price) { return SqlValue(CatalogueBuilder::scaledPrice(price, 85)); };
    for (const EventPrice &event : events) {
        // The product and variant are read through pointers into the builder's product list, so
        // the builder must still exist, with that list unchanged, while events are written.
        QList<SqlValue> row{event.product->code,
                            qint64(event.variant->seqNo),
                            event.start.toString(u"yyyy-MM-dd"_s),
                            event.end.toString(u"yyyy-MM-dd"_s),
                            eventPrice(event.variant->purchasePrice),
                            eventPrice(event.variant->consumerPrice)};
        for (const qint64 price : event.variant->levelPrices)
            row.append(eventPrice(price));
        inserter.insert(row);
    }
}

// Every picture is drawn from its own seed, so the bytes do not depend on the order of drawing.
void CatalogueWriter::writePictures(const QList<Product> &products)
{
    // Pictures have a transaction of their own, apart from the one in writeCatalogue, and it stays
    // open until the last picture has been inserted.
    fb::Transaction transaction(m_attachment, fb::Transaction::Kind::ReadWrite);
    SqlInserter pictures(m_attachment, transaction, u"BAS_PRODPIC"_s,
                         {u"PDCODE"_s, u"SEQNO"_s, u"TURN"_s, u"IMGFN"_s, u"IMGNY"_s});
    Progress progress(u"pictures"_s, pictureCount(products));
    quint64 ordinal = 0;
    for (const Product &product : products) {
        for (const Variant &variant : product.variants) {
            const auto format = variant.png ? PicturePainter::Format::Png : PicturePainter::Format::Jpeg;
            const QString extension = variant.png ? u"png"_s : u"jpg"_s;
            // Turns count from 0, and a variant with no pictures skips the loop, so it gets no row
            // and uses no ordinal.
            for (int turn = 0; turn < variant.pictures; ++turn) {
                // The ordinal rises before use, so seed 1 gives its first picture 1000003 + 1 =
                // 1000004. It counts across all products, which gives pictures of the same variant
                // different seeds; a picture added earlier in the list shifts the seeds of those
                // after it.
                const QByteArray bytes = PicturePainter::productPicture(
                    m_seed * 1000003u + ++ordinal, variant.name, product.code, turn, format);
                // The name joins product code, variant and turn, as in P000001_1_0.jpg, which
                // keeps it unique within the catalogue. The extension follows the same png flag as
                // the format, so name and content agree.
                const QString file =
                    u"%1_%2_%3.%4"_s.arg(product.code).arg(variant.seqNo).arg(turn).arg(extension);
                pictures.insert({product.code, qint64(variant.seqNo), qint64(turn), file, Blob{bytes}});
                progress.advance();
            }
        }
    }
    progress.finish();
    transaction.commit();
}

} // namespace kestrel::demo
