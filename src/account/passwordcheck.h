#pragma once

#include <QString>

namespace kestrel {

// The checks of the password window against the password of the current login.
class PasswordCheck
{
public:
    enum class Verdict { Ok, WrongCurrent, NewMismatch, NewEmpty };

    explicit PasswordCheck(QString current) : m_current(std::move(current)) {}

    // The OK button: the current password compared trimmed, then the two new ones; an empty new
    // password (after trimming, as the login trims) is refused.
    Verdict check(const QString &currentTyped, const QString &newTyped, const QString &newAgain) const;
    // Entering the new-password boxes compares the current password as typed, untrimmed.
    bool currentMatchesAsTyped(const QString &currentTyped) const { return currentTyped == m_current; }
    // The password that is stored and that the next login needs.
    static QString newPassword(const QString &typed);

private:
    QString m_current;
};

} // namespace kestrel
