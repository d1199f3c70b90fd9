#pragma once

#include <QList>
#include <QPointer>
#include <QToolBar>

class QButtonGroup;
class QToolButton;

namespace kestrel {

// `bmTool4`, the window bar: one pressed-one-at-a-time button per open child window, showing its
// caption. Buttons are named "dxButton" + a number of ours given to each window at registration
// (a native window handle would force native child windows).
class WindowBar : public QToolBar
{
    Q_OBJECT

public:
    explicit WindowBar(QWidget *parent = nullptr);

    void RegisterChildWindow(QWidget *form);
    void UnregisterChildWindow(QWidget *form);
    void MarkActiveWindow(QWidget *form);
    // Among pressed buttons, shows the first window with exactly this caption.
    void ShowWindowByCaption(const QString &caption);
    // Brings the window of the first button whose hint is the caption to the front.
    bool ActivateWindowByCaption(const QString &caption);

    int buttonCount() const { return int(m_entries.size()); }
    QToolButton *buttonOf(QWidget *form) const;
    // Closes the window of the first pressed button, or frees the button when its window is gone.
    // False when the bar has no buttons.
    bool closeFirstPressed();

signals:
    // A button was clicked or a caption asked for: bring this window to the front.
    void activationRequested(QWidget *form);
    // The last window went away by itself (not through closeFirstPressed).
    void emptied();

private:
    struct Entry
    {
        int id;
        QPointer<QWidget> form;
        QToolButton *button;
    };
    qsizetype indexOf(QWidget *form) const;
    void removeAt(qsizetype index);
    void removeDestroyed(QObject *gone);

    QButtonGroup *m_group;
    QList<Entry> m_entries;
    int m_nextId = 1;
};

} // namespace kestrel
