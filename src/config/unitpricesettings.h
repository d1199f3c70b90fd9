#pragma once

#include "util/unitprice.h"

namespace kestrel {

// `SetUnitPriceFormats`: the digit codes from SYSSETUP (SETMIDG/MIDGJRS and SETMCDG/MCDGJRS; without
// the flag or an integer setting the code is 2) and their screen formats.
void SetUnitPriceFormats(UnitPriceFormats &formats);

} // namespace kestrel
