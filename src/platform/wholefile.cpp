#include "platform/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestrel {

bool writeWholeFile(const QString &fileName, const std::function<bool(const QString &path)> &write,
                    QString *error)
{
    static std::atomic<int> serial{0};
    const QFileInfo target(fileName);
    // Hidden, and unique within the folder even for two writers of this process at once.
    const QString part = target.dir().filePath(QStringLiteral(".%1.%2-%3.part")
                                                   .arg(target.fileName())
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(++serial));
    // rename() replaces an older file of the name in one step, where QFile::rename refuses.
    if (!write(part)) {
        QFile::remove(part);
        return false;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(fileName).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(part);
    return false;
}

} // namespace kestrel
