/*
 * Shows a customer's ledger line by line in a banded grid, with the receivable after each voucher,
 * and prints or exports it. search() reads the ledger and hands its rows to the model; the grid
 * footer and the print take the closing balance from that same ledger. The band positions in
 * bands() are used again by the visibility settings, which are applied at every show. Putting a
 * product into the cart works only after setCart() has supplied a cart.
 */
#include "ledger/tmcwjssform.h"
#include "widgets/flowlayout.h"

#include "config/settings.h"
#include "config/settingskeys.h"
#include "ledger/voucherlistmodel.h"
#include "print/ledgerprint.h"
#include "connection/clientsession.h"
#include "util/amounttext.h"
#include "widgets/teadlgutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace kestrel {

namespace {
QSet<int> amountColumns()
{
    // The loop relies on the ssrow numbers from QTY through IGCP1 being consecutive. The
    // constructor gives this set to the model, and the export builds its number columns from it.
    QSet<int> columns;
    for (int column = ssrow::QTY; column <= ssrow::IGCP1; ++column)
        columns.insert(column);
    return columns;
}

// Band widths at 96 dpi in band order; the switches below widen neighbours of hidden bands.
constexpr int productBandWidthWithoutSpec = 450;
} // namespace

QList<GridBand> TMCWJSSForm::bands()
{
    // applyVisibilitySettings() addresses these entries by position: 0 to 5 for the switched bands
    // and the last one for the receivable. Inserting or moving a band here needs the indexes
    // changed there as well. The three purchase bands have no switch and stay hidden.
    return {
        {QStringLiteral("전표정보"), {ssrow::ILJA, ssrow::SJPNO}, true, GridBand::Fixed::Left},
        {QStringLiteral("상품정보"),
         {ssrow::PRODNM, ssrow::GYUKUK, ssrow::DANWE, ssrow::QTY, ssrow::DANGA1, ssrow::DTOTALAMT},
         true},
        {QStringLiteral("판매"), {ssrow::SALEAMT, ssrow::BPAMT}, true},
        {QStringLiteral("입금"), {ssrow::IGCASH, ssrow::IGCARD, ssrow::IGBANK, ssrow::IGEE}, true},
        {QStringLiteral("판매할인액"), {ssrow::DCAMT, ssrow::CUTAMT}, true},
        {QStringLiteral("기타입금"), {ssrow::IGSPG, ssrow::IGJRG, ssrow::IGCP1}, true},
        {QStringLiteral("매입"), {19, 20}, false},
        {QStringLiteral("지급"), {21, 22, 23, 24}, false},
        {QStringLiteral("매입할인액"), {25, 26}, false},
        {QStringLiteral("미수금정보"), {ssrow::Balance}, true, GridBand::Fixed::Right},
    };
}

TMCWJSSForm::TMCWJSSForm(ClientSession &session, const QDate &workingDate, QWidget *parent)
    : LedgerWindow(session, caption(), workingDate,
                   new LedgerModel(ssrow::Count, &ssrow::caption, amountColumns(), -1), parent)
    , m_workingDate(workingDate)
    , m_pmCart(new QMenu(this))
{
    setObjectName(QStringLiteral("TMCWJSSForm"));
    connect(addButton("btnExcel", QStringLiteral("엑셀\n[F8]"), Qt::Key_F8), &QPushButton::clicked, this,
            &LedgerWindow::exportToExcel);
    connect(addButton("btnPrint", QStringLiteral("인쇄\n[F9]"), Qt::Key_F9), &QPushButton::clicked, this,
            &TMCWJSSForm::btnPrintClick);
    toolbar()->addWidget(new QLabel(QStringLiteral("용지방향"), this));
    auto *orientation = new QComboBox(this);
    orientation->setObjectName(QStringLiteral("cbPrtGB"));
    orientation->addItems(print::detailLedgerOrientations());
    toolbar()->addWidget(orientation);
    auto *preview = new QCheckBox(QStringLiteral("인쇄미리보기"), this);
    preview->setObjectName(QStringLiteral("cbPreview"));
    toolbar()->addWidget(preview);
    connect(addButton("btnClose", QStringLiteral("닫기[Esc]"), 0), &QPushButton::clicked, this,
            &LedgerWindow::closeWindow);

    grid()->setBands(bands());
    grid()->setMergedColumns({ssrow::ILJA, ssrow::SJPNO});
    // The balance column shows the ledger's closing balance, since a sum of running balances would
    // mean nothing. The row count is checked because m_ledger keeps its previous content when a
    // read throws after the rows were cleared. Other columns outside SALEAMT to IGCP1 stay blank.
    grid()->setFooter([this](int column) -> QString {
        if (column == ssrow::Balance)
            return model()->rowCount() ? FormatAmountText(QString::number(m_ledger.finalBalance)) : QString();
        if (column >= ssrow::SALEAMT && column <= ssrow::IGCP1)
            return footerAmount(model()->sum(column));
        return {};
    });
    txtCode()->setText(session.state().BuyerCd);
    txtName()->setText(session.state().BuyerNm);

    m_pmCart->setObjectName(QStringLiteral("pmCart"));
    m_pmCart->addAction(QStringLiteral("장바구니에 담기"), this, &TMCWJSSForm::putIntoCart);
    // The menu can be opened without a cart, but it stays disabled until setCart() has run.
    m_pmCart->setEnabled(false);
    grid()->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid()->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_pmCart->popup(grid()->view()->viewport()->mapToGlobal(at)); });
}

void TMCWJSSForm::setCart(CartController &cart, CartPrompts &prompts)
{
    m_voucherCart = std::make_unique<VoucherCart>(m_session, cart, prompts);
    m_pmCart->setEnabled(true);
}

