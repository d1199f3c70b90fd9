#pragma once

class QWidget;

namespace kestrel {

// `SetImeMode`: enables input methods for the window and asks for Hangul (native) input when hangul is
// true, else for Latin (alphanumeric) input; its other input hints stay as they were. Qt passes the
// hint to the input method of the platform.
void SetImeMode(QWidget *window, bool hangul);

} // namespace kestrel
