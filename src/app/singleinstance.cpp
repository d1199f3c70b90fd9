#include "app/singleinstance.h"

#include "config/settings.h"

#include <QDir>
#include <QStandardPaths>

namespace kestrel {

SingleInstance::SingleInstance(const QString &lockFolder)
{
    const QString folder = lockFolder.isEmpty() ? userLockFolder() : lockFolder;
    m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("KDESK.lock")));
    // Held for the whole run; a lock of a process that no longer exists is stale and is removed.
    m_lock->setStaleLockTime(0);
    m_second = !m_lock->tryLock(0);
}

QString SingleInstance::userLockFolder()
{
    // Per user: a copy another user runs on the same machine must neither block this start nor
    // leave a lock this user cannot remove.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder;
}

bool SingleInstance::multipleAllowed()
{
    return readIniFlag(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::Multiple);
}

QString SingleInstance::alreadyRunningText(const QString &programFileName)
{
    return programFileName + QStringLiteral("가 이미 실행 중입니다");
}

QString SingleInstance::alreadyRunningCaption()
{
    return QStringLiteral("중복실행");
}

} // namespace kestrel
