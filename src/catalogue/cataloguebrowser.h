#pragma once

#include "catalogue/cataloguerow.h"
#include "catalogue/categories.h"
#include "catalogue/productcard.h"
#include "catalogue/productquery.h"
#include "catalogue/tprodssform.h"

#include <QDate>
#include <QObject>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QWidget;

namespace kestrel {

class CategoryMenu;
class ClientSession;
class ProductPageView;

// The main window's controls the catalogue works in; the main window keeps owning them.
struct CatalogueControls
{
    QWidget *window = nullptr; // parent of the detail window and the waiting panel's frame
    QWidget *pnLeft = nullptr;
    QWidget *pnRight = nullptr;
    QScrollArea *sbBody = nullptr;
    QWidget *pnPage = nullptr;
    QLineEdit *txtInput = nullptr;
    QLabel *lmgFind = nullptr;
    QCheckBox *cbFindIN = nullptr;
    QListWidget *lbFindNM = nullptr;
    QListWidget *amDBR = nullptr;
    QListWidget *lbDBR = nullptr;
    QWidget *pnJBR = nullptr;
    QLabel *pnWait = nullptr;
    QLabel *lbEventLink = nullptr; // the link back to today's event products, optional
};

// The catalogue of the main window: the category menu, the search words, the product pages and the
// product detail window, over the session's catalogue dataset `dsDB`.
class CatalogueBrowser : public QObject
{
    Q_OBJECT

public:
    using DateSource = std::function<QDate()>;
    CatalogueBrowser(ClientSession &session, const CatalogueControls &controls, DateSource today,
                     QObject *parent = nullptr);
    ~CatalogueBrowser() override;

    // The category menu from the categories loaded after the login.
    void BuildCategoryMenu(const QList<MajorCategory> &categories);
    // The products on an event today: the first screen after the login.
    void ShowEventProducts();
    // The event link: today's event products again, with the search words and category forgotten.
    void returnToEventProducts();
    // A click on a middle category of the popup.
    void CategoryListClick(const QString &dbrCd, const QString &jbrCd);
    // Enter in the search box or a click on the magnifier.
    void Search();
    // `ShowProductDetail`: the detail window of a card, modal; afterwards the cart window when asked.
    void ShowProductDetail(ProductCard *card);
    // After the cart took a card's product, that card's quantity starts again at 1.
    void resetCardQuantity();
    // The shop answered Yes to seeing the cart after adding from the detail window: the window closes
    // and the cart window is asked for.
    void goToCartFromDetail();
    // The open detail window, null when none.
    TProdSSForm *detailWindow() const { return m_detail; }

    const CatalogueSearchState &searchState() const { return m_search; }
    CatalogueFlags flags() const;
    CategoryMenu *menu() const { return m_menu; }
    ProductPageView *pages() const { return m_pages; }
    // The line in the page strip that tells when a search could not be made.
    QLabel *lbSearchStatus() const { return m_status; }
    // Called with each detail window before it shows (the cart connects to it; tests drive it).
    void setDetailHook(std::function<void(TProdSSForm *)> hook) { m_detailHook = std::move(hook); }

signals:
    // A card's cart icon (fromDetail false) or the detail window's (true).
    void addToCartRequested(const kestrel::CatalogueRow &row, int quantity, bool fromDetail);
    // The detail window closed with the go-to-cart flag set: open the cart window.
    void cartWindowRequested();
    // A new result is shown with its size known (after a search, a category click, the event list or
    // a word removal): its first page comes before, at once, when the result is large.
    void resultShown(int rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void txtInputEnter();
    void txtInputPropertiesChange();
    void lbFindNMCheckStatesToEditValue();
    void runSearch(const QString &text);
    SqlRunner firstPageRunner();
    void showResult(const QueryOutcome &outcome, bool red);
    void completeResult(bool red);
    void showResultSize(bool red);
    void startResult();
    void addWords(const QString &text);
    QStringList listWords() const;
    void clearWords();
    void showWaitPanel(bool on);
    QList<QByteArray> furtherPictures(const CatalogueRow &row);

    ClientSession &m_session;
    CatalogueControls m_controls;
    DateSource m_today;
    CatalogueSearchState m_search;
    CategoryMenu *m_menu = nullptr;
    ProductPageView *m_pages = nullptr;
    QLabel *m_status = nullptr;
    QPointer<ProductCard> m_cartCard;
    QPointer<TProdSSForm> m_detail;
    bool m_searching = false;
    int m_resultSerial = 0; // a later result's start makes an earlier one's completion stale
    std::function<void(TProdSSForm *)> m_detailHook;
};

} // namespace kestrel
