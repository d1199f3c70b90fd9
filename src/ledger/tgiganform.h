#pragma once

#include "ledger/period.h"

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace kestrel {

class PeriodMenu;

// The period dialog "조건검색": two dates and the first eight presets. The caller sets the period
// before exec() and reads it after an OK.
class TGiganForm : public QDialog
{
    Q_OBJECT

public:
    TGiganForm(const QDate &workingDate, QWidget *parent = nullptr);

    void setPeriod(const Period &period);
    Period period() const;

    QDateEdit *deMarginFrom() const { return m_from; }
    QDateEdit *deMarginTo() const { return m_to; }
    PeriodMenu *pmMargin() const { return m_menu; }

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
    PeriodMenu *m_menu;
};

// A date box of the period windows: yyyy-mm-dd, centred bold text, drop-down calendar.
QDateEdit *makePeriodDateBox(const char *objectName, QWidget *parent);

} // namespace kestrel
