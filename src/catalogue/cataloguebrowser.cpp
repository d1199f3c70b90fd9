/*
 * Runs the catalogue's queries and shows their results as pages of product cards. The event list,
 * a category click and a search each call startResult, open a query on the session's shared dsDB
 * for a first batch of rows, and pass the outcome to showResult. That draws page 1 at once; if
 * rows are still outstanding they are fetched later, and the page buttons and product count wait
 * for them. m_resultSerial ties this late step to the result it belongs to. Requests for the cart,
 * from a card or from the detail window, leave as signals.
 */
#include "catalogue/cataloguebrowser.h"

#include "catalogue/catalogueui.h"
#include "catalogue/categorymenu.h"
#include "catalogue/productcard.h"
#include "catalogue/productpages.h"
#include "catalogue/productpageview.h"
#include "catalogue/tprodssform.h"
#include "connection/clientsession.h"
#include "connection/requestguard.h"
#include "platform/imemode.h"
#include "util/text.h"
#include "widgets/teadlgutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace kestrel {

namespace {
constexpr QSize waitPanelSize(280, 46);
constexpr unsigned waitPanelColour = 13890546; // a Windows colour number, 0x00BBGGRR
constexpr QStringView pictureField = u"IMGNY";

QString searchFailedText(const QString &error)
{
    return QStringLiteral("검색하지 못했습니다: ") + error;
}
} // namespace

