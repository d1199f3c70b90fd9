/*
 * Lists the order vouchers of a period and lets the user copy or modify one through the cart,
 * print order forms or look into a voucher's lines. The period lives in two hidden date boxes; the
 * period dialog and moveDay() set them and then call search(), which refills the list, selects the
 * last voucher and updates the row buttons. The checked state of btnJPNY governs the floating line
 * panel, so the other controls show or hide the panel through that button. Copying or modifying
 * can close the dialog, while putting a single line into the cart leaves it open.
 */
#include "ledger/tsjjpform.h"

#include "cart/cartcontroller.h"
#include "ledger/ledgermessages.h"
#include "ledger/tgiganform.h"
#include "ledger/voucherlistmodel.h"
#include "platform/imemode.h"
#include "print/tprintsjoptionform.h"
#include "connection/clientsession.h"
#include "config/windowfonts.h"
#include "widgets/teadlgutils.h"
#include "config/unitpricesettings.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrel {

namespace {
// One toolbar button: the object name by which button() finds it, the caption with its shortcut,
// and a shorter caption for large fonts.
struct ToolButton
{
    const char *name;
    const char16_t *caption;
    const char16_t *shortCaption;
};
// The order here is the order on the toolbar. buildToolbar() pairs captions and names by index, so
// toolbarCaptions() must return one caption per entry in this order.
constexpr ToolButton toolButtons[] = {
    {"btnFind", u"전표검색[F1]", u"검색"}, {"btnPre", u"이전[←]", u"이전"},
    {"btnNext", u"다음[→]", u"다음"},      {"btnCopy", u"복사[F10]", u"복사"},
    {"btnModify", u"수정[Ent]", u"수정"},  {"btnDelete", u"취소[Del]", u"삭제"},
    {"btnJPNY", u"내역[F2]", u"내역"},     {"btnGJS", u"발주서출력[F8]", u"발주서"},
    {"btnClose", u"닫기[Esc]", u"취소"},
};
// The buttons that need a listed voucher.
const QStringList rowButtons = {QStringLiteral("btnCopy"), QStringLiteral("btnModify"),
                                QStringLiteral("btnDelete"), QStringLiteral("btnJPNY"),
                                QStringLiteral("btnGJS")};

// Shows the wait cursor for as long as a local object lives. The destructor also runs on an early
// return or an exception, so the override is taken back on those paths too. Qt stacks overrides,
// which makes nesting possible.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString amountOrZero(const QString &text)
{
    // Blank text becomes "0"; other text is only trimmed, without a check that it is a number.
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
}
} // namespace

QStringList TSJJPForm::toolbarCaptions(int fontPoints)
{
    QStringList captions;
    // At 10 points the first button reads 검색, at 9 points it still reads 전표검색[F1].
    for (const ToolButton &button : toolButtons)
        captions.append(QString::fromUtf16(fontPoints > 9 ? button.shortCaption : button.caption));
    return captions;
}

QList<GridBand> TSJJPForm::listBands()
{
    // The column list is taken by value, so the columns that jprow::shown() rejects can be dropped
    // before the band is built. Naming a column in a list below is therefore not enough to show
    // it.
    auto band = [](const QString &caption, QList<int> columns, bool visible, GridBand::Fixed fixed) {
        columns.removeIf([](int column) { return !jprow::shown(column); });
        return GridBand{caption, columns, visible, fixed};
    };
    using enum GridBand::Fixed;
    return {
        band(QStringLiteral("전표정보"),
             {jprow::JPNO, jprow::ILJA, jprow::SIGAN, jprow::BJCPOSNO, jprow::JPNY}, true, Left),
        band(QStringLiteral("거래처"), {jprow::BUYERCD, jprow::BUYERNM, jprow::DEPTNM}, false, None),
        band(QStringLiteral("금액정보"), {jprow::TOTALAMT, jprow::GGGAMT, jprow::TAXAMT}, true, None),
        band(QStringLiteral("설정정보"),
             {jprow::INFOMSG, jprow::BJCJPNO, jprow::BJCIP, jprow::TAXGBNM, jprow::SIGBNM, jprow::OKGBNM,
              jprow::BJCSWNO, jprow::TAXGB, jprow::SIGB, jprow::OKGB},
             true, None),
    };
}

