/*
 * Shows one customer's ledger with a row per voucher and starts the statement, quotation, bill,
 * print and export work on it. search() fills the model and keeps the period and the ledger
 * result, and the detail and bill buttons use that kept period, so dates edited afterwards have no
 * effect on them until the next search. Statements and quotations work on the selected rows,
 * whereas the bill takes the ticked ones. The option dialogs are filled here first and then run
 * through stored callables, which by default execute them modally.
 */
#include "ledger/tmcwjjform.h"
#include "widgets/flowlayout.h"

#include "ledger/quotationissue.h"
#include "ledger/tjpnyform.h"
#include "ledger/voucherdetail.h"
#include "ledger/voucherlistmodel.h"
#include "print/ledgerbill.h"
#include "print/ledgerprint.h"
#include "print/report/tabledataset.h"
#include "print/tprintcgoptionform.h"
#include "print/tprintgjoptionform.h"
#include "print/tprintmsoptionform.h"
#include "connection/clientsession.h"
#include "util/amounttext.h"
#include "widgets/teadlgutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

namespace kestrel {

namespace {
// Takes every column from SALEAMT through Balance, so a column placed between the two counts as an
// amount as well.
QSet<int> amountColumns()
{
    QSet<int> columns;
    for (int column = mcrow::SALEAMT; column <= mcrow::Balance; ++column)
        columns.insert(column);
    return columns;
}

QString noStatementText()
{
    return QStringLiteral("\"외상수금전표\" 또는 전미수는 명세서를 발행할 수 없습니다.\r\n확인해주세요");
}
QString cannotIssueCaption()
{
    return QStringLiteral("발행불가");
}
QString nothingToIssue()
{
    return QStringLiteral("발행할 전표가 없습니다.\r\n확인해주세요");
}
} // namespace

// The order matters: applyWidths() pairs its widths with these bands by position. Its seven widths
// cover the bands up to the balance, so a band inserted among them needs a width at the same
// place.
QList<GridBand> TMCWJJForm::bands()
{
    return {
        {QStringLiteral("전표정보"),
         {mcrow::Selected, mcrow::JPNO, mcrow::JPNY},
         true,
         GridBand::Fixed::Left},
        {QStringLiteral("판매"), {mcrow::SALEAMT, mcrow::BPAMT}, true},
        {QStringLiteral("입금"), {mcrow::IGCASH, mcrow::IGCARD, mcrow::IGBANK, mcrow::IGEE}, true},
        {QStringLiteral("판매할인액"), {mcrow::DCAMT, mcrow::CUTAMT}, true},
        {QStringLiteral("판매기타입금"), {mcrow::IGSPG, mcrow::IGJRG, mcrow::IGCP1}, true},
        {QStringLiteral("설정"), {mcrow::CashReceipt, mcrow::TaxInvoice}, true, GridBand::Fixed::Right},
        {QStringLiteral("미수금정보"), {mcrow::Balance}, true, GridBand::Fixed::Right},
        {QStringLiteral("매입"), {18, 19}, false},
        {QStringLiteral("지급"), {20, 21, 22, 23}, false},
        {QStringLiteral("매입할인액"), {24, 25}, false},
    };
}

TMCWJJForm::TMCWJJForm(ClientSession &session, const QDate &workingDate, QWidget *parent)
    : LedgerWindow(session, caption(), workingDate,
                   new LedgerModel(mcrow::Count, &mcrow::caption, amountColumns(), mcrow::Selected), parent)
    , m_voucherDetail(new TJPNYForm(session, this))
    , m_runStatement([](QDialog &dialog) { dialog.exec(); })
    , m_runQuotation([](QDialog &dialog) { dialog.exec(); })
    , m_runBill([](QDialog &dialog) { dialog.exec(); })
    , m_timestamp([workingDate]() -> QString {
        // The date is the working date while the time is the computer's: working date 2024-03-05
        // at half past two gives 2024-03-05 14:30:00.
        return workingDate.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
               QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    })
{
    setObjectName(QStringLiteral("TMCWJJForm"));
    QPushButton *lines = addButton("btnJPNY", QStringLiteral("내역\n[F2]"), Qt::Key_F2);
    // A checkable button has already changed its state when clicked arrives, so btnJPNYClick()
    // reads the new state.
    lines->setCheckable(true);
    connect(lines, &QPushButton::clicked, this, &TMCWJJForm::btnJPNYClick);
    // Keeps the button in step when the detail window is closed by other means, such as Esc.
    // setChecked() does not emit clicked, so this cannot run btnJPNYClick() again.
    connect(m_voucherDetail, &TJPNYForm::hidden, lines, [lines] { lines->setChecked(false); });
    connect(addButton("btnNY", QStringLiteral("상세\n[F7]"), Qt::Key_F7), &QPushButton::clicked, this,
            &TMCWJJForm::btnNYClick);
    connect(addButton("btnMajinExcel", QStringLiteral("엑셀\n[F8]"), Qt::Key_F8), &QPushButton::clicked, this,
            &LedgerWindow::exportToExcel);
    connect(addButton("btnMSS", QStringLiteral("명세서\n[F9]"), Qt::Key_F9), &QPushButton::clicked, this,
            &TMCWJJForm::btnMSSClick);
    connect(addButton("btnGJS", QStringLiteral("견적서\n[F10]"), Qt::Key_F10), &QPushButton::clicked, this,
            &TMCWJJForm::btnGJSClick);
    connect(addButton("btnBill", QStringLiteral("청구서\n[F11]"), Qt::Key_F11), &QPushButton::clicked, this,
            &TMCWJJForm::btnBillClick);
    connect(addButton("btnPrint", QStringLiteral("인쇄\n[F12]"), Qt::Key_F12), &QPushButton::clicked, this,
            &TMCWJJForm::btnPrintClick);
    connect(addButton("btnSelAll", QStringLiteral("전체선택"), 0), &QPushButton::clicked, this,
            [this] { selectAll(true); });
    connect(addButton("btnDeSel", QStringLiteral("전체해제"), 0), &QPushButton::clicked, this,
            [this] { selectAll(false); });
    auto *issueDate = new QDateEdit(workingDate, this);
    issueDate->setObjectName(QStringLiteral("dtTaxBH"));
    issueDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    toolbar()->addWidget(new QLabel(QStringLiteral("발행일자"), this));
    toolbar()->addWidget(issueDate);
    auto *orientation = new QComboBox(this);
    orientation->setObjectName(QStringLiteral("cbPrtGB"));
    orientation->addItems(print::voucherLedgerOrientations());
    toolbar()->addWidget(orientation);
    auto *preview = new QCheckBox(QStringLiteral("인쇄미리보기"), this);
    preview->setObjectName(QStringLiteral("cbPreview"));
    toolbar()->addWidget(preview);

    // Several rows can be selected at once for statements and quotations. This selection is
    // independent of the ticks in the first column.
    grid()->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid()->setBoldFocusedRow(true);
    grid()->setBands(bands());
    // The balance is not summed over the rows; its footer is the final balance of the ledger, and
    // blank while the grid is empty. The columns from SALEAMT to IGCP1 show their sums, and the
    // rest have no footer.
    grid()->setFooter([this](int column) -> QString {
        if (column == mcrow::Balance)
            return model()->rowCount() ? FormatAmountText(QString::number(m_ledger.finalBalance)) : QString();
        if (column >= mcrow::SALEAMT && column <= mcrow::IGCP1)
            return footerAmount(model()->sum(column));
        return {};
    });
    connect(grid()->view(), &QTableView::doubleClicked, this, &TMCWJJForm::btnNYClick);
    // The check is needed here because refreshVoucherDetail() reads the voucher even when the
    // button is up.
    connect(grid()->view(), &QTableView::clicked, this, [this] {
        if (button(QStringLiteral("btnJPNY"))->isChecked())
            refreshVoucherDetail();
    });
    txtCode()->setText(session.state().BuyerCd);
    txtName()->setText(session.state().BuyerNm);
}

// An empty customer code leaves the shown rows and the kept period untouched.
void TMCWJJForm::search()
{
    const QString code = txtCode()->text().trimmed();
    if (code.isEmpty())
        return;
    m_searched = period();
    reading([&] {
        // Cleared before the read, so if the read fails no rows of the previous search remain
        // under the new period.
        model()->setRows({});
        m_ledger = readVoucherLedger(m_session, code, m_searched);
        grid()->setBands(bands());
        model()->setRows(m_ledger.rows);
    });
    grid()->refresh();
    if (model()->rowCount() > 0) {
        // The last row becomes both current and selected, which brings the end of the ledger into
        // view and gives the row buttons something to work on.
        const int last = model()->rowCount() - 1;
        grid()->view()->setCurrentIndex(model()->index(last, mcrow::JPNO));
        grid()->view()->selectRow(last);
    }
    applyWidths();
}

// Changes the ticks, not the selected rows. Painting is held back meanwhile so that the grid is
// redrawn once at the end.
void TMCWJJForm::selectAll(bool on)
{
    grid()->view()->setUpdatesEnabled(false);
    model()->tickAll(on);
    grid()->view()->setUpdatesEnabled(true);
}

// Chooses between two layouts by the room in the grid. The widths add up to 1378, so from 1378
// pixels on the columns stretch, and below that they take fixed shares and the grid may scroll.
void TMCWJJForm::applyWidths()
{
    // Below the bands' own width the columns keep it; above, they share the room.
    static const int bandWidths[] = {335, 152, 369, 128, 192, 66, 136};
    // A voucher number is shown whole, whatever the font makes of the band's share for it.
    const int numberWidth = std::max(bandWidths[0] / 3, columnWidthFor(QStringLiteral("00000000-00000-00000")));
    int total = 0;
    for (const int width : bandWidths)
        total += width;
    QHeaderView *header = grid()->view()->horizontalHeader();
    if (grid()->roomWidth() >= total) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        // Must follow the call for the whole header, which would otherwise set this column back to
        // stretching. Only a section that does not stretch accepts the width given next.
        header->setSectionResizeMode(mcrow::JPNO, QHeaderView::Fixed);
        grid()->setColumnWidth(mcrow::JPNO, numberWidth);
        return;
    }
    // Stretched columns ignore explicit widths, so the mode has to change before any width is set.
    header->setSectionResizeMode(QHeaderView::Interactive);
    const QList<GridBand> all = bands();
    // Runs over the widths, not the bands, so the bands after the seventh are left alone. Each
    // width is split evenly with the remainder dropped: 369 over four columns gives 92 each.
    for (int band = 0; band < int(std::size(bandWidths)); ++band) {
        const QList<int> &columns = all.at(band).columns;
        for (const int column : columns)
            grid()->setColumnWidth(column, bandWidths[band] / int(columns.size()));
    }
    // Has to come after the loop, as it replaces the equal thirds just given to the first band.
    fitVoucherInformation(bandWidths[0] / 3, numberWidth);
}