CatalogueBrowser::CatalogueBrowser(ClientSession &session, const CatalogueControls &controls,
                                   DateSource today, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_controls(controls)
    , m_today(std::move(today))
{
    m_menu = new CategoryMenu(controls.amDBR, controls.lbDBR, controls.pnJBR, this);
    m_pages = new ProductPageView(session.dsDB(), controls.pnRight, controls.sbBody, controls.pnPage, this);
    m_status = new QLabel(controls.pnPage);
    m_status->setObjectName(QStringLiteral("lbSearchStatus"));
    m_status->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_status->move(120, 14);
    m_status->hide();
    connect(m_menu, &CategoryMenu::categoryClicked, this, &CatalogueBrowser::CategoryListClick);
    connect(m_pages, &ProductPageView::cardHovered, m_menu, &CategoryMenu::CloseCategoryPopup);
    connect(m_pages, &ProductPageView::detailRequested, this, &CatalogueBrowser::ShowProductDetail);
    connect(m_pages, &ProductPageView::addToCartRequested, this,
            [this](ProductCard *card, const CatalogueRow &row, int quantity) {
                // Remembered so that resetCardQuantity can later reset the card the request came
                // from. The false marks a request from a card; the detail window sends true.
                m_cartCard = card;
                emit addToCartRequested(row, quantity, false);
            });
    connect(controls.txtInput, &QLineEdit::returnPressed, this, &CatalogueBrowser::Search);
    connect(controls.txtInput, &QLineEdit::textEdited, this, &CatalogueBrowser::txtInputPropertiesChange);
    // Removing a word deletes its item: not from inside the list's own change signal.
    connect(controls.lbFindNM, &QListWidget::itemChanged, this,
            &CatalogueBrowser::lbFindNMCheckStatesToEditValue, Qt::QueuedConnection);
    controls.txtInput->installEventFilter(this);
    // Mouse events over a scroll area go to its viewport, so the filter has to sit there and not
    // on sbBody.
    controls.sbBody->viewport()->installEventFilter(this);
    // lmgFind and lbEventLink may be null; the other controls are used without a check and must be
    // set.
    if (controls.lmgFind) {
        controls.lmgFind->installEventFilter(this);
        controls.lmgFind->setCursor(Qt::PointingHandCursor);
    }
    if (controls.lbEventLink)
        connect(controls.lbEventLink, &QLabel::linkActivated, this, &CatalogueBrowser::returnToEventProducts);
    controls.pnWait->setFixedSize(waitPanelSize);
    controls.pnWait->setAlignment(Qt::AlignCenter);
    controls.pnWait->setFrameStyle(QFrame::Panel | QFrame::Raised);
    controls.pnWait->setStyleSheet(
        QStringLiteral("background: %1;").arg(catalogueui::windowsColour(waitPanelColour).name()));
}

CatalogueBrowser::~CatalogueBrowser() = default;

// Worked out anew for each query, so a change of date or login state counts from the next query
// on.
CatalogueFlags CatalogueBrowser::flags() const
{
    return catalogueFlags(m_session.state(), m_today());
}

void CatalogueBrowser::BuildCategoryMenu(const QList<MajorCategory> &categories)
{
    m_menu->Build(categories);
}

// Fetches only one page of rows at first, so the dataset may still be incomplete after the query;
// showResult checks for that. The runner holds this object and must not outlive it.
SqlRunner CatalogueBrowser::firstPageRunner()
{
    return [this](const QString &sql, ClientDataSet &dataset) {
        m_session.gateway().RunSqlFirstRows(sql, dataset, productpages::rowsPerPage);
    };
}

// Has to come before the query, because the pages read the same dataset that the query reopens.
// The new serial cancels an older result's outstanding step: a callback holding 4 does nothing
// once the serial is 5.
void CatalogueBrowser::startResult()
{
    ++m_resultSerial;
    m_pages->clear();
    m_status->hide();
    // The search box keeps the focus, so a barcode scanner can go on scanning.
    m_pages->setFocusFirstCard(!m_controls.txtInput->hasFocus());
}

// red is true for a word search and false for categories and event products. Only a search that
// succeeded without rows shows the no-result notice; a failed query shows its error instead.
void CatalogueBrowser::showResult(const QueryOutcome &outcome, bool red)
{
    ClientDataSet &dsDB = m_session.dsDB();
    m_pages->clear();
    if (outcome.failed) {
        m_status->setText(searchFailedText(outcome.error));
        m_status->adjustSize();
        m_status->show();
    }
    const int rows = dsDB.isActive() ? dsDB.recordCount() : 0;
    if (rows == 0 && red && !outcome.failed)
        m_pages->showNoSearchResult();
    m_pages->ShowProductPage(1);
    if (dsDB.isActive() && !dsDB.isComplete()) {
        // The first page is drawn (and its pictures asked for) before the rest of the rows come.
        const int serial = m_resultSerial;
        QTimer::singleShot(0, this, [this, serial, red] {
            // The timer is tied to this object, but the callback handed to whenIdle is not, hence
            // the QPointer. The serial is compared again because another result may have started
            // in between.
            RequestGuard::whenIdle([self = QPointer<CatalogueBrowser>(this), serial, red] {
                if (self && serial == self->m_resultSerial)
                    self->completeResult(red);
            });
        });
        return;
    }
    showResultSize(red);
}

void CatalogueBrowser::completeResult(bool red)
{
    ClientDataSet &dsDB = m_session.dsDB();
    // Another window may have run its own query on the dataset meanwhile.
    if (!dsDB.isActive() || dsDB.isComplete())
        return;
    try {
        // If this fails, the error is shown and showResultSize still runs, so the rows the dataset
        // holds by then get their page buttons.
        dsDB.fetchRest();
    } catch (const ServerError &error) {
        m_status->setText(searchFailedText(error.message()));
        m_status->adjustSize();
        m_status->show();
    }
    showResultSize(red);
}

// Called only when no more rows are to be fetched for this result, as buttons and count depend on
// the final number. The signal goes out with 0 as well, so listeners also hear of an empty or
// failed result.
void CatalogueBrowser::showResultSize(bool red)
{
    ClientDataSet &dsDB = m_session.dsDB();
    const int rows = dsDB.isActive() ? dsDB.recordCount() : 0;
    if (rows > 0) {
        m_pages->BuildPageButtons(rows, red);
        m_pages->showProductCount(productpages::productCount(dsDB));
    }
    emit resultShown(rows);
}

void CatalogueBrowser::ShowEventProducts()
{
    startResult();
    const LoginState &state = m_session.state();
    const QueryOutcome outcome = OpenEventProducts(
        firstPageRunner(), state.BuyerCd, QString::number(state.PriceLevel), m_session.dsDB(), flags());
    showResult(outcome, false);
}

void CatalogueBrowser::returnToEventProducts()
{
    clearWords();
    // Drops the category and the remembered words too, so a later search within the results does
    // not bring them back.
    m_search = CatalogueSearchState();
    ShowEventProducts();
}

// Calls must come in pairs, on then off, because each one adds or removes an override cursor.
void CatalogueBrowser::showWaitPanel(bool on)
{
    QLabel *wait = m_controls.pnWait;
    if (!on) {
        wait->hide();
        QApplication::restoreOverrideCursor();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QWidget *area = wait->parentWidget();
    // Shifted by half of amDBR's width to centre the panel in the space beside it. In an area 1000
    // wide with amDBR 200 wide, x is 360 + 100 = 460, which puts the panel's middle at 600.
    wait->move((area->width() - wait->width()) / 2 + m_controls.amDBR->width() / 2,
               (m_controls.pnJBR->y() + m_controls.pnJBR->height() - wait->height()) / 2);
    wait->show();
    wait->raise();
    // Paints at once, without waiting for control to return to the event loop after the query.
    wait->repaint();
}

void CatalogueBrowser::CategoryListClick(const QString &dbrCd, const QString &jbrCd)
{
    startResult();
    showWaitPanel(true);
    m_search.SelectedDbrCd = dbrCd;
    m_search.SelectedJbrCd = jbrCd;
    // Stays set until a search runs with cbFindIN unticked, so a search within the results keeps
    // to this category.
    m_search.CategoryMode = true;
    clearWords();
    m_search.rememberedWords.clear();
    const LoginState &state = m_session.state();
    m_search.words.clear();
    // The text arguments are empty; the chosen category reaches the statement through m_search.
    const QueryOutcome outcome =
        OpenProductQuery(firstPageRunner(), state.BuyerCd, QString::number(state.PriceLevel),
                         m_session.dsDB(), QString(), QString(), QString(), flags(), m_search);
    showWaitPanel(false);
    m_menu->CloseCategoryPopup();
    showResult(outcome, false);
}

QStringList CatalogueBrowser::listWords() const
{
    QStringList words;
    for (int i = 0; i < m_controls.lbFindNM->count(); ++i)
        words.append(m_controls.lbFindNM->item(i)->text());
    return words;
}

// Puts back the former value of m_searching and not simply false, so a caller that had set it
// keeps it.
void CatalogueBrowser::clearWords()
{
    const bool wasSearching = std::exchange(m_searching, true);
    m_controls.lbFindNM->clear();
    m_searching = wasSearching;
}

// Splits at every blank: two blanks in a row give an empty word, which the statements skip.
void CatalogueBrowser::addWords(const QString &text)
{
    QString rest = text;
    QStringList words;
    qsizetype blank = rest.indexOf(u' ');
    while (blank >= 0) {
        words.append(trimBlanks(rest.left(blank)));
        rest = rest.mid(blank + 1);
        blank = rest.indexOf(u' ');
    }
    words.append(rest);
    for (const QString &word : std::as_const(words)) {
        auto *item = new QListWidgetItem(word);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // Added only after its flags and tick are set, because an item outside a list raises no
        // itemChanged.
        m_controls.lbFindNM->addItem(item);
    }
}

// With cbFindIN ticked, the new words join those already listed and the category is kept;
// otherwise both are dropped first. A blank box leaves the present result alone.
void CatalogueBrowser::Search()
{
    const QString text = trimBlanks(m_controls.txtInput->text());
    if (text.isEmpty())
        return;
    startResult();
    m_searching = true;
    if (!m_controls.cbFindIN->isChecked()) {
        m_controls.lbFindNM->clear();
        m_search.CategoryMode = false;
    }
    addWords(text);
    // Stored before the query, so that the tick handler finds no difference between the list and
    // these words.
    m_search.rememberedWords = listWords();
    runSearch(text);
}

// Takes its words from the list, so the list must be up to date and startResult already called.
// The box is emptied after the query, ready for the next input.
void CatalogueBrowser::runSearch(const QString &text)
{
    m_searching = true;
    m_search.words = listWords();
    const LoginState &state = m_session.state();
    const QueryOutcome outcome =
        OpenProductQuery(firstPageRunner(), state.BuyerCd, QString::number(state.PriceLevel),
                         m_session.dsDB(), QString(), text, QString(), flags(), m_search);
    m_searching = false;
    m_controls.txtInput->clear();
    showResult(outcome, true);
}

void CatalogueBrowser::lbFindNMCheckStatesToEditValue()
{
    QListWidget *list = m_controls.lbFindNM;
    if (m_searching || list->count() == 0)
        return;
    // Removes at most one unticked word per call and then searches with the rest. With A, B and C
    // remembered, unticking B leaves two words, the counts differ and the search runs on A and C.
    // Unticking the only word still runs a search, with an empty word list.
    for (int i = list->count() - 1; i >= 0; --i) {
        if (list->item(i)->checkState() != Qt::Checked) {
            m_searching = true;
            delete list->takeItem(i);
            m_searching = false;
            break;
        }
    }
    const QStringList words = listWords();
    // Compares only the number of words and the first word; when both match, no query is run.
    if (words.size() == m_search.rememberedWords.size() &&
        words.value(0) == m_search.rememberedWords.value(0))
        return;
    startResult();
    runSearch(m_controls.txtInput->text());
    m_search.rememberedWords = words;
}

// Runs whenever the search box gains the focus, and empties it each time, even if the focus only
// comes back from another window.
void CatalogueBrowser::txtInputEnter()
{
    m_controls.pnLeft->setVisible(true);
    txtInputPropertiesChange();
    SetImeMode(m_controls.window, true);
    m_controls.txtInput->clear();
}

void CatalogueBrowser::txtInputPropertiesChange()
{
    m_controls.pnLeft->setVisible(true);
    // pnRight may be a page of a stack or sit in a plain parent: the stack has to switch pages,
    // while raise() covers the other case.
    if (auto *stack = qobject_cast<QStackedWidget *>(m_controls.pnRight->parentWidget()))
        stack->setCurrentWidget(m_controls.pnRight);
    m_controls.pnRight->raise();
}

// Returns the pictures after the first, which ShowProductDetail passes to the window from the
// card. Reading starts at record 1, so 4 records give at most 3 pictures; null ones are left out.
// A SEQNO that is not a number gives an empty list without a query. A server error passes up to
// the caller.
QList<QByteArray> CatalogueBrowser::furtherPictures(const CatalogueRow &row)
{
    ClientDataSet &dsTemp = m_session.dsTemp();
    bool numeric = false;
    const qint64 seqNo = row.text(CatalogueRow::SEQNO).toLongLong(&numeric);
    QList<QByteArray> pictures;
    if (!numeric)
        return pictures;
    QString sql = QStringLiteral("Select IMGFN, IMGNY From BAS_ProdPic where PDCODE = ") +
                  SqlQuote(row.text(CatalogueRow::PDCODE)) + QStringLiteral(" And SEQNO = ") +
                  SqlNumber(seqNo);
    if (m_session.state().MultiProdPic)
        sql += QStringLiteral(" ORDER BY TURN");
    m_session.RunSql(sql, dsTemp);
    // Asks for the pictures of the remaining records in one go before the loop reads them singly.
    dsTemp.prefetchBlobs(pictureField, 1, dsTemp.recordCount() - 1);
    for (dsTemp.moveTo(1); !dsTemp.eof(); dsTemp.next()) {
        if (!dsTemp.blobIsNull(pictureField))
            pictures.append(dsTemp.blobBytes(pictureField));
    }
    dsTemp.close();
    return pictures;
}

void CatalogueBrowser::ShowProductDetail(ProductCard *card)
{
    try {
        TProdSSForm form(card->row(), card->picture(), card->quantity(), m_controls.window);
        form.addPictures(furtherPictures(card->row()));
        connect(&form, &TProdSSForm::addToCartRequested, this, [this](const CatalogueRow &row, int quantity) {
            emit addToCartRequested(row, quantity, true);
        });
        form.sbProd()->ensureVisible(0, 0);
        // Set only while the window runs, so goToCartFromDetail does nothing at other times. The
        // hook gets the form before exec blocks.
        m_detail = &form;
        if (m_detailHook)
            m_detailHook(&form);
        form.exec();
        m_detail = nullptr;
        // Checked after exec has returned, so the cart window is asked for only once the detail
        // window has closed.
        if (form.GoToCart())
            emit cartWindowRequested();
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), m_controls.window);
    }
}

void CatalogueBrowser::goToCartFromDetail()
{
    if (!m_detail)
        return;
    // The flag must be set before accept ends the window, since ShowProductDetail reads it right
    // after exec.
    m_detail->setGoToCart(true);
    m_detail->accept();
}

void CatalogueBrowser::resetCardQuantity()
{
    if (m_cartCard)
        m_cartCard->resetQuantity();
}

// The event's type is tested first: the watched widgets send events while they are being destroyed.
bool CatalogueBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == m_controls.txtInput)
        txtInputEnter();
    else if (event->type() == QEvent::MouseButtonRelease && watched == m_controls.lmgFind)
        Search();
    else if (event->type() == QEvent::Enter && watched == m_controls.sbBody->viewport())
        m_menu->CloseCategoryPopup();
    // Handled events are passed on too, so the search box still does its own focus handling.
    return QObject::eventFilter(watched, event);
}

} // namespace kestrel
