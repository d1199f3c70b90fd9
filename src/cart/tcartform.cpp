/*
 * Builds the cart window and its rows, and carries the edits made there back to the main cart. The
 * constructor copies the cart's lines into m_grid, and showPage builds row widgets for one page of
 * that copy. A changed quantity or a ticked delete box alters the copy first; afterChange then
 * recomputes the totals, copies the lines back and has the controller commit them. Emptying and
 * ordering are carried out by the controller, while the window drops its own rows and closes on a
 * timer. The labels at the top act as buttons through the event filter, which tells them apart by
 * object name.
 */
#include "cart/tcartform.h"

#include "cart/cartcontroller.h"
#include "cart/cartmessages.h"
#include "cart/cartpicture.h"
#include "catalogue/catalogueui.h"
#include "config/programfolder.h"
#include "config/settings.h"
#include "util/amounttext.h"
#include "widgets/teadlgutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace kestrel {

namespace {
constexpr int topHeight = 82;
constexpr int pageStripHeight = 48;
constexpr int rowHeight = 120;
constexpr int rowLeft = 50;
constexpr int rowsTop = 20;
constexpr int closeDelayMs = 3000;
// The combo box is filled in this order and cbProdNumPropertiesChange uses its index to read this
// array, so both must keep the same order.
constexpr int linesPerPageChoices[] = {5, 10, 15, 20, 25, 30, 40, 50};

// The stored lines per page; a size outside the list (typed into an older box, or edited by hand)
// reads as the default.
int storedLinesPerPage()
{
    const int stored = readIniInteger(ini::CartLinesPerPage);
    const bool listed = std::find(std::begin(linesPerPageChoices), std::end(linesPerPageChoices), stored) !=
                        std::end(linesPerPageChoices);
    return listed ? stored : ini::CartLinesPerPage.fallback;
}

QString piecesText(int lines)
{
    return QString::number(lines) + u'개';
}

// Goes through hundredths and CartTotals::won just as the total in updateSummary does, so a row
// and the heading turn fractions into won by the same rule.
QString wonText(const QVariant &amount)
{
    const qint64 won = CartTotals::won(hundredths(decimalOf(amount)));
    return formatBoxAmount(won) + u'원';
}

QLabel *textLabel(const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

// QFileInfo::exists is true for a folder as well, so an empty file name is ruled out on its own
// and gets the placeholder picture, as a missing file does.
QPixmap linePicture(const QString &file)
{
    const QString path = cartPicturePath(file);
    if (!file.isEmpty() && QFileInfo::exists(path))
        return QPixmap(path);
    return QPixmap(ProgramFolder::path() + QStringLiteral("ico/No_image.bmp"));
}
} // namespace

CartLineRow::CartLineRow(const CartModel &grid, int line, int width, QWidget *parent)
    : QFrame(parent)
    , m_line(grid.index(line, 0))
{
    setObjectName(QStringLiteral("cartLine"));
    // A child widget paints its palette's Window colour only with auto fill on, so the white set
    // below depends on this.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(width, rowHeight);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(10, 9, 100, 100);
    picture->setScaledContents(true);
    picture->setPixmap(linePicture(grid.text(line, cartpos::PictureFile)));
    const int textWidth = width - 120;
    auto *name = textLabel(grid.text(line, cartpos::ProdNm), {120, 9, textWidth, 16}, this);
    name->setObjectName(QStringLiteral("name"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    textLabel(grid.text(line, cartpos::Spec), {120, 25, textWidth, 15}, this);
    textLabel(grid.text(line, cartpos::Author), {120, 40, textWidth, 15}, this);
    // The unit price takes the list price's place unless there is a list price other than zero. A
    // struck-out list price 60 pixels wide pushes it to 119 + 60 + 20 = 199.
    int priceLeft = 119;
    const QString listPrice = grid.text(line, cartpos::ListPrice);
    if (!decimalOf(grid.value(line, cartpos::ListPrice)).isZero()) {
        auto *list = textLabel(FormatAmountText(listPrice) + u'원', {119, 55, 10, 16}, this);
        QFont struck(QStringLiteral("tahoma"), 8);
        struck.setStrikeOut(true);
        list->setFont(struck);
        list->setStyleSheet(QStringLiteral("color: grey"));
        // The width of 10 given above is only a start; the label must take its real size before
        // priceLeft is worked out from it.
        list->adjustSize();
        priceLeft = list->x() + list->width() + 20;
    }
    auto *price = textLabel(FormatAmountText(grid.text(line, cartpos::UnitPrice)) + u'원',
                            {priceLeft, 55, 10, 18}, this);
    price->setObjectName(QStringLiteral("unitPrice"));
    price->setFont(QFont(QStringLiteral("tahoma"), 10));
    price->adjustSize();
    m_quantity = new QSpinBox(this);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    m_quantity->setRange(1, catalogueui::largestQuantity);
    // The spin box clamps to its range, so a stored quantity of 0 shows as 1. The grid keeps its
    // own value until the change button is pressed.
    m_quantity->setValue(int(integerOf(grid.value(line, cartpos::Qty))));
    m_quantity->setAlignment(Qt::AlignCenter);
    m_quantity->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_quantity->setToolTip(QStringLiteral("수량 선택"));
    // Wide enough for every digit the box takes.
    m_quantity->setGeometry(119, 87, std::max(45, m_quantity->sizeHint().width()), 22);
    m_change = new QPushButton(QStringLiteral("변경"), this);
    m_change->setObjectName(QStringLiteral("change"));
    m_change->setGeometry(m_quantity->geometry().right() + 3, 87, 30, 22);
    m_delete = new QCheckBox(QStringLiteral("삭제"), this);
    m_delete->setObjectName(QStringLiteral("delete"));
    m_delete->move(m_change->geometry().right() + 5, 87);
    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setGeometry(width - 100, 3, 2, 112);
    m_amount = textLabel(QString(), {width - 100 + 10, 10, 85, 20}, this);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount->setFont(QFont(QStringLiteral("tahoma"), 10, QFont::Bold));
    showAmount(grid.value(line, cartpos::Amount));
    auto *bottom = new QFrame(this);
    bottom->setFrameShape(QFrame::HLine);
    bottom->setGeometry(0, rowHeight - 2, width, 2);
}

void CartLineRow::showAmount(const QVariant &amount)
{
    m_amount->setText(wonText(amount));
}

TCartForm::TCartForm(CartController &cart, QWidget *mainWindow, int topPanelHeight)
    : QDialog(mainWindow)
    , m_cart(cart)
{
    setObjectName(QStringLiteral("TCartForm"));
    setWindowTitle(cartmsg::cartCaption());
    // A copy of the lines, so edits here reach the main cart only through afterChange.
    m_grid.setLines(cart.grid().lines());
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(closeDelayMs);
    connect(&m_timer1, &QTimer::timeout, this, &QDialog::close);
    buildTop();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pnTop);
    m_sbBody = new QScrollArea(this);
    m_sbBody->setObjectName(QStringLiteral("sbBody"));
    m_body = new QWidget(m_sbBody);
    // A scroll area leaves its widget's size alone by default, so the rows can be scrolled to only
    // because layoutRows resizes m_body.
    m_sbBody->setWidget(m_body);
    m_pnPage = new QWidget(this);
    m_pnPage->setObjectName(QStringLiteral("pnPage"));
    m_pnPage->setFixedHeight(pageStripHeight);
    layout->addWidget(m_sbBody, 1);
    layout->addWidget(m_pnPage);

    m_lbCartNM->setText(QString::number(cart.CurrentCart()) + QStringLiteral("번 장바구니"));
    m_lbCartNM->adjustSize();
    updateSummary();
    // The size has to be set before the page buttons and rows are built, as both read width().
    // With the main window at y 30 and 900 high and a top panel of 100, this window starts at y
    // 130 and is 800 high.
    if (mainWindow) {
        const QRect main = mainWindow->geometry();
        setGeometry(main.x(), main.y() + topPanelHeight, main.width(), main.height() - topPanelHeight);
    }
    m_linesPerPage = storedLinesPerPage();
    // The entry is found by its text, so the entries and this lookup must both be made by
    // piecesText.
    m_cbProdNum->setCurrentIndex(m_cbProdNum->findText(piecesText(m_linesPerPage)));
    // A cart that fits on one page gets no buttons; showPage allows for the empty list.
    if (m_grid.lineCount() > m_linesPerPage)
        buildPageButtons(m_grid.lineCount());
    showPage(1);
    // Selecting the stored size above can fire currentTextChanged. While m_setup is true the
    // handler returns at once, so opening the window neither writes the setting back nor builds
    // the page twice.
    m_setup = false;
}

// Blocks until the window closes. The form lives on the stack and nothing is read from it
// afterwards, because each change has already been copied to the cart by then.
void TCartForm::lbCartClick(CartController &cart, QWidget *mainWindow, int topPanelHeight)
{
    if (cart.grid().lineCount() == 0) {
        TEADlgUtils::show(cartmsg::cartEmpty(), cartmsg::cartCaption(), TEADlgUtils::Buttons::Ok,
                          TEADlgUtils::Icon::Information, mainWindow);
        return;
    }
    TCartForm form(cart, mainWindow, topPanelHeight);
    form.exec();
}

void TCartForm::buildTop()
{
    m_pnTop = new QWidget(this);
    m_pnTop->setObjectName(QStringLiteral("pnTop"));
    m_pnTop->setFixedHeight(topHeight);
    auto *logo = textLabel(QString(), {5, 5, 113, 72}, m_pnTop);
    logo->setPixmap(QPixmap(ProgramFolder::path() + QStringLiteral("ico/Logo.png")));
    logo->setScaledContents(true);
    m_lbCartNM = textLabel(QString(), {130, 18, 10, 48}, m_pnTop);
    m_lbCartNM->setObjectName(QStringLiteral("lbCartNM"));
    QFont title = m_lbCartNM->font();
    title.setPixelSize(40);
    title.setBold(true);
    m_lbCartNM->setFont(title);
    m_lbCartNY = textLabel(QString(), {0, 34, 10, 20}, m_pnTop);
    m_lbCartNY->setObjectName(QStringLiteral("lbCartNY"));
    m_lbProdNum = command("lbProdNum", QStringLiteral("페이지당 상품수"));
    m_cbProdNum = new QComboBox(m_pnTop);
    m_cbProdNum->setObjectName(QStringLiteral("cbProdNum"));
    // Only the listed sizes: an editable box would take any typed text as a further entry.
    m_cbProdNum->setEditable(false);
    for (const int lines : linesPerPageChoices)
        m_cbProdNum->addItem(piecesText(lines));
    m_cbProdNum->resize(70, 24);
    connect(m_cbProdNum, &QComboBox::currentTextChanged, this, &TCartForm::cbProdNumPropertiesChange);
    command("lbEmpty", QStringLiteral("비우기"));
    // The separators are made by command() so that placeCommands can find them in m_commands, but
    // without the filter a click on them sets nothing off.
    command("lbLine", QStringLiteral("|"))->removeEventFilter(this);
    command("lbBJ", QStringLiteral("주문하기"));
    command("lbLine2", QStringLiteral("|"))->removeEventFilter(this);
    command("lbExit", QStringLiteral("취소"));
}

// The object name is the key to the label: eventFilter picks the action by it and placeCommands
// looks it up without a null check. A name changed here must be changed in both.
QLabel *TCartForm::command(const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, m_pnTop);
    label->setObjectName(QLatin1StringView(name));
    label->adjustSize();
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    m_commands.append(label);
    return label;
}

// In the constructor the layout has not yet given m_pnTop its width, and placeCommands measures
// from the panel's right edge.
void TCartForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeCommands();
}

