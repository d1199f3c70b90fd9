// Registration of the controls in the Notice folder.
#include "app/clienttesting.h"
#include "config/settings.h"
#include "notice/noticecontrols.h"
#include "platform/elevation.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// One recorded request to run a program elevated. The runner's bool and int arguments are not
// kept.
struct Call
{
    QString program;
    QStringList parameters;
};

// The registration as it runs where controls are registered, with the elevation boundary recorded
// and the "Plover" folder in a drive of the test's own.
class NoticeTest : public ::testing::Test
{
protected:
    // Points the registrar at the test's own drive folder and replaces the elevated run by a
    // recorder, so nothing is registered on the machine. The drive is passed with a trailing
    // slash, and target() expects the copies under "Plover" below it.
    NoticeTest()
    {
        m_registrar.setRegistrationAvailable(true);
        m_registrar.setTargetDrive(m_drive.path() + u'/');
        // The flag is read when the call happens, so a test can set it after construction, as long
        // as it does so before run().
        m_registrar.setRunElevated([this](const QString &program, const QStringList &parameters, bool, int) {
            m_calls.append({program, parameters});
            return m_elevationGranted;
        });
    }
    // Writes one description file whose OCX entry names a control. The name is relative and uses a
    // backslash, as a path below the program folder.
    void describe(const QString &file, const QString &ocx)
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("Notice"));
        WriteIni(QString(QStringLiteral("Notice\\") + file), ini::section::Notice, ini::key::OCX, ocx);
    }
    // Creates a dummy control file, with its parent folders first, since QFile does not create
    // them. A failed ASSERT leaves this helper but not the calling test.
    void control(const QString &path)
    {
        QDir(m_folder.path()).mkpath(QFileInfo(m_folder.path() + path).path());
        QFile file(m_folder.path() + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("control");
    }
    bool noticeFolderExists() const { return QDir(m_folder.path() + QStringLiteral("Notice")).exists(); }
    QString target(const QString &relative) const
    {
        return m_drive.path() + QStringLiteral("/Plover/") + relative;
    }

    test::ProgramFolderFixture m_folder;
    QTemporaryDir m_drive;
    QList<Call> m_calls;
    QStringList m_errors;
    bool m_elevationGranted = true;
    // Declared last because its error callback writes to m_errors, which must be constructed
    // before it and outlive it.
    NoticeRegistrar m_registrar{[this](const QString &text, const QString &) { m_errors.append(text); }};
};

// Having nothing to register counts as success.
TEST_F(NoticeTest, WithoutANoticeFolderNothingHappens)
{
    EXPECT_TRUE(m_registrar.run());
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(NoticeTest, DescribedControlsAreCopiedAndRegisteredAndTheFolderGoes)
{
    // A leading "\" still names a file of the program folder; an empty OCX is skipped.
    describe(QStringLiteral("a.ini"), QStringLiteral("ocx\\Clock.ocx"));
    describe(QStringLiteral("b.ini"), QString());
    describe(QStringLiteral("c.ini"), QStringLiteral("\\Board.ocx"));
    control(QStringLiteral("ocx/Clock.ocx"));
    control(QStringLiteral("Board.ocx"));
    EXPECT_TRUE(m_registrar.run());
    // The calls are expected in the order of the description files, a.ini before c.ini. The
    // subfolder is kept in the copy: "ocx\Clock.ocx" ends up as Plover/ocx/Clock.ocx. The path
    // handed to regsvr32 is that of the copy, not of the file in the program folder.
    ASSERT_EQ(m_calls.size(), 2);
    EXPECT_EQ(m_calls.at(0).program, u"regsvr32.exe");
    EXPECT_EQ(m_calls.at(0).parameters,
              QStringList{QDir::toNativeSeparators(target(QStringLiteral("ocx/Clock.ocx")))});
    EXPECT_EQ(m_calls.at(1).parameters,
              QStringList{QDir::toNativeSeparators(target(QStringLiteral("Board.ocx")))});
    EXPECT_TRUE(QFile::exists(target(QStringLiteral("ocx/Clock.ocx"))));
    EXPECT_TRUE(QFile::exists(target(QStringLiteral("Board.ocx"))));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'|').toStdString();
    // After a run without errors the descriptions are removed, so a second run would find nothing
    // to do.
    EXPECT_FALSE(noticeFolderExists());
}

