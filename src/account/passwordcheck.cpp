/*
 * Decides whether a password change may go ahead, returning the first check that fails.
 */
#include "account/passwordcheck.h"

#include "util/text.h"

namespace kestrel {

PasswordCheck::Verdict PasswordCheck::check(const QString &currentTyped, const QString &newTyped,
                                            const QString &newAgain) const
{
    if (trimBlanks(currentTyped) != m_current)
        return Verdict::WrongCurrent;
    // Compared untrimmed: "abc" and "abc " mismatch, although newPassword() would make both "abc".
    if (newTyped != newAgain)
        return Verdict::NewMismatch;
    if (newPassword(newTyped).isEmpty())
        return Verdict::NewEmpty;
    return Verdict::Ok;
}

QString PasswordCheck::newPassword(const QString &typed)
{
    return trimBlanks(typed);
}

} // namespace kestrel
