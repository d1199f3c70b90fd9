#pragma once

#include "ledger/period.h"

#include <QMenu>

#include <functional>

class QDateEdit;
class QPushButton;

namespace kestrel {

// The period preset menu `pmMargin` behind a "기간▼" button: a click on the button opens it below
// the button; an item sets the two date boxes and reports which preset it was. It never searches.
class PeriodMenu : public QMenu
{
    Q_OBJECT

public:
    using DateSource = std::function<QDate()>;

    PeriodMenu(QPushButton *button, QDateEdit *from, QDateEdit *to, int itemCount, DateSource workingDate,
               QWidget *parent);
    // The computer clock by default; tests set another.
    void setClockDate(DateSource clockDate) { m_clockDate = std::move(clockDate); }
    void apply(PeriodPreset preset);

signals:
    void presetApplied(PeriodPreset preset);

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
    DateSource m_workingDate;
    DateSource m_clockDate = &QDate::currentDate;
};

// The "기간▼" button with its fixed caption.
QPushButton *makePeriodButton(QWidget *parent);

} // namespace kestrel
