#pragma once

#include <QString>

namespace kestrel {

// Maps the Windows font names the layouts use (굴림체, 굴림, 돋움, 맑은 고딕, Tahoma) to the Nanum fonts,
// so that layouts keep their names. Call once at start-up, before the first window is built.
void installFontSubstitutions();

} // namespace kestrel
