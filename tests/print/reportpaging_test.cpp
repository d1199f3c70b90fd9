/*
 * Builds small reports in memory, prepares them and checks the resulting pages: row paging, filler
 * rows, shading, footers, barcodes, object names, text layout and font choice. Many paging tests
 * go through prepareOrder, which fills a data set, lays the sample order over it and runs prepare;
 * they then look up texts, fills and lines on the prepared pages by object name. GridReport does
 * the same for a footer that copies the rows of its page. Positions are millimetres from the top
 * left corner of the paper. A data set has to stay alive until prepare has run, because the bands
 * are given its address.
 */
#include "samplelayout.h"

#include "print/report/band.h"
#include "print/report/barcodeview.h"
#include "print/report/code128.h"
#include "print/report/lineview.h"
#include "print/report/prepareddocument.h"
#include "print/report/printcontext.h"
#include "print/report/reportbuilder.h"
#include "print/report/reportfonts.h"
#include "print/report/reportobject.h"
#include "print/report/reportpage.h"
#include "print/report/rowpaging.h"
#include "print/report/textmemo.h"
#include "print/report/valueformat.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QSet>

#include <algorithm>

using namespace kestrel::report;

namespace {

const QColor White(Qt::white);
const QColor Shade(0xF2, 0xF2, 0xE6);

// The data set is declared first so that it is destroyed last: the report's bands are given its
// address and must not outlive it. Generated memo names depend on how many memos were created
// earlier, so tests ask for an object by band and index instead of spelling out its name.
struct Prepared
{
    std::unique_ptr<TableDataSet> lines;
    std::unique_ptr<Report> report;
    PreparedDocument document;

