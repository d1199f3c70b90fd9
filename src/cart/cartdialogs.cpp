/*
 * Puts the cart's questions and notices on screen through the program's own dialogs. Texts pass
 * through unchanged and the icon is translated; the window in m_parent is read at each call, and
 * being a QPointer it reads null once that window is destroyed.
 */
#include "cart/cartdialogs.h"

#include "cart/tmsgform.h"
#include "widgets/teadlgutils.h"

namespace kestrel {

namespace {
TEADlgUtils::Icon boxIcon(CartPrompts::Icon icon)
{
    switch (icon) {
    case CartPrompts::Icon::Information:
        return TEADlgUtils::Icon::Information;
    case CartPrompts::Icon::Question:
        return TEADlgUtils::Icon::Question;
    case CartPrompts::Icon::Warning:
        return TEADlgUtils::Icon::Warning;
    // Error leaves the switch for the return below, which also covers a value outside the enum.
    case CartPrompts::Icon::Error:
        break;
    }
    return TEADlgUtils::Icon::Error;
}
} // namespace

bool DialogCartPrompts::ask(const QString &text, const QString &caption, Icon icon)
{
    return TEADlgUtils::ask(text, caption, boxIcon(icon), m_parent);
}

void DialogCartPrompts::tell(const QString &text, const QString &caption, Icon icon)
{
    TEADlgUtils::show(text, caption, TEADlgUtils::Buttons::Ok, boxIcon(icon), m_parent);
}

QString DialogCartPrompts::orderMessage()
{
    return TMsgForm::ask(m_parent);
}

} // namespace kestrel
