/*
 * Gives hooks their view of a running preparation by passing each question or action on to the
 * engine. Nothing is cached, so a value read after newPage() or showBand() reflects the engine's
 * state at that moment. The engine is held by reference and must outlive the context.
 */
#include "print/report/printcontext.h"

#include "print/report/reportengine.h"
#include "print/report/textmemo.h"

namespace kestrel::report {

PrintContext::PrintContext(ReportEngine &engine, ReportObject *sender, Band *band)
    : m_engine(engine)
    , m_sender(sender)
    , m_band(band)
{}

TextMemo *PrintContext::memo() const
{
    // The cast gives nullptr for a null sender too, so hooks shared between events must check the
    // result.
    return dynamic_cast<TextMemo *>(m_sender);
}

Report &PrintContext::report() const
{
    return m_engine.report();
}

int PrintContext::recordNo() const
{
    return m_engine.recordNo();
}

int PrintContext::lineNo() const
{
    return m_engine.recordNo() + 1;
}

int PrintContext::recordCount() const
{
    return m_engine.recordCount();
}

int PrintContext::pageNo() const
{
    return m_engine.pageNo();
}

int PrintContext::totalPages() const
{
    return m_engine.totalPages();
}

bool PrintContext::isFinalPass() const
{
    return m_engine.isFinalPass();
}

QVariant PrintContext::value(const QString &field) const
{
    return m_engine.value(field);
}

qint64 PrintContext::aggregateValue(const TextMemo &memo) const
{
    return m_engine.aggregateValue(memo);
}

void PrintContext::newPage()
{
    m_engine.newPage();
}

void PrintContext::showBand(const QString &name)
{
    m_engine.showBand(name);
}

} // namespace kestrel::report
