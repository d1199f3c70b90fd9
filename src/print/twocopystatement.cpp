/*
 * Draws a statement twice on one page, the upper copy in blue and the lower in red. The page
 * header holds the upper heading, the data band the upper lines, and the page footer the upper
 * totals, the cut line and the whole lower copy. The lower lines have no data band: hooks copy
 * each upper cell into a fixed grid of named memos, which is cleared at every page start. A
 * Geometry from twelve or eighteen supplies the measures that the build functions share. The hooks
 * run only when the caller prepares the report, after the building has returned.
 */
#include "print/twocopystatement.h"

#include "print/layoutpen.h"
#include "print/purchaseorder.h"
#include "print/report/band.h"
#include "print/report/lineview.h"
#include "print/report/pictureview.h"
#include "print/report/printcontext.h"
#include "print/report/report.h"
#include "print/report/reportbuilder.h"
#include "print/report/rowpaging.h"
#include "print/report/tabledataset.h"
#include "print/report/textmemo.h"
#include "print/statement.h"
#include "connection/loginstate.h"
#include "util/amounttext.h"
#include "util/text.h"

namespace kestrel::print {

using namespace report;

namespace {

const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
// Shared by buildGrid, which names the cells, and the hooks, which find them again by name.
const QString GridPrefix = QStringLiteral("CopyMem");

using Box = QRectF;

// Everything in which the 12- and 18-line layouts differ.
struct Geometry
{
    // Lines per page in each copy. It sets the size of the lower grid and the page length given to
    // RowPaging, and the two have to agree.
    int rows;
    qreal row;
    QString dataFont;
    bool jpseq; // first column shows JPSEQ instead of the running number
    // Eight columns that join without gaps: each left plus its width is the next left, as in 20 +
    // 26 = 46. Columns 1 and 2 act as one wide column unless the barcode is printed.
    QList<qreal> lefts;
    QList<qreal> widths;
    qreal headerHeight, footerHeight, upperHeading, lowerHeading, gridTop, lowerTotals, cutLine;
    bool captions;
    // Names of the AfterData handlers, by the frame the cell carries: left side, none for the
    // separate name column, and both sides for the last column. installCopying registers a handler
    // under each of them.
    QString afterData, nameAfterData, lastAfterData;
    // Heading part.
    Box title, caption, stamp, shopLine, voucherNo, dateLabel, date, counter, supplierLabel, drNoLabel, drNo,
        tel, fax, shopLabel, shopName, sujLabel, sujNm, dpjLabel, dpjNm, totalLabel, total, addrLabel, addr;
    QString drNoText;
    qreal headingTop, headingHeight;
    // Also decides the weight of the registration number, which is bold only when this is false.
    bool telRight;
    qreal smallLabelSize;
    // Totals part.
    Box sumLabel, sum, dh, supplyLabel, supply, taxLabel, tax, grandLabel, grand, receiver, box, current,
        messageMargin, message, address, time;
    QString receiverText;
    qreal stripTop, stripHeight;
    // Seven labels but six values: the amount of the seventh label has its own box, current, since
    // a different option controls it.
    QList<qreal> stripLabels, stripLabelWidths, stripValues, stripValueWidths;
};

// The boxes are measured from the top of their part, not of the page, so one set serves both
// copies. Header, twelve rows and footer add up to 48 + 60 + 188.7 = 296.7, just within the 297 mm
// of A4.
Geometry twelve()
{
    Geometry g{12, 5, QStringLiteral("굴림체"), false,
               {10, 20, 46, 100, 113, 128, 149, 176}, {10, 26, 54, 13, 15, 21, 27, 24},
               48, 188.7, 0, 40, 88, 148, 40, true,
               QStringLiteral("Memo0OnAfterData"), QStringLiteral("Memo1OnAfterData"), QStringLiteral("Memo2OnAfterData")};
    g.title = {centredLeft(40), 11, 40, 8};
    g.caption = {118, 12, 38, 7};
    g.stamp = {185, 22, 15, 15};
    g.shopLine = {10, 13, 60, 4};
    g.voucherNo = {150, 13, 50, 4};
    g.dateLabel = {10, 18, 17, 7};
    g.date = {27, 18, 38, 7};
    g.counter = {65, 18, 29, 7};
    g.supplierLabel = {94, 18, 6, 24};
    g.drNoLabel = {100, 18, 18, 7};
    g.drNoText = QStringLiteral("등록번호");
    g.drNo = {118, 18, 52, 7};
    g.tel = {170, 18, 30, 5};
    g.fax = {170, 21, 30, 5};
    g.shopLabel = {10, 25, 17, 9};
    g.shopName = {27, 25, 67, 9};
    g.sujLabel = {100, 25, 18, 9};
    g.sujNm = {118, 25, 49, 9};
    g.dpjLabel = {167, 25, 9, 9};
    g.dpjNm = {176, 25, 24, 9};
    g.totalLabel = {10, 34, 17, 8};
    g.total = {27, 34, 67, 8};
    g.addrLabel = {100, 34, 18, 8};
    g.addr = {118, 34, 82, 8};
    g.headingTop = 42;
    g.headingHeight = 6;
    g.telRight = false;
    g.smallLabelSize = 10;
    // The sum row follows the columns above it: the label covers columns 0 to 5, from 10 to 149,
    // and sum and dh take the left and width of columns 6 and 7. A change of column widths has to
    // be repeated here.
    g.sumLabel = {10, 0, 139, 5};
    g.sum = {149, 0, 27, 5};
    g.dh = {176, 0, 24, 5};
    g.supplyLabel = {10, 5, 17, 7};
    g.supply = {27, 5, 30, 7};
    g.taxLabel = {57, 5, 17, 7};
    g.tax = {74, 5, 25, 7};
    g.grandLabel = {99, 5, 17, 7};
    g.grand = {116, 5, 33, 7};
    g.receiver = {149, 5, 51, 7};
    g.receiverText = QStringLiteral("인수자:             (인)");
    g.box = {10, 12, 190, 11};
    g.current = {182, 12, 18, 6};
    // An empty box tells buildTotals to draw no margin memo, because the message box has no
    // separate strip to its left here.
    g.messageMargin = {};
    g.message = {15, 17, 185, 6};
    g.address = {15, 24, 150, 12};
    g.time = {153, 24, 45, 7};
    g.stripTop = 12;
    g.stripHeight = 6;
    g.stripLabels = {10, 40, 65, 91, 117, 143, 167};
    g.stripLabelWidths = {12, 10, 10, 10, 10, 10, 12};
    g.stripValues = {25, 50, 75, 101, 127, 153};
    g.stripValueWidths = {15, 15, 16, 15, 15, 11};
    return g;
}

// up is the vertical shift from the options. It lengthens the header and shortens the footer by
// the same amount, so their sum stays at 230: with up = 3 they are 48 and 182. The lower parts
// keep their positions inside the footer.
Geometry eighteen(qreal up)
{
    Geometry g{18, 3.7, QStringLiteral("돋움체"), true,
               {17.6, 28, 54, 104.8, 120.8, 136, 154, 175.2}, {10.4, 26, 50.8, 16, 15.2, 18, 21.2, 18.8},
               up + 45, 185 - up, up, 35.3, 80.3, 147, 36, false,
               QStringLiteral("MemoOnAfterData"), QStringLiteral("Memo2OnAfterData"), QStringLiteral("Memo7OnAfterData")};
    g.title = {centredLeft(40), 3, 40, 8};
    g.stamp = {179, 18, 15, 15};
    g.shopLine = {18, 8, 60, 4};
    g.voucherNo = {154, 8, 40, 4};
    g.dateLabel = {17.6, 13, 15.4, 8.5};
    g.date = {33, 13, 33, 8.5};
    g.counter = {66, 13, 29, 8.5};
    g.supplierLabel = {95, 13, 5, 25.5};
    g.drNoLabel = {100, 13, 11.5, 8.5};
    g.drNoText = QStringLiteral("사업자번  호");
    g.drNo = {111.5, 13, 46.5, 8.5};
    g.tel = {158, 13, 36, 5};
    g.fax = {158, 17, 36, 5.5};
    g.shopLabel = {17.6, 21.5, 15.4, 8.5};
    g.shopName = {33, 21.5, 62, 8.5};
    g.sujLabel = {100, 21.5, 11.5, 8.5};
    g.sujNm = {111.5, 21.5, 46.5, 8.5};
    g.dpjLabel = {158, 21.5, 10, 8.5};
    g.dpjNm = {168, 21.5, 26, 8.5};
    g.totalLabel = {17.6, 30, 15.4, 8.5};
    g.total = {33, 30, 62, 8.5};
    g.addrLabel = {100, 30, 11.5, 8.5};
    g.addr = {111.5, 30, 82.5, 8.5};
    g.headingTop = 38.5;
    g.headingHeight = 6.5;
    g.telRight = true;
    g.smallLabelSize = 9;
    g.sumLabel = {17.6, 0, 136.4, 4};
    g.sum = {154, 0, 21.2, 4};
    g.dh = {175.2, 0, 18.8, 4};
    g.supplyLabel = {17.6, 4, 14.6, 7.5};
    g.supply = {32.2, 4, 31.6, 7.5};
    g.taxLabel = {63.8, 4, 14.6, 7.5};
    g.tax = {78.4, 4, 26.4, 7.5};
    g.grandLabel = {104.8, 4, 16, 7.5};
    g.grand = {120.8, 4, 33.2, 7.5};
    g.receiver = {154, 4, 40, 7.5};
    g.receiverText = QStringLiteral("인수자:          (인)");
    g.box = {17.6, 11.5, 176.4, 8.5};
    g.current = {176, 12.5, 18, 4};
    // Fills the gap between the outer frame at 17.6 and the message at 21, so that the left and
    // bottom lines stay closed.
    g.messageMargin = {17.6, 16, 3.4, 4};
    g.message = {21, 16, 173, 4};
    g.address = {21, 21.5, 135, 12};
    g.time = {149, 21.5, 43, 4};
    g.stripTop = 12.5;
    g.stripHeight = 4;
    g.stripLabels = {17.6, 47, 72, 97, 122, 148, 166};
    g.stripLabelWidths = {12, 9, 9, 9, 9, 9, 12};
    g.stripValues = {30, 56, 81, 106, 131, 157};
    g.stripValueWidths = {16, 16, 16, 16, 16, 8};
    return g;
}

// Lets the heading and totals pass whole boxes. The origin given to the constructor places them,
// so the same box lands in the upper or lower copy depending on the pen.
class CopyPen : public MemoPen
{
public:
    using MemoPen::MemoPen;
    TextMemo *at(const Box &b, const QString &text, const Style &style = {}) const
    {
        return MemoPen::text(b.left(), b.top(), b.width(), b.height(), text, style);
    }
    TextMemo *amountAt(const Box &b, qint64 value, const Style &style = {}) const
    {
        return MemoPen::number(b.left(), b.top(), b.width(), b.height(), value, AmountFormat, style);
    }
};

QString shopLine(const RowValues &c, bool dept)
{
    QString line = trimBlanks(QString((dept ? c.text(QStringLiteral("DEPTNM")) + u'/' : QString()) +
                                      c.text(QStringLiteral("TELNO")) + u'/' + c.text(QStringLiteral("COSCDNM"))));
    // Empty leading parts leave their slashes behind, at most two of them: no department and no
    // phone turns "//East" into "East", and three empty parts end as an empty text. A remainder of
    // a single character is dropped as well.
    for (int i = 0; i < 2 && line.startsWith(u'/'); ++i)
        line.remove(0, 1);
    return line.size() <= 1 ? QString() : line;
}

QString shopName(const RowValues &c, const StatementOptions &o)
{
    const QString name = c.text(QStringLiteral("BUYERNM"));
    const QString drNo = c.trimmed(QStringLiteral("SUJDRNO"));
    // The customer code wins over the registration number if both options are set.
    if (o.PrtBuyerCD)
        return u'(' + c.text(QStringLiteral("BUYERCD")) + u')' + name;
    // A number made up of nothing but its separators counts as missing, so no empty brackets are
    // printed.
    if (o.PrtSUJ && !drNo.isEmpty() && drNo != QLatin1String("-  -"))
        return u'(' + drNo + u')' + name;
    return name;
}

// Tells the two copies apart: the colour for the pen, and upper for the caption and the page
// counter's name and handler.
struct Copy
{
    QColor colour;
    bool upper;
};

void buildHeading(Band *band, qreal top, const Copy &copy, const StatementData &d, const StatementOptions &o,
                  const Geometry &g, qreal shift)
{
    const CopyPen pen(band, QStringLiteral("굴림체"), QPointF(shift, top), copy.colour);
    const LoginState &s = *d.state;
    const bool sup = o.GGJPrt;
    const Style label{.align = HAlign::Center, .frame = L | T};
    const Style small{.size = g.smallLabelSize, .align = HAlign::Center, .frame = L | T};
    pen.at(g.title, QStringLiteral("거래명세서"),
           {.size = 16, .bold = true, .align = HAlign::Center});
    if (g.captions)
        pen.at(g.caption, copy.upper ? QStringLiteral("(공급받는자)") : QStringLiteral("(공급자)"), {.size = 12});
    // The picture is created on the band itself and not through the pen, so the shift and top have
    // to be added by hand.
    if (o.DJPrt && !d.stamp.isNull())
        band->createPicture(g.stamp.translated(shift, top), d.stamp);
    pen.at(g.shopLine, shopLine(d.customer, o.DEPTPrt));
    pen.at(g.voucherNo, d.voucherNo, {.size = 9, .align = HAlign::Right, .on = o.JPNOPrt});
    pen.at(g.dateLabel, QStringLiteral("일  자"), label);
    pen.at(g.date, statementIssueDate(o), {.bold = true, .align = HAlign::Center, .frame = L | T, .on = o.DatePrt});
    TextMemo *counter = pen.at(g.counter, QString(), {.frame = T, .on = false});
    // The names have to match those given to setPageCounter in buildTwoCopyStatement. Only the
    // upper counter carries the footer handler, although both names are registered.
    counter->setName(copy.upper ? QStringLiteral("MemoPage1") : QStringLiteral("MemoPage2"));
    if (copy.upper)
        counter->setEventHandler(ObjectEvent::BeforePrint, RowPaging::FooterEvent);
    pen.at(g.supplierLabel, QStringLiteral("공급자"), label);
    pen.at(g.drNoLabel, g.drNoText, small);
    pen.at(g.drNo, registrationNo(s.SujDrNo),
           {.size = 12, .bold = !g.telRight, .align = HAlign::Center, .frame = L | T, .on = sup, .font = QStringLiteral("굴림")});
    const HAlign telAlign = g.telRight ? HAlign::Right : HAlign::Left;
    pen.at(g.tel, QStringLiteral("TEL:") + s.SujTelNo, {.size = 9, .align = telAlign, .frame = R | T, .on = sup});
    pen.at(g.fax, QStringLiteral("FAX:") + s.SujFaxNo, {.size = 9, .align = telAlign, .frame = R, .on = sup});
    pen.at(g.shopLabel, QStringLiteral("상  호"), label);
    pen.at(g.shopName, shopName(d.customer, o), {.frame = L | T, .wrap = false});
    pen.at(g.sujLabel, QStringLiteral("상  호"), small);
    pen.at(g.sujNm, s.SujNm, {.align = s.SujNm.size() > 13 ? HAlign::Left : HAlign::Center, .frame = L | T, .on = sup});
    pen.at(g.dpjLabel, QStringLiteral("성명"), small);
    pen.at(g.dpjNm, s.SujDpjNm, {.align = HAlign::Center, .frame = L | R | T, .on = sup, .wrap = false});
    pen.at(g.totalLabel, QStringLiteral("합계금액"), label);
    pen.amountAt(g.total, d.header.amount(QStringLiteral("GGGAMT")) + d.header.amount(QStringLiteral("TaxAMT")),
                 {.bold = true, .frame = L | T, .on = o.PrtTotalAMT});
    pen.at(g.addrLabel, QStringLiteral("주  소"), small);
    pen.at(g.addr, s.SujAddr, {.frame = L | R | T, .on = sup, .wrap = false});
    const QStringList headings = {QStringLiteral("No"),   o.GGPrt ? QStringLiteral("품 명 및 규 격") : QStringLiteral("품     명"),
                                  QStringLiteral("단위"), QStringLiteral("수량"), QStringLiteral("단가"),
                                  d.vatSeparate() ? QStringLiteral("공급가액") : QStringLiteral("금액"), QStringLiteral("비고")};
    // Column 2 is missing because the product heading spans columns 1 and 2 even when the barcode
    // is printed separately: 26 + 54 = 80 wide in the twelve-line layout.
    const QList<int> columns = {0, 1, 3, 4, 5, 6, 7};
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        const qreal width = c == 1 ? g.widths[1] + g.widths[2] : g.widths[c];
        pen.text(g.lefts[c], g.headingTop, width, g.headingHeight, headings[i],
                 {.align = HAlign::Center, .frame = c == 7 ? All : L | T | B, .fill = HeadingFill});
    }
}

// Called for both copies with the same data band, since the lower grid has no rows of its own that
// could be summed.
void buildTotals(Band *band, qreal top, const Copy &copy, const Band *data, const StatementData &d,
                 const StatementOptions &o, const Geometry &g, qreal shift)
{
    const CopyPen pen(band, QStringLiteral("굴림체"), QPointF(shift, top), copy.colour);
    const RowValues &h = d.header;
    const RowValues &c = d.customer;
    QString sumText = QStringLiteral("합  계");
    if (c.isEmpty())
        sumText = QStringLiteral("합  계   ");
    else if (o.DWCGAMTPrt && !d.vatSeparate())
        sumText += QStringLiteral("   (당월출고 : ") + FormatAmountText(c.text(QStringLiteral("DWMCAMT"))) + u')';
    pen.at(g.sumLabel, sumText, {.size = 9, .align = HAlign::Center, .frame = L | T});
    TextMemo *sum = pen.at(g.sum, QString(), {.bold = true, .align = HAlign::Right, .frame = L | T, .on = false});
    sum->setDisplayFormat(QStringLiteral("%2.0n"));
    // This sum covers the lines of the current page only. The supply, tax and grand total below
    // come from the voucher header and are therefore the same on every page of the voucher.
    sum->setAggregate({data, d.amountField(), AggregateScope::Page});
    const qint64 dc = h.amount(QStringLiteral("DCAMT")), cut = h.amount(QStringLiteral("CUTAMT"));
    // Blank only if both amounts are zero; otherwise their sum is printed.
    pen.at(g.dh, dc == 0 && cut == 0 ? QString() : QStringLiteral("(D,H)") + formatThousands(dc + cut),
           {.align = HAlign::Right, .frame = L | R | T});
    const qint64 supply = h.amount(QStringLiteral("GGGAMT")), tax = h.amount(QStringLiteral("TaxAMT"));
    const Style label{.align = HAlign::Center, .frame = L | T | B};
    pen.at(g.supplyLabel, QStringLiteral("공급가"), label);
    pen.amountAt(g.supply, supply, {.frame = L | T | B, .on = o.PrtAmtTax});
    pen.at(g.taxLabel, QStringLiteral("세액"), label);
    pen.amountAt(g.tax, tax, {.frame = L | T | B, .on = o.PrtAmtTax});
    pen.at(g.grandLabel, QStringLiteral("합계금액"), label);
    pen.amountAt(g.grand, supply + tax, {.bold = true, .frame = L | T | B, .on = o.PrtAmtTax});
    pen.at(g.receiver, g.receiverText, {.align = HAlign::Center, .frame = All});
    pen.at(g.box, QString(), {.frame = All, .on = false});
    const qint64 previous = c.amount(QStringLiteral("JIMSAMT"));
    const qint64 sold = c.amount(QStringLiteral("DIMCAMT")) - c.amount(QStringLiteral("DIHIAMT"));
    // Discounts are already taken off in sold, and returns and payments come off here. With
    // previous 1000, DIMCAMT 500, DIHIAMT 50, DIBPAMT 100 and DIIGAMT 300, sold is 450, the sum
    // 1450 and current 1050.
    const qint64 current = previous + c.amount(QStringLiteral("DIMCAMT")) - c.amount(QStringLiteral("DIBPAMT")) -
                           c.amount(QStringLiteral("DIHIAMT")) - c.amount(QStringLiteral("DIIGAMT"));
    // Same order as the labels below, which are matched by index along with the strip positions.
    const QList<qint64> values = {previous, sold, previous + sold, c.amount(QStringLiteral("DIBPAMT")),
                                  c.amount(QStringLiteral("DIIGAMT")), c.amount(QStringLiteral("DIHIAMT"))};
    const QStringList labels = {QStringLiteral(" 전미수:"), QStringLiteral("판매:"), QStringLiteral("합계:"),
                                QStringLiteral("반품:"),    QStringLiteral("입금:"), QStringLiteral("할인:"),
                                QStringLiteral("현미수:")};
    for (int i = 0; i < labels.size(); ++i) {
        // PrtA4DGMSAMT shows the whole row of labels, while PrtHMSAMT alone shows just the last
        // one. A zero amount is suppressed but its label stays.
        const bool on = o.PrtA4DGMSAMT || (i == labels.size() - 1 && o.PrtHMSAMT);
        pen.text(g.stripLabels[i], g.stripTop, g.stripLabelWidths[i], g.stripHeight, labels[i],
                 {.size = 9, .frame = i == 0 ? L : FrameSides(), .on = on, .wrap = false});
        if (i < values.size())
            pen.number(g.stripValues[i], g.stripTop, g.stripValueWidths[i], g.stripHeight, values[i], AmountFormat,
                       {.size = 9, .align = HAlign::Right, .on = o.PrtA4DGMSAMT && values[i] != 0});
    }
    pen.amountAt(g.current, current, {.size = 9, .align = HAlign::Right, .frame = R, .on = o.PrtHMSAMT && current != 0});
    if (!g.messageMargin.isEmpty())
        pen.at(g.messageMargin, QString(), {.frame = L | B, .on = false});
    pen.at(g.message, d.oneLineMessage, {.size = 9, .frame = R | B});
    const QString m1 = trimBlanks(o.msg1), m2 = trimBlanks(o.msg2);
    const QString messages = m2.isEmpty() ? m1 : m1 + QStringLiteral(" / ") + m2;
    QString text = messages;
    if (!c.isEmpty() && o.PrtAddress) {
        text = c.text(QStringLiteral("ADDRUP")) + u' ' + c.text(QStringLiteral("ADDRDN")) + QStringLiteral(" (TEL:") +
               c.text(QStringLiteral("TELNO")) + QStringLiteral(" FAX:") + c.text(QStringLiteral("FAXNO")) +
               QStringLiteral(")\r\n") + messages;
    }
    Box address = g.address;
    // Without a customer row there is no address line above the messages, so the memo is cut from
    // 12 to 6.
    if (c.isEmpty())
        address.setHeight(6);
    pen.at(address, text, {.size = 9, .valign = VAlign::Top});
    pen.at(g.time, h.text(QStringLiteral("SIGAN")), {.size = 9, .align = HAlign::Right, .on = o.UIDTime});
}

// The tag carries the column number to the copying hook, which needs it to find the matching grid
// cell and skips memos without one.
void events(TextMemo *memo, const QString &before, const QString &afterData, int column)
{
    memo->setEventHandler(ObjectEvent::BeforePrint, before);
    memo->setEventHandler(ObjectEvent::AfterData, afterData);
    memo->setTag(column);
}

// Builds the upper copy's line only. The handlers attached here number the rows, let RowPaging
// treat the cells and pass the printed text to the lower grid.
void buildRow(Band *band, const StatementData &d, const StatementOptions &o, const Geometry &g, qreal shift)
{
    const CopyPen pen(band, g.dataFont, QPointF(shift, 0), Blue);
    TableDataSet *lines = d.lines;
    const auto &x = g.lefts;
    const auto &w = g.widths;
    const Style text{.size = 9, .frame = L, .wrap = false};
    const Style number{.size = 9, .align = HAlign::Right, .frame = L};
    const Style numberCell{.size = 9, .align = HAlign::Center, .frame = L};
    TextMemo *first = nullptr;
    if (g.jpseq) {
        // The line's sequence number as it is stored, kept a number for the spreadsheet.
        first = pen.field(x[0], 0, w[0], g.row, lines, QStringLiteral("JPSEQ"), FieldKind::Numeric, numberCell);
        first->setDisplayFormat(QString());
    } else {
        first = pen.text(x[0], 0, w[0], g.row, QString(), {.size = 9, .align = HAlign::Center, .frame = L, .on = false});
    }
    events(first, RowPaging::RowNumberEvent, g.afterData, 0);
    // With the barcode, columns 1 and 2 are separate memos and the name has no left line. Without
    // it one memo spans both under tag 1, so grid column 2 receives nothing, which fits the zero
    // width buildGrid gives it.
    if (o.PMCDPrt) {
        events(pen.field(x[1], 0, w[1], g.row, lines, QStringLiteral("BARCODE"), FieldKind::Text, text), RowPaging::CellEvent, g.afterData, 1);
        events(pen.field(x[2], 0, w[2], g.row, lines, QStringLiteral("ProdGG"), FieldKind::Text, {.size = 9, .wrap = false}),
               RowPaging::CellEvent, g.nameAfterData, 2);
    } else {
        events(pen.field(x[1], 0, w[1] + w[2], g.row, lines, QStringLiteral("ProdGG"), FieldKind::Text, text),
               RowPaging::CellEvent, g.afterData, 1);
    }
    events(pen.field(x[3], 0, w[3], g.row, lines, QStringLiteral("DANWE"), FieldKind::Text, {.size = 9, .align = HAlign::Center, .frame = L}),
           RowPaging::CellEvent, g.afterData, 3);
    events(pen.field(x[4], 0, w[4], g.row, lines, QStringLiteral("QTY"), FieldKind::Numeric, number), RowPaging::CellEvent, g.afterData, 4);
    // Without DG the memo is still created but with an empty field name, so the column and its
    // frame remain while no price is bound. The amount and SBJAMT columns work the same way.
    events(pen.field(x[5], 0, w[5], g.row, lines, o.DG ? QStringLiteral("DANGA1") : QString(), FieldKind::Numeric, number),
           RowPaging::CellEvent, g.afterData, 5);
    events(pen.field(x[6], 0, w[6], g.row, lines, o.DG ? d.amountField() : QString(), FieldKind::Numeric, number),
           RowPaging::CellEvent, g.afterData, 6);
    FieldMemo *last = pen.field(x[7], 0, w[7], g.row, lines, o.SBJAMTPrt ? QStringLiteral("SBJAMT") : QString(),
                                FieldKind::Numeric, {.size = 9, .align = HAlign::Right, .frame = L | R});
    events(last, RowPaging::CellEvent, g.lastAfterData, 7);
    last->setEventHandler(ObjectEvent::AfterPrint, RowPaging::LastCellEvent);
}

void buildBlankRow(Band *band, const Geometry &g, qreal shift)
{
    // RowPaging knows the filler band by this name.
    band->setName(RowPaging::BlankRowBand);
    const CopyPen pen(band, g.dataFont, QPointF(shift, 0), Blue);
    // Column 2 is merged into column 1 here in either case; with no text in the row the missing
    // split cannot be seen, as the name column has no left line.
    for (const int c : {0, 1, 3, 4, 5, 6, 7}) {
        const qreal width = c == 1 ? g.widths[1] + g.widths[2] : g.widths[c];
        pen.text(g.lefts[c], 0, width, g.row, QString(), {.size = 9, .frame = c == 7 ? L | R : L, .on = false})
            ->setEventHandler(ObjectEvent::BeforePrint, RowPaging::BlankRowEvent);
    }
}

QString gridName(int column, int row)
{
    // Column and row are joined without a separator. This stays unique because a column is always
    // one digit, 0 to 7: column 1, row 12 gives CopyMem112.
    return GridPrefix + QString::number(column) + QString::number(row);
}

// Creates the lower copy's cells once as empty memos, eight for each row, so 96 or 144 in all.
// Their text arrives during preparation.
void buildGrid(Band *band, const StatementOptions &o, const Geometry &g, qreal shift)
{
    const CopyPen pen(band, g.dataFont, QPointF(shift, 0), Red);
    const QList<FrameSides> frames = {L | R, L, R, L | R, L | R, L | R, L | R, L | R};
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < 8; ++c) {
            qreal width = g.widths[c];
            // Column 2 shrinks to zero instead of being left out, so the set of names is the same
            // with and without the barcode.
            if (!o.PMCDPrt && c == 1)
                width += g.widths[2];
            else if (!o.PMCDPrt && c == 2)
                width = 0;
            const HAlign align = c == 0 || c == 3 ? HAlign::Center : c <= 2 ? HAlign::Left : HAlign::Right;
            pen.text(g.lefts[c], g.gridTop + g.row * r, width, g.row, QString(),
                     {.size = 9, .align = align, .frame = frames[c], .on = false, .wrap = false,
                      .fill = r % 2 ? HeadingFill : QColor()})
                ->setName(gridName(c, r));
        }
    }
}

