/*
 * Lays out a purchase order as a report and supplies the saved options and the SQL texts behind
 * it. buildPurchaseOrder creates the bands, fills header and footer from the voucher's header
 * record and ties the line cells to named events, which the paging rules act on. Several options
 * switch off a cell's text but not the cell, so the ruling stays the same. Positions are
 * millimetres on the paper, and neighbouring blocks share edges, so moving one usually means
 * moving the next.
 */
#include "print/purchaseorder.h"

#include "config/settingskeys.h"
#include "print/layoutpen.h"
#include "print/printsettings.h"
#include "print/report/band.h"
#include "print/report/printcontext.h"
#include "print/report/report.h"
#include "print/report/reportbuilder.h"
#include "print/report/rowpaging.h"
#include "print/report/textmemo.h"
#include "connection/loginstate.h"
#include "connection/sqlgateway.h"
#include "util/amounttext.h"
#include "util/text.h"

#include <cmath>

namespace kestrel::print {

using namespace report;
namespace key = ini::key;

namespace {

const QString Font = QStringLiteral("굴림체");
// The row count handed to RowPaging: the 77 mm header, 24 rows of 7 mm (168 mm) and the 51.7 mm
// footer make 296.7 mm, just inside the 297 mm height of an A4 sheet.
constexpr int PageMaxRow = 24;
constexpr qreal RowHeight = 7;
constexpr qreal DeviceUnitsPerMm = 3.77953;

// load and save share this table, so a flag listed here is both read and written.
const QList<FlagKey<PurchaseOrderOptions>> &flagKeys()
{
    using O = PurchaseOrderOptions;
    static const QList<FlagKey<O>> keys = {
        {key::JpnoJPrt, &O::JpnoJPrt},   {key::UIDTime, &O::UIDTime},   {key::PMSort, &O::PMSort},
        {key::SBJAMTPrt, &O::SBJAMTPrt}, {key::NoDG, &O::NoDG, true},   {key::DatePrt, &O::DatePrt},
        {key::Preview, &O::Preview},     {key::Property, &O::Property, true},
    };
    return keys;
}

// Rounds a length to whole device units: 50 mm is 188.98 units, becomes 189 and comes back as
// about 50.006 mm.
qreal snap(qreal mm)
{
    return std::round(mm * DeviceUnitsPerMm) / DeviceUnitsPerMm;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A column of the table: heading, left, width.
struct Column
{
    QString heading;
    qreal left;
    qreal width;
};

// Both variants cover 10 to 200 mm: name and specification, 52 + 28 mm, are as wide as the joined
// 80 mm column, so the columns from 99 mm on do not move. buildRow repeats these positions as
// literals and has to change along with them.
QList<Column> columns(bool separateSpec)
{
    QList<Column> all = {{QStringLiteral("번호"), 10, 9}};
    if (separateSpec)
        all += {{QStringLiteral("품 명"), 19, 52}, {QStringLiteral("규 격"), 71, 28}};
    else
        all += {{QStringLiteral("품 명 및 규 격"), 19, 80}};
    all += {{QStringLiteral("단위"), 99, 14},  {QStringLiteral("수량"), 113, 14}, {QStringLiteral("단가"), 127, 21},
            {QStringLiteral("금액"), 148, 27}, {QStringLiteral("비고"), 175, 25}};
    return all;
}

void buildSupplierAndShop(const MemoPen &pen, const RowValues &h, const LoginState &state)
{
    pen.text(10, 39, 74, 7, state.SujNm, {.size = 14, .bold = true, .align = HAlign::Center, .frame = B, .wrap = false});
    pen.text(84, 39, 17, 7, QStringLiteral("貴下"), {.size = 14, .bold = true, .align = HAlign::Center, .frame = B, .wrap = false});
    pen.text(12, 47, 60, 5, QStringLiteral("TEL : ") + state.SujTelNo, {.size = 11, .font = QStringLiteral("돋움")});
    pen.text(58, 47, 60, 5, QStringLiteral("FAX : ") + state.SujFaxNo, {.size = 11, .font = QStringLiteral("돋움")});
    pen.text(10, 55, 90, 5, QStringLiteral("아래와 같이 발주합니다."), {.size = 12, .bold = true, .wrap = false});
    buildPartyBox(pen, {.label = QStringLiteral("발\r\n\r\n주\r\n\r\n처"),
                        .registrationNo = h.text(QStringLiteral("SUJDRNO")),
                        .telNo = h.text(QStringLiteral("TELNO")),
                        .faxNo = h.text(QStringLiteral("FAXNO")),
                        .name = u'(' + h.text(QStringLiteral("BUYERCD")) + u')' + h.text(QStringLiteral("BUYERNM")),
                        .owner = h.text(QStringLiteral("DPJNM")),
                        .address = trimBlanks(QString(h.text(QStringLiteral("ADDRUP")) + u' ' +
                                                      h.text(QStringLiteral("ADDRDN")))),
                        .uptae = h.text(QStringLiteral("UPTAE")),
                        .jongmok = h.text(QStringLiteral("JONGMOK")),
                        .nameSize = 11,
                        .nameBold = true});
}

void buildHeader(Band *band, const RowValues &h, const PurchaseOrderOptions &o, const LoginState &state)
{
    const MemoPen pen(band, Font);
    // The empty bounds are replaced right below: centredLeft(50) gives 80 mm, and each value is
    // snapped to device units.
    TextMemo *title = pen.text(0, 0, 0, 0, QStringLiteral("발   주   서"),
                               {.size = 22, .bold = true, .align = HAlign::Center, .frame = B});
    title->setBounds(QRectF(snap(centredLeft(50)), snap(18), snap(50), snap(8)));
    pen.text(140, 21, 60, 6, QStringLiteral("전표번호 : ") + h.text(QStringLiteral("JPNO")),
             {.align = HAlign::Center, .on = o.JpnoJPrt});
    pen.text(10, 32, 100, 5, orderIssueDate(o.year, o.month, o.day), {.size = 12, .bold = true, .on = o.DatePrt});
    buildSupplierAndShop(pen, h, state);
    // No bottom line: the cell ends at 61 + 9 = 70 mm, where the heading cells draw their top
    // line.
    pen.text(10, 61, 190, 9,
             QStringLiteral(" 합계금액 : ") + AmountToKoreanWords(WordsStyle::Hangul, h.amount(QStringLiteral("TotalAMT"))),
             {.size = 12, .bold = true, .frame = L | R | T});
    const QList<Column> cols = columns(o.separateSpec());
    for (const Column &c : cols) {
        // The last column is found by address, so c must stay a reference into cols. It closes the
        // table on the right; the other columns leave their right edge to the next one.
        pen.text(c.left, 70, c.width, 7, c.heading,
                 {.align = HAlign::Center, .frame = &c == &cols.last() ? All : L | T | B, .fill = HeadingFill});
    }
}

// The eight cells of a line; the script's events decide shading, frames, row numbers and "면세품임".
void buildRow(Band *band, ReportDataSet *lines, const PurchaseOrderOptions &o)
{
    const MemoPen pen(band, Font);
    const auto events = [](TextMemo *memo, const QString &before, const QString &afterData) {
        memo->setEventHandler(ObjectEvent::BeforePrint, before);
        memo->setEventHandler(ObjectEvent::AfterData, afterData);
    };
    const QString memo0 = QStringLiteral("Memo0OnAfterData");
    const Style text{.frame = L, .wrap = false};
    const Style number{.align = HAlign::Right, .frame = L};
    events(pen.text(10, 0, 9, RowHeight, QString(), {.align = HAlign::Center, .frame = L, .on = false}),
           RowPaging::RowNumberEvent, memo0);
    const bool separate = o.separateSpec();
    events(pen.field(19, 0, separate ? 52 : 80, RowHeight, lines, QStringLiteral("PRODNM"), FieldKind::Text, text),
           RowPaging::CellEvent, memo0);
    // The joined layout still gets a memo here, of zero width and without field or frame, so the
    // row has eight cells either way and Memo1OnAfterData has a memo to hang on.
    events(separate ? pen.field(71, 0, 28, RowHeight, lines, QStringLiteral("GYUKUK"), FieldKind::Text, text)
                    : pen.field(19, 0, 0, RowHeight, lines, QString(), FieldKind::Text, {.wrap = false}),
           RowPaging::CellEvent, separate ? QStringLiteral("Memo1_1OnAfterData") : QStringLiteral("Memo1OnAfterData"));
    events(pen.field(99, 0, 14, RowHeight, lines, QStringLiteral("DANWE"), FieldKind::Text,
                     {.align = HAlign::Center, .frame = L}),
           RowPaging::CellEvent, memo0);
    events(pen.field(113, 0, 14, RowHeight, lines, QStringLiteral("QTY"), FieldKind::Numeric, number),
           RowPaging::CellEvent, memo0);
    // An empty field name makes the pen place an empty ruled cell, so NoDG blanks the price and
    // amount of each line without changing the grid. The sums in the footer do not depend on it.
    const QString noPrice;
    events(pen.field(127, 0, 21, RowHeight, lines, o.NoDG ? noPrice : QStringLiteral("DANGA1"), FieldKind::Numeric, number),
           RowPaging::CellEvent, memo0);
    events(pen.field(148, 0, 27, RowHeight, lines, o.NoDG ? noPrice : QStringLiteral("TOTALAMT"), FieldKind::Numeric, number),
           RowPaging::CellEvent, memo0);
    FieldMemo *remarks = pen.field(175, 0, 25, RowHeight, lines, o.SBJAMTPrt ? QStringLiteral("SBJAMT") : QString(),
                                   FieldKind::Numeric, {.align = HAlign::Right, .frame = L | R});
    remarks->setName(RowPaging::RemarksMemo);
    events(remarks, RowPaging::CellEvent, QStringLiteral("Memo2OnAfterData"));
    remarks->setEventHandler(ObjectEvent::AfterPrint, RowPaging::LastCellEvent);
}

void buildBlankRow(Band *band, bool separateSpec)
{
    band->setName(RowPaging::BlankRowBand);
    const MemoPen pen(band, Font);
    const QList<Column> cols = columns(separateSpec);
    for (const Column &c : cols) {
        pen.text(c.left, 0, c.width, RowHeight, QString(),
                 {.align = HAlign::Center, .frame = &c == &cols.last() ? L | R : L, .on = false})
            ->setEventHandler(ObjectEvent::BeforePrint, RowPaging::BlankRowEvent);
    }
}

void buildFooter(Band *band, const Band *data, const RowValues &h, const PurchaseOrderOptions &o)
{
    const MemoPen pen(band, Font);
    pen.text(10, 0, 138, 7, QStringLiteral("합  계  "), {.bold = true, .align = HAlign::Right, .frame = L | T | B});
    TextMemo *sum = pen.text(148, 0, 27, 7, QString(), {.bold = true, .align = HAlign::Right, .frame = L | T, .on = false});
    sum->setDisplayFormat(QStringLiteral("%2.0n"));
    // Sums TOTALAMT over the data rows of the current page, so an order of several pages shows one
    // sum per page. The amounts in the grid come from the header record and do not change from
    // page to page.
    sum->setAggregate({data, QStringLiteral("TOTALAMT"), AggregateScope::Page});
    pen.text(175, 0, 25, 7, QString(), {.frame = L | R | T, .on = false});
    pen.text(10, 7, 130, 18, QString(), {.valign = VAlign::Top, .frame = L | T | B, .on = false});
    pen.text(16, 9, 120, 4, h.text(QStringLiteral("INFOMSG")), {.valign = VAlign::Top});
    buildAmountGrid(pen, h.amount(QStringLiteral("GGGAMT")), h.amount(QStringLiteral("TaxAMT")),
                    h.amount(QStringLiteral("TotalAMT")));
    pen.text(16, 26, 130, 20, QStringLiteral("* 이 발주서를 팩스로 보낼 필요는 없습니다"),
             {.size = 9, .valign = VAlign::Top});
    pen.text(140, 25, 60, 7, h.text(QStringLiteral("SIGAN")), {.align = HAlign::Right, .on = o.UIDTime, .wrap = false});
}

} // namespace

// Cells draw their left and top lines and leave the bottom open; the box ends at 61 mm, where the
// next block has to draw the closing line. With on false the values disappear but the form stays.
void buildPartyBox(const MemoPen &pen, const PartyBox &b)
{
    const Style cell{.align = HAlign::Center, .frame = L | T};
    const Style value{.frame = L | T, .on = b.on, .wrap = false};
    pen.text(105, 27, 7, 34, b.label, cell);
    pen.text(112, 27, 16, 10, QStringLiteral("사업자\r\n등록번호"), cell);
    pen.text(128, 27, 37, 10, registrationNo(b.registrationNo),
             {.size = 12, .bold = true, .align = HAlign::Center, .frame = L | T, .on = b.on});
    pen.text(165, 27, 35, 5, QStringLiteral("TEL:") + b.telNo, {.frame = R | T, .on = b.on, .wrap = false});
    pen.text(165, 32, 35, 5, QStringLiteral("FAX:") + b.faxNo, {.frame = R, .on = b.on, .wrap = false});
    pen.text(112, 37, 16, 10, QStringLiteral("상  호"), cell);
    pen.text(128, 37, 42, 10, b.name, {.size = b.nameSize, .bold = b.nameBold, .frame = L | T, .on = b.on, .wrap = false});
    pen.text(170, 37, 9, 10, QStringLiteral("성명"), cell);
    pen.text(179, 37, 21, 10, b.owner, {.align = HAlign::Center, .frame = L | R | T, .on = b.on, .wrap = false});
    pen.text(112, 47, 16, 7, QStringLiteral("주  소"), cell);
    pen.text(128, 47, 72, 7, b.address, {.frame = L | R | T, .on = b.on, .wrap = false});
    pen.text(112, 54, 16, 7, QStringLiteral("업  태"), cell);
    pen.text(128, 54, 27, 7, b.uptae, value);
    pen.text(154, 54, 9, 7, QStringLiteral("종목"), cell);
    pen.text(163, 54, 37, 7, b.jongmok, {.frame = L | R | T, .on = b.on, .wrap = false});
}

// The three rows are 6 mm high, from 7 to 25 mm, and only the last draws a bottom line. The total
// is printed as handed in, not computed from the two amounts above it.
void buildAmountGrid(const MemoPen &pen, qint64 supply, qint64 tax, qint64 total)
{
    const Style label{.align = HAlign::Center, .frame = L | T};
    const auto amount = [&](qreal top, qint64 value, FrameSides frame) {
        pen.number(162, top, 38, 6, value, AmountFormat,
                   {.bold = true, .align = HAlign::Right, .frame = frame, .font = QStringLiteral("굴림")});
    };
    pen.text(140, 7, 22, 6, QStringLiteral("공급가"), label);
    amount(7, supply, L | R | T);
    pen.text(140, 13, 22, 6, QStringLiteral("부가세"), label);
    amount(13, tax, L | R | T);
    pen.text(140, 19, 22, 6, QStringLiteral("합계금액"), {.align = HAlign::Center, .frame = L | T | B});
    amount(19, total, All);
}

// Hangs on the event of the row's first cell, ahead of the remarks cell. Without SBJAMTPrt that
// memo has no field to refill it, so a text set for one row would otherwise stay for the next.
void clearRemarksEachRow(Report &report)
{
    report.addHandler(RowPaging::RowNumberEvent, [](PrintContext &c) {
        if (auto *remarks = c.report().find<TextMemo>(RowPaging::RemarksMemo))
            remarks->setText(QString());
    });
}

PurchaseOrderOptions PurchaseOrderOptions::load()
{
    PurchaseOrderOptions o;
    const QStringView section = ini::section::BJSSETUP;
    o.printer = savedPrinter(section);
    const QString layout = readOption(section, key::PRTJR);
    // A missing or unknown value falls back to the joined layout, so columnLayout holds one of the
    // two known names.
    o.columnLayout = layout == SeparateLayout ? SeparateLayout : JoinedLayout;
    readFlags(section, flagKeys(), o);
    // These three are only read: save does not write them, so a change to them in the struct is
    // not kept.
    o.PrtYB = readOptionFlag(section, key::PrtYB, false);
    o.YBUP = readShift(section, key::YBUP);
    o.YBLeft = readShift(section, key::YBLeft);
    return o;
}

void PurchaseOrderOptions::save() const
{
    const QStringView section = ini::section::BJSSETUP;
    writeOption(section, key::SelectPRT, printer);
    writeOption(section, key::PRTJR, columnLayout);
    // Written as off on each save, whatever was stored before; load does not read them.
    writeOptionFlag(section, key::SPCD, false);
    writeOptionFlag(section, key::DJPrt, false);
    writeFlags(section, flagKeys(), *this);
}

QString PurchaseOrderSql::message(const QStringList &voucherNos, const QString &message)
{
    QStringList statements;
    // One UPDATE for each voucher number, empty numbers left out, all with the same message. If
    // nothing remains the result is an empty string, which the caller has to expect.
    for (const QString &no : voucherNos) {
        if (!no.isEmpty())
            statements.append(QStringLiteral("UPDATE SAL_SJINFO SET INFOMSG = ") + SqlQuote(trimBlanks(message)) +
                              QStringLiteral(" WHERE JPNO = ") + SqlQuote(no));
    }
    return statements.join(QStringLiteral("\r\n"));
}

QString PurchaseOrderSql::header(const QString &voucherNo)
{
    // The left join keeps the voucher when its buyer code has no match in BAS_MCBUYER; the buyer
    // columns are then null.
    return QStringLiteral("Select a.*, b.* From SAL_SJINFO a LEFT JOIN BAS_MCBUYER b ON a.BUYERCD = b.BUYERCD "
                          "where a.JPNO = ") +
           SqlQuote(voucherNo);
}

QString PurchaseOrderSql::lines(const QString &voucherNo, bool byName)
{
    return QStringLiteral("Select * From SAL_SJDETAIL where JPNO = ") + SqlQuote(voucherNo) +
           (byName ? QStringLiteral(" ORDER BY PRODNM") : QStringLiteral(" ORDER BY JPSEQ"));
}

bool writesOrderMessage(int voucherCount, const QString &message, bool edited)
{
    // A single voucher is written even with an empty message, so clearing the text takes effect.
    // For several, a blank and untouched box leaves the stored messages alone: 3 vouchers, "" and
    // no edit give false.
    return voucherCount == 1 || edited || !trimBlanks(message).isEmpty();
}

QString orderIssueDate(int year, int month, int day)
{
    // A month or day of 0 prints as blanks: 2024, 3, 0 gives "2024 년  03 월     일".
    const QString m = month == 0 ? QStringLiteral("   월  ") : twoDigits(month) + QStringLiteral(" 월  ");
    const QString d = day == 0 ? QStringLiteral("   일") : twoDigits(day) + QStringLiteral(" 일");
    return QString::number(year) + QStringLiteral(" 년  ") + m + d;
}

QString registrationNo(const QString &stored)
{
    // Hyphens are dropped first, so "1234567890" and "123-45-67890" both give "123-45-67890".
    // Digits after the tenth are cut off, and an empty value gives "--".
    const QString digits = QString(stored).remove(u'-');
    return digits.left(3) + u'-' + digits.mid(3, 2) + u'-' + digits.mid(5, 5);
}

void buildPurchaseOrder(Report &report, const RowValues &header, ReportDataSet *lines,
                        const PurchaseOrderOptions &options, const LoginState &state)
{
    report.setUnitPriceDigits(state.unitPrices.McDgDigits, state.unitPrices.MiDgDigits);
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *head = CreatePageBand(page, PageBandKind::Header, 0, 77);
    Band *foot = CreatePageBand(page, PageBandKind::Footer, 0, 51.7);
    buildHeader(head, header, options, state);
    // The data band has to exist before buildFooter, whose page sum refers to it. lines is handed
    // on as a bare pointer, so the caller keeps it alive while the report is prepared.
    Band *data = CreateDataBand(page, lines, 77, RowHeight);
    buildRow(data, lines, options);
    RowPaging paging(PageMaxRow);
    paging.setTaxExemptRule(true);
    paging.install(report);
    if (!options.SBJAMTPrt)
        clearRemarksEachRow(report);
    buildBlankRow(CreateDataBand(page, lines, 77, RowHeight), options.separateSpec());
    buildFooter(foot, data, header, options);
}

} // namespace kestrel::print
