/*
 * Collects pasted or scanned codes as lines, looks up their products and puts them into the cart
 * on request. Both ways of entry add to m_model first, and resolvePending then runs m_resolver
 * over it. The model's change signals drive showSummary, so the handlers need not refresh the
 * count or the OK button themselves. A line that matched several products is settled by a double
 * click, which leads to chooseProduct.
 */
#include "cart/tquickorderform.h"

#include "cart/cartcontroller.h"
#include "cart/cartmessages.h"
#include "connection/sqlgateway.h"
#include "util/amounttext.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

namespace kestrel {

namespace {
// Hands back the same pointer with its own type, so a widget can be made, named and stored in one
// expression.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

// chooseProduct finds the picked product again by this text, so the text has to tell the
// candidates of a line apart.
QString candidateText(const CatalogueRow &row)
{
    return row.text(CatalogueRow::BARCODE) + QStringLiteral("  ") + row.text(CatalogueRow::PRODNM) +
           QStringLiteral("  ") + FormatAmountText(row.todaysPrice()) + QStringLiteral("원");
}
} // namespace

TQuickOrderForm::TQuickOrderForm(CartController &cart, QuickOrderResolver resolver, CartPrompts &prompts,
                                 QWidget *parent)
    : QDialog(parent), m_cart(cart), m_resolver(std::move(resolver)), m_prompts(prompts), m_model(this)
{
    setObjectName(QStringLiteral("TQuickOrderForm"));
    setWindowTitle(cartmsg::quickOrderCaption());
    resize(860, 600);
    build();
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &TQuickOrderForm::showSummary);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &TQuickOrderForm::showSummary);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &TQuickOrderForm::showSummary);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TQuickOrderForm::showSummary);
    // The empty model has sent no signal yet; this call sets the first text and disables the OK
    // button.
    showSummary();
}

void TQuickOrderForm::build()
{
    auto *layout = new QGridLayout(this);
    auto *help = new QLabel(QStringLiteral("바코드(끝 여섯 자리도 됩니다)나 품번, 그 다음 수량을 한 줄에 하나씩 "
                                           "붙여 넣으세요. 탭, 쉼표, 공백으로 나눕니다. 수량이 없으면 1개입니다."),
                            this);
    help->setWordWrap(true);
    layout->addWidget(help, 0, 0, 1, 4);
    m_txtPaste = named(new QPlainTextEdit(this), "txtPaste");
    m_txtPaste->setPlaceholderText(QStringLiteral("8801234500011\t3\n500011, 2\nA-100 5"));
    m_txtPaste->setMaximumHeight(110);
    layout->addWidget(m_txtPaste, 1, 0, 1, 3);
    m_btnRead = named(new QPushButton(QStringLiteral("목록에 넣기"), this), "btnRead");
    layout->addWidget(m_btnRead, 1, 3, Qt::AlignTop);
    layout->addWidget(new QLabel(QStringLiteral("스캔"), this), 2, 0);
    m_txtScan = named(new QLineEdit(this), "txtScan");
    m_txtScan->setPlaceholderText(QStringLiteral("바코드를 스캔하거나 입력하고 Enter: 한 번에 1개씩 더합니다"));
    layout->addWidget(m_txtScan, 2, 1, 1, 3);
    m_grdLines = named(new QTableView(this), "grdLines");
    m_grdLines->setModel(&m_model);
    m_grdLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdLines->verticalHeader()->hide();
    m_grdLines->horizontalHeader()->setSectionResizeMode(QuickOrderModel::ProdNm, QHeaderView::Stretch);
    // ProdNm is missing here because it stretches over the width the other columns leave.
    const std::pair<int, int> widths[] = {{QuickOrderModel::No, 40},      {QuickOrderModel::Code, 120},
                                          {QuickOrderModel::Quantity, 70}, {QuickOrderModel::Barcode, 120},
                                          {QuickOrderModel::Price, 80},    {QuickOrderModel::Amount, 90},
                                          {QuickOrderModel::Status, 170}};
    for (const auto &[column, width] : widths)
        m_grdLines->setColumnWidth(column, width);
    layout->addWidget(m_grdLines, 3, 0, 1, 4);
    m_lbSummary = named(new QLabel(this), "lbSummary");
    layout->addWidget(m_lbSummary, 4, 0, 1, 2);
    auto *remove = named(new QPushButton(QStringLiteral("줄 삭제[Del]"), this), "btnDelete");
    layout->addWidget(remove, 4, 2);
    m_btnOK = named(new QPushButton(QStringLiteral("장바구니에 담기"), this), "btnOK");
    layout->addWidget(m_btnOK, 4, 3);
    layout->setColumnStretch(1, 1);
    // Enter belongs to the scan box and the grid, never to a button.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    connect(m_btnRead, &QPushButton::clicked, this, &TQuickOrderForm::btnReadClick);
    connect(m_txtScan, &QLineEdit::returnPressed, this, &TQuickOrderForm::txtScanReturn);
    connect(m_btnOK, &QPushButton::clicked, this, &TQuickOrderForm::btnOKClick);
    connect(remove, &QPushButton::clicked, this, &TQuickOrderForm::deleteSelectedLines);
    // A double click in the quantity column is left to the view, so that it does not open the
    // product choice.
    connect(m_grdLines, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() != QuickOrderModel::Quantity)
            chooseProduct(index.row());
    });
    // Works only while the table itself has the focus, so Del in the scan box still deletes a
    // character there.
    auto *del = new QShortcut(QKeySequence::Delete, m_grdLines);
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &TQuickOrderForm::deleteSelectedLines);
    m_txtScan->setFocus();
}

