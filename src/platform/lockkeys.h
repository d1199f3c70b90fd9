#pragma once

namespace kestrel::platform {

struct LockKeyStates
{
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// The toggle states of the lock keys as the keyboard LEDs show them; all off where the platform
// does not tell (Linux without keyboard LEDs in /sys/class/leds, remote sessions).
LockKeyStates lockKeyStates();

} // namespace kestrel::platform
