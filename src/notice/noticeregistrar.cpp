#include "notice/noticecontrols.h"

#include "config/programfolder.h"
#include "config/settings.h"
#include "platform/elevation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace kestrel {

namespace {
constexpr QStringView registrationTool = u"regsvr32.exe";
constexpr QStringView targetFolder = u"Plover";

QString noticeFolder()
{
    return ProgramFolder::path() + QStringLiteral("Notice");
}

QString slashes(const QString &path)
{
    return QString(path).replace(u'\\', u'/');
}
} // namespace

NoticeRegistrar::NoticeRegistrar(ErrorFn showError)
    : m_showError(std::move(showError)), m_runElevated(&platform::RunElevated)
{
}

QString NoticeRegistrar::driveOf(const QString &path)
{
#ifdef Q_OS_WIN
    return path.left(3);
#else
    QString root = QStorageInfo(QFileInfo(path).absolutePath()).rootPath();
    if (root.isEmpty())
        root = QDir::rootPath();
    return root.endsWith(u'/') ? root : root + u'/';
#endif
}

bool NoticeRegistrar::leavesProgramFolder(const QString &ocx)
{
    const QString path = slashes(ocx);
    if (QDir::isAbsolutePath(path) || path.startsWith(u'/') || (path.size() > 1 && path.at(1) == u':'))
        return true;
    return path.split(u'/').contains(QStringLiteral(".."));
}

QString NoticeRegistrar::notRegisteredText(const QString &ocx)
{
    return ocx + QStringLiteral(" 클래스가 등록되지 않았습니다.\r\n바탕화면의 Kestrel 단축아이콘 위에서 마우스 우측버튼을 "
                                "누른 후 [관리자 권한으로 실행]을 선택하세요");
}

QString NoticeRegistrar::notRegisteredCaption()
{
    return QStringLiteral("클래스 등록 오류");
}

bool NoticeRegistrar::run()
{
    // Cheap on every start without an update: one existence check.
    const QDir folder(noticeFolder());
    if (!folder.exists())
        return true;
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return true;
    bool failure = false;
    for (const QString &file : files) {
        const QString name = ini::NoticeFolder + file;
        const QString ocx = ReadIni(name, ini::section::Notice, ini::key::OCX);
        if (!ocx.isEmpty() && !registerControl(ocx)) {
            failure = true;
            m_showError(notRegisteredText(ocx), notRegisteredCaption());
        }
    }
    if (!failure)
        platform::DeleteFolderSilently(noticeFolder());
    return !failure;
}

bool NoticeRegistrar::registerControl(const QString &ocx)
{
    if (leavesProgramFolder(ocx))
        return false;
    const QString source = ProgramFolder::path() + slashes(ocx);
    const QString target = driveOf(source) + targetFolder + u'/' + slashes(ocx);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    // A failed copy is left to the registration tool to report, as the file is then missing.
    QFile::copy(source, target);
    return m_runElevated(registrationTool.toString(), {QDir::toNativeSeparators(target)}, false, 0);
}

} // namespace kestrel
