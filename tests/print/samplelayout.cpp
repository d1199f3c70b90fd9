/*
 * Supplies a purchase order layout and matching data for the report tests. sampleLines makes the
 * rows by formula, so a test can work out any value from its line number. buildSampleOrder creates
 * the bands, fills them through the four build functions and installs the row paging. Headings,
 * data rows and filler rows share one column table, which keeps their edges in line. Tests rely on
 * the positions, names and creation order used here, so a change to them shifts expected values
 * elsewhere.
 */
#include "samplelayout.h"

#include "print/report/band.h"
#include "print/report/reportbuilder.h"
#include "print/report/reportpage.h"
#include "print/report/rowpaging.h"
#include "print/report/textmemo.h"
#include "protocol/decimal.h"

namespace kestrel::report::sample {

namespace {

const QString Font = QStringLiteral("굴림체");
constexpr FrameSides L = FrameSide::Left;
// For the last column, which has no right neighbour whose left rule would close it.
constexpr FrameSides LR = FrameSide::Left | FrameSide::Right;
constexpr FrameSides LTB = FrameSide::Left | FrameSide::Top | FrameSide::Bottom;

// An empty field marks the row number column, which has no data behind it. Right alignment doubles
// as the sign of a numeric field.
struct Column
{
    QString heading;
    QString field;
    qreal left;
    qreal width;
    HAlign align;
};

// Each column starts where the one before ends (10 + 9 = 19, 19 + 52 = 71) and the last ends at
// 200. When changing a width, move the columns after it too, along with the footer cells that
// repeat these positions.
const QList<Column> &columns()
{
    static const QList<Column> all = {
        {QStringLiteral("번호"), QString(), 10, 9, HAlign::Center},
        {QStringLiteral("품 명"), QStringLiteral("PRODNM"), 19, 52, HAlign::Left},
        {QStringLiteral("규 격"), QStringLiteral("GYUKUK"), 71, 28, HAlign::Left},
        {QStringLiteral("단위"), QStringLiteral("DANWE"), 99, 14, HAlign::Center},
        {QStringLiteral("수량"), QStringLiteral("QTY"), 113, 14, HAlign::Right},
        {QStringLiteral("단가"), QStringLiteral("DANGA1"), 127, 21, HAlign::Right},
        {QStringLiteral("금액"), QStringLiteral("TOTALAMT"), 148, 27, HAlign::Right},
        {QStringLiteral("비고"), QStringLiteral("SBJAMT"), 175, 25, HAlign::Right},
    };
    return all;
}

void buildHeader(Band *header, const SampleOrder &order)
{
    auto *title = CreateTextMemo(header, Font, 80, 18, 50, 8, 22, HAlign::Center, VAlign::Center,
                                 FrameSide::Bottom, QStringLiteral("발   주   서"), true);
    title->setBold(true);
    CreateTextMemo(header, Font, 140, 21, 60, 6, 10, HAlign::Center, VAlign::Center, {},
                   QStringLiteral("전표번호 : ") + order.voucherNo, true);
    CreateTextMemo(header, Font, 132, 30, 70, 4, 9, HAlign::Left, VAlign::Center, {},
                   QStringLiteral("P a g e : [Page#] of [TotalPages#]"), true)
        ->setName(QStringLiteral("PageOfPages"));
    auto *shop = CreateTextMemo(header, Font, 128, 37, 42, 10, 11, HAlign::Left, VAlign::Center, LTB,
                                QStringLiteral("(B001)한빛 문고 본점"), true);
    shop->setWordWrap(false);
    // The headings run from 70 to 77, the header's full height, so their bottom rule lies on the
    // first row's top edge.
    for (const Column &c : columns()) {
        const bool last = c.field == QLatin1String("SBJAMT");
        auto *heading = CreateTextMemo(header, Font, c.left, 70, c.width, 7, 10, HAlign::Center,
                                       VAlign::Center, last ? AllSides : LTB, c.heading, true);
        heading->setFillColor(QColor(0xF5, 0xF5, 0xF5));
    }
}

// Creates one memo per column in table order; tests address cells by that index. Events are bound
// by handler name, so this can run before the paging that supplies them is installed.
void buildRow(Band *band, TableDataSet *lines)
{
    const QString afterData[] = {QStringLiteral("Memo0OnAfterData"), QStringLiteral("Memo0OnAfterData"),
                                 QStringLiteral("Memo1_1OnAfterData")};
    for (int i = 0; i < columns().size(); ++i) {
        const Column &c = columns().at(i);
        const bool last = i == columns().size() - 1;
        TextMemo *memo = nullptr;
        if (c.field.isEmpty()) {
            memo = CreateTextMemo(band, Font, c.left, 0, c.width, 7, 10, c.align, VAlign::Center, L,
                                  QString(), false);
        } else {
            const bool numeric = c.align == HAlign::Right;
            // The last column is tested first because it is numeric too but needs a format whose
            // zero section is empty.
            const QString format = last      ? QStringLiteral(",0;-,0;")
                                   : numeric ? QStringLiteral("%2.0n")
                                             : QString();
            memo = CreateFieldMemo(band, Font, c.left, 0, c.width, 7, 10, c.align, VAlign::Center, lines,
                                   c.field, last ? LR : L, format,
                                   numeric ? FieldKind::Numeric : FieldKind::Text, true);
        }
        memo->setWordWrap(false);
        memo->setEventHandler(ObjectEvent::BeforePrint,
                              i == 0 ? RowPaging::RowNumberEvent : RowPaging::CellEvent);
        // The name table covers three columns, so the index check has to come before the lookup.
        // Later columns reuse its first name, apart from the last one.
        memo->setEventHandler(ObjectEvent::AfterData, i < 3  ? afterData[i]
                                                      : last ? QStringLiteral("Memo2OnAfterData")
                                                             : afterData[0]);
        // Cells print in creation order, so the event after this one marks the end of the row.
        if (last) {
            memo->setName(RowPaging::RemarksMemo);
            memo->setEventHandler(ObjectEvent::AfterPrint, RowPaging::LastCellEvent);
        }
    }
}

// Mirrors the data row's columns and frames without any field, so that filler rows continue the
// grid. The name given to the band is what the paging looks for.
void buildBlankRow(Band *band)
{
    band->setName(RowPaging::BlankRowBand);
    for (int i = 0; i < columns().size(); ++i) {
        const Column &c = columns().at(i);
        auto *memo = CreateTextMemo(band, Font, c.left, 0, c.width, 7, 10, HAlign::Center, VAlign::Center,
                                    i == columns().size() - 1 ? LR : L, QString(), false);
        memo->setEventHandler(ObjectEvent::BeforePrint, RowPaging::BlankRowEvent);
    }
}

// Needs the finished data band, as both sums refer to it. The label spans 10 to 148, and the sums
// sit under the amount and remarks columns at 148 and 175.
void buildFooter(Band *footer, const Band *data)
{
    footer->setBeforePrintHandler(RowPaging::FooterEvent);
    auto *label = CreateTextMemo(footer, Font, 10, 0, 138, 7, 10, HAlign::Right, VAlign::Center, LTB,
                                 QStringLiteral("합  계  "), true);
    label->setBold(true);
    const auto sum = [&](const QString &name, qreal left, qreal width, AggregateScope scope) {
        auto *memo = CreateTextMemo(footer, Font, left, 0, width, 7, 10, HAlign::Right, VAlign::Center,
                                    FrameSide::Left | FrameSide::Top | FrameSide::Right, QString(), false);
        memo->setName(name);
        memo->setBold(true);
        memo->setDisplayFormat(QStringLiteral("%2.0n"));
        // Both memos add up the same field of the same band; the scope alone makes one a page sum
        // and the other a running total.
        memo->setAggregate({data, QStringLiteral("TOTALAMT"), scope});
    };
    sum(QStringLiteral("PageSum"), 148, 27, AggregateScope::Page);
    sum(QStringLiteral("ReportSum"), 175, 25, AggregateScope::Report);
    CreateTextMemo(footer, Font, 10, 7, 130, 18, 10, HAlign::Left, VAlign::Top, LTB, QString(), false);
    CreateTextMemo(footer, Font, 16, 9, 120, 4, 10, HAlign::Left, VAlign::Top, {},
                   QStringLiteral("오전 중 배송 부탁드립니다"), true);
    auto *counter =
        CreateTextMemo(footer, Font, 140, 25, 60, 7, 10, HAlign::Right, VAlign::Center, {}, QString(), false);
    counter->setName(QStringLiteral("MemoPage"));
}

} // namespace

std::unique_ptr<TableDataSet> sampleLines(int count)
{
    auto lines = std::make_unique<TableDataSet>(
        QStringLiteral("frxDBDataSet1"),
        QStringList{QStringLiteral("PRODNM"), QStringLiteral("GYUKUK"), QStringLiteral("DANWE"),
                    QStringLiteral("QTY"), QStringLiteral("DANGA1"), QStringLiteral("TOTALAMT"),
                    QStringLiteral("SBJAMT"), QStringLiteral("TAXMJ")});
    for (int i = 1; i <= count; ++i) {
        const qint64 quantity = i % 7 + 1;
        const qint64 priceCents = 125050 + i * 100; // 1250.50 and up
        lines->appendRow({QStringLiteral("국어 교과서 %1 권").arg(i), QStringLiteral("A4 %1p").arg(100 + i),
                          QStringLiteral("EA"), quantity, QVariant::fromValue(Decimal(priceCents, 2)),
                          quantity * priceCents / 100, i % 3 == 0 ? qint64(0) : qint64(15000 + i),
                          i % 5 == 0 ? QStringLiteral("Y") : QStringLiteral("N")});
    }
    return lines;
}

// The data set is not owned by the report and must stay alive until it has been prepared.
void buildSampleOrder(Report &report, TableDataSet *lines, const SampleOrder &order)
{
    report.setUnitPriceDigits(-3, 0);
    ReportPage *page = CreateReportPage(report, QPageLayout::Portrait);
    Band *header = CreatePageBand(page, PageBandKind::Header, 0, 77);
    Band *footer = CreatePageBand(page, PageBandKind::Footer, 0, 51.7);
    buildHeader(header, order);
    // Must precede the filler band: the first data band gets the name MasterData1 and prints per
    // record, the second prints on demand.
    Band *data = CreateDataBand(page, lines, 77, 7);
    buildRow(data, lines);
    // This object is gone before the report is prepared, so install has to leave all settings with
    // the report.
    RowPaging paging(order.pageMaxRow);
    paging.setTaxExemptRule(true);
    paging.setPageCounter({QStringLiteral("MemoPage")}, QStringLiteral("Page : "));
    paging.install(report);
    buildBlankRow(CreateDataBand(page, lines, 77, 7));
    buildFooter(footer, data);
}

} // namespace kestrel::report::sample
