#include "platform/imemode.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace kestrel {

void SetImeMode(QWidget *window, bool hangul)
{
    window->setAttribute(Qt::WA_InputMethodEnabled, true);
    Qt::InputMethodHints hints = window->inputMethodHints();
    hints.setFlag(Qt::ImhPreferLatin, !hangul);
    hints.setFlag(Qt::ImhLatinOnly, false);
    window->setInputMethodHints(hints);
    if (window->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImHints | Qt::ImEnabled);
}

} // namespace kestrel
