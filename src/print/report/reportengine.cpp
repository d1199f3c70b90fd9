/*
 * Turns page designs into prepared pages by running the whole report twice, once to count the
 * pages and once to draw them. A band raises its hooks, loads its objects' data, breaks the page
 * if a row no longer fits, and is then placed and added to the sums. The current record, page and
 * vertical position are members, because hooks and nested calls such as newPage() work on them in
 * the middle of a band.
 */
#include "print/report/reportengine.h"

#include "print/report/band.h"
#include "print/report/prepareddocument.h"
#include "print/report/printcontext.h"
#include "print/report/report.h"
#include "print/report/reportdataset.h"
#include "print/report/reportpage.h"
#include "print/report/textmemo.h"
#include "print/report/valueformat.h"

namespace kestrel::report {

namespace {
constexpr qreal Tolerance = 0.01; // millimetres; layouts add up to the paper height exactly
}

ReportEngine::ReportEngine(Report &report)
    : m_report(report)
{}

void ReportEngine::prepare(PreparedDocument &document)
{
    m_output = &document;
    for (ReportObject *object : m_report.objects()) {
        auto *memo = dynamic_cast<TextMemo *>(object);
        if (memo && memo->aggregate())
            m_aggregates.append(memo);
    }
    // Both passes must start from the same built state. If hook changes from the counting pass
    // survived, the second pass could break pages elsewhere and the page count would be wrong.
    forEachObject(&ReportObject::saveState);
    runPass(false);
    forEachObject(&ReportObject::restoreState);
    // The page number is left at the last page of the counting pass, so it is the total.
    m_totalPages = m_pageNo;
    runPass(true);
    forEachObject(&ReportObject::restoreState);
}

void ReportEngine::forEachObject(void (ReportObject::*action)())
{
    for (ReportObject *object : m_report.objects())
        (object->*action)();
}

void ReportEngine::runPass(bool finalPass)
{
    m_finalPass = finalPass;
    m_pageNo = 0;
    m_reportSums.clear();
    raise(Report::StartEvent, nullptr, nullptr);
    for (const auto &page : m_report.pages())
        runPage(*page);
}

void ReportEngine::runPage(ReportPage &page)
{
    m_design = &page;
    QList<Band *> running;
    for (Band *band : page.dataBands()) {
        if (!band->isOnDemand())
            running.append(band);
    }
    // The first page's header already sees the record count (page counters in headers need it).
    m_dataBand = running.isEmpty() ? nullptr : running.front();
    m_record = 0;
    m_recordCount = m_dataBand && m_dataBand->dataSet() ? m_dataBand->dataSet()->recordCount() : 0;
    startPage();
    for (Band *band : std::as_const(running))
        runDataBand(*band);
    finishPage();
}

void ReportEngine::runDataBand(Band &band)
{
    m_dataBand = &band;
    // A data band without a data set prints once, like a band of one record.
    m_recordCount = band.dataSet() ? band.dataSet()->recordCount() : 1;
    for (m_record = 0; m_record < m_recordCount; ++m_record)
        printBand(band);
    // The loop ends one past the last record. Stepping back lets the end-of-data hooks and the
    // footer read the last row: 5 records give index 4, none gives 0.
    m_record = qMax(0, m_recordCount - 1);
    raise(Report::DataEndEvent, nullptr, &band);
}

void ReportEngine::startPage()
{
    ++m_pageNo;
    // The page is created in the counting pass too, because newPage() does nothing without one.
    m_page.emplace(m_design->orientation());
    m_y = 0;
    m_rowsOnPage = 0;
    if (Band *header = m_design->header()) {
        m_inPageBand = true;
        printBand(*header);
        m_inPageBand = false;
    }
}

void ReportEngine::finishPage()
{
    if (Band *footer = m_design->footer()) {
        m_inPageBand = true;
        printBand(*footer);
        m_inPageBand = false;
    }
    if (m_finalPass)
        m_output->append(std::move(*m_page));
    m_page.reset();
    // Cleared only after the footer has printed, so that it can still show the sums of its own
    // page.
    m_pageSums.clear();
}

void ReportEngine::newPage()
{
    // A break asked for while a header or footer prints is ignored, since starting a page prints
    // those bands again and would recurse.
    if (m_inPageBand || !m_page)
        return;
    finishPage();
    startPage();
}

void ReportEngine::showBand(const QString &name)
{
    if (Band *band = m_report.find<Band>(name))
        printBand(*band);
}

void ReportEngine::printBand(Band &band)
{
    raise(band.beforePrintHandler(), nullptr, &band);
    for (const auto &object : band.objects()) {
        raise(object->eventHandler(ObjectEvent::BeforePrint), object.get(), &band);
        object->loadData(PrintContext(*this, object.get(), &band));
        raise(object->eventHandler(ObjectEvent::AfterData), object.get(), &band);
    }
    const bool isRow = band.kind() == BandKind::MasterData;
    const qreal footerTop = m_design->paperHeight() - (m_design->footer() ? m_design->footer()->height() : 0);
    // With a 20 mm footer on portrait paper the limit is 277: an 8 mm row at 269 still fits, one
    // at 270 moves on. The first row of a page is placed whatever its height, as a break would
    // gain no room.
    if (isRow && m_rowsOnPage > 0 && m_y + band.height() > footerTop + Tolerance)
        newPage();
    // Read after a possible break, which moves the vertical position to just below the new page's
    // header.
    const qreal top = band.kind() == BandKind::PageFooter ? m_design->paperHeight() - band.height() : m_y;
    placeBand(band, top);
    if (isRow) {
        // Added after the break, so the amount counts for the page the row lands on and not for
        // the footer just printed.
        accumulate(band);
        ++m_rowsOnPage;
    }
    if (band.kind() != BandKind::PageFooter)
        m_y = top + band.height();
    for (const auto &object : band.objects())
        raise(object->eventHandler(ObjectEvent::AfterPrint), object.get(), &band);
}

void ReportEngine::placeBand(Band &band, qreal top)
{
    if (!m_finalPass)
        return;
    for (const auto &object : band.objects())
        object->emitTo(*m_page, QPointF(0, top), m_layout, PrintContext(*this, object.get(), &band));
}

void ReportEngine::raise(const QString &handler, ReportObject *sender, Band *band)
{
    if (handler.isEmpty())
        return;
    for (const ReportHandler &hook : m_report.handlers(handler)) {
        PrintContext context(*this, sender, band);
        hook(context);
    }
}

QVariant ReportEngine::value(const QString &field) const
{
    if (!m_dataBand || !m_dataBand->dataSet())
        return {};
    return m_dataBand->dataSet()->value(m_record, field);
}

qint64 ReportEngine::aggregateValue(const TextMemo &memo) const
{
    const bool page = memo.aggregate()->scope == AggregateScope::Page;
    return (page ? m_pageSums : m_reportSums).value(&memo);
}

void ReportEngine::accumulate(const Band &band)
{
    for (const TextMemo *memo : std::as_const(m_aggregates)) {
        if (memo->aggregate()->band != &band || !band.dataSet())
            continue;
        // A value that yields no whole number counts as 0.
        const qint64 amount =
            ValueFormat::wholeNumber(band.dataSet()->value(m_record, memo->aggregate()->field)).value_or(0);
        m_pageSums[memo] += amount;
        m_reportSums[memo] += amount;
    }
}

} // namespace kestrel::report
