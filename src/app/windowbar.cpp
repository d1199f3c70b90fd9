/*
 * Keeps a checkable button for each registered child window, with an entry tying form, button and
 * id together. A click emits activationRequested() and leaves raising the window to the receiver;
 * MarkActiveWindow() works the other way and only presses the button. The exclusive group keeps at
 * most one button pressed, and ShowWindowByCaption() and closeFirstPressed() go by that one.
 */
#include "app/windowbar.h"

#include <QButtonGroup>
#include <QToolButton>

namespace kestrel {

WindowBar::WindowBar(QWidget *parent) : QToolBar(QStringLiteral("Run"), parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("bmTool4"));
    setMovable(false);
    m_group->setExclusive(true);
}

qsizetype WindowBar::indexOf(QWidget *form) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).form == form)
            return i;
    }
    return -1;
}

QToolButton *WindowBar::buttonOf(QWidget *form) const
{
    const qsizetype i = indexOf(form);
    return i < 0 ? nullptr : m_entries.at(i).button;
}

void WindowBar::RegisterChildWindow(QWidget *form)
{
    const int id = m_nextId++;
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("dxButton") + QString::number(id));
    button->setText(form->windowTitle());
    button->setToolTip(form->windowTitle());
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_group->addButton(button, id);
    addWidget(button);
    button->setChecked(true);
    m_entries.append({id, form, button});
    // The clicked signal does not come from setChecked(), so marking a window does not request its
    // activation again. The guarded pointer stops a click for a form that is gone.
    connect(button, &QToolButton::clicked, this, [this, form = QPointer<QWidget>(form)] {
        if (form)
            emit activationRequested(form);
    });
    connect(form, &QObject::destroyed, this, &WindowBar::removeDestroyed);
    update();
}

void WindowBar::removeAt(qsizetype index)
{
    QToolButton *button = m_entries.at(index).button;
    m_entries.removeAt(index);
    m_group->removeButton(button);
    delete button;
}

void WindowBar::removeDestroyed(QObject *gone)
{
    // A widget announces its destruction before its guarded pointers are cleared.
    const qsizetype before = m_entries.size();
    // Runs backwards because removeAt() shifts the later entries down.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const QWidget *form = m_entries.at(i).form;
        if (!form || form == gone)
            removeAt(i);
    }
    // Only a destroyed form leads to emptied() here; UnregisterChildWindow() and
    // closeFirstPressed() can remove the last entry without it.
    if (before > 0 && m_entries.isEmpty())
        emit emptied();
}

void WindowBar::UnregisterChildWindow(QWidget *form)
{
    const qsizetype i = indexOf(form);
    if (i >= 0)
        removeAt(i);
}

void WindowBar::MarkActiveWindow(QWidget *form)
{
    if (QToolButton *button = buttonOf(form))
        button->setChecked(true);
}

void WindowBar::ShowWindowByCaption(const QString &caption)
{
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.button->isChecked() && entry.form && entry.form->windowTitle() == caption) {
            entry.form->show();
            return;
        }
    }
}

bool WindowBar::ActivateWindowByCaption(const QString &caption)
{
    for (const Entry &entry : std::as_const(m_entries)) {
        // The tooltip holds the title from registration, so a later title change does not affect
        // this search, unlike the one in ShowWindowByCaption().
        if (entry.button->toolTip() == caption && entry.form) {
            emit activationRequested(entry.form);
            return true;
        }
    }
    return false;
}

bool WindowBar::closeFirstPressed()
{
    if (m_entries.isEmpty())
        return false;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (!m_entries.at(i).button->isChecked())
            continue;
        QWidget *form = m_entries.at(i).form;
        // A form that refuses to close keeps its button. The result is true even then: it says
        // that there were entries, not that a window closed.
        if (!form || form->close())
            removeAt(i);
        break;
    }
    return true;
}

} // namespace kestrel
