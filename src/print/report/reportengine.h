#pragma once

#include "print/report/preparedpage.h"
#include "print/report/textlayout.h"

#include <QHash>
#include <QList>

#include <optional>

namespace kestrel::report {

class Band;
class PreparedDocument;
class Report;
class ReportObject;
class ReportPage;
class TextMemo;

// Lays a report out into pages. Two passes: the first runs every band and hook without drawing and
// counts the pages, the second knows the page count and produces the pages. The page footer's height
// is reserved before rows are placed; a row that would reach into it starts a new page (the paging
// hooks normally break earlier, at their row count, through the same newPage()).
class ReportEngine
{
public:
    explicit ReportEngine(Report &report);

    void prepare(PreparedDocument &document);

    Report &report() const { return m_report; }
    int recordNo() const { return m_record; }
    int recordCount() const { return m_recordCount; }
    int pageNo() const { return m_pageNo; }
    int totalPages() const { return m_totalPages; }
    bool isFinalPass() const { return m_finalPass; }
    QVariant value(const QString &field) const;
    qint64 aggregateValue(const TextMemo &memo) const;
    void newPage();
    void showBand(const QString &name);

private:
    void runPass(bool finalPass);
    void runPage(ReportPage &page);
    void runDataBand(Band &band);
    void startPage();
    void finishPage();
    void printBand(Band &band);
    void placeBand(Band &band, qreal top);
    void raise(const QString &handler, ReportObject *sender, Band *band);
    void accumulate(const Band &band);
    void forEachObject(void (ReportObject::*action)());

    Report &m_report;
    TextLayout m_layout;
    PreparedDocument *m_output = nullptr;
    std::optional<PreparedPage> m_page;
    ReportPage *m_design = nullptr;
    Band *m_dataBand = nullptr;
    int m_record = 0;
    int m_recordCount = 0;
    int m_pageNo = 0;
    int m_totalPages = 0;
    bool m_finalPass = false;
    bool m_inPageBand = false;
    qreal m_y = 0;
    int m_rowsOnPage = 0;
    QList<TextMemo *> m_aggregates;
    QHash<const TextMemo *, qint64> m_pageSums;
    QHash<const TextMemo *, qint64> m_reportSums;
};

} // namespace kestrel::report
