/*
 * Draws one page of the catalogue dataset as cards, handles the page buttons and fills in the
 * pictures afterwards. ShowProductPage() drops the old cards, builds new ones from the page's rows
 * and queues loadPictures() for when the event loop runs again and no request is active. A
 * generation counter ties each queued load to the page that asked for it, so a load for a page
 * already replaced ends without touching the new cards. Cards are held by guarded pointers, and
 * the span of rows whose picture bytes were fetched is remembered so that clearCards() can release
 * them. For a new result, clear() comes before BuildPageButtons().
 */
#include "catalogue/productpageview.h"

#include "catalogue/productcard.h"
#include "catalogue/productpages.h"
#include "connection/clientdataset.h"
#include "connection/requestguard.h"
#include "connection/sqlgateway.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentMap>

namespace kestrel {

namespace {
constexpr QStringView pictureField = u"IMGNY";
constexpr QStringView pictureNameField = u"IMGFN";
constexpr int bottomMargin = 20;

// Fetching and releasing picture bytes both need an open dataset that has the picture column, so
// both ask here first.
bool holdsPictures(const ClientDataSet &dataset)
{
    return dataset.isActive() && dataset.fieldIndex(pictureField) >= 0;
}
} // namespace

ProductPageView::ProductPageView(ClientDataSet &dataset, QWidget *pnRight, QScrollArea *sbBody,
                                 QWidget *pnPage, QObject *parent)
    : QObject(parent)
    , m_dataset(dataset)
    , m_pnRight(pnRight)
    , m_sbBody(sbBody)
    , m_pnPage(pnPage)
{
    // One sheet for every page button: the current page in red letters, and the red pressed look of
    // search results.
    m_pnPage->setStyleSheet(
        QStringLiteral("QPushButton[current=\"true\"] { color: #ff0000; } "
                       "QPushButton[red=\"true\"]:pressed { background: #ff0000; color: #ff0000; }"));
    // The viewport is watched for wheel events and the right-hand area for resizes; eventFilter()
    // tells them apart by the watched object.
    m_sbBody->viewport()->installEventFilter(this);
    m_pnRight->installEventFilter(this);
    m_count = new QLabel(m_pnPage);
    m_count->setObjectName(QStringLiteral("lbResultCount"));
    m_count->setGeometry(10, 14, 105, 20);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->hide();
    m_noResult = new QLabel(QStringLiteral("검색 결과가 없습니다"), m_sbBody->widget());
    m_noResult->setObjectName(QStringLiteral("lbNoResult"));
    QFont font = m_noResult->font();
    font.setPointSize(14);
    m_noResult->setFont(font);
    m_noResult->move(100, 20);
    m_noResult->adjustSize();
    m_noResult->hide();
}

// `sbBodyMouseWheel`: one line per notch, forward up and backward down. The type is tested first:
// the filtered widgets send other events while their children are being destroyed.
bool ProductPageView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched == m_sbBody->viewport()) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        QScrollBar *bar = m_sbBody->verticalScrollBar();
        if (delta != 0)
            bar->setValue(bar->value() + (delta > 0 ? -bar->singleStep() : bar->singleStep()));
        // Consumes the wheel event, even with no vertical movement; otherwise the scroll area
        // would scroll by its own step as well.
        return true;
    }
    if (event->type() == QEvent::Resize && watched == m_pnRight)
        reflowCards();
    return QObject::eventFilter(watched, event);
}

// Places the living cards again in their order, so a card that is gone leaves no gap. The last
// position is also the lowest, which gives the content height.
void ProductPageView::reflowCards()
{
    const QList<ProductCard *> shown = cards();
    if (shown.isEmpty())
        return;
    const QList<QPoint> positions = productpages::cardPositions(int(shown.size()), m_pnRight->width());
    for (int i = 0; i < shown.size(); ++i)
        shown.at(i)->move(positions.at(i));
    m_sbBody->widget()->setMinimumHeight(positions.last().y() + productpages::cardHeight + bottomMargin);
}

