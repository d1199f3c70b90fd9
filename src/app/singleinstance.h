#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace kestrel {

// `CheckSingleInstance`: the "KDESK" lock held for the life of the process. A lock file, not shared
// memory: the lock of a crashed copy is recognised as stale and taken over, so a crash never blocks
// the next start.
class SingleInstance
{
public:
    // lockFolder: where the lock lives (userLockFolder() by default).
    explicit SingleInstance(const QString &lockFolder = QString());

    // The user's own runtime folder (or application data folder where there is none).
    static QString userLockFolder();

    // Another copy already holds the lock.
    bool isSecond() const { return m_second; }
    // The second copy may run when SYSTEM/Multiple is "Y".
    static bool multipleAllowed();
    // "<program file name>가 이미 실행 중입니다".
    static QString alreadyRunningText(const QString &programFileName);
    static QString alreadyRunningCaption();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_second = false;
};

} // namespace kestrel