// The share is 335 / 3 = 111. A number width of 150 needs 39 more, so the tick column shrinks to
// 72 and the description keeps 111, together 333. At 200 the tick column stops at 40 and the
// description still gets 111, which makes 351. The caller passes a number width of at least the
// share.
void TMCWJJForm::fitVoucherInformation(int share, int numberWidth)
{
    // The band keeps its width: the number's extra room comes out of the tick column first.
    constexpr int smallestTickWidth = 40;
    const int tick = std::max(smallestTickWidth, share - (numberWidth - share));
    grid()->setColumnWidth(mcrow::Selected, tick);
    grid()->setColumnWidth(mcrow::JPNO, numberWidth);
    grid()->setColumnWidth(mcrow::JPNY, std::max(share, 3 * share - tick - numberWidth));
}

// A resize can cross the limit between the two layouts, so the widths are worked out anew each
// time.
void TMCWJJForm::resizeEvent(QResizeEvent *event)
{
    LedgerWindow::resizeEvent(event);
    applyWidths();
}

void TMCWJJForm::btnJPNYClick()
{
    if (!button(QStringLiteral("btnJPNY"))->isChecked()) {
        m_voucherDetail->hide();
        return;
    }
    refreshVoucherDetail();
}

// With several rows selected the topmost one is shown. An empty selection or a row without a
// voucher returns early and leaves the detail window as it was.
void TMCWJJForm::refreshVoucherDetail()
{
    const QList<int> selected = selectedRows();
    if (selected.isEmpty())
        return;
    const LedgerModel::Row &row = model()->rows().at(selected.first());
    if (isWithoutVoucher(row.at(mcrow::JPNY).toString()))
        return;
    // Shown before the voucher is read, so the window is already open if the read fails and the
    // error is reported.
    if (button(QStringLiteral("btnJPNY"))->isChecked())
        m_voucherDetail->show();
    try {
        m_voucherDetail->showVoucher(row.at(mcrow::JPNO).toString().trimmed(), txtCode()->text().trimmed());
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
    }
}

