#include "app/cartbuttons.h"

#include "config/settings.h"

#include <algorithm>
#include <limits>

namespace kestrel {

CartButtonState cartButtonsAtStart()
{
    // The count is kept within the buttons that exist, so a hand-edited 40 means all fifteen.
    const std::optional<int> n =
        readIniInteger(ini::CartCount.file, ini::CartCount.section, ini::CartCount.key,
                       std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    CartButtonState state;
    if (n)
        state.count = std::clamp(*n, 1, CartButtonState::maxCarts);
    return state;
}

} // namespace kestrel