// Sets the labels from right to left, with x as the right edge of the next one. In a panel 1000
// wide x starts at 970; a label 24 wide goes to 946, and after the gap of 4 the next one ends at
// 942. The combo box and its caption follow to the left of the last label.
void TCartForm::placeCommands()
{
    auto find = [this](QStringView name) {
        for (QLabel *label : std::as_const(m_commands)) {
            if (label->objectName() == name)
                return label;
        }
        return static_cast<QLabel *>(nullptr);
    };
    constexpr int commandsTop = 56;
    int x = m_pnTop->width() - 30;
    for (const QStringView name : {u"lbExit", u"lbLine2", u"lbBJ", u"lbLine", u"lbEmpty"}) {
        QLabel *label = find(name);
        x -= label->width();
        label->move(x, commandsTop);
        x -= 4;
    }
    m_cbProdNum->move(x - 20 - m_cbProdNum->width(), commandsTop - 3);
    m_lbProdNum->move(m_cbProdNum->x() - 5 - m_lbProdNum->width(), commandsTop);
}

// A QLabel has no click signal, so a mouse release on one counts as its click. A handled release
// returns true and goes no further; other events take the dialog's normal way.
bool TCartForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString name = watched->objectName();
        if (name == u"lbEmpty" || name == u"lbProdNum")
            lbEmptyClick();
        else if (name == u"lbBJ")
            lbBJClick();
        else if (name == u"lbExit")
            lbExitClick();
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCartForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The window has no default button: Enter in one of its boxes presses no page or change button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// The list follows m_body's child order, which is the order of creation as long as no row is
// raised or lowered. layoutRows relies on this to stack the rows in grid order.
QList<CartLineRow *> TCartForm::rows() const
{
    return m_body->findChildren<CartLineRow *>(Qt::FindDirectChildrenOnly);
}