// The hooks of the two copies: each printed cell's text goes into the lower grid; a page break
// clears the grid.
void installCopying(Report &report, const Geometry &g)
{
    // Copied into the lambda by value: the handlers run during prepare, when the Geometry of
    // buildTwoCopyStatement no longer exists.
    const int rows = g.rows;
    for (const QString &event : {g.afterData, g.nameAfterData, g.lastAfterData}) {
        report.addHandler(event, [rows](PrintContext &c) {
            TextMemo *memo = c.memo();
            if (!memo || !memo->tag().isValid())
                return;
            // Maps a zero-based record number to its row on the page. With 12 rows, record 0 gives
            // 0, record 11 gives 12 % 12 - 1 = -1 and is set to 11, and record 12 starts again at
            // 0.
            int row = ((c.recordNo() + 1) % rows) - 1;
            if (row < 0)
                row = rows - 1;
            if (auto *cell = c.report().find<TextMemo>(gridName(memo->tag().toInt(), row)))
                cell->showSame(*memo);
        });
    }
}

// Needed because a short page fills only its first rows: of 15 lines at 12 per page, page two
// writes rows 0 to 2, and rows 3 to 11 would still show page one.
void clearGrid(PrintContext &c, int rows)
{
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < 8; ++col) {
            if (auto *cell = c.report().find<TextMemo>(gridName(col, r)))
                cell->setText(QString());
        }
    }
}

} // namespace

