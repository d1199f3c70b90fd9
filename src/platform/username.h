#pragma once

#include <QString>

namespace kestrel::platform {

// The login name of the user running the process, from the user database; empty when unknown.
QString userName();

} // namespace kestrel::platform
