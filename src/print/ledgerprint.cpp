/*
 * Prints the voucher and detail ledgers from the rows of their grids. The chosen layout selects a
 * column design, which is turned into placed columns that the headings, the data row and the
 * totals line share, so all three stay aligned. The grid rows are first converted into a table of
 * ready-made texts whose field names must match the designs, while the totals are summed from the
 * grid rows themselves. Report, table and totals come together in the preparing function; the
 * remaining functions map selection entries to layouts, count pages and form the printed time and
 * file name.
 */
#include "print/ledgerprint.h"

#include "ledger/detailledger.h"
#include "ledger/voucherledger.h"
#include "print/layoutpen.h"
#include "print/printsettings.h"
#include "print/report/band.h"
#include "print/report/exportfilters.h"
#include "print/report/printcontext.h"
#include "print/report/report.h"
#include "print/report/reportbuilder.h"
#include "print/report/rowpaging.h"
#include "print/report/tabledataset.h"
#include "print/report/textmemo.h"
#include "print/report/valueformat.h"
#include "util/amounttext.h"

#include <QHash>

namespace kestrel::print {

using namespace report;

namespace {

const QString Font = QStringLiteral("굴림체");
const QColor Grey(235, 235, 235);
constexpr qreal HeaderHeight = 42;
constexpr qreal RowHeight = 6;
constexpr qreal TotalsHeight = 16;
// The headings end at 36 + 6 = 42, which is HeaderHeight, so the first data row starts right under
// them. Change the three values together.
constexpr qreal HeadingTop = 36;

// A column of a layout: the table's caption, field, widths (portrait, landscape) and data alignment
// (landscape, portrait).
struct ColumnDesign
{
    QString caption;
    QString field;
    // A width of 0 or less leaves the column out of that orientation, and the next column takes
    // its place.
    qreal portrait;
    qreal landscape;
    HAlign align;
    HAlign portraitAlign;
};

// A column as one layout places it.
struct Column
{
    QString caption;
    QString field;
    qreal left;
    qreal width;
    HAlign align;
    qreal size;
};

const QList<ColumnDesign> &paymentColumns()
{
    // Built once and kept for the whole run, so callers may hold the returned reference. The
    // widths add up to 190 in portrait and 266 in landscape; widening one column pushes the
    // table's right edge out.
    static const QList<ColumnDesign> columns = {
        {QStringLiteral("전표번호"), QStringLiteral("JPNO"), 33, 38, HAlign::Center, HAlign::Center},
        {QStringLiteral("내    역"), QStringLiteral("JPNY"), 38, 56, HAlign::Left, HAlign::Left},
        {QStringLiteral("판매"), QStringLiteral("SALE"), 16, 25, HAlign::Right, HAlign::Right},
        {QStringLiteral("반품"), QStringLiteral("BP"), 15, 20, HAlign::Right, HAlign::Right},
        {QStringLiteral("현금"), QStringLiteral("CASH"), 16, 22, HAlign::Right, HAlign::Right},
        {QStringLiteral("현영"), QStringLiteral("CASHYSJ"), 4, 9, HAlign::Center, HAlign::Center},
        {QStringLiteral("카드"), QStringLiteral("CARD"), 15, 21, HAlign::Right, HAlign::Right},
        {QStringLiteral("할인"), QStringLiteral("DC"), 13, 17, HAlign::Right, HAlign::Right},
        {QStringLiteral("입금"), QStringLiteral("IG"), 16, 23, HAlign::Right, HAlign::Right},
        {QStringLiteral("현미수"), QStringLiteral("MSG"), 17, 24, HAlign::Right, HAlign::Right},
        {QStringLiteral("계산서"), QStringLiteral("TAX"), 7, 11, HAlign::Center, HAlign::Center},
    };
    return columns;
}

const QList<ColumnDesign> &plainColumns()
{
    // The widths add up to the same 190 and 266 as in the payments design. The rows come from the
    // same table as there, which holds more fields than these six.
    static const QList<ColumnDesign> columns = {
        {QStringLiteral("전표번호"), QStringLiteral("JPNO"), 35, 41, HAlign::Center, HAlign::Center},
        {QStringLiteral("내    역"), QStringLiteral("JPNY"), 52, 80, HAlign::Left, HAlign::Left},
        {QStringLiteral("판매"), QStringLiteral("SALE"), 25, 35, HAlign::Right, HAlign::Right},
        {QStringLiteral("반품"), QStringLiteral("BP"), 25, 35, HAlign::Right, HAlign::Right},
        {QStringLiteral("입금"), QStringLiteral("IG"), 25, 35, HAlign::Right, HAlign::Right},
        {QStringLiteral("잔액"), QStringLiteral("MSG"), 28, 40, HAlign::Right, HAlign::Right},
    };
    return columns;
}

// Zero-wide columns in portrait ("구분", "할인") are left out: they would show nothing.
const QList<ColumnDesign> &detailColumns()
{
    // The widths add up to 192 in portrait and 267 in landscape. Each field name must exist in the
    // table built by detailLedgerPrintTable.
    static const QList<ColumnDesign> columns = {
        {QStringLiteral("일자"), QStringLiteral("ILJA"), 19, 20, HAlign::Center, HAlign::Center},
        {QStringLiteral("전표번호"), QStringLiteral("JPNO"), 8, 20, HAlign::Center, HAlign::Right},
        {QStringLiteral("품  명 및 규  격"), QStringLiteral("PRODNM"), 45, 54, HAlign::Left, HAlign::Left},
        {QStringLiteral("단위"), QStringLiteral("DANWE"), 7, 11, HAlign::Center, HAlign::Center},
        {QStringLiteral("수량"), QStringLiteral("QTY"), 7, 12, HAlign::Right, HAlign::Right},
        {QStringLiteral("단가"), QStringLiteral("DANGA"), 16, 17, HAlign::Right, HAlign::Right},
        {QStringLiteral("금액"), QStringLiteral("PRICE"), 17, 22, HAlign::Right, HAlign::Right},
        {QStringLiteral("구분"), QStringLiteral("GB"), 0, 10, HAlign::Right, HAlign::Right},
        {QStringLiteral("매출"), QStringLiteral("MC"), 18, 22, HAlign::Right, HAlign::Right},
        {QStringLiteral("입금"), QStringLiteral("IG"), 18, 22, HAlign::Right, HAlign::Right},
        {QStringLiteral("할인"), QStringLiteral("DC"), 0, 17, HAlign::Right, HAlign::Right},
        {QStringLiteral("반품"), QStringLiteral("BP"), 18, 18, HAlign::Right, HAlign::Right},
        {QStringLiteral("미수금"), QStringLiteral("MSG"), 19, 22, HAlign::Right, HAlign::Right},
    };
    return columns;
}

const QList<ColumnDesign> &designsOf(LedgerPrintLayout layout)
{
    switch (layout) {
    case LedgerPrintLayout::VoucherPortraitPayments:
    case LedgerPrintLayout::VoucherLandscapePayments:
        return paymentColumns();
    case LedgerPrintLayout::VoucherPortrait:
    case LedgerPrintLayout::VoucherLandscape:
        return plainColumns();
    // Both detail layouts arrive here, and so would a newly added layout that has no case of its
    // own.
    default:
        return detailColumns();
    }
}

// Landscape cells use 10 throughout. In portrait the detail ledger's first column also gets 10,
// the voucher ledger's JPNY column 8 and the others 9.
qreal dataFontSize(LedgerPrintLayout layout, const ColumnDesign &design, bool first)
{
    if (isLandscape(layout) || (first && isDetailLayout(layout)))
        return 10;
    return !isDetailLayout(layout) && design.field == QLatin1String("JPNY") ? 8 : 9;
}

qreal tableLeft(LedgerPrintLayout layout)
{
    return isLandscape(layout) ? 15 : 9;
}

// Places the columns edge to edge by adding up the widths. Plain portrait starts at 9 and gives
// lefts of 9, 44, 96, 121, 146 and 171, with the right edge at 199.
QList<Column> columnsOf(LedgerPrintLayout layout)
{
    const bool landscape = isLandscape(layout);
    QList<Column> columns;
    qreal left = tableLeft(layout);
    const QList<ColumnDesign> &designs = designsOf(layout);
    for (const ColumnDesign &design : designs) {
        const qreal width = landscape ? design.landscape : design.portrait;
        // Skipping before the append keeps a hidden column from moving the running left edge.
        if (width <= 0)
            continue;
        QString caption = design.caption;
        // In this layout the column is only 8 wide, so it gets the shorter caption.
        if (isDetailLayout(layout) && !landscape && design.field == QLatin1String("JPNO"))
            caption = QStringLiteral("번호");
        // The list is still empty only for the first column that is kept, which is how
        // dataFontSize learns that it is the first.
        columns.append({caption, design.field, left, width, landscape ? design.align : design.portraitAlign,
                        dataFontSize(layout, design, columns.isEmpty())});
        left += width;
    }
    return columns;
}

// A grid cell as a whole number: amounts come as numbers (voucher ledger) or as texts with or
// without thousands separators (detail ledger); empty is 0.
qint64 cellAmount(const QVariant &cell)
{
    QVariant value = cell;
    // A text such as "1,234" becomes "1234" before conversion; other types go in as they are. A
    // cell that gives no whole number counts as 0.
    if (cell.typeId() == QMetaType::QString)
        value = cell.toString().remove(u',').trimmed();
    return ValueFormat::wholeNumber(value).value_or(0);
}

QString amountText(qint64 amount)
{
    // Zero becomes an empty text, so data cells without an amount stay blank instead of showing 0.
    return amount == 0 ? QString() : formatThousands(amount);
}

qint64 sumOf(const LedgerGridRow &row, std::initializer_list<int> positions)
{
    qint64 sum = 0;
    for (const int position : positions)
        sum += cellAmount(row.value(position));
    return sum;
}

qint64 columnTotal(const QList<LedgerGridRow> &rows, std::initializer_list<int> positions)
{
    // Sums the grid cells, not the printed texts, so the blanks that amountText makes of zeros
    // play no part.
    qint64 total = 0;
    for (const LedgerGridRow &row : rows)
        total += sumOf(row, positions);
    return total;
}

// These lists serve both the table rows and the totals line, so a position added here changes both
// together. The mcrow positions fit voucher rows only, and the ssrow positions below fit detail
// rows only.
const std::initializer_list<int> voucherPayments = {mcrow::IGCASH, mcrow::IGCARD, mcrow::IGBANK, mcrow::IGEE};
const std::initializer_list<int> voucherDiscounts = {mcrow::DCAMT, mcrow::CUTAMT};
const std::initializer_list<int> detailPayments = {ssrow::IGCASH, ssrow::IGCARD, ssrow::IGBANK, ssrow::IGEE,
                                                   ssrow::IGSPG,  ssrow::IGJRG,  ssrow::IGCP1};
const std::initializer_list<int> detailDiscounts = {ssrow::DCAMT, ssrow::CUTAMT};

// The totals line's amounts by the field they stand under; fields without one get an empty cell.
QHash<QString, qint64> totalsOf(LedgerPrintLayout layout, const QList<LedgerGridRow> &rows, qint64 balance)
{
    // The two ledgers use different row positions, so the layout must match the kind of rows
    // passed in. MSG takes the balance handed over, because summing a column of running balances
    // would mean nothing.
    if (isDetailLayout(layout)) {
        return {{QStringLiteral("MC"), columnTotal(rows, {ssrow::SALEAMT})},
                {QStringLiteral("IG"), columnTotal(rows, detailPayments)},
                {QStringLiteral("DC"), columnTotal(rows, detailDiscounts)},
                {QStringLiteral("BP"), columnTotal(rows, {ssrow::BPAMT})},
                {QStringLiteral("MSG"), balance}};
    }
    // CASH and CARD are also contained in IG, so the three must not be added up. The plain layouts
    // have no CASH, CARD or DC column, and those entries are then simply not looked up.
    return {{QStringLiteral("SALE"), columnTotal(rows, {mcrow::SALEAMT})},
            {QStringLiteral("BP"), columnTotal(rows, {mcrow::BPAMT})},
            {QStringLiteral("CASH"), columnTotal(rows, {mcrow::IGCASH})},
            {QStringLiteral("CARD"), columnTotal(rows, {mcrow::IGCARD})},
            {QStringLiteral("DC"), columnTotal(rows, voucherDiscounts)},
            {QStringLiteral("IG"), columnTotal(rows, voucherPayments)},
            {QStringLiteral("MSG"), balance}};
}

void buildHeader(Band *band, LedgerPrintLayout layout, const QList<Column> &columns,
                 const LedgerPrintHead &head)
{
    const MemoPen pen(band, Font);
    const bool landscape = isLandscape(layout);
    const bool detail = isDetailLayout(layout);
    // In portrait the title is centred on the 210 wide paper: (210 - 70) / 2 = 70.
    pen.text(landscape ? 120 : 70, 14, 70, 8,
             detail ? QStringLiteral("구매 상세 내역") : QStringLiteral("구매 원장(전표)"),
             {.size = 16, .bold = true, .align = HAlign::Center, .frame = B, .wrap = false});
    const qreal left = landscape ? 16 : 10;
    const Style bold11{.size = 11, .bold = true, .wrap = false};
    pen.text(left, 24, 100, 6, QStringLiteral("거래처 : (") + head.customerCode + u')' + head.customerName,
             bold11);
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    pen.text(left, 31, 100, 6,
             QStringLiteral("기  간 : ") + head.from.toString(dateFormat) + QStringLiteral(" ~ ") +
                 head.to.toString(dateFormat),
             bold11);
    const qreal stampLeft = detail ? (landscape ? 226 : 139) : (landscape ? 222 : 145);
    const Style small{.size = 9, .wrap = false};
    pen.text(stampLeft, 27, 60, 4, QStringLiteral("P a g e : [Page#] of [TotalPages#]"), small);
    pen.text(stampLeft, 32, 60, 4, QStringLiteral("Printed : ") + ledgerPrintedStamp(head.printed), small);
    // The headings have no bottom line of their own; the top line of the first data row closes
    // them.
    for (const Column &c : columns) {
        pen.text(c.left, HeadingTop, c.width, RowHeight, c.caption,
                 {.size = 9, .align = HAlign::Center, .frame = L | R | T, .wrap = false, .fill = Grey});
    }
}

void buildRow(Band *band, TableDataSet *table, const QList<Column> &columns)
{
    const MemoPen pen(band, Font);
    for (const Column &c : columns) {
        // Comparing addresses works because the loop variable is a reference into the list; with a
        // copy per column no cell would count as first or last.
        const bool last = &c == &columns.last();
        // The table already holds finished texts, so the cells are text fields and no number
        // format is applied. Each cell draws its left line and the last one also closes the right
        // edge.
        FieldMemo *cell =
            pen.field(c.left, 0, c.width, RowHeight, table, c.field, FieldKind::Text,
                      {.size = c.size, .align = c.align, .frame = last ? All : L | T | B, .wrap = false});
        // The paging is driven by these two events, one before the row's first cell prints and one
        // after its last. Attaching the second to every cell would raise it several times per
        // record.
        if (&c == &columns.first())
            cell->setEventHandler(ObjectEvent::BeforePrint, RowPaging::RowNumberEvent);
        if (last)
            cell->setEventHandler(ObjectEvent::AfterPrint, RowPaging::LastCellEvent);
    }
}

void buildTotals(Band *band, LedgerPrintLayout layout, const QList<Column> &columns,
                 const QHash<QString, qint64> &totals, const QString &supplierName)
{
    // The paging and the extra handler in buildLedgerPrint address the band by this name; under
    // another name they would not find the totals line.
    band->setName(RowPaging::BlankRowBand);
    const MemoPen pen(band, Font);
    const qreal size = isLandscape(layout) ? 10 : 9;
    // The label spans the columns before the first amount column.
    const QString firstAmount = isDetailLayout(layout) ? QStringLiteral("MC") : QStringLiteral("SALE");
    // Gives 2 in the voucher layouts, 7 in portrait detail and 8 in landscape detail, where GB is
    // shown too. At least one column must precede the first amount, or the index labelColumns - 1
    // would be invalid.
    const qsizetype labelColumns = std::find_if(columns.cbegin(), columns.cend(),
                                                [&](const Column &c) { return c.field == firstAmount; }) -
                                   columns.cbegin();
    const Column &lastLabel = columns.at(labelColumns - 1);
    const qreal labelLeft = columns.first().left;
    // The width runs from the first column's left to the last label column's right edge: in plain
    // portrait 44 + 52 - 9 = 87.
    pen.text(labelLeft, 0, lastLabel.left + lastLabel.width - labelLeft, RowHeight,
             QStringLiteral("합    계"),
             {.size = size,
              .bold = true,
              .align = HAlign::Center,
              .frame = L | T | B,
              .wrap = false,
              .fill = Grey});
    for (qsizetype i = labelColumns; i < columns.size(); ++i) {
        const Column &c = columns.at(i);
        // In the payments layouts TAX follows MSG, so MSG is not the last column there but is
        // still framed on all sides.
        const bool fullFrame = i == columns.size() - 1 || c.field == QLatin1String("MSG");
        const Style style{.size = size,
                          .bold = true,
                          .align = HAlign::Right,
                          .frame = fullFrame ? All : L | T | B,
                          .wrap = false,
                          .fill = Grey};
        // Testing for the key rather than the value keeps a total of 0 visible as "0", while a
        // field without a total, such as TAX, gets an empty cell.
        if (totals.contains(c.field))
            pen.number(c.left, 0, c.width, RowHeight, totals.value(c.field), QStringLiteral("#,##0"), style);
        else
            pen.text(c.left, 0, c.width, RowHeight, QString(), style);
    }
    // The supplier name sits below the totals line and ends at 7 + 6 = 13, within the band's
    // height of 16.
    pen.text(isLandscape(layout) ? 210 : 132, 7, 68, 6, supplierName,
             {.size = size, .align = HAlign::Right, .wrap = false});
}

void buildLedgerPrint(Report &report, LedgerPrintLayout layout, TableDataSet *table,
                      const QHash<QString, qint64> &totals, const LedgerPrintHead &head)
{
    // One column list feeds the headings, the rows and the totals, which is what keeps their edges
    // in line.
    const QList<Column> columns = columnsOf(layout);
    ReportPage *page =
        CreateReportPage(report, isLandscape(layout) ? QPageLayout::Landscape : QPageLayout::Portrait);
    buildHeader(CreatePageBand(page, PageBandKind::Header, 0, HeaderHeight), layout, columns, head);
    buildRow(CreateDataBand(page, table, 0, RowHeight), table, columns);
    RowPaging paging(ledgerPageMaxRow(layout));
    paging.setShading(false);
    paging.setRowNumbers(false);
    paging.setLastPage(RowPaging::LastPage::TotalsBand);
    paging.install(report);
    // The paging shows the totals line in the final pass only, so the counting pass would miss the
    // page it spills onto when the last page is full ("Page 2 of 1"): show it there too.
    const int rowPages = paging.pageCount(table->recordCount());
    // The page count is captured by value because the handler runs while the report is prepared,
    // after this function has returned. It acts only at the last record on the last page of rows,
    // and leaves the final pass to the paging.
    report.addHandler(RowPaging::LastCellEvent, [rowPages](PrintContext &c) {
        if (!c.isFinalPass() && c.isLastRecord() && c.pageNo() == rowPages)
            c.showBand(RowPaging::BlankRowBand);
    });
    buildTotals(CreateDataBand(page, table, 0, TotalsHeight), layout, columns, totals, head.supplierName);
}

QString twoDigits(int value)
{
    // Pads with a leading zero: 7 becomes "07", and 12 stays "12".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList voucherLedgerOrientations()
{
    // The order is tied to the array in voucherLedgerLayout, which turns the entry's index into a
    // layout; reorder both or neither.
    return {QStringLiteral("세로(입금내역)"), QStringLiteral("가로(입금내역)"), QStringLiteral("세로"),
            QStringLiteral("가로")};
}

QStringList detailLedgerOrientations()
{
    // Entry 1 must stay the landscape one, as detailLedgerLayout tests for that index.
    return {QStringLiteral("세로"), QStringLiteral("가로")};
}

LedgerPrintLayout voucherLedgerLayout(int entry)
{
    static const LedgerPrintLayout layouts[] = {
        LedgerPrintLayout::VoucherPortraitPayments, LedgerPrintLayout::VoucherLandscapePayments,
        LedgerPrintLayout::VoucherPortrait, LedgerPrintLayout::VoucherLandscape};
    // An index outside 0 to 3, such as -1 for no selection, falls back to portrait with payments.
    return entry >= 0 && entry < int(std::size(layouts)) ? layouts[entry] : layouts[0];
}

LedgerPrintLayout detailLedgerLayout(int entry)
{
    // Every index other than 1 gives portrait, -1 included.
    return entry == 1 ? LedgerPrintLayout::DetailLandscape : LedgerPrintLayout::DetailPortrait;
}

bool isDetailLayout(LedgerPrintLayout layout)
{
    // This answer also decides which table is built and which row positions are read, so a new
    // detail layout must be added here or its rows would be read as voucher rows.
    return layout == LedgerPrintLayout::DetailPortrait || layout == LedgerPrintLayout::DetailLandscape;
}

bool isLandscape(LedgerPrintLayout layout)
{
    // A landscape layout missing here would get portrait paper, widths and positions.
    return layout == LedgerPrintLayout::VoucherLandscapePayments ||
           layout == LedgerPrintLayout::VoucherLandscape || layout == LedgerPrintLayout::DetailLandscape;
}

int ledgerPageMaxRow(LedgerPrintLayout layout)
{
    // Measured from the top of the header, 39 rows end at 42 + 39 * 6 = 276 and 26 rows at 42 + 26
    // * 6 = 198. A change of RowHeight or HeaderHeight calls for new limits.
    return layout == LedgerPrintLayout::VoucherPortraitPayments || layout == LedgerPrintLayout::DetailPortrait
               ? 39
               : 26;
}

int ledgerRowPages(LedgerPrintLayout layout, int rows)
{
    // Uses the same limit as the printout but counts pages of rows only; a totals line that spills
    // onto a further page is not included.
    return RowPaging(ledgerPageMaxRow(layout)).pageCount(rows);
}

std::unique_ptr<TableDataSet> voucherLedgerPrintTable(const QList<LedgerGridRow> &rows)
{
    // Serves the layouts with and without payments alike. The values appended below are matched to
    // these names by position, so both lists must change together.
    auto table = std::make_unique<TableDataSet>(
        QStringLiteral("frxDBDataSet1"),
        QStringList{QStringLiteral("JPNO"), QStringLiteral("JPNY"), QStringLiteral("SALE"),
                    QStringLiteral("BP"), QStringLiteral("CASH"), QStringLiteral("CASHYSJ"),
                    QStringLiteral("CARD"), QStringLiteral("DC"), QStringLiteral("IG"), QStringLiteral("MSG"),
                    QStringLiteral("TAX")});
    for (const LedgerGridRow &row : rows) {
        const auto amount = [&row](std::initializer_list<int> positions) {
            return amountText(sumOf(row, positions));
        };
        // The two flags are turned into marks here, and an unset flag leaves its cell empty.
        table->appendRow({row.value(mcrow::JPNO).toString(), row.value(mcrow::JPNY).toString(),
                          amount({mcrow::SALEAMT}), amount({mcrow::BPAMT}), amount({mcrow::IGCASH}),
                          row.value(mcrow::CashReceipt).toBool() ? QStringLiteral("V") : QString(),
                          amount({mcrow::IGCARD}), amount(voucherDiscounts), amount(voucherPayments),
                          amount({mcrow::Balance}),
                          row.value(mcrow::TaxInvoice).toBool() ? QStringLiteral("발행") : QString()});
    }
    return table;
}

std::unique_ptr<TableDataSet> detailLedgerPrintTable(const QList<LedgerGridRow> &rows)
{
    // The field order must agree with the order of the values in appendRow below.
    auto table = std::make_unique<TableDataSet>(
        QStringLiteral("frxDBDataSet1"),
        QStringList{QStringLiteral("ILJA"), QStringLiteral("JPNO"), QStringLiteral("PRODNM"),
                    QStringLiteral("DANWE"), QStringLiteral("QTY"), QStringLiteral("DANGA"),
                    QStringLiteral("PRICE"), QStringLiteral("GB"), QStringLiteral("MC"), QStringLiteral("IG"),
                    QStringLiteral("DC"), QStringLiteral("BP"), QStringLiteral("MSG")});
    QString previousDate;
    QString previousVoucher;
    bool first = true;
    for (const LedgerGridRow &row : rows) {
        const auto amount = [&row](std::initializer_list<int> positions) {
            return amountText(sumOf(row, positions));
        };
        const QString date = row.value(ssrow::ILJA).toString();
        const QString voucher = row.value(ssrow::SJPNO).toString();
        QString product = row.value(ssrow::PRODNM).toString();
        // The trimmed text serves only for the test, so a blank GYUKUK adds no slash. Otherwise
        // "A" and "B" give "A/B", with spaces in the second part kept.
        if (!row.value(ssrow::GYUKUK).toString().trimmed().isEmpty())
            product += u'/' + row.value(ssrow::GYUKUK).toString();
        // A date or voucher number equal to the one in the row directly above is left blank. Dates
        // 01, 01, 02, 01 print as 01, blank, 02, 01.
        table->appendRow({!first && date == previousDate ? QString() : date,
                          !first && voucher == previousVoucher ? QString() : voucher, product,
                          row.value(ssrow::DANWE).toString(), amount({ssrow::QTY}), amount({ssrow::DANGA1}),
                          amount({ssrow::DTOTALAMT}), QString(), amount({ssrow::SALEAMT}),
                          amount(detailPayments), amount(detailDiscounts), amount({ssrow::BPAMT}),
                          amount({ssrow::Balance})});
        // Remembers the row's own values, not the blanked ones, so a third equal row is still
        // recognised as a repeat.
        previousDate = date;
        previousVoucher = voucher;
        first = false;
    }
    return table;
}

PreparedDocument prepareLedgerPrint(LedgerPrintLayout layout, const QList<LedgerGridRow> &rows,
                                    qint64 finalBalance, const LedgerPrintHead &head)
{
    // The report works on a bare pointer to this table, so the table must outlive prepare().
    // Declared before the report, it is also destroyed after it.
    const std::unique_ptr<TableDataSet> table =
        isDetailLayout(layout) ? detailLedgerPrintTable(rows) : voucherLedgerPrintTable(rows);
    Report report;
    // The closing balance is the caller's figure and is not recomputed from the rows.
    buildLedgerPrint(report, layout, table.get(), totalsOf(layout, rows, finalBalance), head);
    PreparedDocument document;
    report.prepare(document);
    return document;
}

QString ledgerPrintedStamp(const QDateTime &time)
{
    const int hour = time.time().hour();
    // Hours 0 and 12 both show as 12 and are told apart by the half-day word: 00:30:00 gives "오전
    // 12:30:00", 15:04:05 gives "오후 03:04:05".
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return time.toString(QStringLiteral("yyyy-MM-dd ")) +
           (hour < 12 ? QStringLiteral("오전 ") : QStringLiteral("오후 ")) + twoDigits(twelve) +
           time.toString(QStringLiteral(":mm:ss"));
}

QString ledgerPrintBaseName(LedgerPrintLayout layout, const QString &customerName, const QDateTime &time)
{
    const QString document =
        isDetailLayout(layout) ? QStringLiteral("_구매상세내역") : QStringLiteral("_구매원장");
    // Only the customer name needs fileNameComponent, since the document part is a fixed text.
    return ExportFilters::documentBaseName(fileNameComponent(customerName) + document, time);
}

} // namespace kestrel::print
