/*
 * Switches a text widget between Hangul and Latin input. SetImeMode finds the widget that takes
 * the text, sets its hints and, on Windows, also changes the conversion mode of the window's input
 * context.
 */
#include "platform/imemode.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

#ifdef Q_OS_WIN
#include <imm.h>
#include <qt_windows.h>
#endif

namespace kestrel {

namespace {
QWidget *textWidget(QWidget *widget)
{
    QWidget *focused = widget->focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused)) ? focused : widget;
}

#ifdef Q_OS_WIN
void setConversionMode(QWidget *target, bool hangul)
{
    const auto window = reinterpret_cast<HWND>(target->window()->winId());
    HIMC context = ImmGetContext(window);
    if (!context)
        return;
    DWORD conversion = 0;
    DWORD sentence = 0;
    // The current mode is read first so that only the Hangul bit changes and the other bits stay.
    ImmGetConversionStatus(context, &conversion, &sentence);
    conversion = hangul ? (conversion | IME_CMODE_HANGUL) : (conversion & ~DWORD(IME_CMODE_HANGUL));
    ImmSetConversionStatus(context, conversion, sentence);
    // Every context obtained must be released again.
    ImmReleaseContext(window, context);
}
#endif
} // namespace

void SetImeMode(QWidget *widget, bool hangul)
{
    QWidget *target = textWidget(widget);
    target->setAttribute(Qt::WA_InputMethodEnabled, true);
    Qt::InputMethodHints hints = target->inputMethodHints();
    hints.setFlag(Qt::ImhPreferLatin, !hangul);
    // Latin-only would rule out Hangul altogether, so it is cleared in both directions.
    hints.setFlag(Qt::ImhLatinOnly, false);
    target->setInputMethodHints(hints);
#ifdef Q_OS_WIN
    setConversionMode(target, hangul);
#endif
    // A focused widget's hints may already have been read, so the input method is told to ask
    // again.
    if (target->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImHints | Qt::ImEnabled);
}

} // namespace kestrel