    QString objectName(const QString &band, int index) const
    {
        return report->find<Band>(band)->objects().at(index)->name();
    }
    // Index 0 is the row number cell, because buildRow creates the memos in column order and the
    // number column comes first.
    QString rowNumberMemo() const { return objectName(QStringLiteral("MasterData1"), 0); }
    // One cell stands for the whole filler row, so each fill of this memo counts as one filler
    // row.
    QString blankMemo() const { return objectName(RowPaging::BlankRowBand, 0); }
};

// Returning by value is fine although the report holds a raw pointer to the data set: moving the
// unique_ptr does not move the TableDataSet it owns.
Prepared prepareOrder(int lineCount, int pageMaxRow = 24)
{
    Prepared p{sample::sampleLines(lineCount), std::make_unique<Report>(), {}};
    sample::buildSampleOrder(*p.report, p.lines.get(), {QStringLiteral("V-1"), pageMaxRow});
    p.report->prepare(p.document);
    return p;
}

// Keeps the fills in the order the page lists them. A caller that joins the fills of several
// objects has to sort by position before it can speak of rows.
QList<PreparedRect> fillsOf(const PreparedPage &page, const QString &objectName)
{
    QList<PreparedRect> found;
    for (const PreparedRect &fill : page.fills()) {
        if (fill.objectName == objectName)
            found.append(fill);
    }
    return found;
}

// Reduces the matches to bare strings, so that one comparison covers both the wording and the
// number of times the object printed on the page.
QStringList textsOf(const PreparedPage &page, const QString &objectName)
{
    QStringList texts;
    for (const PreparedText &text : page.textsOf(objectName))
        texts.append(text.text);
    return texts;
}

// Each page holds pageMaxRow rows, and the last one is topped up with filler rows. With 50 lines
// and 24 rows per page, two pages are full, the third has 2 rows and 24 - 2 = 22 fillers.
TEST(ReportPaging, PagesAndFillerRowsFollowPageMaxRow)
{
    struct Case
    {
        int lines, pages, rowsOnLastPage, fillersOnLastPage;
    };
    // 24 and 48 are the exact multiples: the last page is full, gets no filler, and no empty page
    // may follow it. 25 is the smallest count that spills over.
    const Case cases[] = {{1, 1, 1, 23}, {24, 1, 24, 0}, {25, 2, 1, 23}, {48, 2, 24, 0}, {50, 3, 2, 22}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        const Prepared p = prepareOrder(c.lines);
        ASSERT_EQ(p.document.pageCount(), c.pages);
        // Asserting the page count beforehand matters here, since a shorter document would make
        // this index invalid.
        const PreparedPage &last = p.document.page(c.pages - 1);
        EXPECT_EQ(textsOf(last, p.rowNumberMemo()).size(), c.rowsOnLastPage);
        // Filler cells are built without text, so they are counted by background fill, whereas
        // data rows are counted by their printed row numbers.
        EXPECT_EQ(fillsOf(last, p.blankMemo()).size(), c.fillersOnLastPage);
        for (int i = 0; i + 1 < c.pages; ++i)
            EXPECT_TRUE(fillsOf(p.document.page(i), p.blankMemo()).isEmpty()) << "page " << i + 1;
    }
}

// Data rows and fillers come from two different bands, yet the colours must alternate across the
// seam. With 7 lines, row 7 is white and the first filler, row 8, is shaded; 25 and 26 lines put
// the seam on page 2 after an odd and an even number of rows.
TEST(ReportPaging, ShadingAlternatesAndContinuesIntoFillerRows)
{
    for (const int lines : {7, 25, 26}) {
        SCOPED_TRACE(lines);
        const Prepared p = prepareOrder(lines);
        for (const PreparedPage &page : p.document.pages()) {
            QList<PreparedRect> rows = fillsOf(page, p.rowNumberMemo()) + fillsOf(page, p.blankMemo());
            // The joined list has all data rows before all fillers; sorting by top edge makes the
            // index equal to the row's place on the paper, whichever band drew it.
            std::sort(rows.begin(), rows.end(),
                      [](const auto &a, const auto &b) { return a.rect.top() < b.rect.top(); });
            // Rows and fillers together must make 24 on full pages as well as on the last one.
            ASSERT_EQ(rows.size(), 24);
            for (int i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows.at(i).color, i % 2 == 0 ? White : Shade) << "row " << i + 1;
        }
    }
}

// The header is 77 high and starts at the paper's top edge, so the 7 high rows begin at 77, 84 and
// 91. The footer is 51.7 high and hangs from the bottom edge, which puts its first line at 297 -
// 51.7 = 245.3. The 24 rows end at 77 + 168 = 245, just above it.
TEST(ReportPaging, BandsStackFromTheTopOfThePaperAndTheFooterSitsAtTheBottom)
{
    const Prepared p = prepareOrder(3);
    const PreparedPage &page = p.document.page(0);
    const QList<PreparedText> numbers = page.textsOf(p.rowNumberMemo());
    ASSERT_EQ(numbers.size(), 3);
    for (int i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers.at(i).text, QString::number(i + 1));
        EXPECT_NEAR(numbers.at(i).bounds.top(), 77 + 7 * i, 1e-9);
        EXPECT_NEAR(numbers.at(i).bounds.left(), 10, 1e-9);
    }
    // The search text must match the label built by buildFooter, including its inner and trailing
    // spaces.
    const PreparedText *total = page.findText(QStringLiteral("합  계  "));
    ASSERT_TRUE(total);
    EXPECT_NEAR(total->bounds.top(), 297 - 51.7, 1e-9);
    const PreparedText *title = page.findText(QStringLiteral("발   주   서"));
    ASSERT_TRUE(title);
    // The header begins at 0, so the title's place on the paper equals the place it was given
    // inside the band.
    EXPECT_EQ(title->bounds, QRectF(80, 18, 50, 8));
}

