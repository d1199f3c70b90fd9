// The plain A4 transaction statement.
#include "print/statement.h"

#include "print/layoutpen.h"
#include "print/purchaseorder.h"
#include "print/report/band.h"
#include "print/report/barcodeview.h"
#include "print/report/pictureview.h"
#include "print/report/report.h"
#include "print/report/reportbuilder.h"
#include "print/report/rowpaging.h"
#include "print/report/tabledataset.h"
#include "print/report/textmemo.h"
#include "connection/loginstate.h"
#include "util/amounttext.h"
#include "util/text.h"

namespace kestrel::print {

using namespace report;

namespace {

const QString Font = QStringLiteral("굴림체");
constexpr qreal CellOffset = 14; // data cells sit this far below their band's top

// Measures of the item table with and without barcodes. Both sets keep the same sums: the widths
// add up to 190, from 10 to 200, and the full rows plus the footer take 210 (22 * 6 + 78, or 14 *
// 9.4 + 78.4). Change one value and another has to give way.
struct Geometry
{
    qreal row;
    int pageMaxRow;
    qreal footer;
    qreal productWidth;
    qreal amountWidth;
    qreal remarksWidth;

    explicit Geometry(bool barcodes)
        : row(barcodes ? 9.4 : 6)
        , pageMaxRow(barcodes ? 14 : 22)
        , footer(barcodes ? 78.4 : 78)
        , productWidth(barcodes ? 77 : 82)
        , amountWidth(barcodes ? 21 : 27)
        , remarksWidth(barcodes ? 36 : 25)
    {}
    // Lefts of the columns: number, product, unit, quantity, price, amount, remarks.
    QList<qreal> lefts() const
    {
        // Each left is the one before plus a width: without barcodes 10, 19, 101, 115, 129, 148
        // and 175, with barcodes 10, 19, 96, 110, 124, 143 and 164. The remarks column then ends
        // at 200 in both cases.
        QList<qreal> all = {10, 19};
        for (const qreal width : {productWidth, 14.0, 14.0, 19.0, amountWidth})
            all.append(all.last() + width);
        return all;
    }
    // In the order of lefts, whose steps repeat these widths; a change to a fixed width has to be
    // made in both.
    QList<qreal> widths() const { return {9, productWidth, 14, 14, 19, amountWidth, remarksWidth}; }
};

QString formatted(qint64 value, const QString &format)
{
    // A memo on no band serves only to apply the display format, so that text joined into a label
    // looks like a number printed in a memo of its own.
    TextMemo probe{QRectF()};
    probe.setValue(value, format);
    return probe.text();
}

void buildShop(const MemoPen &pen, const StatementData &d, const StatementOptions &o)
{
    const RowValues &c = d.customer;
    // Cells draw their left and top sides only, so that a shared edge is drawn once. The bottom
    // row adds its lower side, and the right side of this block is the left side of the supplier
    // block at 105.
    const Style label{.align = HAlign::Center, .frame = L | T};
    const Style labelB{.align = HAlign::Center, .frame = L | T | B};
    pen.text(10, 36, 7, 34, QStringLiteral("공\r\n급\r\n받\r\n는\r\n자"), labelB);
    pen.text(17, 36, 16, 10, QStringLiteral("사업자\r\n등록번호"), label);
    pen.text(33, 36, 37, 10, c.text(QStringLiteral("SUJDRNO")), {.size = 12, .bold = true, .align = HAlign::Center, .frame = L | T});
    // Without a customer row the prefix is left out too, so the cell is blank instead of showing a
    // bare "TEL:".
    pen.text(70, 36, 35, 5, c.isEmpty() ? QString() : QStringLiteral("TEL:") + c.text(QStringLiteral("TELNO")), {.frame = T});
    pen.text(70, 41, 35, 5, c.isEmpty() ? QString() : QStringLiteral("FAX:") + c.text(QStringLiteral("FAXNO")));
    pen.text(17, 46, 16, 10, QStringLiteral("상  호"), label);
    // The code goes in front in brackets, as in "(123)name". The check for a row avoids printing
    // empty brackets.
    const QString name = o.PrtBuyerCD && !c.isEmpty()
                             ? u'(' + c.text(QStringLiteral("BUYERCD")) + u')' + c.text(QStringLiteral("BUYERNM"))
                             : c.text(QStringLiteral("BUYERNM"));
    pen.text(33, 46, 42, 10, name, {.frame = L | T, .wrap = false});
    pen.text(75, 46, 8, 10, QStringLiteral("성명"), label);
    pen.text(83, 46, 22, 10, c.text(QStringLiteral("DPJNM")), {.align = HAlign::Center, .frame = L | T, .wrap = false});
    pen.text(17, 56, 16, 7, QStringLiteral("주  소"), label);
    // Trimming the joined text removes the separating blank when either half of the address is
    // empty.
    pen.text(33, 56, 72, 7, trimBlanks(QString(c.text(QStringLiteral("ADDRUP")) + u' ' + c.text(QStringLiteral("ADDRDN")))),
             {.frame = L | T, .on = o.PrtAddress, .wrap = false});
    pen.text(17, 63, 16, 7, QStringLiteral("업  태"), labelB);
    pen.text(33, 63, 27, 7, c.text(QStringLiteral("UPTAE")), {.frame = L | T | B, .wrap = false});
    pen.text(59, 63, 8, 7, QStringLiteral("종목"), labelB);
    pen.text(67, 63, 38, 7, c.text(QStringLiteral("JONGMOK")), {.frame = L | T | B, .wrap = false});
}

// The right half of the block, from 105 to 200, at the same heights as buildShop. Values come from
// the login state, so d.state must be set. GGJPrt switches the values only; the labels and the
// stamp do not look at it.
void buildSupplier(const MemoPen &pen, const StatementData &d, const StatementOptions &o)
{
    const LoginState &s = *d.state;
    const bool on = o.GGJPrt;
    const Style label{.align = HAlign::Center, .frame = L | T};
    const Style labelB{.align = HAlign::Center, .frame = L | T | B};
    // The stamp covers 185 to 200 across and 44 to 59 down, reaching into the cells for the name
    // and the address.
    if (o.DJPrt && !d.stamp.isNull())
        pen.band()->createPicture(QRectF(185, 44, 15, 15), d.stamp);
    pen.text(105, 36, 7, 34, QStringLiteral("공\r\n\r\n급\r\n\r\n자"), labelB);
    pen.text(112, 36, 16, 10, QStringLiteral("사업자\r\n등록번호"), label);
    pen.text(128, 36, 37, 10, registrationNo(s.SujDrNo), {.size = 12, .bold = true, .align = HAlign::Center, .frame = L | T, .on = on});
    pen.text(165, 36, 35, 5, QStringLiteral("TEL:") + s.SujTelNo, {.frame = R | T, .on = on, .wrap = false});
    pen.text(165, 41, 35, 5, QStringLiteral("FAX:") + s.SujFaxNo, {.frame = R, .on = on, .wrap = false});
    pen.text(112, 46, 16, 10, QStringLiteral("상  호"), label);
    // Up to 12 characters are centred, 13 or more start at the left.
    pen.text(128, 46, 42, 10, s.SujNm,
             {.align = s.SujNm.size() > 12 ? HAlign::Left : HAlign::Center, .frame = L | T, .on = on, .wrap = false});
    pen.text(170, 46, 8, 10, QStringLiteral("성명"), label);
    pen.text(178, 46, 22, 10, s.SujDpjNm, {.align = HAlign::Center, .frame = L | R | T, .on = on, .wrap = false});
    pen.text(112, 56, 16, 7, QStringLiteral("주  소"), label);
    pen.text(128, 56, 72, 7, s.SujAddr, {.frame = L | R | T, .on = on, .wrap = false});
    pen.text(112, 63, 16, 7, QStringLiteral("업  태"), labelB);
    pen.text(128, 63, 27, 7, s.SujUptae, {.frame = L | T | B, .on = on, .wrap = false});
    pen.text(154, 63, 8, 7, QStringLiteral("종목"), labelB);
    pen.text(162, 63, 38, 7, s.SujJongmok, {.frame = All, .on = on, .wrap = false});
}

void buildHeader(Band *band, const StatementData &d, const StatementOptions &o, const Geometry &g)
{
    const MemoPen pen(band, Font);
    const RowValues &h = d.header;
    const RowValues &c = d.customer;
    pen.text(centredLeft(50), 20, 50, 9, QStringLiteral("거래명세서"), {.size = 18, .bold = true, .align = HAlign::Center, .frame = B});
    pen.text(10, 26, 50, 4, QStringLiteral("코스구분 : ") + c.text(QStringLiteral("COSCDNM")));
    // Without DatePrt the label stays and only the date after it is missing.
    QString issued = QStringLiteral("발행일자 : ") + (o.DatePrt ? statementIssueDate(o) : QString());
    if (o.DEPTPrt)
        issued += QStringLiteral("          부서명 : ") + c.text(QStringLiteral("DEPTNM"));
    pen.text(10, 31, 100, 4, issued);
    pen.text(130, 31, 70, 4, QStringLiteral("전표번호 : ") + d.voucherNo, {.bold = true, .align = HAlign::Right, .on = o.JPNOPrt});
    buildShop(pen, d, o);
    buildSupplier(pen, d, o);
    // Supply amount plus tax, the same sum that buildFooter prints next to the two parts.
    const qint64 total = h.amount(QStringLiteral("GGGAMT")) + h.amount(QStringLiteral("TaxAMT"));
    // With the month box the cell stops at 153, where that box starts, and leaves the right side
    // to it. Without it the cell runs to 200 and draws its own right side.
    pen.text(10, 70, o.DWCGAMTPrt ? 143 : 190, 10, QStringLiteral(" 합계금액: ") + AmountToKoreanWords(WordsStyle::Hangul, total),
             {.size = 14, .bold = true, .frame = o.DWCGAMTPrt ? L | T : L | R | T, .on = o.PrtTotalAMT});
    if (o.DWCGAMTPrt) {
        const qint64 month = c.amount(QStringLiteral("DWMCAMT")) - c.amount(QStringLiteral("DWHIAMT"));
        // The two sections of the format show 1234 as " 1,234" and -1234 as "- 1,234".
        pen.text(153, 70, 47, 10, QStringLiteral("(당월출고액: ") + formatted(month, QStringLiteral(" ,0;- ,0")) + u')',
                 {.bold = true, .align = HAlign::Center, .frame = R});
    }
    const QStringList headings = {QStringLiteral("번호"),
                                  o.GGPrt ? QStringLiteral("품 명 및 규 격") : QStringLiteral("품     명"),
                                  QStringLiteral("단위"), QStringLiteral("수량"), QStringLiteral("단가"),
                                  QStringLiteral("금액"), QStringLiteral("비고")};
    // The seven headings pair by index with the lefts and widths of the geometry. Only the last
    // one closes the right side.
    for (int i = 0; i < headings.size(); ++i) {
        pen.text(g.lefts().at(i), 80, g.widths().at(i), 7, headings.at(i),
                 {.align = HAlign::Center, .frame = i == headings.size() - 1 ? All : L | T | B, .fill = HeadingFill});
    }
}

// Handlers are attached by name, so a misspelt name is not caught by the compiler.
void events(TextMemo *memo, const QString &before, const QString &afterData)
{
    memo->setEventHandler(ObjectEvent::BeforePrint, before);
    memo->setEventHandler(ObjectEvent::AfterData, afterData);
}

// Builds the cells of one item line. Each memo has a RowPaging handler before printing and one for
// after its data is read, so a new cell needs both to take part in the paging.
void buildRow(Band *band, const StatementData &d, const StatementOptions &o, const Geometry &g)
{
    const MemoPen pen(band, Font);
    TableDataSet *lines = d.lines;
    const QList<qreal> x = g.lefts();
    const QList<qreal> w = g.widths();
    const qreal y = CellOffset;
    const QString memo0 = QStringLiteral("Memo0OnAfterData");
    const Style text{.frame = L, .wrap = false};
    const Style number{.align = HAlign::Right, .frame = L};
    // Created empty, switched off and without a field: what appears here is up to its handlers.
    events(pen.text(x[0], y, w[0], g.row, QString(), {.align = HAlign::Center, .frame = L, .on = false}),
           RowPaging::RowNumberEvent, memo0);
    // The product column is split into 29 for the code and the rest for the name, 53 without
    // barcodes and 48 with them. The second part sets no frame, so no line is asked for between
    // the two.
    if (o.PMCDPrt) {
        events(pen.field(x[1], y, 29, g.row, lines, QStringLiteral("BARCODE"), FieldKind::Text, text), RowPaging::CellEvent, memo0);
        events(pen.field(x[1] + 29, y, w[1] - 29, g.row, lines, QStringLiteral("ProdGG"), FieldKind::Text, {.wrap = false}),
               RowPaging::CellEvent, QStringLiteral("Memo1OnAfterData"));
    } else {
        events(pen.field(x[1], y, w[1], g.row, lines, QStringLiteral("ProdGG"), FieldKind::Text, text), RowPaging::CellEvent, memo0);
    }
    events(pen.field(x[2], y, w[2], g.row, lines, QStringLiteral("DANWE"), FieldKind::Text, {.align = HAlign::Center, .frame = L}),
           RowPaging::CellEvent, memo0);
    events(pen.field(x[3], y, w[3], g.row, lines, QStringLiteral("QTY"), FieldKind::Numeric, number), RowPaging::CellEvent, memo0);
    // When o.DG is off, this cell and the amount cell are still created, with an empty field name,
    // so their frames and handlers stay in place.
    events(pen.field(x[4], y, w[4], g.row, lines, o.DG ? QStringLiteral("DANGA1") : QString(), FieldKind::Numeric, number),
           RowPaging::CellEvent, memo0);
    events(pen.field(x[5], y, w[5], g.row, lines, o.DG ? d.amountField() : QString(), FieldKind::Numeric, number),
           RowPaging::CellEvent, memo0);
    // The last column has room for one thing: a barcode wins over the SBJAMT value when both
    // options are set.
    const bool consumer = !o.PrtBar && o.SBJAMTPrt;
    FieldMemo *last = pen.field(x[6], y, w[6], g.row, lines, consumer ? QStringLiteral("SBJAMT") : QString(),
                                FieldKind::Numeric, {.align = HAlign::Right, .frame = L | R});
    events(last, RowPaging::CellEvent, QStringLiteral("Memo2OnAfterData"));
    // Only the last cell has a handler after printing, one call for a whole line.
    last->setEventHandler(ObjectEvent::AfterPrint, RowPaging::LastCellEvent);
    // Lies on the same box as the memo above, which has no field in this case but still supplies
    // the frame and the handlers.
    if (o.PrtBar)
        CreateBarcodeView(band, false, x[6], y, w[6], g.row, HAlign::Center, lines, QStringLiteral("BARCODE"), {});
}

// An empty line with the same offset, widths and height as a data row, so that the column lines
// run on without a step. The band name is the one RowPaging defines for it, and the cells start
// switched off, with BlankRowEvent to run before each prints.
void buildBlankRow(Band *band, const Geometry &g)
{
    band->setName(RowPaging::BlankRowBand);
    const MemoPen pen(band, Font);
    for (int i = 0; i < 7; ++i) {
        pen.text(g.lefts().at(i), CellOffset, g.widths().at(i), g.row, QString(),
                 {.align = HAlign::Center, .frame = i == 6 ? L | R : L, .on = false})
            ->setEventHandler(ObjectEvent::BeforePrint, RowPaging::BlankRowEvent);
    }
}

// The receivable block: labels and values on the right of the message box.
void buildReceivables(const MemoPen &pen, const StatementData &d, const StatementOptions &o)
{
    const RowValues &c = d.customer;
    const qint64 previous = c.amount(QStringLiteral("JIMSAMT"));
    const qint64 delivered = c.amount(QStringLiteral("DIMCAMT")) - c.amount(QStringLiteral("DIHIAMT"));
    const qint64 returned = c.amount(QStringLiteral("DIBPAMT"));
    const qint64 paid = c.amount(QStringLiteral("DIIGAMT"));
    struct Line
    {
        QString label;
        qint64 value;
        QString format;
        bool on;
        bool bold;
    };
    const QString total = QStringLiteral(" ,0;- ,0");
    const QList<Line> lines = {
        {QStringLiteral("전일미수"), previous, AmountFormat, o.PrtA4DGMSAMT, false},
        {QStringLiteral("당일출고"), delivered, AmountFormat, o.PrtA4DGMSAMT, false},
        {QStringLiteral("총    계"), previous + delivered, total, o.MSGPrt, true},
        {QStringLiteral("당일반품"), returned, AmountFormat, o.PrtA4DGMSAMT, false},
        {QStringLiteral("당일입금"), paid, AmountFormat, o.PrtA4DGMSAMT, false},
        {QStringLiteral("현미수금"), previous + delivered - returned - paid, AmountFormat, o.PrtHMSAMT, false},
    };
    for (int i = 0; i < lines.size(); ++i) {
        const bool lastLine = i == lines.size() - 1;
        // Six lines of 6 run from 15 to 51, the same height as the message box to the left. That
        // box sets no right side, so the left sides of these labels close it.
        const qreal top = 15 + 6 * i;
        pen.text(140, top, 22, 6, lines[i].label, {.align = HAlign::Center, .frame = lastLine ? L | T | B : L | T});
        // The option and the missing customer row switch off the value only; the label is printed
        // regardless.
        pen.number(162, top, 38, 6, lines[i].value, lines[i].format,
                   {.bold = lines[i].bold, .align = HAlign::Right, .frame = lastLine ? All : L | R | T,
                    .on = lines[i].on && !c.isEmpty()});
    }
}

// Needs the data band already built, because the page sum refers to it. All positions count from
// the top of the footer.
void buildFooter(Band *band, const Band *data, const StatementData &d, const StatementOptions &o, const Geometry &g)
{
    band->setBeforePrintHandler(RowPaging::FooterEvent);
    const MemoPen pen(band, Font);
    const RowValues &h = d.header;
    // Reaches from 10 to the left of the amount column, so the sum stands right under the amounts.
    const qreal labelWidth = g.lefts().at(5) - 10;
    // Shares its box with the label below, which is set to the right. The name must match the one
    // passed to setPageCounter in buildPlainStatement.
    pen.text(10, 0, labelWidth, 7, QString(), {.bold = true, .frame = L | T, .on = false})->setName(QStringLiteral("MemoPage"));
    pen.text(10, 0, labelWidth, 7, d.vatSeparate() ? QStringLiteral("공급가합계   ") : QStringLiteral("합계금액     "),
             {.bold = true, .align = HAlign::Right, .frame = L | T});
    TextMemo *sum = pen.text(g.lefts().at(5), 0, g.amountWidth, 7, QString(),
                             {.bold = true, .align = HAlign::Right, .frame = L | T, .on = false});
    // Without this option the sum gets no aggregate, and its cell stays as an empty frame.
    if (o.PrtA4DGMSAMT) {
        sum->setDisplayFormat(QStringLiteral("%2.0n"));
        sum->setAggregate({data, d.amountField(), AggregateScope::Page});
    }
    const qint64 dc = h.amount(QStringLiteral("DCAMT")), cut = h.amount(QStringLiteral("CUTAMT"));
    // The two amounts are tested one by one, so a pair that adds up to 0 is still printed.
    pen.text(g.lefts().at(6), 0, g.remarksWidth, 7,
             dc == 0 && cut == 0 ? QString() : QStringLiteral("(D,H)") + formatThousands(dc + cut),
             {.align = HAlign::Right, .frame = L | R | T});
    const qint64 supply = h.amount(QStringLiteral("GGGAMT")), tax = h.amount(QStringLiteral("TaxAMT"));
    // Without PrtAmtTax the labels are printed with no figures behind them.
    const auto withAmount = [&](const QString &label, qint64 value) {
        return o.PrtAmtTax ? label + formatThousands(value) : label;
    };
    // The four cells of 47, 43, 50 and 50 fill the width of 190. Only the outer ones draw a side,
    // so they look like one strip.
    pen.text(10, 7, 47, 8, withAmount(QStringLiteral(" 공급가 : "), supply), {.bold = true, .frame = L | T});
    pen.text(57, 7, 43, 8, withAmount(QStringLiteral("부가세 : "), tax), {.bold = true, .frame = T});
    pen.text(100, 7, 50, 8, withAmount(QStringLiteral("합계금액 : "), supply + tax), {.bold = true, .frame = T});
    pen.text(150, 7, 50, 8, QStringLiteral("인수자 :             (인)"), {.align = HAlign::Right, .frame = R | T});
    pen.text(10, 15, 130, 36, QString(), {.frame = L | T | B, .on = false});
    int i = 0;
    // The counter moves on for printed lines only, so blank ones leave no gap. Tops are 17, 23 and
    // so on; the sixth line, at 47, ends at 51 with the box.
    for (const QString &lineText : d.footerLines) {
        if (!trimBlanks(lineText).isEmpty())
            pen.text(16, 17 + 6 * i++, 130, 4, trimBlanks(lineText), {.valign = VAlign::Top});
    }
    buildReceivables(pen, d, o);
    const QString m1 = trimBlanks(o.msg1), m2 = trimBlanks(o.msg2);
    // The break is there even if only one message is set, so msg2 alone keeps to the second line.
    if (!m1.isEmpty() || !m2.isEmpty())
        pen.text(16, 52, 130, 20, m1 + QStringLiteral("\r\n") + m2, {.size = 9, .valign = VAlign::Top});
    pen.text(100, 51, 100, 7, h.text(QStringLiteral("SIGAN")), {.align = HAlign::Right, .on = o.UIDTime, .wrap = false});
}

} // namespace

QString StatementData::amountField() const
{
    // The row cell and the page sum both ask here, which keeps the sum in step with the column.
    // buildFooter chooses its label by the same test.
    return vatSeparate() ? QStringLiteral("GGGAMT") : QStringLiteral("TOTALAMT");
}

QString statementIssueDate(const StatementOptions &o)
{
    // Month and day are padded to two digits, the year is not: month 3 and day 7 end the text in
    // "-03-07".
    return QStringLiteral("%1-%2-%3").arg(o.year).arg(o.month, 2, 10, QLatin1Char('0')).arg(o.day, 2, 10, QLatin1Char('0'));
}

// Puts the statement together on one page layout. One Geometry serves the heading, rows and
// footer, which keeps their columns in line. The footer is filled last because it needs the data
// band.
void buildPlainStatement(Report &report, const StatementData &d, const StatementOptions &o)
{
    const Geometry g(o.PrtBar);
    report.setUnitPriceDigits(d.state->unitPrices.McDgDigits, d.state->unitPrices.MiDgDigits);
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *head = CreatePageBand(page, PageBandKind::Header, 15, 73);
    Band *foot = CreatePageBand(page, PageBandKind::Footer, 0, g.footer);
    buildHeader(head, d, o, g);
    Band *data = CreateDataBand(page, d.lines, 87, g.row);
    buildRow(data, d, o, g);
    // The row limit must be the one from the same geometry as the row height, 22 or 14, or the
    // rows would not fit the space above the footer.
    RowPaging paging(g.pageMaxRow);
    paging.setPageCounter({QStringLiteral("MemoPage")}, QStringLiteral("                               Page : "));
    paging.install(report);
    // Uses the same dataset, top and height as the data band, so a blank line takes exactly the
    // room of a printed one.
    buildBlankRow(CreateDataBand(page, d.lines, 87, g.row), g);
    buildFooter(foot, data, d, o, g);
}

} // namespace kestrel::print
