#pragma once

#include "demodata.h"

#include <QRandomGenerator>

namespace kestrel::demo {

namespace words {
struct MajorKind;
struct MiddleKind;
} // namespace words

// Builds the catalogue in memory: categories, makers, vendors, products with their variants and
// prices, and event prices around "today".
class CatalogueBuilder
{
public:
    CatalogueBuilder(QRandomGenerator &random, const Scale &scale, const QDate &today);
    void build();

    const QList<Category> &majors() const { return m_majors; }
    const QList<Category> &middles() const { return m_middles; }
    const QList<Maker> &makers() const { return m_makers; }
    const QList<Vendor> &vendors() const { return m_vendors; }
    // Not changed after build(): the ledger and the events point into it.
    const QList<Product> &products() const { return m_products; }
    const QList<EventPrice> &events() const { return m_events; }
    int variantCount() const { return m_variantCount; }

    // amount × percent / 100, rounded to 10 won.
    static qint64 scaledPrice(qint64 amount, int percent);
    // The customer's unit price for a price level (SALEDGGB), as the catalogue prices it.
    static qint64 levelPrice(const Variant &variant, const QString &level);
    // EAN check digit of a string of digits (EAN-13 and EAN-8 alike).
    static int eanCheckDigit(const QString &digits);

private:
    void buildCategories();
    void buildMakers();
    void buildVendors();
    void buildProducts();
    void buildEvents();
    Product makeProduct(const words::MajorKind &major, const words::MiddleKind &middle, int variants);
    QString productName(const words::MajorKind &major, const words::MiddleKind &middle, const QString &maker);
    QString authorLine();
    Variant makeVariant(const words::MajorKind &major, const QString &name, int seqNo, qint64 unitPrice);
    QString barcode(bool book);
    void setItemNumbers(Variant &variant, const QString &prefix);
    void addEvent(const Product &product, const Variant &variant, const QDate &start, const QDate &end);
    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(m_random.bounded(int(list.size())));
    }

    QRandomGenerator &m_random;
    const Scale m_scale;
    const QDate m_today;
    QList<Category> m_majors;
    QList<Category> m_middles;
    QList<Maker> m_makers;
    QList<Vendor> m_vendors;
    QList<Product> m_products;
    QList<EventPrice> m_events;
    int m_variantCount = 0;
    int m_barcodeSerial = 0;
};

} // namespace kestrel::demo