// Builds the window without searching; the first show does that. The toolbar and the list model
// must exist before enableButtons() at the end, which looks up the buttons and reads the row
// count. The two runners open their dialogs modally by default, and the period runner also tells
// whether the dialog was accepted.
TSJJPForm::TSJJPForm(ClientSession &session, CartController &cart, CartPrompts &prompts,
                     const QDate &workingDate, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_cart(cart)
    , m_prompts(prompts)
    , m_voucherCart(session, cart, prompts)
    , m_workingDate(workingDate)
    , m_runPrintDialog([](QDialog &dialog) { dialog.exec(); })
    , m_runPeriodDialog([](QDialog &dialog) { return dialog.exec() == QDialog::Accepted; })
{
    setObjectName(QStringLiteral("TSJJPForm"));
    setWindowTitle(ledgermsg::searchCaption());
    QFont font(GetFontName(u"전표검색"), GetFontSize(u"전표검색"));
    font.setBold(GetFontBold(u"전표검색"));
    setFont(font);

    // The two boxes stay hidden and only store the period that period() returns, starting with the
    // working date as both ends.
    m_dtJPFrom = makePeriodDateBox("dtJPFrom", this);
    m_dtJPTo = makePeriodDateBox("dtJPTo", this);
    m_dtJPFrom->setDate(workingDate);
    m_dtJPTo->setDate(workingDate);
    m_dtJPFrom->hide();
    m_dtJPTo->hide();

    auto *layout = new QVBoxLayout(this);
    buildToolbar(layout);

    // The price formats may have changed since the login.
    SetUnitPriceFormats(session.state().unitPrices);
    m_list = new VoucherListModel(this);
    m_list->setAmountFormat(session.state().unitPrices.McDgFormat);
    m_jpGrid = new BandedGrid(this);
    m_jpGrid->setModel(m_list);
    m_jpGrid->setBands(listBands());
    m_jpGrid->setMergedColumns({jprow::JPNO});
    m_jpGrid->setFooter(
        [this](int column) { return column == jprow::TOTALAMT ? m_list->totalText() : QString(); });
    m_grdJPView = m_jpGrid->view();
    m_grdJPView->setObjectName(QStringLiteral("grdJPView"));
    m_grdJPView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grdJPView->horizontalHeader()->setStretchLastSection(true);
    // With the filter on the list and on the toolbar buttons, the shortcuts work whichever of them
    // has the focus.
    m_grdJPView->installEventFilter(this);
    connect(m_grdJPView, &QTableView::clicked, this, [this] { rowClicked(); });
    layout->addWidget(m_jpGrid, 1);

    m_lbMSG = new QLabel(this);
    m_lbMSG->setObjectName(QStringLiteral("lbMSG"));
    layout->addWidget(m_lbMSG);

    auto *pmJP = new QMenu(this);
    pmJP->setObjectName(QStringLiteral("pmJP"));
    pmJP->addAction(QStringLiteral("복사하기"), this, &TSJJPForm::btnCopyClick);
    pmJP->addAction(QStringLiteral("수정하기"), this, &TSJJPForm::btnModifyClick);
    pmJP->addAction(QStringLiteral("삭제하기"));
    pmJP->addAction(QStringLiteral("발주서"), this, &TSJJPForm::btnGJSClick);
    m_mnuLines = pmJP->addAction(QStringLiteral("내역보기"));
    m_mnuLines->setCheckable(true);
    // triggered comes from a user's choice and not from setChecked(). The button can therefore
    // mirror its state back into this entry without starting a loop.
    connect(m_mnuLines, &QAction::triggered, this,
            [this](bool on) { button(QStringLiteral("btnJPNY"))->setChecked(on); });
    m_grdJPView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grdJPView, &QWidget::customContextMenuRequested, this,
            [this, pmJP](const QPoint &at) { pmJP->popup(m_grdJPView->viewport()->mapToGlobal(at)); });

    buildPanel();
    SetImeMode(this, true);
    // The list is still empty, so this disables the buttons that need a voucher until a search
    // finds one.
    enableButtons();
}

TSJJPForm::~TSJJPForm() = default;