// Rounds the page count up: 41 lines at 20 a page give (41 + 19) / 20 = 3 pages, 40 lines give 2.
// Each further row of buttons adds 40 to the strip's present height, so old buttons must first go
// through freePageButtons, which sets the height back.
void TCartForm::buildPageButtons(int lineCount)
{
    const int pages = (lineCount + m_linesPerPage - 1) / m_linesPerPage;
    int x = 40;
    int top = 10;
    const int stripWidth = width();
    for (int page = 1; page <= pages; ++page) {
        // In a window 400 wide the limit is 310, so buttons stand at 40, 80 and so on up to 280,
        // and the eighth starts a new row.
        if (x > stripWidth - 90) {
            top += 40;
            x = 40;
            m_pnPage->setFixedHeight(m_pnPage->height() + 40);
        }
        auto *button = new QPushButton(QString::number(page), m_pnPage);
        button->setObjectName(QStringLiteral("page") + QString::number(page));
        button->setGeometry(x, top, 30, 30);
        button->setCheckable(true);
        // Buttons under the same parent now exclude each other, so checking one in showPage
        // unchecks the page shown before.
        button->setAutoExclusive(true);
        button->setStyleSheet(QStringLiteral("QPushButton:checked { color: rgb(255, 0, 0); }"));
        // A child added to a window already on screen stays hidden until it is shown, which
        // happens when the page size changes. The same goes for the rows in showPage.
        button->show();
        connect(button, &QPushButton::clicked, this, [this, page] { showPage(page); });
        m_pageButtons.append(button);
        x += 40;
    }
}