// Does nothing while no detail handler is set. The handler gets the period of the last search,
// which is the one the visible rows belong to.
void TMCWJJForm::btnNYClick()
{
    if (model()->rowCount() == 0 || !m_openDetail)
        return;
    m_openDetail(txtCode()->text().trimmed(), txtName()->text().trimmed(), m_searched);
}

void TMCWJJForm::btnMSSClick()
{
    if (model()->rowCount() == 0)
        return;
    print::TPrintMSOptionForm form(m_session, m_stamp, this);
    form.lbJPNO()->clear();
    // A refused row brings up its own message and is skipped; the remaining vouchers are still
    // listed, from top to bottom.
    for (const int index : selectedRows()) {
        const LedgerModel::Row &row = model()->rows().at(index);
        const QString description = row.at(mcrow::JPNY).toString();
        if (description == collectionDescription() || description == openingDescription())
            TEADlgUtils::show(noStatementText(), cannotIssueCaption(), TEADlgUtils::Buttons::Ok,
                              TEADlgUtils::Icon::Error, this);
        else
            form.lbJPNO()->addItem(row.at(mcrow::JPNO).toString().trimmed());
    }
    if (form.lbJPNO()->count() == 0) {
        TEADlgUtils::show(nothingToIssue(), cannotIssueCaption(), TEADlgUtils::Buttons::Ok,
                          TEADlgUtils::Icon::Error, this);
        return;
    }
    const QString first = form.lbJPNO()->item(0)->text();
    // The two message texts belong to one voucher, so they are read only when exactly one is
    // listed. With several the boxes stay as the form set them up.
    if (form.lbJPNO()->count() == 1) {
        ClientDataSet &voucher = m_session.dsMain();
        try {
            m_session.RunSql(QStringLiteral("SELECT * FROM SAL_SALEMASTER WHERE JPNO = ") + SqlQuote(first),
                             voucher);
        } catch (const ServerError &error) {
            TEADlgUtils::error(error.message(), this);
            return;
        }
        if (voucher.isEmpty()) {
            TEADlgUtils::show(QStringLiteral("해당전표가 존재하지 않습니다"), QStringLiteral("전표에러"),
                              TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::Error, this);
            return;
        }
        form.txtMsg1()->setText(voucher.text(u"GRMSSMSG1"));
        form.txtMsg2()->setText(voucher.text(u"GRMSSMSG2"));
    }
    // The date is cut from the first voucher number: 20240305-00001-00002 gives 2024, 3 and 5.
    form.setDate(first.mid(0, 4).toInt(), first.mid(4, 2).toInt(), first.mid(6, 2).toInt());
    m_runStatement(form);
}