void TSJJPForm::buildToolbar(QLayout *layout)
{
    auto *bar = new QHBoxLayout;
    const QStringList captions = toolbarCaptions(GetFontSize(u"전표검색"));
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions.at(i), this);
        button->setObjectName(QLatin1String(toolButtons[i].name));
        button->installEventFilter(this);
        m_buttons.append(button);
        bar->addWidget(button);
    }
    bar->addStretch();
    // The cast is unchecked, so the caller must pass a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout)->addLayout(bar);
    button(QStringLiteral("btnJPNY"))->setCheckable(true);
    connect(button(QStringLiteral("btnFind")), &QPushButton::clicked, this, &TSJJPForm::btnFindClick);
    connect(button(QStringLiteral("btnPre")), &QPushButton::clicked, this, &TSJJPForm::btnPreClick);
    connect(button(QStringLiteral("btnNext")), &QPushButton::clicked, this, &TSJJPForm::btnNextClick);
    connect(button(QStringLiteral("btnCopy")), &QPushButton::clicked, this, &TSJJPForm::btnCopyClick);
    connect(button(QStringLiteral("btnModify")), &QPushButton::clicked, this, &TSJJPForm::btnModifyClick);
    // This uses toggled and not clicked, so setChecked() from a menu, a shortcut or another slot
    // moves the panel as well.
    connect(button(QStringLiteral("btnJPNY")), &QPushButton::toggled, this, &TSJJPForm::setLinePanelShown);
    connect(button(QStringLiteral("btnGJS")), &QPushButton::clicked, this, &TSJJPForm::btnGJSClick);
    connect(button(QStringLiteral("btnClose")), &QPushButton::clicked, this, &QDialog::reject);
}

// The panel is a child of the dialog but belongs to no layout, so it floats over the list.
// showEvent() places it and setLinePanelShown() raises it. It starts hidden to match the unchecked
// btnJPNY.
void TSJJPForm::buildPanel()
{
    m_pnNY = new QFrame(this);
    m_pnNY->setObjectName(QStringLiteral("pnNY"));
    m_pnNY->setFrameShape(QFrame::Panel);
    m_pnNY->setFrameShadow(QFrame::Raised);
    m_pnNY->setAutoFillBackground(true);
    m_pnNY->resize(640, 300);
    auto *panel = new QVBoxLayout(m_pnNY);
    m_lbHint = new QLabel(m_pnNY);
    m_lbHint->setObjectName(QStringLiteral("lbHint"));
    panel->addWidget(m_lbHint);

    m_lines = new PanelLineModel(this);
    m_grdSMView = new QTableView(m_pnNY);
    m_grdSMView->setObjectName(QStringLiteral("grdSMView"));
    m_grdSMView->setModel(m_lines);
    m_grdSMView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdSMView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grdSMView->verticalHeader()->setDefaultSectionSize(50);
    m_grdSMView->verticalHeader()->hide();
    m_grdSMView->setIconSize(QSize(48, 48));
    const QList<int> shown = {cartpos::No,     cartpos::Barcode,   cartpos::ProdNm,
                              cartpos::Danwe,  cartpos::Qty,       cartpos::UnitPrice,
                              cartpos::Amount, cartpos::ListPrice, cartpos::Spec};
    // Positions missing from the list above are hidden, so a newly added one stays out of sight
    // until it is named there.
    for (int position = 0; position < cartpos::Count; ++position)
        m_grdSMView->setColumnHidden(position, !shown.contains(position));
    panel->addWidget(m_grdSMView, 1);
    // Hiding goes through the button. Hiding the frame directly would leave btnJPNY checked, and
    // the next F2 would only uncheck it instead of opening the panel.
    connect(m_grdSMView, &QTableView::doubleClicked, this,
            [this] { button(QStringLiteral("btnJPNY"))->setChecked(false); });

    auto *pmNY = new QMenu(this);
    pmNY->setObjectName(QStringLiteral("pmNY"));
    pmNY->addAction(QStringLiteral("장바구니에 담기"), this, &TSJJPForm::putIntoCart);
    pmNY->addAction(QStringLiteral("취소"), this,
                    [this] { button(QStringLiteral("btnJPNY"))->setChecked(false); });
    m_grdSMView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grdSMView, &QWidget::customContextMenuRequested, this,
            [this, pmNY](const QPoint &at) { pmNY->popup(m_grdSMView->viewport()->mapToGlobal(at)); });

    auto *footer = new QHBoxLayout;
    // Adds a caption and a right-aligned value label to the footer and returns the value label,
    // which refreshLinePanel() fills.
    auto amountLabel = [&](const char *name, const QString &caption) {
        footer->addWidget(new QLabel(caption, m_pnNY));
        auto *label = new QLabel(m_pnNY);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(90);
        footer->addWidget(label);
        return label;
    };
    m_lbGGG = amountLabel("lbGGG", QStringLiteral("공급가"));
    m_lbTax = amountLabel("lbTax", QStringLiteral("부가세"));
    m_txtHG = amountLabel("txtHG", QStringLiteral("합계"));
    footer->addStretch();
    auto *btnNYHide = new QPushButton(QStringLiteral("취소"), m_pnNY);
    btnNYHide->setObjectName(QStringLiteral("btnNYHide"));
    connect(btnNYHide, &QPushButton::clicked, this,
            [this] { button(QStringLiteral("btnJPNY"))->setChecked(false); });
    footer->addWidget(btnNYHide);
    panel->addLayout(footer);
    m_pnNY->hide();
}

