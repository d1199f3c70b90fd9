/*
 * Breaks a report into pages of a fixed number of rows and styles each row from its line number.
 * All handlers added by one install call share one Paging, so the line number stored by the row
 * number cell decides the shade of the row's other cells; its event has to come first in the row.
 * The last cell's event, or the end of the data when there are no records, completes the last page
 * and then runs the finished hook.
 */
#include "print/report/rowpaging.h"

#include "print/report/printcontext.h"
#include "print/report/textmemo.h"

#include <memory>

namespace kestrel::report {

namespace {

// The hooks' shared state for one report.
class Paging
{
public:
    explicit Paging(const RowPaging::Options &options)
        : m_o(options)
    {}

    void start()
    {
        m_pageLine = 0;
        m_addLine = 0;
    }

    void rowNumber(PrintContext &c)
    {
        m_pageLine = c.lineNo() % m_o.pageMaxRow;
        if (m_pageLine == 1 && c.lineNo() > 1) {
            c.newPage();
            if (m_o.pageStart)
                m_o.pageStart(c);
        }
        shade(c.memo(), m_pageLine == 1 || m_pageLine % 2 != 0);
        if (m_o.rowNumbers && c.memo())
            c.memo()->setValue(c.lineNo(), QString());
    }

    void cell(PrintContext &c) { shade(c.memo(), m_pageLine == 1 || m_pageLine % 2 != 0); }

    void afterData(PrintContext &c, const QString &event)
    {
        TextMemo *memo = c.memo();
        if (!memo)
            return;
        // The first row adds the top rule to the sides the memo already has; other rows replace
        // all its sides with the event's rule.
        if (c.lineNo() % m_o.pageMaxRow == 1)
            memo->setFrameSides(memo->frame().sides | FrameSide::Top);
        else
            memo->setFrameSides(m_o.frameRules.value(event));
        if (m_o.taxExempt && memo->name() == RowPaging::RemarksMemo)
            taxExempt(c, memo);
    }

    void lastCell(PrintContext &c)
    {
        if (!c.isFinalPass() || !c.isLastRecord())
            return;
        if (c.pageNo() == pages(c.recordCount()))
            finishLastPage(c);
        // In C++ -1 % 2 is -1, not 0, so cells printed after the last record come out white until
        // start resets the line.
        m_pageLine = -1;
        if (m_o.finished)
            m_o.finished(c);
    }

    void dataEnd(PrintContext &c)
    {
        // With records, lastCell does this work. Without them no filler rows are due, so
        // finishLastPage prints at most the totals band.
        if (c.recordCount() > 0 || !c.isFinalPass())
            return;
        finishLastPage(c);
        if (m_o.finished)
            m_o.finished(c);
    }

    void blankRow(PrintContext &c) { shade(c.memo(), m_addLine % 2 == 0); }

    void footer(PrintContext &c)
    {
        const QString text = m_o.counterPrefix + QString::number(c.pageNo()) + QStringLiteral(" of ") +
                             QString::number(pages(c.recordCount()));
        for (const QString &name : std::as_const(m_o.counterMemos)) {
            if (auto *memo = c.report().find<TextMemo>(name))
                memo->setText(text);
        }
    }

    int pages(int recordCount) const
    {
        // Rounds up: at 24 rows a page, 48 records take 2 pages and 49 take 3.
        return qMax(1, recordCount / m_o.pageMaxRow + (recordCount % m_o.pageMaxRow ? 1 : 0));
    }

private:
    void shade(TextMemo *memo, bool white) const
    {
        if (memo && m_o.shading)
            memo->setFillColor(white ? QColor(Qt::white) : m_o.shade);
    }

    void taxExempt(PrintContext &c, TextMemo *memo) const
    {
        if (c.value(QStringLiteral("TAXMJ")).toString().trimmed() == QLatin1String("Y")) {
            memo->setText(RowPaging::TaxExemptText);
            memo->setHAlign(HAlign::Left);
        } else {
            memo->setHAlign(HAlign::Right);
        }
    }

    void finishLastPage(PrintContext &c)
    {
        if (m_o.lastPage == RowPaging::LastPage::TotalsBand) {
            c.showBand(RowPaging::BlankRowBand);
            return;
        }
        const int rest = c.recordCount() % m_o.pageMaxRow;
        if (rest == 0)
            return;
        // The filler rows continue the alternation of the data rows above them.
        const int fillers = m_o.pageMaxRow - rest;
        for (int t = 1; t <= fillers; ++t) {
            // blankRow paints even numbers white. At 24 rows a page, 5 records leave 19 fillers
            // numbered from 1, so a shaded one follows the white fifth row; 6 records leave 18
            // numbered from 2, so a white one follows the shaded sixth.
            m_addLine = fillers % 2 ? t : t + 1;
            c.showBand(RowPaging::BlankRowBand);
        }
    }

    RowPaging::Options m_o;
    int m_pageLine = 0;
    int m_addLine = 0;
};

} // namespace

RowPaging::RowPaging(int pageMaxRow)
{
    // At least 1, because line numbers are taken modulo this value.
    m_options.pageMaxRow = qMax(1, pageMaxRow);
    m_options.frameRules = {
        {QStringLiteral("Memo0OnAfterData"), FrameSide::Left},
        {QStringLiteral("Memo1OnAfterData"), FrameSides()},
        {QStringLiteral("Memo1_1OnAfterData"), FrameSide::Left},
        {QStringLiteral("Memo2OnAfterData"), FrameSide::Left | FrameSide::Right},
    };
}

int RowPaging::pageCount(int recordCount) const
{
    return Paging(m_options).pages(recordCount);
}

void RowPaging::setPageCounter(const QStringList &memoNames, const QString &prefix)
{
    m_options.counterMemos = memoNames;
    m_options.counterPrefix = prefix;
}

void RowPaging::install(Report &report) const
{
    const auto paging = std::make_shared<Paging>(m_options);
    report.addHandler(Report::StartEvent, [paging](PrintContext &) { paging->start(); });
    report.addHandler(RowNumberEvent, [paging](PrintContext &c) { paging->rowNumber(c); });
    report.addHandler(CellEvent, [paging](PrintContext &c) { paging->cell(c); });
    report.addHandler(LastCellEvent, [paging](PrintContext &c) { paging->lastCell(c); });
    report.addHandler(Report::DataEndEvent, [paging](PrintContext &c) { paging->dataEnd(c); });
    report.addHandler(BlankRowEvent, [paging](PrintContext &c) { paging->blankRow(c); });
    report.addHandler(FooterEvent, [paging](PrintContext &c) { paging->footer(c); });
    // Only events that have a frame rule by now get a handler, so rules must be set before
    // installing.
    for (auto it = m_options.frameRules.cbegin(); it != m_options.frameRules.cend(); ++it) {
        const QString event = it.key();
        report.addHandler(event, [paging, event](PrintContext &c) { paging->afterData(c, event); });
    }
}

} // namespace kestrel::report
