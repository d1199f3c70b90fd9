#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel {

class ClientDataSet;
struct LoginState;

// The settings the catalogue statement depends on besides the customer.
struct CatalogueFlags
{
    bool MultiProdPic = false;
    bool MicdiBarcode = false;
    bool SpecSearch = false;
    bool Pumbun15 = false;
    QString StockGroup = QStringLiteral("MJ");
    QString today; // "yyyy-MM-dd"
};

// What the category menu and the search words decide: the selected middle category, the words of
// the search word list and the words the last search ran with.
// The flags of the logged-in session, with the day whose prices and events count.
CatalogueFlags catalogueFlags(const LoginState &state, const QDate &today);

struct CatalogueSearchState
{
    bool CategoryMode = false;
    QString SelectedDbrCd;
    QString SelectedJbrCd;
    QStringList words;
    QStringList rememberedWords;
};

// How the category filter reaches the product table. Literal: the outer join with the three-character
// substring test, which makes the engine read every variant. IndexDriven: an inner join with a
// STARTING WITH prefix test, which the engine drives by the indexes on DBRCD/JBRCD; both return the
// same rows because the filter already rejects variants without a product.
enum class CategoryFilterForm { IndexDriven, Literal };

enum class Ordering { None, ByName, ByBarcode };

// One statement of the single-word search ladder; `final` ends the search after it, rows or not.
struct SearchStep
{
    QString sql;
    bool final = false;
};

// Composes the catalogue statements for one customer. Pure: no server access.
class ProductQuery
{
public:
    ProductQuery(const QString &buyerCd, const QString &priceLevelText, const CatalogueFlags &flags,
                 CategoryFilterForm form = CategoryFilterForm::IndexDriven);

    // The 47 columns and seven joins followed by `where` (without the keyword) and the ordering.
    // categoryRestricted: the WHERE conditions hold the category filter (chooses the join form).
    QString statement(const QString &where, Ordering ordering, bool categoryRestricted = false) const;

    QString singleProduct(const QString &pdCode, qint64 seqNo) const;
    // Every variant of the products of these codes.
    QString products(const QStringList &pdCodes) const;
    QString category(const QString &dbrCd, const QString &jbrCd) const;
    QString eventProducts() const;
    // The steps for one word, in the order they are tried; `search` carries the category restriction.
    QList<SearchStep> singleWordSteps(const QString &word, const CatalogueSearchState &search) const;
    // Every non-empty word must be part of the name.
    QString nameMatch(const QStringList &words, const CatalogueSearchState &search) const;

    // The category conditions (filter B) for a major and a middle category code.
    QString categoryCondition(const QString &dbrCd, const QString &jbrCd) const;
    Ordering searchOrdering() const { return m_flags.MicdiBarcode ? Ordering::ByBarcode : Ordering::ByName; }

private:
    QString columns() const;
    QString joins(bool innerProduct) const;
    QString priceCase() const;
    QString eventPriceCase() const;
    QString searchStatement(const QString &condition, const CatalogueSearchState &search) const;

    QString m_buyerCd;
    QString m_level;
    CatalogueFlags m_flags;
    CategoryFilterForm m_form;
};

// A word reads as a number when the floating-point parser accepts it.
bool readsAsNumber(const QString &word);

// Runs one statement on a dataset; RunSql of the session in the program, anything in tests.
using SqlRunner = std::function<void(const QString &sql, ClientDataSet &dataset)>;

// What a catalogue routine reports: it never throws, but a failure (the connection down, a refused
// statement) is told so the shop learns that nothing was found because nothing could be asked.
struct QueryOutcome
{
    bool failed = false;
    QString error;
};

// The search, the category list and the single-product lookup; leaves the dataset open on the last
// statement run (closed when nothing was run or a statement failed).
QueryOutcome OpenProductQuery(const SqlRunner &run, const QString &BuyerCd, const QString &PriceLevelText,
                              ClientDataSet &Dataset, const QString &SeqNoText, const QString &SearchText,
                              const QString &PdCode, const CatalogueFlags &flags,
                              CatalogueSearchState &search);

// The products on an event today.
QueryOutcome OpenEventProducts(const SqlRunner &run, const QString &BuyerCd, const QString &PriceLevelText,
                               ClientDataSet &Dataset, const CatalogueFlags &flags);

} // namespace kestrel