// Returns nullptr for an unknown name. Callers use the result unchecked, so the name they pass
// must be one from toolButtons.
QPushButton *TSJJPForm::button(const QString &name) const
{
    for (QPushButton *button : m_buttons) {
        if (button->objectName() == name)
            return button;
    }
    return nullptr;
}

Period TSJJPForm::period() const
{
    return {m_dtJPFrom->date(), m_dtJPTo->date()};
}

void TSJJPForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const qreal scale = logicalDpiX() / 96.0;
    // Keeps the panel 40 pixels from the right edge and 120 from the bottom, scaled by the
    // screen's dpi. A dialog of 1000 by 700 with the panel at 640 by 300 puts it at 320, 280 for
    // 96 dpi, and at 300, 220 for 144 dpi.
    m_pnNY->move(width() - m_pnNY->width() - int(40 * scale), height() - m_pnNY->height() - int(120 * scale));
    // Only the first show searches; showing the dialog again keeps the list as it was.
    if (!m_searchedOnShow) {
        m_searchedOnShow = true;
        search();
    }
}

// Reports a ServerError in a message and then returns normally, so the caller's next statements
// still run. Other exceptions pass through.
void TSJJPForm::guarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
    }
}

void TSJJPForm::search()
{
    // A search that is still running turns further calls away, so the list is not refilled from
    // within itself.
    if (m_busy)
        return;
    m_busy = true;
    const BusyCursor cursor;
    m_list->setRows({});
    // The period is read once, so the title set at the end names the same days as the query.
    const Period shown = period();
    guarded([&] { m_list->setRows(searchOrderVouchers(m_session, shown)); });
    m_jpGrid->refresh();
    m_grdJPView->resizeColumnToContents(jprow::JPNO);
    if (m_list->rowCount() > 0) {
        const int last = m_list->rowCount() - 1;
        m_grdJPView->setCurrentIndex(m_list->index(last, jprow::JPNO));
        // setCurrentIndex() sets the row that focusedRow() reports, while selectRow() makes sure
        // the whole row is selected: selectedRows(), on which firstSelectedRow() depends, counts
        // only rows with all their columns selected.
        m_grdJPView->selectRow(last);
    }
    m_busy = false;
    enableButtons();
    setWindowTitle(ledgermsg::searchCaption(dateText(shown.from), dateText(shown.to)));
}

void TSJJPForm::enableButtons()
{
    const bool rows = m_list->rowCount() > 0;
    for (const QString &name : rowButtons)
        button(name)->setEnabled(rows);
}

void TSJJPForm::btnFindClick()
{
    button(QStringLiteral("btnJPNY"))->setChecked(false);
    TGiganForm dialog(m_workingDate, this);
    // The dialog starts from the working date, not from the period now shown.
    dialog.setPeriod({m_workingDate, m_workingDate});
    // The busy flag is tested after the dialog has closed, because its modal run processes events
    // and a search could be under way by then. Nothing is changed when the dialog was cancelled.
    if (!m_runPeriodDialog(dialog) || m_busy)
        return;
    const Period chosen = dialog.period();
    m_dtJPFrom->setDate(chosen.from);
    m_dtJPTo->setDate(chosen.to);
    search();
}