void buildTwoCopyStatement(Report &report, const StatementData &d, const StatementOptions &o)
{
    const bool twelveLines = o.layout == StatementLayout::Copies12;
    // The shifts YBUP and YBLeft apply to the eighteen-line layout only; the twelve-line layout
    // ignores them.
    const Geometry g = twelveLines ? twelve() : eighteen(o.YBUP);
    const qreal shift = twelveLines ? 0 : o.YBLeft;
    report.setUnitPriceDigits(d.state->unitPrices.McDgDigits, d.state->unitPrices.MiDgDigits);
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *head = CreatePageBand(page, PageBandKind::Header, twelveLines ? 11 : 0, g.headerHeight);
    Band *foot = CreatePageBand(page, PageBandKind::Footer, 0, g.footerHeight);
    const Copy upper{Blue, true}, lower{Red, false};
    buildHeading(head, g.upperHeading, upper, d, o, g, shift);
    // Created before the totals, because their page sum refers to this band.
    Band *data = CreateDataBand(page, d.lines, g.headerHeight, g.row);
    buildRow(data, d, o, g, shift);
    RowPaging paging(g.rows);
    // The same fill that buildGrid gives its odd rows, so both copies are shaded alike.
    paging.setShadeColor(HeadingFill);
    // Running numbers are off where the first column already shows JPSEQ.
    paging.setRowNumbers(!g.jpseq);
    if (!twelveLines) {
        // The rules are keyed by the handler names of the cells, and their sides repeat the frames
        // buildRow sets: left, none for the separate name, both for the last column.
        paging.setFrameRule(g.afterData, L);
        paging.setFrameRule(g.nameAfterData, {});
        paging.setFrameRule(g.lastAfterData, L | R);
    }
    paging.setPageCounter({QStringLiteral("MemoPage1"), QStringLiteral("MemoPage2")}, QStringLiteral("Page : "));
    // Takes rows by value for the same reason as the copying handlers: the hook outlives this
    // function.
    paging.setPageStartHook([rows = g.rows](PrintContext &c) { clearGrid(c, rows); });
    paging.install(report);
    installCopying(report, g);
    buildBlankRow(CreateDataBand(page, d.lines, g.headerHeight, g.row), g, shift);
    // The footer starts with the end of the upper copy; the lower copy begins after the cut line,
    // with its heading, grid and totals at the offsets held in g.
    buildTotals(foot, 0, upper, data, d, o, g, shift);
    foot->createLine(QLineF(0, g.cutLine, PaperWidth, g.cutLine))->setStyle(Qt::DashDotDotLine);
    buildHeading(foot, g.lowerHeading, lower, d, o, g, shift);
    buildGrid(foot, o, g, shift);
    buildTotals(foot, g.lowerTotals, lower, data, d, o, g, shift);
}

} // namespace kestrel::print
