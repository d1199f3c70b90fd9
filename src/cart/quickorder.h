#pragma once

#include "catalogue/cataloguerow.h"
#include "catalogue/productquery.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace kestrel {

class CartController;
class CartPrompts;
class ClientSession;
struct CartPick;

// One line of the quick-order pad: a code the shop pasted, typed or scanned, its quantity, and the
// products the code matched.
struct QuickOrderLine
{
    enum class State { Unresolved, Resolved, Ambiguous, NotFound };

    QString code;
    qint64 quantity = 1; // 0: the pasted quantity was not a whole number above zero
    State state = State::Unresolved;
    QList<CatalogueRow> candidates;
    int chosen = -1; // the candidate ordered; set when exactly one matched or the shop picked one

    const CatalogueRow *product() const { return chosen >= 0 ? &candidates.at(chosen) : nullptr; }
};

// The lines of a pasted text: the code first, then the quantity (1 when there is none), fields split
// at tabs, commas or blanks. Blank lines are left out.
QList<QuickOrderLine> parseQuickOrderText(const QString &text);

// Finds the products of codes as the search box would for one word: the whole barcode, else (six
// digits) the end of a barcode, else an item number. Products come with today's price for the shop
// through the catalogue statement. Codes travel in groups, so a long list costs a few requests.
class QuickOrderResolver
{
public:
    QuickOrderResolver(SqlRunner run, ProductQuery query);

    // Today's prices and flags of the logged-in shop.
    static QuickOrderResolver forSession(ClientSession &session, const QDate &today);

    // Resolves the lines still Unresolved. Server errors are raised as ServerError.
    void resolve(QList<QuickOrderLine> &lines) const;
    // Reads the first picture of each pick's product into its row, for the cart's picture files.
    void readPictures(QList<CartPick> &picks) const;

private:
    SqlRunner m_run;
    ProductQuery m_query;
};

// The pad's grid: one row per line, the quantity editable.
class QuickOrderModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { No, Code, Quantity, Barcode, ProdNm, Price, Amount, Status, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    const QList<QuickOrderLine> &lines() const { return m_lines; }
    void appendText(const QString &text);
    // A scanned code: one more of a line that holds it already, else a new line of one. The row.
    int scan(const QString &code);
    void resolve(const QuickOrderResolver &resolver);
    void choose(int row, int candidate);
    void clear();

    // Lines that will not go into the cart: unresolved, several products, none, or a bad quantity.
    int openCount() const;
    // The resolved lines with a quantity, one pick per product (quantities of a product added up).
    QList<CartPick> picks() const;

private:
    QString statusText(const QuickOrderLine &line) const;
    void rowsChanged(int first, int last);

    QList<QuickOrderLine> m_lines;
};

// The pad's lines into the current cart once the shop confirms: lines that cannot go are named
// first, the question about products the cart holds is asked once for all of them, the pictures are
// read and the cart is saved once. True when something went into the cart.
bool putQuickOrderIntoCart(QuickOrderModel &model, const QuickOrderResolver &resolver, CartController &cart,
                           CartPrompts &prompts);

} // namespace kestrel