void TSJJPForm::moveDay(int days)
{
    if (m_busy)
        return;
    // The step starts from the end of the period and reduces it to a single day: from the 1st to
    // the 5th, a step of -1 shows the 4th alone.
    const QDate day = m_dtJPTo->date().addDays(days);
    m_dtJPFrom->setDate(day);
    m_dtJPTo->setDate(day);
    button(QStringLiteral("btnJPNY"))->setChecked(false);
    search();
}

int TSJJPForm::focusedRow() const
{
    // This is the row with the keyboard focus, or -1; it need not be among the selected rows.
    return m_grdJPView->currentIndex().isValid() ? m_grdJPView->currentIndex().row() : -1;
}

int TSJJPForm::firstSelectedRow() const
{
    // The selection model promises no order, so the topmost row is found by comparing. Without a
    // fully selected row the result is -1.
    const QModelIndexList rows = m_grdJPView->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex &index : rows) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void TSJJPForm::setLinePanelShown(bool shown)
{
    // The panel must be visible before refreshLinePanel() is called, since that returns at once
    // for a hidden panel. It is raised because it overlaps the list.
    m_pnNY->setVisible(shown);
    m_pnNY->raise();
    m_mnuLines->setChecked(shown);
    if (shown)
        refreshLinePanel();
}

void TSJJPForm::refreshLinePanel()
{
    // A hidden panel is not loaded, which saves a server request for each row the user passes;
    // opening it loads the voucher selected at that moment.
    if (!m_pnNY->isVisible())
        return;
    const int row = firstSelectedRow();
    if (row < 0)
        return;
    const VoucherRow &voucher = m_list->rows().at(row);
    m_lastJpNo = voucher.value(jprow::JPNO).trimmed();
    m_lbHint->setText(ledgermsg::linesTitle(m_lastJpNo));
    m_txtHG->setText(amountOrZero(voucher.value(jprow::TOTALAMT)));
    m_lbGGG->setText(amountOrZero(voucher.value(jprow::GGGAMT)));
    m_lbTax->setText(amountOrZero(voucher.value(jprow::TAXAMT)));
    guarded([&] {
        const QList<CartModel::Line> lines = loadPanelLines(m_session, m_lastJpNo);
        if (!lines.isEmpty())
            m_lines->setPanelLines(lines);
    });
}

void TSJJPForm::rowClicked()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    // The status text follows the focused row, while the panel follows the topmost selected one.
    // With rows 2 and 5 selected by Ctrl+click, row 5 last, the message is that of row 5 and the
    // lines are those of row 2.
    m_lbMSG->setText(ledgermsg::messageStatus(m_list->rows().at(row).value(jprow::INFOMSG).trimmed()));
    refreshLinePanel();
}

void TSJJPForm::btnCopyClick()
{
    // Copying takes the topmost selected voucher, whereas btnModifyClick() takes the focused one.
    const int row = firstSelectedRow();
    if (row < 0)
        return;
    button(QStringLiteral("btnJPNY"))->setChecked(false);
    {
        const BusyCursor cursor;
        m_lastJpNo = m_list->rows().at(row).value(jprow::JPNO).trimmed();
        guarded([&] { m_voucherCart.copyVoucher(m_lastJpNo); });
    }
    accept();
}

void TSJJPForm::btnModifyClick()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    const VoucherRow &voucher = m_list->rows().at(row);
    // A voucher whose OKGB does not allow changes is still handed to modifyVoucher(), but the
    // dialog stays open and the panel is left as it is.
    if (!VoucherCart::isModifiable(voucher.value(jprow::OKGB))) {
        m_voucherCart.modifyVoucher(voucher);
        return;
    }
    button(QStringLiteral("btnJPNY"))->setChecked(false);
    {
        const BusyCursor cursor;
        m_lastJpNo = voucher.value(jprow::JPNO).trimmed();
        guarded([&] { m_voucherCart.modifyVoucher(voucher); });
    }
    accept();
}