// Works on the row of the focused cell, whatever else is selected. Without a cart or a focused
// cell nothing happens, and a server error is reported here instead of leaving the slot.
void TMCWJSSForm::putIntoCart()
{
    const QModelIndex current = grid()->view()->currentIndex();
    if (!m_voucherCart || !current.isValid())
        return;
    // The opening row and the payments carry no product.
    const LedgerModel::Row &row = model()->rows().at(current.row());
    const QString pdcode = row.at(ssrow::PDCODE).toString().trimmed();
    if (pdcode.isEmpty())
        return;
    try {
        m_voucherCart->putProductIntoCart(pdcode, row.at(ssrow::SEQNO).toString(),
                                          row.at(ssrow::PRODNM).toString(), m_workingDate);
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
    }
}

void TMCWJSSForm::showEvent(QShowEvent *event)
{
    // The switches are read again at each show, so a change in the ini file takes effect the next
    // time the window appears.
    LedgerWindow::showEvent(event);
    applyVisibilitySettings();
}

void TMCWJSSForm::applyVisibilitySettings()
{
    QList<GridBand> shown = bands();
    // Only the exact value "N" switches something off. An empty value is written back as "Y" and
    // counts as on.
    auto setting = [](QStringView key) {
        const QString value = ReadIni(ini::EnvironmentETCIni, ini::section::MCSS, key);
        if (value.isEmpty())
            WriteIni(ini::EnvironmentETCIni, ini::section::MCSS, key, u"Y");
        return value != u"N";
    };
    // The keys must stand in the order of bands(), because the loop below uses the key's index as
    // the band's index.
    static const QStringView bandKeys[] = {ini::key::MCSSVoucherInfo,  ini::key::MCSSProductInfo,
                                           ini::key::MCSSSale,         ini::key::MCSSPayment,
                                           ini::key::MCSSSaleDiscount, ini::key::MCSSOtherPayment};
    for (int band = 0; band < int(std::size(bandKeys)); ++band)
        shown[band].visible = setting(bandKeys[band]);
    shown.last().visible = setting(ini::key::MCSSReceivableInfo);
    const bool spec = setting(ini::key::MCSSSpecification);
    if (!spec)
        shown[1].columns.removeOne(ssrow::GYUKUK);
    BandedGrid *banded = grid();
    // A hidden discount or other-payment band gives half its width to its neighbour; its width is
    // measured while its columns still show.
    auto bandWidth = [banded](const GridBand &band) {
        int width = 0;
        for (const int column : band.columns)
            width += banded->columnWidth(column);
        return width;
    };
    const int widths[] = {bandWidth(shown[4]), bandWidth(shown[5])};
    banded->setBands(shown);
    if (!spec) {
        // Six product columns less the specification leave five, so each becomes 450 / 5 = 90
        // wide.
        const int each = productBandWidthWithoutSpec / int(shown[1].columns.size());
        for (const int column : shown[1].columns)
            banded->setColumnWidth(column, each);
    }
    // For example, hiding the other payments at a width of 270 gives extra = 135 for the four
    // payment columns: 135 / 4 = 33 each, and the remainder 3 adds one pixel to the first three,
    // so 34 + 34 + 34 + 33 = 135.
    auto widen = [&](int hiddenBand, int hiddenWidth, int neighbour) {
        if (shown[hiddenBand].visible)
            return;
        // Half the width, to the pixel: the first columns take what does not divide evenly.
        const QList<int> &columns = shown[neighbour].columns;
        const int extra = hiddenWidth / 2;
        const int count = int(columns.size());
        for (int i = 0; i < count; ++i)
            banded->setColumnWidth(columns.at(i), banded->columnWidth(columns.at(i)) + extra / count +
                                                      (i < extra % count ? 1 : 0));
    };
    widen(4, widths[0], 2);
    widen(5, widths[1], 3);
}

void TMCWJSSForm::search()
{
    const QString code = txtCode()->text().trimmed();
    reading([&] {
        // The rows are cleared before the read, so a read that throws leaves an empty grid and not
        // the rows of another customer or period.
        model()->setRows({});
        m_ledger = readDetailLedger(m_session, code, period());
        model()->setRows(m_ledger.rows);
    });
    grid()->refresh();
    // The focus goes to the last row, the end of the ledger; an empty ledger has no row to focus.
    if (model()->rowCount() > 0)
        grid()->view()->setCurrentIndex(model()->index(model()->rowCount() - 1, ssrow::ILJA));
}

void TMCWJSSForm::showFor(const QString &code, const QString &name, const Period &period)
{
    // The fields must be filled before search(), which takes its customer code and period from the
    // window and not from arguments.
    txtCode()->setText(code);
    txtName()->setText(name);
    setPeriod(period);
    search();
}

void TMCWJSSForm::btnPrintClick()
{
    // The balance comes from the last search, so a code or period typed since then does not affect
    // it.
    printLedger(print::detailLedgerLayout(printOrientation()), m_ledger.finalBalance);
}

QString TMCWJSSForm::exportBaseName() const
{
    // Code 1001 with the name 상점 gives "거래처매출원장(상세)_(1001)상점". Both are read from the fields at
    // the time of the export.
    return QStringLiteral("거래처매출원장(상세)_(") + txtCode()->text().trimmed() + u')' +
           txtName()->text().trimmed();
}

ExportColumns TMCWJSSForm::exportColumns() const
{
    QList<int> numbers(amountColumns().cbegin(), amountColumns().cend());
    numbers.append(ssrow::Balance);
    return {numbers, {ssrow::ILJA}};
}

} // namespace kestrel