// A guarded pointer turns null when its card is destroyed elsewhere, for example together with the
// scroll area's content; such entries are left out.
QList<ProductCard *> ProductPageView::cards() const
{
    QList<ProductCard *> alive;
    for (const QPointer<ProductCard> &card : m_cards) {
        if (card)
            alive.append(card);
    }
    return alive;
}

void ProductPageView::clearCards()
{
    // Makes every load queued or under way for the old cards stale, because loadPictures()
    // compares its own number with this one.
    ++m_generation;
    m_picturesPending = false;
    for (const QPointer<ProductCard> &card : std::as_const(m_cards))
        delete card.data();
    m_cards.clear();
    // The dataset may have been closed or opened with other columns since the pictures were
    // fetched, so that is tested before the bytes are released.
    if (m_heldRowCount > 0 && holdsPictures(m_dataset))
        m_dataset.releaseBlobBytes(pictureField, m_heldFirstRow, m_heldRowCount);
    m_heldRowCount = 0;
}

void ProductPageView::clear()
{
    clearCards();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // Page 0 means no page is shown, so buttons built after this are not marked current until
    // ShowProductPage() runs.
    m_page = 0;
    m_pnPage->setFixedHeight(productpages::pageStripHeight);
    m_count->hide();
    m_noResult->hide();
}

void ProductPageView::showProductCount(int products)
{
    m_count->setText(productpages::productCountText(products));
    m_count->show();
}

void ProductPageView::showNoSearchResult()
{
    m_noResult->show();
    m_noResult->raise();
}

// Adds to the buttons already present and removes none, hence clear() first for a new result. A
// result that fits one page gets an empty layout and no buttons.
void ProductPageView::BuildPageButtons(int rows, bool red)
{
    const productpages::PageButtonLayout layout = productpages::pageButtonLayout(rows, m_pnPage->width());
    m_pnPage->setFixedHeight(layout.stripHeight);
    for (int i = 0; i < layout.positions.size(); ++i) {
        auto *button = new QPushButton(QString::number(i + 1), m_pnPage);
        button->setObjectName(QStringLiteral("btnPage") + QString::number(i + 1));
        button->setGeometry(
            QRect(layout.positions.at(i), QSize(productpages::pageButtonSize, productpages::pageButtonSize)));
        button->setProperty("red", red);
        button->setProperty("current", i + 1 == m_page);
        // The button's text doubles as its page number and is parsed back on a click, so it must
        // stay a plain number.
        connect(button, &QPushButton::clicked, this,
                [this, button] { ShowProductPage(button->text().toInt()); });
        button->show();
        m_buttons.append(button);
    }
}

ProductCard *ProductPageView::addCard(int row, const QPoint &position)
{
    // Moves the dataset's current row, from which the card's own row is then read. The card gets
    // row + 1 as its record number, which loadPictures() turns back into the dataset row.
    m_dataset.moveTo(row);
    auto *card = new ProductCard(CatalogueRow::fromDataset(m_dataset), row + 1);
    // Kept hidden until parent and position are set, so the card first appears in its place.
    card->hide();
    card->setParent(m_sbBody->widget());
    card->move(position);
    connect(card, &ProductCard::addToCartRequested, this,
            [this, card](const CatalogueRow &cardRow, int quantity) {
                emit addToCartRequested(card, cardRow, quantity);
            });
    connect(card, &ProductCard::detailRequested, this, &ProductPageView::detailRequested);
    connect(card, &ProductCard::hovered, this, &ProductPageView::cardHovered);
    card->show();
    return card;
}