// Deletes the buttons at once, so it must not be called from a page button's own click.
void TCartForm::freePageButtons()
{
    qDeleteAll(m_pageButtons);
    m_pageButtons.clear();
    m_pnPage->setFixedHeight(pageStripHeight);
}

// Deletes the rows at once, so it must not run while a signal from one of their buttons or boxes
// is being handled.
void TCartForm::freeRows()
{
    qDeleteAll(rows());
}

void TCartForm::showPage(int page)
{
    // Comes before the rows are built, since they read the grid's values only once.
    computeCartTotals(m_grid, m_cart.taxMode());
    freeRows();
    const int first = (page - 1) * m_linesPerPage;
    const int last = std::min(page * m_linesPerPage, m_grid.lineCount());
    const int rowWidth = std::max(width() - 100, 400);
    for (int line = first; line < last; ++line) {
        auto *row = new CartLineRow(m_grid, line, rowWidth, m_body);
        // The raw pointer is enough here: the button is the row's child, so the connection ends
        // with the row.
        connect(row->changeButton(), &QPushButton::clicked, this, [this, row] { changeLine(row); });
        // Queued: the row and its check box go only after the tick has been handled.
        connect(
            row->deleteBox(), &QCheckBox::toggled, this,
            [this, alive = QPointer<CartLineRow>(row)](bool on) {
                // The queued call can arrive after a page switch has deleted the row; alive is
                // null then and the line stays in the cart.
                if (on && alive)
                    deleteLine(alive);
            },
            Qt::QueuedConnection);
        row->show();
    }
    layoutRows();
    if (page - 1 < m_pageButtons.size())
        m_pageButtons.at(page - 1)->setChecked(true);
}

// Three rows go to y 20, 140 and 260, which makes the body 380 + 20 = 400 high. Its width never
// falls below 550, so a narrow window scrolls sideways.
void TCartForm::layoutRows()
{
    const QList<CartLineRow *> shown = rows();
    int y = rowsTop;
    for (CartLineRow *row : shown) {
        row->move(rowLeft, y);
        y += rowHeight;
    }
    m_body->resize(std::max(width() - 20, rowLeft + 500), y + rowsTop);
}