void TMCWJJForm::btnPrintClick()
{
    printLedger(print::voucherLedgerLayout(printOrientation()), m_ledger.finalBalance);
}

// The selection model promises no row order. Sorting lets the callers handle vouchers from top to
// bottom and treat the first entry as the topmost row.
QList<int> TMCWJJForm::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : grid()->view()->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TMCWJJForm::btnGJSClick()
{
    if (model()->rowCount() == 0)
        return;
    print::TPrintGJOptionForm form(m_session, m_stamp, this);
    // The issuer writes new quotation numbers into this copy, and setRows() below puts them into
    // the model.
    QList<LedgerModel::Row> rows = model()->rows();
    QuotationIssuer issuer(m_session, m_timestamp, [this](const QString &text, const QString &caption) {
        TEADlgUtils::show(text, caption, TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::Error, this);
    });
    const QuotationHandOff handOff = issuer.issue(rows, selectedRows());
    // Done even when the hand-off is empty. Without it a second F10 would find the rows still
    // lacking a number and create further quotations.
    model()->setRows(rows);
    grid()->refresh();
    // No message is needed here, since the issuer has already told why nothing is listed.
    if (handOff.voucherNos.isEmpty())
        return;
    form.lbJPNO()->addItems(handOff.voucherNos);
    form.lbGJJPNO()->addItems(handOff.quotationNos);
    if (!handOff.singleVoucher.isEmpty()) {
        form.txtBUYERNM()->setText(m_session.state().BuyerNm);
        form.txtMsg1()->setText(handOff.msg1);
        form.txtMsg2()->setText(handOff.msg2);
    }
    const QString &first = handOff.voucherNos.first();
    form.setDate(first.mid(0, 4).toInt(), first.mid(4, 2).toInt(), first.mid(6, 2).toInt());
    m_runQuotation(form);
    // A dialog's result is Rejected until it is accepted, so a runner that never finishes the form
    // counts as a cancel and no name is written.
    if (form.result() == QDialog::Rejected)
        return;
    try {
        // With several vouchers the number is empty and the call returns without touching the
        // database.
        issuer.writeBuyerName(handOff.singleVoucher, form.txtBUYERNM()->text());
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
    }
}

