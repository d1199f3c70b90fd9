#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

namespace kestrel {

// `SBar`: twelve text panels (caption, lock keys, business date, time, user, registration number,
// representative, IP address, computer and user name).
class MainStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    enum Panel {
        Caption = 0,
        Caps,
        Num,
        Scroll,
        Insert,
        Date,
        Time,
        User,
        Registration,
        Representative,
        IpAddress,
        Machine,
        PanelCount
    };

    explicit MainStatusBar(QWidget *parent = nullptr);

    QString text(int panel) const;
    void setText(int panel, const QString &text);
    // Panels 1 to 4: lowered with black text when on, raised and grey when off.
    void setKeyState(int panel, bool on);
    bool keyState(int panel) const;

private:
    QList<QLabel *> m_panels;
};

} // namespace kestrel