// Sums the whole grid, not just the page on show. The sum stays in hundredths and becomes won once
// at the end, so fractions are not rounded line by line. An empty grid shows zeros.
void TCartForm::updateSummary()
{
    qint64 quantity = 0;
    qint64 sum = 0;
    for (int line = 0; line < m_grid.lineCount(); ++line) {
        const QVariant qty = m_grid.value(line, cartpos::Qty);
        // A line without a quantity ends the method, and the label keeps its former text.
        if (!qty.isValid())
            return;
        quantity += integerOf(qty);
        sum += integerOf(qty) * hundredths(decimalOf(m_grid.value(line, cartpos::UnitPrice)));
    }
    m_lbCartNY->setText(QStringLiteral("수량: ") + formatHashThousands(quantity) +
                        QStringLiteral("개,  합계: ") + formatHashThousands(CartTotals::won(sum)) + u'원');
    m_lbCartNY->adjustSize();
    // Placed by the cart name's width, so m_lbCartNM must have its text and size before the first
    // call.
    m_lbCartNY->move(m_lbCartNM->x() + m_lbCartNM->width() + 10, m_lbCartNY->y());
}

// Three pieces at 12,000 won make 3 × 1,200,000 = 3,600,000 hundredths, stored as 36,000.
void TCartForm::changeLine(CartLineRow *row)
{
    const int line = row->line();
    if (line < 0)
        return;
    const qint64 quantity = row->quantity()->value();
    m_grid.setValue(line, cartpos::Qty, quantity);
    const qint64 amount = quantity * hundredths(decimalOf(m_grid.value(line, cartpos::UnitPrice)));
    m_grid.setValue(line, cartpos::Amount, QVariant::fromValue(fromHundredths(amount)));
    // The row is updated in place because its change button is still handling the click;
    // rebuilding the page here would delete that button.
    row->showAmount(m_grid.value(line, cartpos::Amount));
    afterChange();
}

// The line number must be read before the line is removed. The remaining rows move up, but no line
// from the next page fills the gap until showPage runs again.
void TCartForm::deleteLine(CartLineRow *row)
{
    const int line = row->line();
    if (line < 0)
        return;
    m_grid.removeRows(line, 1);
    delete row;
    layoutRows();
    afterChange();
}

// The order matters: the totals are computed before the lines are copied, and the commit comes
// last so that it finds the new lines in the cart's grid.
void TCartForm::afterChange()
{
    computeCartTotals(m_grid, m_cart.taxMode());
    updateSummary();
    m_cart.grid().setLines(m_grid.lines());
    m_cart.commitChange();
}

// Nothing changes unless the question is answered with yes. The emptied window stays up for
// closeDelayMs before the timer closes it.
void TCartForm::lbEmptyClick()
{
    if (!TEADlgUtils::ask(cartmsg::emptyQuestion(), cartmsg::cartCaption(), TEADlgUtils::Icon::Question,
                          this))
        return;
    freeRows();
    freePageButtons();
    m_grid.clear();
    updateSummary();
    m_cart.emptyCart();
    m_timer1.start();
}

// The controller orders from the main cart, which afterChange keeps level with this window. A
// quantity typed without pressing its change button has not reached either grid and is not part of
// the order. Results other than Ordered and CartEmpty leave the window open as it was.
void TCartForm::lbBJClick()
{
    const CartController::OrderResult result = m_cart.lbBJClick();
    if (result == CartController::OrderResult::Ordered) {
        freeRows();
        freePageButtons();
        m_grid.clear();
        updateSummary();
    }
    if (result == CartController::OrderResult::Ordered || result == CartController::OrderResult::CartEmpty)
        m_timer1.start();
}

// Saves the new size and goes back to page 1, since the old page number would now stand for other
// lines. An index of -1, which a combo box has with nothing selected, is ignored.
void TCartForm::cbProdNumPropertiesChange()
{
    if (m_setup)
        return;
    const int index = m_cbProdNum->currentIndex();
    if (index < 0 || index >= int(std::size(linesPerPageChoices)))
        return;
    m_linesPerPage = linesPerPageChoices[index];
    WriteIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartProdCnt,
             QString::number(m_linesPerPage));
    freePageButtons();
    if (m_cart.grid().lineCount() > m_linesPerPage)
        buildPageButtons(m_cart.grid().lineCount());
    showPage(1);
}

} // namespace kestrel
