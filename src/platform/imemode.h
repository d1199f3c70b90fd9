#pragma once

class QWidget;

namespace kestrel {

// `SetImeMode`: asks for Hangul (native) input when hangul is true, else for Latin (alphanumeric)
// input, on the widget that takes the text: the given widget's focused child when it has one (the
// input method asks the focused widget, not its window), else the widget itself. Input methods are
// enabled there and its other input hints stay as they were. Windows also switches the input
// method's conversion mode; elsewhere Qt passes the hint to the platform's input method.
void SetImeMode(QWidget *widget, bool hangul);

} // namespace kestrel
