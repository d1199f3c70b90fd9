#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace kestrel {

// The business date (dtSYS) and the clock panel. The date starts as the PC's date and follows it
// at the first tick of a new day, also when the tick at exactly 00:00:00 was missed (a busy or
// suspended PC).
class BusinessClock
{
public:
    using Clock = std::function<QDateTime()>;

    explicit BusinessClock(Clock clock = &QDateTime::currentDateTime);

    struct Tick
    {
        QString timeText;     // "hh:mm:ss"
        bool dateChanged = false;
    };
    Tick tick();

    QDate businessDate() const { return m_businessDate; }
    // dtSYS as text, "yyyy-MM-dd".
    QString dateText() const;
    // Status panel 5: "yyyy년 MM월 dd일".
    QString datePanelText() const;
    QDateTime now() const { return m_clock(); }

private:
    Clock m_clock;
    QDate m_businessDate;
    QDate m_lastTickDate;
};

} // namespace kestrel
