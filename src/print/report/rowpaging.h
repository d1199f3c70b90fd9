#pragma once

#include "print/report/frame.h"
#include "print/report/report.h"

#include <QColor>
#include <QHash>
#include <QStringList>

namespace kestrel::report {

// The row-paging behaviour every document report carries, as hooks on the events its objects name:
// - "MemoOnBeforePrint" (row number cell): a new page after every PageMaxRow lines, the row number,
//   the row's shade (white on a page's first row, shaded on even rows);
// - "Memo2OnBeforePrint" (other cells): the same shade;
// - after-data events ("Memo0OnAfterData", ...): a top rule on a page's first row, otherwise the
//   frame sides set per event name; the tax-exempt text in the remarks cell "BG" when asked for;
// - "MemoOnAfterPrint" (last cell): after the last record, in the final pass, the blank-row band
//   "MasterDataBand1" fills the last page (continuing the shading through "Memo3OnBeforePrint"), or
//   is shown once as a totals line; then the finished hook runs;
// - "Footer1OnBeforePrint": "Page : n of m" into the page counter memos.
// A data set without records still gets its totals line and finished hook, at the end of the data.
// Documents add their own hooks for the same events through Report::addHandler; they run after these.
class RowPaging
{
public:
    static inline const QString RowNumberEvent = QStringLiteral("MemoOnBeforePrint");
    static inline const QString CellEvent = QStringLiteral("Memo2OnBeforePrint");
    static inline const QString LastCellEvent = QStringLiteral("MemoOnAfterPrint");
    static inline const QString BlankRowEvent = QStringLiteral("Memo3OnBeforePrint");
    static inline const QString FooterEvent = QStringLiteral("Footer1OnBeforePrint");
    static inline const QString BlankRowBand = QStringLiteral("MasterDataBand1");
    static inline const QString RemarksMemo = QStringLiteral("BG");
    static inline const QString TaxExemptText = QStringLiteral("면세품임");

    enum class LastPage { FillerRows, TotalsBand };

    explicit RowPaging(int pageMaxRow);

    int pageMaxRow() const { return m_options.pageMaxRow; }
    // Pages a report of recordCount lines takes (at least one).
    int pageCount(int recordCount) const;

    // $00E6F2F2 unless set; no shading at all with setShading(false).
    void setShadeColor(const QColor &color) { m_options.shade = color; }
    void setShading(bool on) { m_options.shading = on; }
    void setRowNumbers(bool on) { m_options.rowNumbers = on; }
    // The remarks cell "BG" reads "면세품임", left-aligned, on lines whose TAXMJ is "Y".
    void setTaxExemptRule(bool on) { m_options.taxExempt = on; }
    // Frame of the cells raising an after-data event on rows other than a page's first.
    void setFrameRule(const QString &afterDataEvent, FrameSides sides)
    {
        m_options.frameRules[afterDataEvent] = sides;
    }
    // The footer writes prefix + page + " of " + pages into these memos.
    void setPageCounter(const QStringList &memoNames, const QString &prefix);
    void setLastPage(LastPage lastPage) { m_options.lastPage = lastPage; }
    // Runs in the row number cell right after a page break (the two-copy layouts clear their grid).
    void setPageStartHook(ReportHandler hook) { m_options.pageStart = std::move(hook); }
    // Runs once after the last line and any filler rows, in the final pass (the bill's summary).
    void setFinishedHook(ReportHandler hook) { m_options.finished = std::move(hook); }

    // Adds the hooks to a report; they keep their own copy of these settings and their state.
    void install(Report &report) const;

    struct Options
    {
        int pageMaxRow = 24;
        QColor shade = QColor(0xF2, 0xF2, 0xE6);
        bool shading = true;
        bool rowNumbers = true;
        bool taxExempt = false;
        QHash<QString, FrameSides> frameRules;
        QStringList counterMemos;
        QString counterPrefix;
        LastPage lastPage = LastPage::FillerRows;
        ReportHandler pageStart;
        ReportHandler finished;
    };

private:
    Options m_options;
};

} // namespace kestrel::report
