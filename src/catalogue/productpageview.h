#pragma once

#include "catalogue/cataloguerow.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace kestrel {

class ClientDataSet;
class ProductCard;

// The product area: the cards of one page of the catalogue dataset in the scroll box `sbBody` and
// the page buttons in `pnPage`. A page is drawn at once with placeholders; its pictures follow in
// one round trip once the window has painted, and their bytes are let go when the page goes.
class ProductPageView : public QObject
{
    Q_OBJECT

public:
    // pnRight: the area whose width decides the cards per row.
    ProductPageView(ClientDataSet &dataset, QWidget *pnRight, QScrollArea *sbBody, QWidget *pnPage,
                    QObject *parent = nullptr);

    // Frees the cards and the page buttons and sets the page strip back to its height.
    void clear();
    // `BuildPageButtons`: page buttons for a result of `rows` rows, the shown page marked current;
    // red: the look of search results.
    void BuildPageButtons(int rows, bool red);
    // `ShowProductPage`: the cards of page `page` (1-based).
    void ShowProductPage(int page);
    // The strip's "123개" for a result of `products` products.
    void showProductCount(int products);
    // The product area's "검색 결과가 없습니다" in place of cards.
    void showNoSearchResult();
    // Whether the first card's picture takes the focus when a page is shown.
    void setFocusFirstCard(bool on) { m_focusFirstCard = on; }

    int currentPage() const { return m_page; }
    QList<ProductCard *> cards() const;
    QList<QPushButton *> pageButtons() const { return m_buttons; }
    QLabel *lbResultCount() const { return m_count; }
    QLabel *lbNoResult() const { return m_noResult; }
    // True while the shown page still waits for its pictures.
    bool picturesPending() const { return m_picturesPending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void addToCartRequested(kestrel::ProductCard *card, const kestrel::CatalogueRow &row, int quantity);
    void detailRequested(kestrel::ProductCard *card);
    void cardHovered();
    // The pictures of the shown page are in place (or could not be read: `error` says why).
    void picturesShown(const QString &error);

private:
    void clearCards();
    void loadPictures(int generation, int firstRow, int rowCount);
    ProductCard *addCard(int row, const QPoint &position);
    // The shown cards placed again for the area's width, after a resize.
    void reflowCards();

    ClientDataSet &m_dataset;
    QWidget *m_pnRight;
    QScrollArea *m_sbBody;
    QWidget *m_pnPage;
    QList<QPointer<ProductCard>> m_cards;
    QList<QPushButton *> m_buttons;
    QLabel *m_count = nullptr;
    QLabel *m_noResult = nullptr;
    int m_page = 0;
    int m_generation = 0;
    bool m_focusFirstCard = true;
    bool m_picturesPending = false;
    // The span of rows whose picture bytes the dataset holds for the shown page.
    int m_heldFirstRow = 0;
    int m_heldRowCount = 0;
};

} // namespace kestrel
