#pragma once

namespace kestrel {

// `IsInternetConnected`: the platform's reachability. Where it offers none (containers, no network
// manager) the PC counts as connected: only a real "offline" is reported.
bool IsInternetConnected();

} // namespace kestrel
