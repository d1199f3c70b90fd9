/*
 * Reports a step's count on stderr about every tenth of the way through advance(), then the final
 * count and the time since construction in finish().
 */
#include "progress.h"

#include <cstdio>

namespace kestrel::demo {

namespace {
constexpr qint64 reports = 10;
}

Progress::Progress(const QString &label, qint64 total)
    : m_label(label)
    , m_total(total)
    , m_nextReport(std::max<qint64>(1, total / reports))
{
    m_timer.start();
}

void Progress::advance(qint64 by)
{
    m_done += by;
    // Reaching the total prints nothing here, since finish() prints the closing count.
    if (m_done < m_nextReport || m_done >= m_total)
        return;
    print();
    m_nextReport += std::max<qint64>(1, m_total / reports);
}

void Progress::finish()
{
    print();
    std::fprintf(stderr, "%s done in %.1f s\n", qPrintable(m_label), double(m_timer.elapsed()) / 1000.0);
}

void Progress::print() const
{
    std::fprintf(stderr, "%s %lld/%lld\n", qPrintable(m_label), m_done, m_total);
    std::fflush(stderr);
}

} // namespace kestrel::demo
