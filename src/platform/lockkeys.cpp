/*
 * Reads the lock key states from the keyboard LED entries of sysfs, one lookup per key.
 */
#include "platform/lockkeys.h"

#include <QDir>
#include <QFile>

namespace kestrel::platform {

namespace {
// On when any keyboard's LED of that kind is lit.
bool ledOn(const QString &suffix)
{
    const QDir leds(QStringLiteral("/sys/class/leds"));
    // Entry names look like "input3::capslock", so the pattern leaves the device part open and
    // takes in every keyboard.
    const QStringList names = leds.entryList({QStringLiteral("*::") + suffix}, QDir::Dirs | QDir::System);
    for (const QString &name : names) {
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        // The file holds a number and a line break; unreadable files count as off.
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}
} // namespace

LockKeyStates lockKeyStates()
{
    return {ledOn(QStringLiteral("capslock")), ledOn(QStringLiteral("numlock")), ledOn(QStringLiteral("scrolllock"))};
}

} // namespace kestrel::platform
