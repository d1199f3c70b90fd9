/*
 * Keeps the business date and the clock texts, reading the time through a replaceable clock
 * function.
 */
#include "app/businessclock.h"

namespace kestrel {

BusinessClock::BusinessClock(Clock clock) : m_clock(std::move(clock))
{
    m_businessDate = m_clock().date();
    m_lastTickDate = m_businessDate;
}

BusinessClock::Tick BusinessClock::tick()
{
    const QDateTime now = m_clock();
    Tick tick;
    tick.timeText = now.time().toString(QStringLiteral("hh:mm:ss"));
    // Only a later day counts. If the PC is set back from the 10th to the 9th, the business date
    // stays the 10th, and reaching the 10th again reports a change.
    if (now.date() > m_lastTickDate) {
        m_businessDate = now.date();
        tick.dateChanged = true;
    }
    m_lastTickDate = now.date();
    return tick;
}

QString BusinessClock::dateText() const
{
    return m_businessDate.toString(QStringLiteral("yyyy-MM-dd"));
}

QString BusinessClock::datePanelText() const
{
    const QString text = dateText();
    return text.mid(0, 4) + QStringLiteral("년 ") + text.mid(5, 2) + QStringLiteral("월 ") + text.mid(8, 2) +
           QStringLiteral("일");
}

} // namespace kestrel