void TSJJPForm::putIntoCart()
{
    const QModelIndex current = m_grdSMView->currentIndex();
    if (!current.isValid())
        return;
    // The focused line of the panel is taken, not the selected ones, and it is priced with the
    // working date passed along.
    const CartModel::Line line = m_lines->lines().at(current.row());
    guarded([&] { m_voucherCart.putIntoCart(line, m_workingDate); });
}

void TSJJPForm::btnGJSClick()
{
    button(QStringLiteral("btnJPNY"))->setChecked(false);
    // F8 reaches this slot even while the button is disabled, so the empty list is checked here.
    if (m_list->rowCount() == 0)
        return;
    print::TPrintSJOptionForm form(m_session, this);
    form.lbJPNO()->clear();
    form.lbGJJPNO()->clear();
    QModelIndexList selected = m_grdJPView->selectionModel()->selectedRows();
    // Model indexes compare by row first, so the vouchers enter the form from top to bottom
    // whatever order they were clicked in.
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex &index : selected) {
        // Each voucher adds an empty entry here and its number to the other list, which keeps both
        // lists equally long with matching positions.
        form.lbJPNO()->addItem(QString());
        form.lbGJJPNO()->addItem(m_list->rows().at(index.row()).value(jprow::JPNO).trimmed());
    }
    const int focused = focusedRow();
    const VoucherRow focusedVoucher = focused >= 0 ? m_list->rows().at(focused) : VoucherRow();
    // Only a single voucher leaves its number in m_lastJpNo and passes a message to the form's
    // foot; with several, or none, the number is cleared.
    if (form.lbGJJPNO()->count() == 1) {
        m_lastJpNo = form.lbGJJPNO()->item(0)->text();
        form.txtFoot()->setText(focusedVoucher.value(jprow::INFOMSG));
    } else {
        m_lastJpNo.clear();
    }
    const QString ilja = focusedVoucher.value(jprow::ILJA);
    // The positions fit text of the form yyyy-MM-dd: the year at 0, the month at 5, the day at 8,
    // skipping the separators. Empty text turns into 0 for all three.
    form.setDate(ilja.mid(0, 4).toInt(), ilja.mid(5, 2).toInt(), ilja.mid(8, 2).toInt());
    m_runPrintDialog(form);
}

// Returns true when the key is used up, so the focused widget does not act on it as well; other
// keys, such as Up and Down, go on to it.
bool TSJJPForm::handleKey(QObject *watched, int key)
{
    const QString name = watched->objectName();
    const bool escHides =
        name == u"btnPre" || name == u"btnNext" || name == u"btnModify" || name == u"btnDelete";
    switch (key) {
    case Qt::Key_F1:
        btnFindClick();
        return true;
    case Qt::Key_F10:
        // A shortcut bypasses the button's disabled state, so that state is asked for here. The
        // key is used up either way.
        if (button(QStringLiteral("btnCopy"))->isEnabled())
            btnCopyClick();
        return true;
    case Qt::Key_F2:
        if (button(QStringLiteral("btnJPNY"))->isEnabled())
            button(QStringLiteral("btnJPNY"))->toggle();
        return true;
    case Qt::Key_F8:
        btnGJSClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (button(QStringLiteral("btnModify"))->isEnabled())
            btnModifyClick();
        return true;
    case Qt::Key_Escape:
        // On the four buttons named above, Escape first closes an open panel and only the next
        // press closes the dialog. From the list or the other buttons it closes the dialog
        // directly.
        if (escHides && m_pnNY->isVisible())
            button(QStringLiteral("btnJPNY"))->setChecked(false);
        else
            reject();
        return true;
    case Qt::Key_Left:
        btnPreClick();
        return true;
    case Qt::Key_Right:
        btnNextClick();
        return true;
    default:
        return false;
    }
}

bool TSJJPForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        return handleKey(watched, static_cast<QKeyEvent *>(event)->key()) ||
               QDialog::eventFilter(watched, event);
    // The panel is refreshed on release, because a press arrives here before the list has moved
    // its selection and would load the previous voucher.
    if (event->type() == QEvent::KeyRelease && watched == m_grdJPView) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            refreshLinePanel();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kestrel