void ProductPageView::ShowProductPage(int page)
{
    for (QPushButton *button : std::as_const(m_buttons)) {
        const bool current = button->text() == QString::number(page);
        // Restyling costs time, so only the buttons whose state changes go through it.
        if (button->property("current").toBool() == current)
            continue;
        button->setProperty("current", current);
        // Qt does not apply property selectors of a style sheet again when a property changes;
        // unpolishing and polishing makes the red number follow.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    clearCards();
    m_page = page;
    if (!m_dataset.isActive() || m_dataset.isEmpty())
        return;
    // At the window's first show its layout may not have given the area its width yet.
    if (QLayout *layout = m_pnRight->window()->layout())
        layout->activate();
    const QList<int> rows = productpages::pageRows(m_dataset, page);
    const QList<QPoint> positions = productpages::cardPositions(int(rows.size()), m_pnRight->width());
    int bottom = 0;
    for (int i = 0; i < rows.size(); ++i) {
        m_cards.append(addCard(rows.at(i), positions.at(i)));
        bottom = qMax(bottom, positions.at(i).y() + productpages::cardHeight + bottomMargin);
    }
    m_sbBody->widget()->setMinimumHeight(bottom);
    m_sbBody->verticalScrollBar()->setValue(0);
    if (m_focusFirstCard && !m_cards.isEmpty())
        m_cards.first()->imgProd()->setFocus();
    // The span covers all record numbers of the page, including repeated rows that got no card:
    // page 3 of 120 rows gives first row 100 and 20 rows.
    const int firstRow = (page - 1) * productpages::rowsPerPage;
    const int rowCount = qMin(productpages::rowsPerPage, m_dataset.recordCount() - firstRow);
    m_picturesPending = true;
    const int generation = m_generation;
    // The placeholders paint first; the pictures come in one round trip when no request waits.
    QTimer::singleShot(0, this, [this, generation, firstRow, rowCount] {
        // The timer is dropped with the view, but this callback may be kept longer, so it holds a
        // guarded pointer instead of relying on the view being alive.
        RequestGuard::whenIdle([self = QPointer<ProductPageView>(this), generation, firstRow, rowCount] {
            if (self)
                self->loadPictures(generation, firstRow, rowCount);
        });
    });
}

void ProductPageView::loadPictures(int generation, int firstRow, int rowCount)
{
    if (generation != m_generation || !holdsPictures(m_dataset))
        return;
    QString error;
    try {
        m_dataset.prefetchBlobs(pictureField, firstRow, rowCount);
    } catch (const ServerError &failure) {
        error = failure.message();
    }
    // A newer page or result may have come while the pictures travelled.
    if (generation != m_generation)
        return;
    // Recorded only once the page is known to be current, so that clearCards() later releases the
    // span that belongs to the shown cards.
    m_heldFirstRow = firstRow;
    m_heldRowCount = rowCount;
    // Bytes and file name are gathered first, so the parallel decoding needs neither the dataset
    // with its single current row nor the widgets.
    struct Shown
    {
        QPointer<ProductCard> card;
        QByteArray bytes;
        QString hint;
    };
    QList<Shown> shown;
    for (const QPointer<ProductCard> &card : std::as_const(m_cards)) {
        if (!card)
            continue;
        m_dataset.moveTo(card->recordNumber() - 1);
        const bool isNull = m_dataset.blobIsNull(pictureField);
        // After a failed fetch only the rows without a picture are known.
        if (!error.isEmpty() && !isNull)
            continue;
        shown.append({card, isNull ? QByteArray() : m_dataset.blobBytes(pictureField),
                      m_dataset.text(pictureNameField)});
    }
    // The pictures decode on every core the machine has; the cards take them on this thread.
    const QList<ProductCard::CardPicture> pictures = QtConcurrent::blockingMapped(
        shown, [](const Shown &picture) { return ProductCard::decodeCardPicture(picture.bytes); });
    // blockingMapped() returns its results in input order, so index i names the same card in both
    // lists.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i).card)
            shown.at(i).card->setPicture(shown.at(i).bytes, shown.at(i).hint, pictures.at(i));
    }
    // Cleared before the signal, so a receiver that asks picturesPending() already gets false. A
    // failed fetch ends here too, with the error text in the signal.
    m_picturesPending = false;
    emit picturesShown(error);
}

} // namespace kestrel
