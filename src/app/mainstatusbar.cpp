/*
 * Turns a table with one row per panel into a fixed-height bar of labels and then works on the
 * panels by index. The constructor appends the labels to m_panels in table order, so a Panel
 * enumerator is also the list index. Texts live in the labels themselves, and a lock key's state
 * is a dynamic property on its label, so the look and the state are set together in setKeyState.
 */
#include "app/mainstatusbar.h"

#include <QLabel>

namespace kestrel {

namespace {
constexpr int statusHeight = 20;
struct PanelSpec
{
    int width; // 0: the rest
    const char16_t *text;
    Qt::Alignment alignment;
};
// Rows must follow the order of the Panel enum. An enumerator added without its row still compiles
// and yields a zeroed entry.
constexpr PanelSpec panelSpecs[MainStatusBar::PanelCount] = {
    {65, u"Orrin", Qt::AlignLeft | Qt::AlignVCenter},
    {30, u"CAPS", Qt::AlignCenter},
    {30, u"NUM", Qt::AlignCenter},
    {30, u"SCRL", Qt::AlignCenter},
    {25, u"INS", Qt::AlignCenter},
    {105, u"", Qt::AlignCenter},
    {65, u"", Qt::AlignCenter},
    {120, u"", Qt::AlignCenter},
    {90, u"", Qt::AlignCenter},
    {50, u"", Qt::AlignCenter},
    {110, u"", Qt::AlignCenter},
    {0, u"", Qt::AlignCenter},
};
} // namespace

MainStatusBar::MainStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("SBar"));
    setFixedHeight(statusHeight);
    setSizeGripEnabled(false);
    QFont panelFont(QStringLiteral("Tahoma"));
    panelFont.setPointSize(9);
    setFont(panelFont);
    for (int i = 0; i < PanelCount; ++i) {
        auto *panel = new QLabel(QString::fromUtf16(panelSpecs[i].text), this);
        panel->setObjectName(QStringLiteral("panel%1").arg(i));
        panel->setAlignment(panelSpecs[i].alignment);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (panelSpecs[i].width > 0)
            panel->setFixedWidth(panelSpecs[i].width);
        // The fixed widths add up to 720 pixels; stretch 1 gives the remaining width to the last
        // panel.
        addWidget(panel, panelSpecs[i].width > 0 ? 0 : 1);
        m_panels.append(panel);
    }
    for (int panel = Caps; panel <= Insert; ++panel)
        setKeyState(panel, false);
}

QString MainStatusBar::text(int panel) const
{
    return m_panels.at(panel)->text();
}

void MainStatusBar::setText(int panel, const QString &text)
{
    m_panels.at(panel)->setText(text);
}

void MainStatusBar::setKeyState(int panel, bool on)
{
    QLabel *label = m_panels.at(panel);
    label->setProperty("keyOn", on);
    label->setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
    label->setStyleSheet(on ? QStringLiteral("color: black;") : QStringLiteral("color: grey;"));
}

bool MainStatusBar::keyState(int panel) const
{
    // A panel that never got the property yields an invalid variant, which reads as off.
    return m_panels.at(panel)->property("keyOn").toBool();
}

} // namespace kestrel