TEST_F(NoticeTest, RefusedElevationIsReportedTheOthersStillRunAndTheFolderStays)
{
    describe(QStringLiteral("a.ini"), QStringLiteral("Clock.ocx"));
    describe(QStringLiteral("b.ini"), QStringLiteral("Board.ocx"));
    control(QStringLiteral("Clock.ocx"));
    control(QStringLiteral("Board.ocx"));
    m_elevationGranted = false;
    EXPECT_FALSE(m_registrar.run());
    // Two calls show that the first refusal does not end the loop.
    EXPECT_EQ(m_calls.size(), 2);
    EXPECT_EQ(m_errors, (QStringList{NoticeRegistrar::notRegisteredText(QStringLiteral("Clock.ocx")),
                                     NoticeRegistrar::notRegisteredText(QStringLiteral("Board.ocx"))}));
    // The folder stays after a failure, so the descriptions are still there for another run.
    EXPECT_TRUE(noticeFolderExists());
}

TEST_F(NoticeTest, PathsLeavingTheProgramFolderAreRefusedAndSaySo)
{
    // Four ways out of the folder: a direct step up, a path that goes down one level and up two,
    // an absolute drive path and a network share.
    const char *outside[] = {"../outside.ocx", "a\\..\\..\\b.ocx", "C:\\Windows\\x.ocx",
                             "\\\\server\\share\\x.ocx"};
    QStringList expected;
    for (const char *ocx : outside) {
        // Numbering the files 1.ini to 4.ini makes their name order match the array, which the
        // ordered comparison of the messages needs.
        describe(QString::number(expected.size() + 1) + QStringLiteral(".ini"), QString::fromLatin1(ocx));
        expected.append(NoticeRegistrar::outsideProgramFolderText(QString::fromLatin1(ocx)));
    }
    EXPECT_FALSE(m_registrar.run());
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(m_errors, expected);
    EXPECT_EQ(NoticeRegistrar::outsideProgramFolderText(QStringLiteral("../x.ocx")),
              u"../x.ocx 파일이 프로그램 폴더 밖을 가리키므로 등록하지 않았습니다.");
    EXPECT_TRUE(noticeFolderExists());
}

TEST_F(NoticeTest, WithoutControlRegistrationTheStepIsSkippedQuietly)
{
    // The registrar as the program builds it: this platform has no control registration.
    ASSERT_FALSE(platform::HasControlRegistration());
    // This registrar gets neither the availability override nor the recorder from the fixture,
    // only the shared error list. A run that skips the step returns true, reports nothing and
    // leaves the Notice folder in place.
    NoticeRegistrar real([this](const QString &text, const QString &) { m_errors.append(text); });
    describe(QStringLiteral("a.ini"), QStringLiteral("Clock.ocx"));
    control(QStringLiteral("Clock.ocx"));
    EXPECT_TRUE(real.run());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'|').toStdString();
    EXPECT_TRUE(noticeFolderExists());
}

TEST(NoticeDrive, IsTheRootOfTheFileSystemHoldingTheProgramFolder)
{
    QTemporaryDir dir;
    // The root is expected to end in exactly one slash: "/" stays as it is, while a root such as
    // "/mnt/data" gets one added. The file named here does not exist, so the answer cannot depend
    // on it.
    const QString drive = NoticeRegistrar::driveOf(dir.path() + QStringLiteral("/x.ocx"));
    EXPECT_EQ(drive,
              QStorageInfo(dir.path()).rootPath() +
                  (QStorageInfo(dir.path()).rootPath().endsWith(u'/') ? QString() : QStringLiteral("/")));
    EXPECT_TRUE(NoticeRegistrar::leavesProgramFolder(QStringLiteral("a/../../b.ocx")));
    EXPECT_FALSE(NoticeRegistrar::leavesProgramFolder(QStringLiteral("Notice\\a.ocx")));
    // One leading backslash still means a path inside the program folder; two make it a network
    // share, which lies outside.
    EXPECT_FALSE(NoticeRegistrar::leavesProgramFolder(QStringLiteral("\\Notice\\a.ocx")));
    EXPECT_TRUE(NoticeRegistrar::leavesProgramFolder(QStringLiteral("\\\\server\\a.ocx")));
}

} // namespace
} // namespace kestrel