// Override cursors stack, so each way out restores exactly once. On a server error this happens
// before the message, which would otherwise appear under the wait cursor; the lines stay in the
// model.
void TQuickOrderForm::resolvePending()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_model.resolve(m_resolver);
    } catch (const ServerError &error) {
        QApplication::restoreOverrideCursor();
        m_prompts.tell(error.message(), QStringLiteral("Error"), CartPrompts::Icon::Error);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TQuickOrderForm::btnReadClick()
{
    // The old row count is the index of the first new line: with 4 lines present, the new ones
    // start at row 4. If the text gave no line, the count is still 4 and nothing scrolls.
    const int first = m_model.rowCount();
    m_model.appendText(m_txtPaste->toPlainText());
    m_txtPaste->clear();
    resolvePending();
    if (m_model.rowCount() > first)
        m_grdLines->scrollTo(m_model.index(first, 0));
}

void TQuickOrderForm::txtScanReturn()
{
    const QString code = m_txtScan->text().trimmed();
    // Emptied before the lookup, so the next code does not run on from this one.
    m_txtScan->clear();
    if (code.isEmpty())
        return;
    // The row is kept across resolvePending and selected afterwards, so resolving must not reorder
    // the lines.
    const int row = m_model.scan(code);
    resolvePending();
    m_grdLines->selectRow(row);
    m_txtScan->setFocus();
}

// The window closes only when the lines went into the cart; otherwise it stays open.
void TQuickOrderForm::btnOKClick()
{
    if (putQuickOrderIntoCart(m_model, m_resolver, m_cart, m_prompts))
        accept();
}

// Lines with fewer than two candidates have nothing to choose. The reference points into the
// model, so it must not be used after choose() has changed the line.
void TQuickOrderForm::chooseProduct(int row)
{
    const QuickOrderLine &line = m_model.lines().at(row);
    if (line.candidates.size() < 2)
        return;
    QStringList items;
    for (const CatalogueRow &candidate : line.candidates)
        items.append(candidateText(candidate));
    bool ok = false;
    // The list opens on the present choice, or on the first product when chosen is negative.
    // Cancelling leaves the line as it was.
    const QString picked = QInputDialog::getItem(this, cartmsg::quickOrderCaption(),
                                                 line.code + QStringLiteral(": 상품을 고르세요"), items,
                                                 std::max(0, line.chosen), false, &ok);
    if (ok)
        m_model.choose(row, int(items.indexOf(picked)));
}

void TQuickOrderForm::deleteSelectedLines()
{
    QList<int> rows;
    for (const QModelIndex &index : m_grdLines->selectionModel()->selectedRows())
        rows.append(index.row());
    // Removes from the bottom up so the remaining numbers stay valid. With rows 2 and 5 selected,
    // removing 2 first would turn 5 into 4.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : std::as_const(rows))
        m_model.removeRow(row);
}

void TQuickOrderForm::showSummary()
{
    const int lines = m_model.rowCount();
    const int open = m_model.openCount();
    m_lbSummary->setText(QStringLiteral("%1줄, 담을 상품 %2개").arg(lines).arg(m_model.picks().size()) +
                         (open > 0 ? QStringLiteral(", 확인되지 않은 줄 %1개").arg(open) : QString()));
    // One settled line is enough: 5 lines with 2 open enable the button, while 3 of 3 open or an
    // empty list disable it.
    m_btnOK->setEnabled(lines > open);
}

} // namespace kestrel
