#pragma once

namespace kestrel {

// The cart buttons shown at start from EnvironPGM/CartCnt: a whole number n shows buttons 1 to n,
// at most 15 and at least 1; anything else shows button 1 only.
struct CartButtonState
{
    static constexpr int maxCarts = 15;

    int count = 1;
    bool addEnabled() const { return count < maxCarts; }
    bool delEnabled() const { return count >= 2; }
};

CartButtonState cartButtonsAtStart();

} // namespace kestrel
