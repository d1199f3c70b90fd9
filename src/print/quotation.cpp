/*
 * Lays out a quotation page from a sales voucher or a stored quotation, and keeps the settings,
 * remembered titles and SQL statements that go with it. The caller fetches a header row and line
 * rows with the statements, puts them into QuotationData and passes that with the options to
 * buildQuotation. The header and footer bands take their figures from the header row, while the
 * data band repeats over the lines and is steered by RowPaging through handlers bound by name.
 * Column geometry and the choice of amount field are shared, so headings, blank rows and page sums
 * have to agree with the cells of the data row.
 */
#include "print/quotation.h"

#include "config/settings.h"
#include "config/settingskeys.h"
#include "print/layoutpen.h"
#include "print/printsettings.h"
#include "print/purchaseorder.h"
#include "print/report/band.h"
#include "print/report/report.h"
#include "print/report/reportbuilder.h"
#include "print/report/rowpaging.h"
#include "print/report/textmemo.h"
#include "print/statement.h"
#include "connection/loginstate.h"
#include "connection/sqlgateway.h"
#include "util/amounttext.h"
#include "util/text.h"

namespace kestrel::print {

using namespace report;
namespace key = ini::key;

namespace {

const QStringView Section = ini::section::GJSSETUP;
const QString Font = QStringLiteral("굴림체");
// Header 77, 24 rows of 7 (168) and footer 51.7 add up to 296.7 of page height, so a change to
// either constant has to be balanced in the bands made by buildQuotation.
constexpr int PageMaxRow = 24;
constexpr qreal RowHeight = 7;

// One table drives both load and saveOption; a flag left out of it is neither read nor written.
const QList<FlagKey<QuotationOptions>> &flagKeys()
{
    using O = QuotationOptions;
    static const QList<FlagKey<O>> keys = {
        {key::GGJPrt, &O::GGJPrt},       {key::DEPTPrt, &O::DEPTPrt},     {key::UIDTime, &O::UIDTime},
        {key::DatePrt, &O::DatePrt},     {key::DJPrt, &O::DJPrt},         {key::JpnoJPrt, &O::JpnoJPrt},
        {key::SPCD, &O::SPCD},           {key::SBJAMTPrt, &O::SBJAMTPrt}, {key::PMSort, &O::PMSort},
        {key::Preview, &O::Preview},     {key::Property, &O::Property, true},
        {key::PRTFoot, &O::PRTFoot, true},
    };
    return keys;
}

// A column of the table: heading, left, width.
struct Column
{
    QString heading;
    qreal left;
    qreal width;
};

// Each column starts where the one before it ends: the name columns of every style fill 19 to 99,
// and the fixed ones run on to 200. buildRow and buildNameCells repeat these positions as plain
// numbers, so a moved column has to be changed there too.
QList<Column> columns(QuotationStyle style, bool vatSeparate)
{
    QList<Column> all = {{QStringLiteral("번호"), 10, 9}};
    switch (style) {
    case QuotationStyle::NameAndSpec:
        all += {{QStringLiteral("품 명 및 규 격"), 19, 80}};
        break;
    case QuotationStyle::SeparateSpec:
        all += {{QStringLiteral("품 명"), 19, 52}, {QStringLiteral("규 격"), 71, 28}};
        break;
    case QuotationStyle::NameOnly:
        all += {{QStringLiteral("품   명"), 19, 80}};
        break;
    }
    all += {{QStringLiteral("단위"), 99, 14},
            {QStringLiteral("수량"), 113, 14},
            {QStringLiteral("단가"), 127, 21},
            {vatSeparate ? QStringLiteral("공급가액") : QStringLiteral("금액"), 148, 27},
            {QStringLiteral("비고"), 175, 25}};
    return all;
}

// Used for the row cell and for the page sum, so both add up the same field, and it follows the
// same test as the heading: supply amount when VAT is separate, otherwise the total.
QString amountField(const QuotationData &d)
{
    return d.vatSeparate() ? QStringLiteral("GGGAMT") : QStringLiteral("TOTALAMT");
}

// The remarks column: the barcode number (styles 1 and 2 with SPCD), else the consumer price, else none.
std::pair<QString, FieldKind> remarksField(const QuotationOptions &o)
{
    if (o.style != QuotationStyle::NameAndSpec && o.SPCD)
        return {QStringLiteral("BARCODE"), FieldKind::Text};
    // An empty field name is a signal as well: buildQuotation checks for it to decide whether the
    // remarks have to be cleared for each row.
    return {o.SBJAMTPrt ? QStringLiteral("SBJAMT") : QString(), FieldKind::Numeric};
}

// The department lines depend on DEPTPrt, and a phone or fax line also needs a number, so no bare
// "TEL:" or "FAX:" label is printed. Buyer name and head sentence come from the options, not from
// the header row.
void buildCustomer(const MemoPen &pen, const QuotationData &d, const QuotationOptions &o)
{
    const RowValues &h = d.header;
    const QString tel = h.trimmed(QStringLiteral("TELNO"));
    const QString fax = h.trimmed(QStringLiteral("FAXNO"));
    pen.text(65, 32, 40, 5, h.text(QStringLiteral("DEPTNM")), {.on = o.DEPTPrt});
    pen.text(65, 36, 40, 5, QStringLiteral("TEL:") + tel, {.on = o.DEPTPrt && !tel.isEmpty()});
    pen.text(65, 40, 40, 5, QStringLiteral("FAX:") + fax, {.on = o.DEPTPrt && !fax.isEmpty()});
    pen.text(10, 44, 74, 7, trimBlanks(o.buyerName),
             {.size = 14, .bold = true, .align = HAlign::Center, .frame = B, .wrap = false});
    pen.text(84, 44, 17, 7, QStringLiteral("貴下"), {.size = 14, .align = HAlign::Center, .frame = B});
    pen.text(10, 55, 90, 5, trimBlanks(o.headSentence), {.size = 12, .bold = true, .wrap = false});
}

void buildHeader(Band *band, const QuotationData &d, const QuotationOptions &o)
{
    const MemoPen pen(band, Font);
    const RowValues &h = d.header;
    const LoginState &s = *d.state;
    pen.text(centredLeft(50), 18, 50, 8, trimBlanks(o.title),
             {.size = 22, .bold = true, .align = HAlign::Center, .frame = B});
    pen.text(140, 21, 60, 6, QStringLiteral("전표번호 : ") + d.voucherNo, {.align = HAlign::Center, .on = o.JpnoJPrt});
    pen.text(10, 32, 100, 5, orderIssueDate(o.year, o.month, o.day), {.size = 12, .bold = true, .on = o.DatePrt});
    buildCustomer(pen, d, o);
    if (o.DJPrt && !d.stamp.isNull())
        band->createPicture(QRectF(185, 35, 15, 15), d.stamp);
    // The supplier is the logged-in shop, so its details come from the login state rather than
    // from the voucher.
    buildPartyBox(pen, {.label = QStringLiteral("공\r\n\r\n급\r\n\r\n자"),
                        .registrationNo = s.SujDrNo,
                        .telNo = s.SujTelNo,
                        .faxNo = s.SujFaxNo,
                        .name = s.SujNm,
                        .owner = s.SujDpjNm,
                        .address = s.SujAddr,
                        .uptae = s.SujUptae,
                        .jongmok = s.SujJongmok,
                        .on = o.GGJPrt});
    // The amount in words is supply plus tax from the header row, for instance 100000 + 10000 =
    // 110000. It covers the whole voucher, not the lines of one page. The box has no bottom rule
    // because the headings at 70 draw their own top.
    const qint64 total = h.amount(QStringLiteral("GGGAMT")) + h.amount(QStringLiteral("TAXAMT"));
    pen.text(10, 61, 190, 9, QStringLiteral(" 합계금액 : ") + AmountToKoreanWords(WordsStyle::Hangul, total),
             {.size = 12, .bold = true, .frame = L | R | T});
    const QList<Column> cols = columns(o.style, d.vatSeparate());
    // Only the last heading closes its right side; the others rely on the left rule of their
    // neighbour. The test compares addresses, so the loop must go by reference: a copied element
    // would never match.
    for (const Column &c : cols) {
        pen.text(c.left, 70, c.width, 7, c.heading,
                 {.align = HAlign::Center, .frame = &c == &cols.last() ? All : L | T | B, .fill = HeadingFill});
    }
}

// Handlers are bound by name, so a misspelt one is not caught by the compiler.
void events(TextMemo *memo, const QString &before, const QString &afterData)
{
    memo->setEventHandler(ObjectEvent::BeforePrint, before);
    memo->setEventHandler(ObjectEvent::AfterData, afterData);
}

// The two name cells of a style; the second one is zero wide where the style has one name column.
void buildNameCells(const MemoPen &pen, ReportDataSet *lines, const QuotationOptions &o)
{
    const QString memo0 = QStringLiteral("Memo0OnAfterData");
    const QString memo1 = QStringLiteral("Memo1OnAfterData");
    const Style text{.frame = L, .wrap = false};
    const Style bare{.wrap = false};
    const auto cell = [&](qreal left, qreal width, const QString &field, const Style &style, const QString &after) {
        events(pen.field(left, 0, width, RowHeight, lines, field, FieldKind::Text, style), RowPaging::CellEvent, after);
    };
    switch (o.style) {
    case QuotationStyle::NameAndSpec:
        // With SPCD the single 80 wide column is shared: barcode 19 to 55, name 55 to 99. The
        // second cell has no left rule, so both stand under one heading without a line between
        // them.
        if (o.SPCD) {
            cell(19, 36, QStringLiteral("BARCODE"), text, memo0);
            cell(55, 44, QStringLiteral("ProdGG"), bare, memo1);
        } else {
            cell(19, 80, QStringLiteral("ProdGG"), text, memo0);
            cell(19, 0, QString(), bare, memo1);
        }
        break;
    case QuotationStyle::SeparateSpec:
        cell(19, 52, QStringLiteral("PRODNM"), text, memo0);
        cell(71, 28, QStringLiteral("GYUKUK"), text, QStringLiteral("Memo1_1OnAfterData"));
        break;
    case QuotationStyle::NameOnly:
        cell(19, 80, QStringLiteral("PRODNM"), text, memo0);
        cell(19, 0, QString(), bare, memo1);
        break;
    }
}

// Cells are created from left to right at the positions given by columns(). Each gets a
// BeforePrint and an AfterData handler, through which RowPaging takes part in every row.
void buildRow(Band *band, const QuotationData &d, const QuotationOptions &o)
{
    const MemoPen pen(band, Font);
    ReportDataSet *lines = d.lines;
    const QString memo0 = QStringLiteral("Memo0OnAfterData");
    const Style number{.align = HAlign::Right, .frame = L};
    // This cell has no field and starts empty and switched off, so whatever number it shows has to
    // come from its handlers.
    events(pen.text(10, 0, 9, RowHeight, QString(), {.align = HAlign::Center, .frame = L, .on = false}),
           RowPaging::RowNumberEvent, memo0);
    buildNameCells(pen, lines, o);
    events(pen.field(99, 0, 14, RowHeight, lines, QStringLiteral("DANWE"), FieldKind::Text,
                     {.align = HAlign::Center, .frame = L}),
           RowPaging::CellEvent, memo0);
    events(pen.field(113, 0, 14, RowHeight, lines, QStringLiteral("QTY"), FieldKind::Numeric, number),
           RowPaging::CellEvent, memo0);
    events(pen.field(127, 0, 21, RowHeight, lines, QStringLiteral("DANGA1"), FieldKind::Numeric, number),
           RowPaging::CellEvent, memo0);
    events(pen.field(148, 0, 27, RowHeight, lines, amountField(d), FieldKind::Numeric, number),
           RowPaging::CellEvent, memo0);
    const auto [field, kind] = remarksField(o);
    FieldMemo *remarks =
        pen.field(175, 0, 25, RowHeight, lines, field, kind, {.align = HAlign::Right, .frame = L | R, .wrap = false});
    // The name and the extra AfterPrint handler belong to this cell alone. It is the last one
    // created in the row, so a new column should be added ahead of it.
    remarks->setName(RowPaging::RemarksMemo);
    events(remarks, RowPaging::CellEvent, QStringLiteral("Memo2OnAfterData"));
    remarks->setEventHandler(ObjectEvent::AfterPrint, RowPaging::LastCellEvent);
}

// Uses the same columns and side rules as the data row, so the vertical lines carry on below the
// last item. The cells start switched off, and their BeforePrint handler is what can change that.
void buildBlankRow(Band *band, const QuotationData &d, const QuotationOptions &o)
{
    band->setName(RowPaging::BlankRowBand);
    const MemoPen pen(band, Font);
    const QList<Column> cols = columns(o.style, d.vatSeparate());
    for (const Column &c : cols) {
        pen.text(c.left, 0, c.width, RowHeight, QString(),
                 {.align = HAlign::Center, .frame = &c == &cols.last() ? L | R : L, .on = false})
            ->setEventHandler(ObjectEvent::BeforePrint, RowPaging::BlankRowEvent);
    }
}

void buildFooter(Band *band, const Band *data, const QuotationData &d, const QuotationOptions &o)
{
    const MemoPen pen(band, Font);
    const RowValues &h = d.header;
    const qint64 supply = h.amount(QStringLiteral("GGGAMT"));
    const qint64 tax = h.amount(QStringLiteral("TAXAMT"));
    // What the stored total differs by from supply plus tax. With 109000 stored against 100000 +
    // 10000 it is -1000 and is printed after "(D,H)"; at zero the cell stays empty but keeps its
    // frame.
    const qint64 difference = h.amount(QStringLiteral("TotalAMT")) - (supply + tax);
    pen.text(10, 0, 138, 7, QStringLiteral("합  계  "), {.bold = true, .align = HAlign::Right, .frame = L | T | B});
    TextMemo *sum = pen.text(148, 0, 27, 7, QString(), {.bold = true, .align = HAlign::Right, .frame = L | T, .on = false});
    sum->setDisplayFormat(QStringLiteral("%2.0n"));
    // Sums the data band page by page, so on a quotation of several pages this figure differs from
    // the amount grid below, which shows the voucher's totals from the header row.
    sum->setAggregate({data, amountField(d), AggregateScope::Page});
    pen.text(175, 0, 25, 7, difference == 0 ? QString() : QStringLiteral("(D,H)") + formatThousands(difference),
             {.align = HAlign::Right, .frame = L | R | T});
    pen.text(10, 7, 130, 18, QString(), {.frame = L | T | B, .on = false});
    // Line i starts at 9 + 5 * i, so three lines take 9 to 23 inside the box, which ends at 25.
    for (int i = 0; i < d.footerLines.size(); ++i)
        pen.text(16, 9 + 5 * i, 120, 4, d.footerLines.at(i), {.valign = VAlign::Top});
    buildAmountGrid(pen, supply, tax, supply + tax);
    // Both messages share one memo. If just the second is filled, the empty first line stays and
    // the text keeps its place on line two.
    const QString m1 = trimBlanks(o.msg1), m2 = trimBlanks(o.msg2);
    if (!m1.isEmpty() || !m2.isEmpty())
        pen.text(16, 26, 130, 20, m1 + QStringLiteral("\r\n") + m2, {.size = 9, .valign = VAlign::Top});
    const LoginState &s = *d.state;
    pen.text(140, 25, 60, 7, s.UserNm + u'(' + s.UserCd + QStringLiteral(") ") + h.text(QStringLiteral("SIGAN")),
             {.align = HAlign::Right, .on = o.UIDTime, .wrap = false});
}

} // namespace

// The position in this list is the QuotationStyle value, and the text itself is what is stored
// under PRTJR. Reordering changes the meaning of the styles; rewording makes a stored choice
// unrecognised.
QStringList QuotationOptions::styleNames()
{
    return {QStringLiteral("(코드), 품명+규격...(소비자가)"), QStringLiteral("품명,규격...(코드 또는 소비자가)"),
            QStringLiteral("품명...(코드 또는 소비자가) ")};
}

QuotationOptions QuotationOptions::load()
{
    QuotationOptions o;
    o.printer = savedPrinter(Section);
    // A stored text that matches no name gives -1, which is raised to 0, so an unknown or absent
    // setting falls back to NameAndSpec.
    o.style = QuotationStyle(qMax(0, styleNames().indexOf(readOption(Section, key::PRTJR))));
    readFlags(Section, flagKeys(), o);
    o.foot = readFooterLines(Section);
    o.titleText = readOption(Section, key::Title);
    o.headSentence = readOption(Section, key::HeadNY);
    return o;
}

// The text keys are matched one by one and the flags through the table. A key found in neither
// writes nothing.
void QuotationOptions::saveOption(QStringView optionKey) const
{
    if (optionKey == key::SelectPRT)
        writeOption(Section, key::SelectPRT, printer);
    else if (optionKey == key::PRTJR)
        writeOption(Section, key::PRTJR, styleNames().at(int(style)));
    else if (optionKey == key::Title)
        writeOption(Section, key::Title, titleText);
    else if (optionKey == key::HeadNY)
        writeOption(Section, key::HeadNY, headSentence);
    else if (optionKey == key::Foot)
        writeFooterLines(Section, foot);
    for (const FlagKey<QuotationOptions> &k : flagKeys()) {
        if (k.key == optionKey)
            writeOptionFlag(Section, k.key, this->*k.flag);
    }
}

QStringList loadQuotationTitles()
{
    const QStringView section = ini::section::GJSTITLE;
    bool ok = false;
    // If COUNT is not a number, ok stays false and the list comes back empty.
    const int count = readOption(section, key::COUNT).toInt(&ok);
    QStringList titles;
    for (int i = 0; ok && i < count; ++i)
        titles.append(readOption(section, QString::number(i)));
    return titles;
}

// Entries are compared exactly after trimming, so "견 적 서" and "견적서" count as two titles. The
// caller's list and the stored section are updated together.
bool addQuotationTitle(QStringList &titles, const QString &text)
{
    const QString title = trimBlanks(text);
    if (title.isEmpty() || titles.contains(title))
        return false;
    titles.append(title);
    const QStringView section = ini::section::GJSTITLE;
    writeOption(section, key::COUNT, QString::number(titles.size()));
    // Keys count from 0: with three titles after the append, COUNT is 3 and the new one goes under
    // "2".
    writeOption(section, QString::number(titles.size() - 1), title);
    return true;
}

void removeQuotationTitle(QStringList &titles, int index)
{
    if (index < 0 || index >= titles.size())
        return;
    titles.removeAt(index);
    const QStringView section = ini::section::GJSTITLE;
    writeOption(section, key::COUNT, QString::number(titles.size()));
    // Entries behind the removed one move down, so all are written again. Removing index 1 of 4
    // leaves COUNT 3 and keys "0" to "2"; a former "3" is not read any more, because COUNT limits
    // the loading.
    for (int i = 0; i < titles.size(); ++i)
        writeOption(section, QString::number(i), titles.at(i));
}

QString quotationTitle(const QString &text)
{
    QString title = trimBlanks(text);
    title.remove(u' ');
    return title;
}

// Blanks go first, so a spaced title is recognised too: "견 적 서" becomes "견적서", loses "서" and gives
// "아래와 같이 견적합니다". The statement test has to come before that removal, since "거래명세서" would
// otherwise yield "거래명세합니다".
QString quotationHeadSentence(const QString &title)
{
    QString word = title;
    word.remove(u' ');
    if (word.isEmpty())
        return {};
    if (word.contains(QStringLiteral("명세")))
        return QStringLiteral("아래와 같이 거래합니다");
    word.remove(u'서');
    return QStringLiteral("아래와 같이 ") + word + QStringLiteral("합니다");
}

// Builds one UPDATE per number, with the same two messages for both tables. Trimmed empty messages
// are written as well and replace what was stored. Without any usable number the result is an
// empty string, which the caller has to expect.
QString QuotationSql::messages(const QStringList &voucherNos, const QStringList &quotationNos, const QString &msg1,
                               const QString &msg2)
{
    QStringList statements;
    const auto update = [&](const QString &table, const QStringList &nos) {
        for (const QString &no : nos) {
            if (!no.isEmpty())
                statements.append(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET GJMSG1 = ") +
                                  SqlQuote(trimBlanks(msg1)) + QStringLiteral(", GJMSG2 = ") +
                                  SqlQuote(trimBlanks(msg2)) + QStringLiteral(" WHERE JPNO = ") + SqlQuote(no));
        }
    };
    update(QStringLiteral("SAL_SALEMASTER"), voucherNos);
    update(QStringLiteral("SAL_GJINFO"), quotationNos);
    return statements.join(QStringLiteral("\r\n"));
}

// A non-empty voucher number wins over the quotation number. The left join keeps the row when its
// BUYERCD has no customer; TELNO and FAXNO are then null.
QString QuotationSql::header(const QString &voucherNo, const QString &quotationNo)
{
    const bool fromQuotation = voucherNo.isEmpty();
    return QStringLiteral("Select a.*, b.TELNO, b.FAXNO From ") +
           (fromQuotation ? QStringLiteral("SAL_GJINFO") : QStringLiteral("SAL_SALEMASTER")) +
           QStringLiteral(" a Left Join BAS_MCBUYER b ON a.BUYERCD = b.BUYERCD where a.JPNO = ") +
           SqlQuote(fromQuotation ? quotationNo : voucherNo);
}

QString QuotationSql::lines(const QString &no, bool fromQuotation, QuotationStyle style, bool byName)
{
    const QString table = fromQuotation ? QStringLiteral("SAL_GJDETAIL") : QStringLiteral("SAL_SALEDETAIL");
    // The NameAndSpec cells read ProdGG, so that style takes its statement from StatementSql; the
    // other styles read PRODNM and GYUKUK straight from the detail table.
    if (style == QuotationStyle::NameAndSpec)
        return StatementSql::lines(no, byName, true, table);
    return QStringLiteral("Select * From ") + table + QStringLiteral(" where JPNO = ") + SqlQuote(no) +
           (byName ? QStringLiteral(" ORDER BY PRODNM") : QStringLiteral(" ORDER BY JPSEQ"));
}

// Needs a valid state, which is dereferenced at once. The data band must exist before buildFooter
// runs, because the page sum refers to it, and the header height of 77 is also where both data
// bands start.
void buildQuotation(Report &report, const QuotationData &d, const QuotationOptions &o)
{
    report.setUnitPriceDigits(d.state->unitPrices.McDgDigits, d.state->unitPrices.MiDgDigits);
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *head = CreatePageBand(page, PageBandKind::Header, 0, 77);
    Band *foot = CreatePageBand(page, PageBandKind::Footer, 0, 51.7);
    buildHeader(head, d, o);
    Band *data = CreateDataBand(page, d.lines, 77, RowHeight);
    buildRow(data, d, o);
    RowPaging paging(PageMaxRow);
    paging.setTaxExemptRule(true);
    paging.install(report);
    if (remarksField(o).first.isEmpty())
        clearRemarksEachRow(report);
    // A second band over the same lines, at the same top and row height as the first, so its blank
    // rows line up with the printed ones.
    buildBlankRow(CreateDataBand(page, d.lines, 77, RowHeight), d, o);
    buildFooter(foot, data, d, o);
}

} // namespace kestrel::print
