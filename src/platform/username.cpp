/*
 * Looks up the account name of the effective user id in the user database.
 */
#include "platform/username.h"

#include <pwd.h>
#include <unistd.h>

namespace kestrel::platform {

QString userName()
{
    const passwd *entry = getpwuid(geteuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

} // namespace kestrel::platform
