/*
 * Installs the controls that the ini files of the Notice folder name. run() goes through the files
 * in name order, turns away values that point outside the program folder and passes the others to
 * registerControl(), which copies the file and starts the registration tool. One failure keeps the
 * whole folder, so the next run handles all of its controls again, including those that went well.
 */
#include "notice/noticecontrols.h"

#include "config/programfolder.h"
#include "config/settings.h"
#include "platform/elevation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStorageInfo>

namespace kestrel {

Q_LOGGING_CATEGORY(lcNotice, "kestrel.notice")

namespace {
constexpr QStringView registrationTool = u"regsvr32.exe";
constexpr QStringView targetFolder = u"Plover";

QString noticeFolder()
{
    // The name is appended without a separator, so the program folder's path has to end in one.
    return ProgramFolder::path() + QStringLiteral("Notice");
}

QString slashes(const QString &path)
{
    // Later checks look for "/" only, so both kinds of separator are made equal first.
    return QString(path).replace(u'\\', u'/');
}

// The value below the program folder: one leading separator is part of "folder + value".
QString inProgramFolder(const QString &ocx)
{
    const QString path = slashes(ocx);
    return path.startsWith(u'/') ? path.mid(1) : path;
}
} // namespace

NoticeRegistrar::NoticeRegistrar(ErrorFn showError)
    : m_showError(std::move(showError))
    , m_runElevated(&platform::RunElevated)
    , m_registrationAvailable(platform::HasControlRegistration())
{}

QString NoticeRegistrar::driveOf(const QString &path)
{
#ifdef Q_OS_WIN
    // "C:\App\a.ocx" gives "C:\", with the separator that the target path needs.
    return path.left(3);
#else
    QString root = QStorageInfo(QFileInfo(path).absolutePath()).rootPath();
    // The root is empty when the file system cannot be determined; the system root then stands in.
    if (root.isEmpty())
        root = QDir::rootPath();
    return root.endsWith(u'/') ? root : root + u'/';
#endif
}

bool NoticeRegistrar::leavesProgramFolder(const QString &ocx)
{
    const QString path = slashes(ocx);
    // "\\server\share" is a network path; "C:..." a drive.
    if (path.startsWith(QStringLiteral("//")) || (path.size() > 1 && path.at(1) == u':'))
        return true;
    // Only a whole path part counts: "a/../b.ocx" is caught, while "a..b.ocx" is an ordinary name.
    return inProgramFolder(ocx).split(u'/').contains(QStringLiteral(".."));
}

QString NoticeRegistrar::notRegisteredText(const QString &ocx)
{
    return ocx +
           QStringLiteral(
               " 클래스가 등록되지 않았습니다.\r\n바탕화면의 Kestrel 단축아이콘 위에서 마우스 우측버튼을 "
               "누른 후 [관리자 권한으로 실행]을 선택하세요");
}

QString NoticeRegistrar::outsideProgramFolderText(const QString &ocx)
{
    return ocx + QStringLiteral(" 파일이 프로그램 폴더 밖을 가리키므로 등록하지 않았습니다.");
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
    if (!m_registrationAvailable) {
        qCInfo(lcNotice) << "no control registration on this platform:" << files.size()
                         << "notice control description(s) left in" << noticeFolder();
        return true;
    }
    bool failure = false;
    for (const QString &file : files) {
        const QString name = ini::NoticeFolder + file;
        const QString ocx = ReadIni(name, ini::section::Notice, ini::key::OCX);
        // A description without a control is no failure, so it does not keep the folder from being
        // removed.
        if (ocx.isEmpty())
            continue;
        if (leavesProgramFolder(ocx)) {
            // The loop goes on after a failure, so one bad entry does not hold up the others and
            // each gets its own message.
            failure = true;
            m_showError(outsideProgramFolderText(ocx), notRegisteredCaption());
        } else if (!registerControl(ocx)) {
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
    const QString relative = inProgramFolder(ocx);
    const QString source = ProgramFolder::path() + relative;
    const QString drive = m_targetDrive.isEmpty() ? driveOf(source) : m_targetDrive;
    // With the drive "C:\" and the value "\sub\a.ocx" the target is "C:\Plover/sub/a.ocx"; the
    // separators are made native only for the tool.
    const QString target = drive + targetFolder + u'/' + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    // A failed copy is left to the registration tool to report, as the file is then missing.
    QFile::copy(source, target);
    // With a wait of 0 the result tells whether the tool was started, not how its registration
    // ended.
    return m_runElevated(registrationTool.toString(), {QDir::toNativeSeparators(target)}, false, 0);
}

} // namespace kestrel
