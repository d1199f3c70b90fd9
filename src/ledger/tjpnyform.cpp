/*
 * Shows the amounts and lines of one sales voucher in a window that is built once and then
 * refilled. The constructor makes one read-only box per entry of voucherTotalFields and keeps it
 * in a hash under its column name; showVoucher reads the voucher and finds the amounts by the same
 * names. The note for an empty grid lies on the grid's viewport outside any layout, so placeNoData
 * fits it by hand after a refill and a resize. Hiding the window emits hidden, so that its owner
 * can follow.
 */
#include "ledger/tjpnyform.h"

#include "ledger/ledgermodel.h"
#include "ledger/voucherdetail.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrel {

namespace {
constexpr QSize windowSize(760, 560);
constexpr int amountColumnsPerRow = 6;
} // namespace

TJPNYForm::TJPNYForm(ClientSession &session, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("TJPNYForm"));
    setWindowTitle(caption());
    setFixedSize(windowSize);
    // Without a screen the position is left to the window system.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    auto *layout = new QVBoxLayout(this);

    m_pnJPNO = new QLabel(this);
    m_pnJPNO->setObjectName(QStringLiteral("pnJPNO"));
    m_pnJPNO->setFrameShape(QFrame::Panel);
    m_pnJPNO->setAlignment(Qt::AlignCenter);
    QFont title = m_pnJPNO->font();
    title.setBold(true);
    m_pnJPNO->setFont(title);
    layout->addWidget(m_pnJPNO);

    auto *amounts = new QGridLayout;
    int place = 0;
    for (const VoucherTotalField &field : voucherTotalFields()) {
        const QString column = QString::fromUtf16(field.column);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txt") + column);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setFocusPolicy(Qt::NoFocus);
        m_amounts.insert(column, box);
        // Each field takes two grid cells, its caption and its box. With 6 fields per row, place 7
        // goes to row 7 / 6 = 1 and cell 7 % 6 * 2 = 2, and its box to cell 3.
        const int row = place / amountColumnsPerRow;
        const int cell = place % amountColumnsPerRow * 2;
        amounts->addWidget(new QLabel(QString::fromUtf16(field.caption), this), row, cell);
        amounts->addWidget(box, row, cell + 1);
        ++place;
    }
    layout->addLayout(amounts);

    m_lines = new LedgerModel(jpnyline::Count, &jpnyline::caption,
                              {jpnyline::QTY, jpnyline::DANGA1, jpnyline::TOTALAMT}, -1, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdJPNY"));
    m_grid->setModel(m_lines);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // The columns from Shown on stay in the model, where code can read them, but not in the view.
    for (int column = jpnyline::Shown; column < jpnyline::Count; ++column)
        m_grid->setColumnHidden(column, true);
    m_grid->horizontalHeader()->setSectionResizeMode(jpnyline::PRODNM, QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);

    m_noData = new QLabel(noDataText(), m_grid->viewport());
    m_noData->setObjectName(QStringLiteral("lbNoData"));
    m_noData->setAlignment(Qt::AlignCenter);
    // The note covers the whole viewport, so clicks must pass through it to the grid.
    m_noData->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TJPNYForm::showVoucher(const QString &jpno, const QString &buyerCd)
{
    m_pnJPNO->setText(jpno);
    const VoucherDetail detail = readVoucherDetail(m_session, jpno, buyerCd);
    // What was shown belongs to another voucher: a voucher without a head or lines shows nothing.
    for (auto box = m_amounts.cbegin(); box != m_amounts.cend(); ++box) {
        box.value()->setText(detail.headFound ? voucherTotalText(detail.totals.value(box.key())) : QString());
    }
    m_lines->setRows(detail.lines);
    m_noData->setVisible(detail.lines.isEmpty());
    placeNoData();
}

void TJPNYForm::placeNoData()
{
    m_noData->setGeometry(m_grid->viewport()->rect());
}

void TJPNYForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeNoData();
}

// Runs for Esc, the close button and a call of hide alike, so one signal covers every way of
// closing.
void TJPNYForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit hidden();
}

} // namespace kestrel
