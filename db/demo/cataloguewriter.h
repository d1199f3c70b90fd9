/*
 * Declares the writer that puts a built catalogue into the database over one attachment. The
 * public steps take the in-memory data by const reference, and the private helpers are handed the
 * transaction to write in, so several of them can work within the same one.
 */
#pragma once

#include "cataloguebuilder.h"
#include "gateway/firebird.h"

namespace kestrel::demo {

class SqlInserter;

// Writes the supplier, the code master, the courses and the catalogue (with its pictures), one
// transaction per step.
class CatalogueWriter
{
public:
    static const QString supplierName;

    CatalogueWriter(gateway::fb::Attachment &attachment, quint64 seed);
    void writeSystem();
    void writeCatalogue(const CatalogueBuilder &catalogue);
    void writePictures(const QList<Product> &products);

private:
    void writeCodes(gateway::fb::Transaction &transaction);
    void writeSupplier(gateway::fb::Transaction &transaction);
    void writeCategories(gateway::fb::Transaction &transaction, const CatalogueBuilder &catalogue);
    void writePartners(gateway::fb::Transaction &transaction, const CatalogueBuilder &catalogue);
    void writeProducts(gateway::fb::Transaction &transaction, const QList<Product> &products);
    // The caller supplies the three inserters, so one set can serve a whole list of products.
    void writeProduct(SqlInserter &products, SqlInserter &details, SqlInserter &stock,
                      const Product &product);
    void writeEvents(gateway::fb::Transaction &transaction, const QList<EventPrice> &events);

    // Held by reference, so the attachment must outlive the writer.
    gateway::fb::Attachment &m_attachment;
    const quint64 m_seed;
};

} // namespace kestrel::demo