void TMCWJJForm::btnBillClick()
{
    const QString code = txtCode()->text().trimmed();
    if (code.isEmpty())
        return;
    print::TPrintCGOptionForm form(m_session, this);
    // One entry per model row in the same order, so that position i in this list speaks for row i.
    QList<bool> ticked;
    for (int row = 0; row < model()->rowCount(); ++row)
        ticked.append(model()->isTicked(row));
    print::LedgerBill bill = print::ledgerBillLines(model()->rows(), ticked,
                                                    form.optionBox(QStringLiteral("cbMisu"))->isChecked());
    print::BillRequest request;
    request.buyerCd = code;
    request.firstDate = dateText(m_searched.from);
    request.lastDate = dateText(m_searched.to);
    // Only the lines are moved out of the bill further down; the opening balance is copied into
    // the request beforehand.
    request.previousReceivable = bill.openingBalance;
    form.setBill(request, std::move(bill.lines));
    form.lbJPNO()->clear();
    // The bill is dated from the issue date box in the toolbar, not from a voucher number as
    // statements and quotations are. The box is found by its object name, which must match the one
    // set in the constructor.
    const QDate issued = findChild<QDateEdit *>(QStringLiteral("dtTaxBH"))->date();
    form.setDate(issued.year(), issued.month(), issued.day());
    m_runBill(form);
}

// Customer 1001 named ABC gives 거래처매출원장(전표)_(1001)ABC. Code and name come from the boxes as they
// stand at the time of export.
QString TMCWJJForm::exportBaseName() const
{
    return QStringLiteral("거래처매출원장(전표)_(") + txtCode()->text().trimmed() + u')' +
           txtName()->text().trimmed();
}

ExportColumns TMCWJJForm::exportColumns() const
{
    return {QList<int>(amountColumns().cbegin(), amountColumns().cend()), {}};
}

} // namespace kestrel
