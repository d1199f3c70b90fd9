#include "print/bill.h"

#include "config/settingskeys.h"
#include "print/layoutpen.h"
#include "print/printsettings.h"
#include "print/purchaseorder.h"
#include "print/report/band.h"
#include "print/report/printcontext.h"
#include "print/report/report.h"
#include "print/report/reportbuilder.h"
#include "print/report/rowpaging.h"
#include "print/report/tabledataset.h"
#include "print/report/textmemo.h"
#include "print/report/valueformat.h"
#include "connection/loginstate.h"
#include "connection/sqlgateway.h"
#include "util/text.h"

namespace kestrel::print {

using namespace report;
namespace key = ini::key;

namespace {

const QStringView Section = ini::section::CGSSETUP;
const QString Font = QStringLiteral("굴림체");
constexpr int PageMaxRow = 26;
constexpr qreal RowHeight = 5;
const QString Summary = QStringLiteral("#,###");

// Ties each settings key to its member. Loading and saving both go through this table, so a new
// flag needs only one entry here.
const QList<FlagKey<BillOptions>> &flagKeys()
{
    using O = BillOptions;
    static const QList<FlagKey<O>> keys = {
        {key::GGJPrt, &O::GGJPrt},         {key::PrtBuyerCD, &O::PrtBuyerCD, true},
        {key::MISUPrt, &O::MISUPrt, true}, {key::DEPTPrt, &O::DEPTPrt},
        {key::DatePrt, &O::DatePrt},       {key::Preview, &O::Preview},
        {key::Property, &O::Property, true}, {key::PRTFoot, &O::PRTFoot, true},
    };
    return keys;
}

// The four amount columns of a line, each cell named after its field.
struct AmountColumn
{
    // The field is also the memo's name and the key under which the balance handler books the
    // amount.
    QString field;
    QString heading;
    qreal left;
    qreal width;
};
// Heading, printed rows and blank rows all take their columns from here. Each column starts where
// the one before ends: 100 + 20 = 120, 120 + 19 = 139, 139 + 16 = 155, and 155 + 20 = 175, where
// the balance column begins. A changed width must be carried through to the columns after it.
const QList<AmountColumn> &amountColumns()
{
    static const QList<AmountColumn> columns = {
        {QStringLiteral("SALEAMT"), QStringLiteral("매출금액"), 100, 20},
        {QStringLiteral("BPAMT"), QStringLiteral("반품금액"), 120, 19},
        {QStringLiteral("DC"), QStringLiteral("할인"), 139, 16},
        {QStringLiteral("IG"), QStringLiteral("입금금액"), 155, 20},
    };
    return columns;
}

// Joins the code table once more under its own alias to turn a code into its name. ("SS21",
// "BUYERGB", "c1") joins c1 on group 'SS21' and a.BUYERGB. The left join keeps the buyer when the
// code has no entry. The texts go in without escaping, so this is for fixed names and not for
// input.
QString codeName(const QString &group, const QString &column, const QString &alias)
{
    return QStringLiteral(" LEFT JOIN SYS_CDMaster %3 ON %3.CDGRP = '%1' AND %3.CDCD = a.%2").arg(group, column, alias);
}

// Fills the left half of the address block, from 15 to 105. Most cells draw only their left and
// top lines; the right edge comes from the supplier block at 105 and the bottom one from the notes
// box at 70.
void buildCustomer(const MemoPen &pen, const BillData &d, const BillOptions &o)
{
    const RowValues &c = d.customer;
    const Style label{.align = HAlign::Center, .frame = L | T};
    const Style value{.frame = L | T, .wrap = false};
    pen.text(15, 39, 7, 31, QStringLiteral("공\r\n급\r\n받\r\n는\r\n자"), label);
    pen.text(22, 39, 13, 10, QStringLiteral("사업자\r번  호"), label);
    pen.text(22, 49, 13, 7, QStringLiteral("상  호"), label);
    pen.text(76, 49, 8, 7, QStringLiteral("성명"), label);
    pen.text(22, 56, 13, 7, QStringLiteral("주  소"), label);
    pen.text(22, 63, 13, 7, QStringLiteral("업  태"), label);
    pen.text(62, 63, 8, 7, QStringLiteral("종목"), label);
    pen.text(35, 39, 35, 10, c.text(QStringLiteral("SUJDRNO")), {.size = 12, .align = HAlign::Center, .frame = L | T});
    // With PrtBuyerCD the code goes in front: code 120 and name 가나 give "(120)가나".
    const QString name = o.PrtBuyerCD
                             ? u'(' + c.text(QStringLiteral("BUYERCD")) + u')' + c.text(QStringLiteral("BUYERNM"))
                             : c.text(QStringLiteral("BUYERNM"));
    pen.text(35, 49, 41, 7, name, value);
    pen.text(84, 49, 21, 7, c.text(QStringLiteral("DPJNM")), {.align = HAlign::Center, .frame = L | T, .wrap = false});
    // The outer trim removes the joining blank when one half of the address is empty.
    pen.text(35, 56, 70, 7,
             trimBlanks(QString(c.trimmed(QStringLiteral("ADDRUP")) + u' ' + c.trimmed(QStringLiteral("ADDRDN")))), value);
    pen.text(35, 63, 27, 7, c.text(QStringLiteral("UPTAE")), value);
    pen.text(70, 63, 35, 7, c.text(QStringLiteral("JONGMOK")), value);
    pen.text(70, 39, 35, 5, QStringLiteral("TEL:") + c.text(QStringLiteral("TELNO")), {.frame = T, .wrap = false});
    pen.text(70, 44, 35, 5, QStringLiteral("FAX:") + c.text(QStringLiteral("FAXNO")), {.wrap = false});
}

// Mirrors the customer block 90 further right (15 becomes 105, 35 becomes 125), so a row moved in
// one has to be moved in the other. The values come from the login state, and GGJPrt goes with the
// values but not with the labels.
void buildSupplier(const MemoPen &pen, const BillData &d, const BillOptions &o)
{
    const LoginState &s = *d.state;
    const Style label{.align = HAlign::Center, .frame = L | T};
    const Style value{.frame = L | T, .on = o.GGJPrt, .wrap = false};
    // Cells that end at 195, such as 125 + 70, have no neighbour to close them and draw their own
    // right line.
    const Style valueR{.frame = L | R | T, .on = o.GGJPrt, .wrap = false};
    pen.text(105, 39, 7, 31, QStringLiteral("공\r\n\r\n급\r\n\r\n자"), label);
    pen.text(112, 39, 13, 10, QStringLiteral("사업자\r\n번  호"), label);
    pen.text(112, 49, 13, 7, QStringLiteral("상  호"), label);
    pen.text(166, 49, 8, 7, QStringLiteral("성명"), label);
    pen.text(112, 56, 13, 7, QStringLiteral("주  소"), label);
    pen.text(112, 63, 13, 7, QStringLiteral("업  태"), label);
    pen.text(152, 63, 8, 7, QStringLiteral("종목"), label);
    pen.text(125, 39, 35, 10, registrationNo(s.SujDrNo),
             {.size = 12, .align = HAlign::Center, .frame = L | T, .on = o.GGJPrt});
    pen.text(160, 39, 35, 5, QStringLiteral("TEL:") + s.SujTelNo, {.frame = L | R | T, .on = o.GGJPrt, .wrap = false});
    pen.text(160, 44, 35, 5, QStringLiteral("FAX:") + s.SujFaxNo, {.frame = L | R, .on = o.GGJPrt, .wrap = false});
    pen.text(125, 49, 41, 7, s.SujNm, value);
    pen.text(174, 49, 21, 7, s.SujDpjNm, {.align = HAlign::Center, .frame = L | R | T, .on = o.GGJPrt, .wrap = false});
    pen.text(125, 56, 70, 7, s.SujAddr, valueR);
    pen.text(125, 63, 27, 7, s.SujUptae, value);
    pen.text(160, 63, 35, 7, s.SujJongmok, valueR);
}

QString issueDate(const BillOptions &o)
{
    // Month and day are padded to two digits: 2024, 3 and 5 give "2024-03-05".
    return QStringLiteral("%1-%2-%3").arg(o.year).arg(o.month, 2, 10, QLatin1Char('0')).arg(o.day, 2, 10, QLatin1Char('0'));
}

// Fills the header from the title down to the column headings, which end at 90 + 7 = 97, exactly
// where the data rows begin.
void buildHeader(Band *band, const BillData &d, const BillOptions &o)
{
    const MemoPen pen(band, Font);
    const RowValues &c = d.customer;
    pen.text(centredLeft(53), 20, 53, 8, QStringLiteral("청   구   서"),
             {.size = 22, .bold = true, .align = HAlign::Center, .frame = B});
    pen.text(16, 30, 70, 4, QStringLiteral("코스구분 : ") + c.text(QStringLiteral("COSCDNM")), {.wrap = false});
    // The bracketed names stay in the text, as the number of pages is not known while the layout
    // is built.
    pen.text(132, 30, 70, 4, QStringLiteral("P a g e : [Page#] of [TotalPages#]"), {.size = 9});
    QString period = QStringLiteral("청구기간 : ") + d.request.firstDate + QStringLiteral(" ~ ") + d.request.lastDate;
    // The vendor query delivers an empty DEPTNM, so other groups would get a label without a name.
    if (o.DEPTPrt && d.request.buyerGroup == QLatin1String("MC"))
        period += QStringLiteral("   부서명 : ") + c.text(QStringLiteral("DEPTNM"));
    pen.text(16, 34, 140, 5, period, {.bold = true, .wrap = false});
    pen.text(114, 34, 80, 4, issueDate(o), {.align = HAlign::Right, .on = o.DatePrt});
    buildCustomer(pen, d, o);
    buildSupplier(pen, d, o);
    // The box runs from 70 to 90, where the headings start. Its three notes begin at 73, 77.5 and
    // 82, so the last one ends at 86, inside the box.
    pen.text(15, 70, 180, 20, QString(), {.frame = L | R | T, .on = false});
    const QStringList notes = {QStringLiteral("1. 귀사의 일익 번창을 염원합니다."),
                               QStringLiteral("2. 아래와 같이 대금을 청구하오니 확인하신 후 결제바랍니다."),
                               QStringLiteral("3. 혹시 상이한 부분이나 특별한 사유가 있으시면 사전에 통보하여 주십시오.")};
    for (int i = 0; i < notes.size(); ++i)
        pen.text(19, 73 + 4.5 * i, 176, 4, notes.at(i), {.frame = R});
    const Style heading{.align = HAlign::Center, .frame = L | T | B, .fill = HeadingFill};
    pen.text(15, 90, 9, 7, QStringLiteral("번호"), heading);
    pen.text(24, 90, 76, 7, QStringLiteral("일 자 / 내 역"), heading);
    for (const AmountColumn &column : amountColumns()) {
        Style style = heading;
        if (column.field == QLatin1String("IG"))
            style.frame = All;
        pen.text(column.left, 90, column.width, 7, column.heading, style);
    }
    pen.text(175, 90, 20, 7, QStringLiteral("미수금정보"), {.align = HAlign::Center, .frame = All, .fill = HeadingFill});
}

// Attaches handlers by name only. The compiler does not notice a misspelt name, so these texts
// must equal those given to addHandler.
void events(TextMemo *memo, const QString &before, const QString &afterData)
{
    memo->setEventHandler(ObjectEvent::BeforePrint, before);
    memo->setEventHandler(ObjectEvent::AfterData, afterData);
}

// Builds one ledger line. The balance cell comes after the four amounts because it shows the
// balance with this line's amounts already booked.
void buildRow(Band *band, const BillData &d, const BillOptions &o)
{
    const MemoPen pen(band, Font);
    TableDataSet *lines = d.request.lines;
    const QString memo0 = QStringLiteral("Memo0OnAfterData");
    // The number cell has no field; its text is left to the row number event.
    events(pen.text(15, 0, 9, RowHeight, QString(), {.align = HAlign::Center, .frame = L, .on = false}),
           RowPaging::RowNumberEvent, memo0);
    events(pen.field(24, 0, 22, RowHeight, lines, QStringLiteral("ILJA"), FieldKind::Text, {.size = 9, .frame = L, .wrap = false}),
           RowPaging::CellEvent, memo0);
    // Date and description share one heading, so no line is drawn between them.
    events(pen.field(43, 0, 57, RowHeight, lines, QStringLiteral("JPNY"), FieldKind::Text, {.wrap = false}),
           RowPaging::CellEvent, QStringLiteral("Memo1OnAfterData"));
    for (const AmountColumn &column : amountColumns()) {
        FieldMemo *cell = pen.field(column.left, 0, column.width, RowHeight, lines, column.field, FieldKind::Numeric,
                                    {.align = HAlign::Right, .frame = L});
        // The handler reads the value under the memo's name, so the name must be the field's name.
        cell->setName(column.field);
        events(cell, RowPaging::CellEvent, memo0);
    }
    FieldMemo *last = pen.field(175, 0, 20, RowHeight, lines, QString(), FieldKind::Numeric,
                                {.align = HAlign::Right, .frame = L | R});
    // The name carries the option into the handler: JG prints the running balance, JG2 is emptied.
    // The amounts are booked either way, so the footer sums do not depend on it.
    last->setName(o.MISUPrt ? QStringLiteral("JG") : QStringLiteral("JG2"));
    events(last, RowPaging::CellEvent, QStringLiteral("Memo2OnAfterData"));
    last->setEventHandler(ObjectEvent::AfterPrint, RowPaging::LastCellEvent);
}

// Repeats the geometry and lines of buildRow, so the table keeps its borders where a page has no
// more lines. A column changed there must be changed here too.
void buildBlankRow(Band *band)
{
    band->setName(RowPaging::BlankRowBand);
    const MemoPen pen(band, Font);
    const auto blank = [&](qreal left, qreal width, FrameSides frame) {
        // These cells raise only the blank row event and not the cell event, so filler rows never
        // touch the sums.
        pen.text(left, 0, width, RowHeight, QString(), {.frame = frame, .on = false})
            ->setEventHandler(ObjectEvent::BeforePrint, RowPaging::BlankRowEvent);
    };
    blank(15, 9, L);
    blank(24, 22, L);
    blank(43, 57, {});
    // The positions follow the amount columns; only the borders are chosen here.
    for (const AmountColumn &column : amountColumns())
        blank(column.left, column.width, column.field == QLatin1String("IG") ? L | R : L);
    blank(175, 20, L | R);
}

// The summary's memos, filled on the last page only.
const QList<std::pair<QString, QString>> &summaryMemos()
{
    // The first text is the printed label, the second the name under which the finished hook looks
    // for the memo. The order is the order on paper from top to bottom.
    static const QList<std::pair<QString, QString>> memos = {
        {QStringLiteral("전미수"), QStringLiteral("JMSs")}, {QStringLiteral("매  출"), QStringLiteral("MCs")},
        {QStringLiteral("입  금"), QStringLiteral("IGs")},  {QStringLiteral("반  품"), QStringLiteral("BPs")},
        {QStringLiteral("할  인"), QStringLiteral("DCs")},  {QStringLiteral("청구액"), QStringLiteral("CGs")},
    };
    return memos;
}

// Lays out the footer in two parts: an empty grid with the message box on the left, the six sums
// on the right. Both are 42 high (2 * 7 + 28 and 6 * 7), and the grid's three columns of 42 end at
// 15 + 126 = 141, where the sums begin.
void buildFooter(Band *band, const BillData &d, const BillOptions &o)
{
    const MemoPen pen(band, Font);
    for (const qreal top : {0.0, 7.0}) {
        for (const qreal left : {15.0, 57.0, 99.0})
            pen.text(left, top, 42, 7, QString(), {.frame = L | T, .on = false});
    }
    const QList<std::pair<QString, QString>> &memos = summaryMemos();
    for (int i = 0; i < memos.size(); ++i) {
        // Each row's bottom line is the top line of the next, so only the last row draws its own.
        const bool last = i == memos.size() - 1;
        pen.text(141, 7 * i, 19, 7, memos[i].first, {.align = HAlign::Center, .frame = last ? L | T | B : L | T});
        // The amount stays empty until the finished hook fills it, as the sums are known only
        // after the last line.
        pen.text(160, 7 * i, 35, 7, QString(), {.align = HAlign::Right, .frame = last ? All : L | R | T, .on = false})
            ->setName(memos[i].second);
    }
    pen.text(15, 14, 126, 28, QString(), {.frame = L | T | B, .on = false});
    int line = 0;
    for (const QString &text : d.footerLines) {
        // The counter moves only for printed lines, so blank ones leave no gap. Lines start at 17,
        // 23, 29 and 35; the fourth ends at 39, and the box ends at 42.
        if (!trimBlanks(text).isEmpty())
            pen.text(18, 17 + 6 * line++, 120, 4, text, {.valign = VAlign::Top});
    }
    const QString m1 = trimBlanks(o.msg1), m2 = trimBlanks(o.msg2);
    // Starts at 43, just below the box. The line break is always there, so the second message
    // keeps its place when the first is empty.
    pen.text(18, 43, 120, 20, m1 + QStringLiteral("\r\n") + m2, {.size = 9, .valign = VAlign::Top});
}

// The running balance and the period's sums, kept while the lines print.
struct Balance
{
    // The previous balance stays fixed for the footer, while the running one changes with each
    // booked cell.
    qint64 previous = 0; // JMS
    qint64 running = 0;  // JIMS
    qint64 sales = 0, returns = 0, payments = 0, discounts = 0;
};

// The trailing blank keeps the figure off the right border: 1234567 becomes "1,234,567 ". Zero is
// handled apart, either as "0 " or as a mere blank.
QString summaryText(qint64 value, bool blankZero)
{
    if (value == 0)
        return blankZero ? QStringLiteral(" ") : QStringLiteral("0 ");
    return ValueFormat::format(value, Summary) + u' ';
}

// Installs the handlers that do the arithmetic while the report prints. A previous balance of
// 50,000 and a line with sales 20,000, returns 3,000, discount 500 and payment 10,000 leave
// 56,500.
void installBalance(Report &report, RowPaging &paging, qint64 previous)
{
    // The handlers run after this function has returned, so they share ownership of the balance.
    const auto b = std::make_shared<Balance>();
    // Every start sets the sums back; otherwise a second run of the same report would add to the
    // results of the first.
    report.addHandler(Report::StartEvent, [b, previous](PrintContext &) { *b = Balance{previous, previous}; });
    report.addHandler(RowPaging::CellEvent, [b](PrintContext &c) {
        TextMemo *memo = c.memo();
        if (!memo)
            return;
        const QString name = memo->name();
        // A missing value or one that is no whole number counts as 0 and leaves the balance as it
        // was.
        const qint64 value = ValueFormat::wholeNumber(c.value(name)).value_or(0);
        if (name == QLatin1String("SALEAMT")) {
            b->sales += value;
            b->running += value;
        } else if (name == QLatin1String("BPAMT")) {
            // Returns, discounts and payments are subtracted, so they must arrive as positive
            // amounts; a negative return would raise the balance.
            b->returns += value;
            b->running -= value;
        } else if (name == QLatin1String("DC")) {
            b->discounts += value;
            b->running -= value;
        } else if (name == QLatin1String("IG")) {
            b->payments += value;
            b->running -= value;
        }
    });
    report.addHandler(QStringLiteral("Memo2OnAfterData"), [b](PrintContext &c) {
        TextMemo *memo = c.memo();
        // The cell has no field of its own, so its content is set here, after the amounts of the
        // line were booked.
        if (memo && memo->name() == QLatin1String("JG"))
            memo->setValue(b->running, Summary);
        else if (memo && memo->name() == QLatin1String("JG2"))
            memo->setText(QString());
    });
    paging.setFinishedHook([b](PrintContext &c) {
        // Worked out anew from the sums; it equals the running balance, as each booking changes
        // both. In the example it is again 56,500.
        const qint64 billed = b->previous + b->sales - b->returns - b->payments - b->discounts;
        // Only the previous balance is left blank at zero; the other sums print "0 ".
        const QList<std::pair<QString, QString>> texts = {
            {QStringLiteral("JMSs"), summaryText(b->previous, true)}, {QStringLiteral("MCs"), summaryText(b->sales, false)},
            {QStringLiteral("IGs"), summaryText(b->payments, false)}, {QStringLiteral("BPs"), summaryText(b->returns, false)},
            {QStringLiteral("DCs"), summaryText(b->discounts, false)}, {QStringLiteral("CGs"), summaryText(billed, false)},
        };
        for (const auto &[name, text] : texts) {
            // A memo that is not found is passed over, so a layout without one of the sums still
            // prints.
            if (auto *memo = c.report().find<TextMemo>(name))
                memo->setText(text);
        }
    });
}

} // namespace

// Reads the saved printer, form, flags and footer lines. The issue date and the two messages are
// not read here and keep their defaults until the caller sets them.
BillOptions BillOptions::load()
{
    BillOptions o;
    o.printer = savedPrinter(Section);
    const QString form = readOption(Section, key::PRTJR);
    // Without a saved form the plain one is used, so the field is not left empty by a first start.
    o.form = form.isEmpty() ? PlainForm : form;
    readFlags(Section, flagKeys(), o);
    o.foot = readFooterLines(Section);
    return o;
}

// Writes only the option the key names, from this object's current value; a key that is neither
// the printer, the footer nor a flag writes nothing.
void BillOptions::saveOption(QStringView optionKey) const
{
    if (optionKey == key::SelectPRT)
        writeOption(Section, key::SelectPRT, printer);
    else if (optionKey == key::Foot)
        writeFooterLines(Section, foot);
    for (const FlagKey<BillOptions> &k : flagKeys()) {
        if (k.key == optionKey)
            writeOptionFlag(Section, k.key, this->*k.flag);
    }
}

// Names the columns of the line table. The layout binds to them by name, so these spellings must
// match those in buildRow and amountColumns; JPNO and HMSAMT are carried along without a cell.
QStringList BillLines::fields()
{
    return {QStringLiteral("ILJA"),  QStringLiteral("JPNO"), QStringLiteral("JPNY"), QStringLiteral("SALEAMT"),
            QStringLiteral("BPAMT"), QStringLiteral("DC"),   QStringLiteral("IG"),   QStringLiteral("HMSAMT")};
}

std::unique_ptr<TableDataSet> BillLines::create()
{
    return std::make_unique<TableDataSet>(QStringLiteral("frxDBDataSet1"), fields());
}

// Builds the query for the party named on the bill. Both branches of the main query deliver the
// same column names, so the layout does not need to know whether it prints a vendor or a shop.
QString BillSql::customer(const QString &buyerCd, const QString &group, const QString &kindCode)
{
    const QString code = SqlQuote(buyerCd);
    // This kind is decided before the group and reads the plain table row, without the joined
    // names.
    if (kindCode == QLatin1String("41"))
        return QStringLiteral("SELECT * FROM BAS_MIBUYER WHERE BUYERCD = ") + code;
    // Any group other than "MI" is read as a shop.
    const bool vendor = group == QLatin1String("MI");
    static const QStringList common = {
        QStringLiteral("BUYERCD"),  QStringLiteral("BUYERGB"),  QStringLiteral("BUYERNM"), QStringLiteral("BUYNMTAX"),
        QStringLiteral("KUKGACD"),  QStringLiteral("PAYDW"),    QStringLiteral("USEGB"),   QStringLiteral("SUJDRNO"),
        QStringLiteral("BIDRNO"),   QStringLiteral("DPJNM"),    QStringLiteral("UPTAE"),   QStringLiteral("JONGMOK"),
        QStringLiteral("TELNO"),    QStringLiteral("FAXNO"),    QStringLiteral("ZIPCODE"), QStringLiteral("ADDRUP"),
        QStringLiteral("ADDRDN"),   QStringLiteral("DPJMNO"),   QStringLiteral("DPJHDP"),  QStringLiteral("DPJEMAIL"),
        QStringLiteral("DDJNM"),    QStringLiteral("DDJTELNO"), QStringLiteral("DDJHDP"),  QStringLiteral("DDJEMAIL"),
        QStringLiteral("TAXGB"),    QStringLiteral("COSCD"),    QStringLiteral("GJBBUB"),  QStringLiteral("GJSIJUM"),
        QStringLiteral("GJDAY"),    QStringLiteral("CURRMISU"), QStringLiteral("NEWDRDT"), QStringLiteral("CRTID"),
        QStringLiteral("CRTDT"),    QStringLiteral("MODID"),    QStringLiteral("MODDT")};
    QStringList columns;
    // The prefix is needed because joined tables share column names, such as COSCD, which would
    // otherwise be ambiguous.
    for (const QString &c : common)
        columns.append(QStringLiteral("a.") + c);
    const QString dealings = vendor ? QStringLiteral("MEIPDGGB") : QStringLiteral("SALEDGGB");
    // The vendor side fills the missing columns with empty texts and renames MEIPDGGB, so readers
    // find SALEDGGB in both cases.
    columns += vendor ? QStringList{QStringLiteral("'' AS DEPTNM"), QStringLiteral("a.MEIPDGGB AS SALEDGGB"),
                                    QStringLiteral("'' AS ETAXEMAIL")}
                      : QStringList{QStringLiteral("a.DEPTNM"), QStringLiteral("a.SALEDGGB"), QStringLiteral("a.ETAXEMAIL")};
    // The course table is shared by both sides, so the join needs this mark besides the code; a
    // code used by both could otherwise match twice.
    const QString mimc = vendor ? QStringLiteral("MI") : QStringLiteral("MC");
    // In standard SQL, joining text with NULL gives NULL, so without COALESCE one missing half
    // would lose the whole address.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(", COALESCE(a.ADDRUP, '') || ' ' || COALESCE(a.ADDRDN, '') AS Address,"
                          " COALESCE(cs.COSNM, '') AS COSCDNM, COALESCE(c1.CDNM, '') AS BUYERGBNM,"
                          " COALESCE(c2.CDNM, '') AS TAXGBNM, COALESCE(c3.CDNM, '') AS GJBBUBNM,"
                          " COALESCE(c4.CDNM, '') AS SALEDGGBNM FROM ") +
           (vendor ? QStringLiteral("BAS_MIBuyer a") : QStringLiteral("BAS_MCBuyer a")) +
           QStringLiteral(" LEFT JOIN BAS_COSInfo cs ON cs.MIMCGB = '") + mimc +
           QStringLiteral("' AND cs.COSCD = a.COSCD") +
           codeName(QStringLiteral("SS21"), QStringLiteral("BUYERGB"), QStringLiteral("c1")) +
           codeName(QStringLiteral("SS25"), QStringLiteral("TAXGB"), QStringLiteral("c2")) +
           codeName(QStringLiteral("SB11"), QStringLiteral("GJBBUB"), QStringLiteral("c3")) +
           codeName(QStringLiteral("SA01"), dealings, QStringLiteral("c4")) + QStringLiteral(" WHERE a.BUYERCD = ") + code;
}

// Puts the bill together on one portrait page. The report keeps using the line table while it
// prints, so d.request.lines has to outlive this call.
void buildBill(Report &report, const BillData &d, const BillOptions &o)
{
    report.setUnitPriceDigits(d.state->unitPrices.McDgDigits, d.state->unitPrices.MiDgDigits);
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *head = CreatePageBand(page, PageBandKind::Header, 0, 97);
    Band *foot = CreatePageBand(page, PageBandKind::Footer, 0, 69.7);
    buildHeader(head, d, o);
    // The top of 97 equals the header's height, so the first row touches the headings.
    Band *data = CreateDataBand(page, d.request.lines, 97, RowHeight);
    buildRow(data, d, o);
    RowPaging paging(PageMaxRow);
    // This also gives the paging its finished hook, so it comes before the paging is installed.
    installBalance(report, paging, d.request.previousReceivable);
    paging.install(report);
    // Same position, height and data as the line band, so a blank row takes exactly the space of a
    // printed one.
    buildBlankRow(CreateDataBand(page, d.request.lines, 97, RowHeight));
    buildFooter(foot, d, o);
}

} // namespace kestrel::print
