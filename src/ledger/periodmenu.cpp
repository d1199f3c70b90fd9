/*
 * Fills a popup menu with the first itemCount period presets and turns a chosen one into new dates
 * in two date boxes. An item leads to apply, which reads the boxes, lets applyPeriodPreset work
 * out the period, writes both dates back and then emits presetApplied.
 */
#include "ledger/periodmenu.h"

#include <QDateEdit>
#include <QPushButton>

namespace kestrel {

PeriodMenu::PeriodMenu(QPushButton *button, QDateEdit *from, QDateEdit *to, int itemCount,
                       DateSource workingDate, QWidget *parent)
    : QMenu(parent)
    , m_from(from)
    , m_to(to)
    , m_workingDate(std::move(workingDate))
{
    setObjectName(QStringLiteral("pmMargin"));
    const QList<PeriodPresetItem> &items = periodPresetItems();
    // A count above the list size just yields the whole list.
    for (int i = 0; i < itemCount && i < items.size(); ++i) {
        QAction *action = addAction(QString::fromUtf16(items[i].caption));
        action->setObjectName(QLatin1String(items[i].objectName));
        const PeriodPreset preset = items[i].preset;
        connect(action, &QAction::triggered, this, [this, preset] { apply(preset); });
    }
    connect(button, &QPushButton::clicked, this,
            [this, button] { popup(button->mapToGlobal(QPoint(0, button->height()))); });
}

void PeriodMenu::apply(PeriodPreset preset)
{
    // Both boxes are read before either is written, because the relative presets count back from
    // the shown to date.
    const Period period =
        applyPeriodPreset(preset, {m_from->date(), m_to->date()}, m_workingDate(), m_clockDate());
    m_from->setDate(period.from);
    m_to->setDate(period.to);
    emit presetApplied(preset);
}

QPushButton *makePeriodButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("기간▼"), parent);
    button->setObjectName(QStringLiteral("btnGG"));
    return button;
}

} // namespace kestrel