// A memo may lie lower than its band is high. The band's height sets where the next band starts,
// while the memo keeps its full offset from its own band's top, so neither clips nor moves the
// other.
TEST(ReportPaging, ObjectsBelowTheirBandsHeightKeepTheirOffset)
{
    TableDataSet lines(QStringLiteral("lines"), {QStringLiteral("NAME")});
    for (const char *name : {"가", "나", "다"})
        lines.appendRow({QString::fromUtf8(name)});
    Report report;
    ReportPage *page = CreateReportPage(report, QPageLayout::Landscape);
    // The band is created at 15 but prints from the paper's top: its memo at offset 30 is expected
    // at 30, not at 45.
    Band *header = CreatePageBand(page, PageBandKind::Header, 15, 10);
    CreateTextMemo(header, QStringLiteral("굴림체"), 10, 30, 50, 5, 10, HAlign::Left, VAlign::Top, {},
                   QStringLiteral("머리글 아래"), true);
    // Here too the given top, 40, does not decide the place: the first row follows the header's
    // height of 10.
    Band *data = CreateDataBand(page, &lines, 40, 6);
    CreateFieldMemo(data, QStringLiteral("굴림체"), 10, 14, 50, 6, 10, HAlign::Left, VAlign::Center, &lines,
                    QStringLiteral("NAME"), {}, QString(), FieldKind::Text, true);
    PreparedDocument document;
    report.prepare(document);
    ASSERT_EQ(document.pageCount(), 1);
    EXPECT_EQ(document.page(0).paperSize(), QSizeF(297, 210));
    EXPECT_NEAR(document.page(0).findText(QStringLiteral("머리글 아래"))->bounds.top(), 30, 1e-9);
    const QStringList names = {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")};
    // Rows start at 10, 16 and 22; with the memo's offset of 14 the names are expected at 24, 30
    // and 36.
    for (int i = 0; i < names.size(); ++i)
        EXPECT_NEAR(document.page(0).findText(names.at(i))->bounds.top(), 10 + 6 * i + 14, 1e-9) << i;
}

// A footer prints after the rows of its page, so its sums must include the last of them and
// nothing from the next page. The expected values are added up again from the data set,
// independently of the report's aggregates.
TEST(ReportPaging, FootersCarryThePageTheyClose)
{
    const Prepared p = prepareOrder(50);
    ASSERT_EQ(p.document.pageCount(), 3);
    qint64 reportTotal = 0;
    for (int page = 0; page < 3; ++page) {
        qint64 pageTotal = 0;
        // Line indexes are zero based: page 2 of the loop covers 48 and 49, because qMin cuts the
        // range at the 50 lines present.
        for (int line = page * 24; line < qMin(50, (page + 1) * 24); ++line)
            pageTotal += p.lines->value(line, QStringLiteral("TOTALAMT")).toLongLong();
        // ReportSum is a running total: page 1 shows its own sum, and the full amount of the order
        // appears on the last page.
        reportTotal += pageTotal;
        const PreparedPage &prepared = p.document.page(page);
        // The two counters reach the page by different routes: MemoPage is filled by RowPaging,
        // PageOfPages by the placeholders in its own text. Both must know the total of 3 on the
        // first page already.
        EXPECT_EQ(textsOf(prepared, QStringLiteral("MemoPage")),
                  QStringList{QStringLiteral("Page : %1 of 3").arg(page + 1)});
        EXPECT_EQ(textsOf(prepared, QStringLiteral("PageOfPages")),
                  QStringList{QStringLiteral("P a g e : %1 of 3").arg(page + 1)});
        EXPECT_EQ(textsOf(prepared, QStringLiteral("PageSum")),
                  QStringList{ValueFormat::format(pageTotal, QStringLiteral("%2.0n"))});
        EXPECT_EQ(textsOf(prepared, QStringLiteral("ReportSum")),
                  QStringList{ValueFormat::format(reportTotal, QStringLiteral("%2.0n"))});
        // Besides the formatted text, the prepared entry carries the plain number without
        // separators.
        EXPECT_EQ(prepared.textsOf(QStringLiteral("PageSum")).front().number, QString::number(pageTotal));
    }
}

// Several reports are prepared into one document. Row numbers and page counters belong to each
// voucher, not to the document: 10, 30 and 5 lines give 1 + 2 + 1 = 4 pages, and the second
// voucher counts "1 of 2" and "2 of 2".
TEST(ReportPaging, ComposedVouchersStartOnNewPagesWithRowNumbersFromOne)
{
    const int lineCounts[] = {10, 30, 5};
    PreparedDocument document;
    QString rowNumberMemo;
    for (const int count : lineCounts) {
        // The data set and the report both end with the loop body, so the document must hold
        // everything it needs from them once prepare returns.
        const auto lines = sample::sampleLines(count);
        Report report;
        sample::buildSampleOrder(report, lines.get(), {QStringLiteral("V-%1").arg(count), 24});
        // The name is overwritten on each pass and the last one is used for all pages. That works
        // because the three reports are built by the same calls and so hand out the same generated
        // names.
        rowNumberMemo = report.find<Band>(QStringLiteral("MasterData1"))->objects().front()->name();
        // Just the first voucher may clear the document; doing so again would drop the pages
        // already collected.
        report.prepare(document, document.isEmpty() ? PrepareMode::ClearPages : PrepareMode::AppendPages);
    }
    ASSERT_EQ(document.pageCount(), 4);
    // The third page continues the 30 line voucher, so its first row number is 25 and not 1.
    const struct
    {
        const char *voucher, *firstRow, *counter;
    } expected[] = {{"V-10", "1", "Page : 1 of 1"},
                    {"V-30", "1", "Page : 1 of 2"},
                    {"V-30", "25", "Page : 2 of 2"},
                    {"V-5", "1", "Page : 1 of 1"}};
    for (int i = 0; i < 4; ++i) {
        const PreparedPage &page = document.page(i);
        EXPECT_TRUE(page.findText(QStringLiteral("전표번호 : ") + QLatin1String(expected[i].voucher))) << i;
        EXPECT_EQ(page.textsOf(rowNumberMemo).front().text, QLatin1String(expected[i].firstRow)) << i;
        EXPECT_EQ(textsOf(page, QStringLiteral("MemoPage")), QStringList{QLatin1String(expected[i].counter)})
            << i;
    }
}

TEST(ReportPaging, FieldMemosFormatValuesAndTheRemarksCellMarksTaxExemptLines)
{
    const Prepared p = prepareOrder(6);
    const PreparedPage &page = p.document.page(0);
    const auto cellText = [&](int column, int line) -> QString {
        const QString name = p.objectName(QStringLiteral("MasterData1"), column);
        for (const PreparedText &text : page.textsOf(name)) {
            if (qAbs(text.bounds.top() - (77 + 7 * (line - 1))) < 1e-6)
                return text.text;
        }
        return QString();
    };
    EXPECT_EQ(cellText(5, 1), QStringLiteral("1251.50")); // unit price with the sales digit code -3
    EXPECT_EQ(cellText(4, 1), QStringLiteral("2.00"));
    EXPECT_EQ(cellText(6, 1), QStringLiteral("2503.00")); // every "%2.0n" cell follows the digit code
    EXPECT_EQ(cellText(7, 1), QStringLiteral("15,001"));
    EXPECT_EQ(cellText(7, 3), QString()); // zero in ",0;-,0;" prints nothing
    EXPECT_EQ(cellText(7, 5), RowPaging::TaxExemptText);
    const QList<PreparedText> remarks = page.textsOf(RowPaging::RemarksMemo);
    // The column is built right aligned for amounts; the tax-exempt wording is the case that has
    // to switch to the left.
    for (const PreparedText &text : remarks)
        EXPECT_EQ(text.hAlign, text.text == RowPaging::TaxExemptText ? HAlign::Left : HAlign::Right);
}

// Row cells are built with side frames alone, so a horizontal rule at a row's top edge must have
// been added by the paging for the first row of the page.
TEST(ReportPaging, CellsOnAPagesFirstRowGetATopRule)
{
    const Prepared p = prepareOrder(3);
    const PreparedPage &page = p.document.page(0);
    // Counts lines that are level at height y and pass over x. At x = 30 that is the product name
    // column, which runs from 19 to 71.
    const auto horizontalAt = [&](qreal y, qreal x) {
        return std::count_if(page.lines().cbegin(), page.lines().cend(), [&](const PreparedLine &l) {
            return qAbs(l.line.y1() - y) < 1e-6 && qAbs(l.line.y2() - y) < 1e-6 && l.line.x1() <= x &&
                   l.line.x2() >= x;
        });
    };
    // The header's column headings rule y = 77 as well; row 2 has no rule of its own at y = 84.
    EXPECT_GE(horizontalAt(77, 30), 2);
    EXPECT_EQ(horizontalAt(84, 30), 0);
}

// A small two-copy style report: the footer's grid receives each row's number and is cleared at the
// next page's first row; a finished hook fills a summary after the last line.
struct GridReport
{
    // Rows need 12 * 5 = 60 of the space between the header's end at 20 and the footer's start at
    // 297 - 100 = 197, so this limit breaks the page and not the paper.
    static constexpr int MaxRow = 12;
    // Declared before the report, so it is constructed earlier and destroyed later than the bands
    // that point to it.
    TableDataSet lines{QStringLiteral("lines"), {QStringLiteral("NAME")}};
    Report report;
    PreparedDocument document;

    explicit GridReport(int count, RowPaging::LastPage lastPage = RowPaging::LastPage::FillerRows)
    {
        for (int i = 1; i <= count; ++i)
            lines.appendRow({QStringLiteral("품목 %1").arg(i)});
        const QString font = QStringLiteral("굴림체");
        ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
        Band *header = CreatePageBand(page, PageBandKind::Header, 0, 20);
        Band *footer = CreatePageBand(page, PageBandKind::Footer, 0, 100);
        // The upper copy's page counter raises the footer event from the header, as two-copy layouts do.
        TextMemo *upperCounter =
            CreateTextMemo(header, font, 10, 5, 50, 5, 9, HAlign::Left, VAlign::Center, {}, QString(), false);
        upperCounter->setName(QStringLiteral("MemoPage1"));
        // This constructor sets no handler on the footer band itself, so MemoPage2 depends on the
        // event raised here.
        upperCounter->setEventHandler(ObjectEvent::BeforePrint, RowPaging::FooterEvent);
        CreateTextMemo(footer, font, 10, 30, 50, 5, 9, HAlign::Left, VAlign::Center, {}, QString(), false)
            ->setName(QStringLiteral("MemoPage2"));
        Band *data = CreateDataBand(page, &lines, 20, 5);
        // The row has a single cell, which is therefore first and last at once. It takes its
        // number before printing, hands it to the footer grid after its data is set, and closes
        // the row after printing.
        auto *number = CreateTextMemo(data, font, 10, 0, 10, 5, 9, HAlign::Center, VAlign::Center,
                                      FrameSide::Left, QString(), false);
        number->setEventHandler(ObjectEvent::BeforePrint, RowPaging::RowNumberEvent);
        number->setEventHandler(ObjectEvent::AfterData, QStringLiteral("Memo0OnAfterData"));
        number->setEventHandler(ObjectEvent::AfterPrint, RowPaging::LastCellEvent);
        // The filler band must be created after the real data band: the later band on the same
        // data set becomes an on-demand one, which does not print by itself for each record.
        Band *blank = CreateDataBand(page, &lines, 20, 5);
        blank->setName(RowPaging::BlankRowBand);
        CreateTextMemo(blank, font, 10, 0, 10, 5, 9, HAlign::Center, VAlign::Center, {}, QString(), false)
            ->setEventHandler(ObjectEvent::BeforePrint, RowPaging::BlankRowEvent);
        // The grid starts at 40 in the footer, and its twelfth cell ends at 40 + 5 * 12 = 100,
        // exactly the footer's height. The row index is appended without padding, so the last cell
        // is CopyMem011; the hooks build the name in the same way.
        for (int r = 0; r < MaxRow; ++r)
            CreateTextMemo(footer, font, 10, 40 + 5 * r, 10, 5, 9, HAlign::Center, VAlign::Center, AllSides,
                           QString(), false)
                ->setName(QStringLiteral("CopyMem0") + QString::number(r));
        CreateTextMemo(footer, font, 30, 0, 50, 5, 9, HAlign::Right, VAlign::Center, {}, QString(), false)
            ->setName(QStringLiteral("CGs"));

        RowPaging paging(MaxRow);
        paging.setLastPage(lastPage);
        paging.setPageCounter({QStringLiteral("MemoPage1"), QStringLiteral("MemoPage2")},
                              QStringLiteral("Page : "));
        // Memos keep their text from page to page. Without this reset the second page of 13 rows
        // would still show 2 to 12 below the 13. It has to run before the first row writes its own
        // number.
        paging.setPageStartHook([](PrintContext &c) {
            for (int r = 0; r < MaxRow; ++r)
                c.report()
                    .find<TextMemo>(QStringLiteral("CopyMem0") + QString::number(r))
                    ->setText(QString());
        });
        // Runs after the last record, when recordCount is final, but still before the last footer
        // prints; that is why the summary shows up on the last page and stays empty on earlier
        // ones.
        paging.setFinishedHook([](PrintContext &c) {
            c.report()
                .find<TextMemo>(QStringLiteral("CGs"))
                ->setText(QStringLiteral("청구 %1").arg(c.recordCount()));
        });
        paging.install(report);
        report.addHandler(QStringLiteral("Memo0OnAfterData"), [](PrintContext &c) {
            const int row = c.lineNo() % MaxRow == 0 ? MaxRow - 1 : c.lineNo() % MaxRow - 1;
            c.report()
                .find<TextMemo>(QStringLiteral("CopyMem0") + QString::number(row))
                ->setText(c.memo()->text());
        });
        // All hooks and handlers must be in place by now, since prepare is what raises the events.
        report.prepare(document);
    }

    // Gives one entry per grid cell, using an empty string where a cell printed no text, so the
    // result has MaxRow entries and can be compared by position.
    QStringList grid(int pageIndex) const
    {
        QStringList texts;
        for (int r = 0; r < MaxRow; ++r) {
            const QList<PreparedText> cell =
                document.page(pageIndex).textsOf(QStringLiteral("CopyMem0") + QString::number(r));
            texts.append(cell.isEmpty() ? QString() : cell.front().text);
        }
        return texts;
    }
};

// The 13th row opens page 2. The first footer must still hold 1 to 12, and the second must show 13
// in its first cell with the other eleven cleared.
TEST(ReportPaging, FooterGridShowsTheRowsOfItsOwnPage)
{
    const GridReport r(13);
    ASSERT_EQ(r.document.pageCount(), 2);
    QStringList first;
    for (int i = 1; i <= 12; ++i)
        first.append(QString::number(i));
    EXPECT_EQ(r.grid(0), first);
    QStringList second(12);
    second[0] = QStringLiteral("13");
    EXPECT_EQ(r.grid(1), second);
    for (int page = 0; page < 2; ++page) {
        const QStringList counter{QStringLiteral("Page : %1 of 2").arg(page + 1)};
        EXPECT_EQ(textsOf(r.document.page(page), QStringLiteral("MemoPage1")), counter);
        EXPECT_EQ(textsOf(r.document.page(page), QStringLiteral("MemoPage2")), counter);
    }
}

// An order without lines still gets one page with its summary. FillerRows tops up a page that has
// rows, so 13 lines leave 11 blanks, while 0 and 12 lines leave none. TotalsBand prints one blank
// row after the data, even when the last page is full or empty.
TEST(ReportPaging, FinishedHookFillsTheSummaryOnTheLastPageOnly)
{
    struct Case
    {
        int lines;
        RowPaging::LastPage lastPage;
        int pages;
        int blankRowsOnLastPage;
    };
    const Case cases[] = {
        {0, RowPaging::LastPage::FillerRows, 1, 0},  {0, RowPaging::LastPage::TotalsBand, 1, 1},
        {12, RowPaging::LastPage::FillerRows, 1, 0}, {13, RowPaging::LastPage::FillerRows, 2, 11},
        {12, RowPaging::LastPage::TotalsBand, 1, 1}, {13, RowPaging::LastPage::TotalsBand, 2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        const GridReport r(c.lines, c.lastPage);
        ASSERT_EQ(r.document.pageCount(), c.pages);
        for (int i = 0; i < c.pages; ++i) {
            // A memo with no text leaves no entry on the page, so earlier pages expect an empty
            // list, not a list with one empty string.
            const QStringList expected =
                i + 1 < c.pages ? QStringList() : QStringList{QStringLiteral("청구 %1").arg(c.lines)};
            EXPECT_EQ(textsOf(r.document.page(i), QStringLiteral("CGs")), expected) << "page " << i + 1;
        }
        // Blank rows are never printed once per record: only the paging hooks show them.
        const QString blankMemo = r.report.find<Band>(RowPaging::BlankRowBand)->objects().front()->name();
        EXPECT_EQ(fillsOf(r.document.page(c.pages - 1), blankMemo).size(), c.blankRowsOnLastPage);
    }
}

// The view lies at 164 and is 36 wide, so bars must stay between 164 and 200. They begin 0.5 below
// the view's top and end before its height of 9.4, leaving room for the readable value underneath.
TEST(ReportBarcode, Code128BarsFillTheShiftedBoundsWithTheValueBelow)
{
    const auto symbol = Code128::encode(QStringLiteral("8801234567893"));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(int(symbol->modules) % 11, 2); // characters of 11 modules and a stop of 13
    // Hangul lies outside what Code 128 can express, so encoding yields no symbol.
    EXPECT_FALSE(Code128::encode(QStringLiteral("한글")));

    TableDataSet lines(QStringLiteral("lines"), {QStringLiteral("BARCODE")});
    lines.appendRow({QStringLiteral("8801234567893")});
    Report report;
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *data = CreateDataBand(page, &lines, 0, 9.4);
    CreateBarcodeView(data, true, 164, 0, 36, 9.4, HAlign::Center, &lines, QStringLiteral("BARCODE"), {});
    PreparedDocument document;
    report.prepare(document);
    const PreparedPage &prepared = document.page(0);
    // Guards the loop below, which would pass unnoticed without bars, and the later call to
    // front().
    ASSERT_GT(prepared.bars().size(), 10);
    for (const PreparedRect &bar : prepared.bars()) {
        EXPECT_GE(bar.rect.left(), 164);
        EXPECT_LE(bar.rect.right(), 200);
        EXPECT_NEAR(bar.rect.top(), 0.5, 1e-9);
        EXPECT_LT(bar.rect.bottom(), 9.4);
    }
    ASSERT_TRUE(prepared.findText(QStringLiteral("8801234567893")));
    EXPECT_GE(prepared.findText(QStringLiteral("8801234567893"))->bounds.top(),
              prepared.bars().front().rect.bottom() - 1e-9);
}

} // namespace

namespace {

// Numbers are counted per kind across the whole report: the memo in the footer becomes Memo2
// although it is the first in its band. Two data bands on one data set differ in role, as the
// second is the one printed on demand.
TEST(ReportModel, ObjectsGetTheLowestFreeNumberOfTheirKind)
{
    TableDataSet lines(QStringLiteral("lines"), {QStringLiteral("A")});
    Report report;
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *header = CreatePageBand(page, PageBandKind::Header, 0, 10);
    Band *footer = CreatePageBand(page, PageBandKind::Footer, 0, 10);
    Band *data = CreateDataBand(page, &lines, 10, 5);
    Band *blank = CreateDataBand(page, &lines, 10, 5);
    TextMemo *first = CreateTextMemo(header, QStringLiteral("굴림체"), 0, 0, 10, 5, 9, HAlign::Left,
                                     VAlign::Top, {}, QString(), false);
    TextMemo *second = CreateTextMemo(footer, QStringLiteral("굴림체"), 0, 0, 10, 5, 9, HAlign::Left,
                                      VAlign::Top, {}, QString(), false);
    EXPECT_EQ(page->name(), QStringLiteral("Page1"));
    EXPECT_EQ(header->name(), QStringLiteral("PageHeader1"));
    EXPECT_EQ(footer->name(), QStringLiteral("PageFooter1"));
    EXPECT_EQ(data->name(), QStringLiteral("MasterData1"));
    EXPECT_EQ(blank->name(), QStringLiteral("MasterData2"));
    EXPECT_FALSE(data->isOnDemand());
    EXPECT_TRUE(blank->isOnDemand());
    EXPECT_EQ(first->name(), QStringLiteral("Memo1"));
    EXPECT_EQ(second->name(), QStringLiteral("Memo2"));
    EXPECT_TRUE(first->setName(QStringLiteral("BG")));
    // A name already taken is refused, and the lookup afterwards still finds its first owner.
    EXPECT_FALSE(second->setName(QStringLiteral("BG")));
    EXPECT_EQ(report.find<TextMemo>(QStringLiteral("BG")), first);
    // After the rename Memo2 is in use and Memo1 is not, so the gap is filled before the count
    // moves on to 3.
    const TextMemo *third = CreateTextMemo(footer, QStringLiteral("굴림체"), 0, 0, 10, 5, 9, HAlign::Left,
                                           VAlign::Top, {}, QString(), false);
    EXPECT_EQ(third->name(), QStringLiteral("Memo1")); // freed by the rename
}

// A 200 by 100 image in a 15 by 15 box is scaled to 15 by 7.5 and centred: its top moves from 44
// to 44 + (15 - 7.5) / 2 = 47.75.
TEST(ReportModel, PicturesKeepTheirAspectAndLinesTheirStyle)
{
    Report report;
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *header = CreatePageBand(page, PageBandKind::Header, 0, 50);
    QImage stamp(200, 100, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    header->createPicture(QRectF(185, 44, 15, 15), stamp);
    LineView *cut = header->createLine(QLineF(0, 40, 210, 40));
    cut->setStyle(Qt::DashDotDotLine);
    PreparedDocument document;
    report.prepare(document);
    const PreparedPage &prepared = document.page(0);
    ASSERT_EQ(prepared.images().size(), 1);
    EXPECT_EQ(prepared.images().front().rect, QRectF(185, 47.75, 15, 7.5));
    ASSERT_EQ(prepared.lines().size(), 1);
    EXPECT_EQ(prepared.lines().front().line, QLineF(0, 40, 210, 40));
    EXPECT_EQ(prepared.lines().front().style, Qt::DashDotDotLine);
}

// Layout returns words with baselines, not finished lines, so the number of lines is found by
// counting distinct baseline heights. The same long text is tried with and without wrapping: it
// either breaks into two lines or stays on one and reports overflow. A carriage return with line
// feed counts as one break.
TEST(ReportText, WordsAreMeasuredAndPlacedInsideTheMemo)
{
    TextLayout layout;
    const QFont fixed = ReportFonts::font(QStringLiteral("굴림체"), 10, false);
    const QRectF box(10, 20, 60, 12);
    struct Case
    {
        const char *text;
        HAlign align;
        bool wrap;
        int lines;
        bool overflows;
    };
    const Case cases[] = {
        {"합계 금액", HAlign::Left, true, 1, false},
        {"국어 교과서 세트 상하권 포함 특별 할인 묶음 판매", HAlign::Left, true, 2, false},
        {"국어 교과서 세트 상하권 포함 특별 할인 묶음 판매", HAlign::Left, false, 1, true},
        {"발\r\n주", HAlign::Center, true, 2, false},
        {"12,345", HAlign::Right, false, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto result =
            layout.layout(QString::fromUtf8(c.text), fixed, box, c.align, VAlign::Center, c.wrap);
        // The set compares exact values, so words of one line must get the very same height, not
        // merely a close one.
        QSet<qreal> baselines;
        for (const PreparedWord &word : result.words) {
            baselines.insert(word.baseline.y());
            EXPECT_GE(word.baseline.x(), box.left());
            EXPECT_GT(word.baseline.y(), box.top());
            EXPECT_LT(word.baseline.y(), box.bottom());
        }
        EXPECT_EQ(baselines.size(), c.lines);
        EXPECT_EQ(result.overflows, c.overflows);
        // The text's right edge, start of the last word plus its width, must stop PaddingX short
        // of the box. This works on the last word because the right aligned case has one line.
        if (c.align == HAlign::Right) {
            const PreparedWord &last = result.words.back();
            EXPECT_NEAR(last.baseline.x() + layout.width(last.text, fixed),
                        box.right() - TextLayout::PaddingX, 1e-6);
        }
    }
    // Fixed pitch: two Latin letters take the width of one Hangul syllable.
    EXPECT_NEAR(layout.width(QStringLiteral("ab"), fixed), layout.width(QStringLiteral("가"), fixed), 1e-6);
}

// Layouts name fonts that are replaced here: the two names ending in 체 go to a fixed pitch family,
// the others to a proportional one.
TEST(ReportText, LayoutFontNamesResolveToInstalledKoreanFonts)
{
    const struct
    {
        const char *layoutName;
        const char *family;
    } cases[] = {{"굴림체", "NanumGothicCoding"},
                 {"돋움체", "NanumGothicCoding"},
                 {"굴림", "NanumBarunGothic"},
                 {"돋움", "NanumBarunGothic"},
                 {"tahoma", "NanumBarunGothic"}};
    for (const auto &c : cases) {
        // QFontInfo reports the font the system really matched, not the one requested, so the
        // check depends on these families being available where the test runs.
        const QFontInfo info(ReportFonts::font(QString::fromUtf8(c.layoutName), 10, true));
        EXPECT_EQ(info.family(), QLatin1String(c.family)) << c.layoutName;
        EXPECT_TRUE(info.bold()) << c.layoutName;
    }
}

} // namespace
