// Registration of the controls in the Notice folder.
#include "app/clienttesting.h"
#include "config/settings.h"
#include "notice/noticecontrols.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

struct Call
{
    QString program;
    QStringList parameters;
};

class NoticeTest : public ::testing::Test
{
protected:
    NoticeTest()
    {
        m_registrar.setRunElevated([this](const QString &program, const QStringList &parameters, bool, int) {
            m_calls.append({program, parameters});
            return m_elevationGranted;
        });
        m_ploverExisted = QDir(m_plover).exists();
    }
    ~NoticeTest() override
    {
        // The drive's Plover folder is shared with the system: only one of ours goes.
        if (!m_ploverExisted)
            QDir(m_plover).removeRecursively();
    }
    void describe(const QString &file, const QString &ocx)
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("Notice"));
        WriteIni(QString(QStringLiteral("Notice\\") + file), ini::section::Notice, ini::key::OCX, ocx);
    }
    void control(const QString &path)
    {
        QDir(m_folder.path()).mkpath(QFileInfo(m_folder.path() + path).path());
        QFile file(m_folder.path() + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("control");
    }
    bool noticeFolderExists() const { return QDir(m_folder.path() + QStringLiteral("Notice")).exists(); }

    test::ProgramFolderFixture m_folder;
    const QString m_plover = NoticeRegistrar::driveOf(m_folder.path()) + QStringLiteral("Plover");
    bool m_ploverExisted = false;
    QList<Call> m_calls;
    QStringList m_errors;
    bool m_elevationGranted = true;
    NoticeRegistrar m_registrar{[this](const QString &text, const QString &) { m_errors.append(text); }};
};

TEST_F(NoticeTest, WithoutANoticeFolderNothingHappens)
{
    EXPECT_TRUE(m_registrar.run());
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(NoticeTest, DescribedControlsAreCopiedAndRegisteredAndTheFolderGoes)
{
    describe(QStringLiteral("a.ini"), QStringLiteral("ocx\\Clock.ocx"));
    describe(QStringLiteral("b.ini"), QString());
    control(QStringLiteral("ocx/Clock.ocx"));
    const QString target = NoticeRegistrar::driveOf(m_folder.path()) + QStringLiteral("Plover/ocx/Clock.ocx");
    if (!QFileInfo(QFileInfo(target).path()).isWritable() && !QDir().mkpath(QFileInfo(target).path()))
        GTEST_SKIP() << "the drive root is not writable here: " << target.toStdString();
    EXPECT_TRUE(m_registrar.run());
    ASSERT_EQ(m_calls.size(), 1);
    EXPECT_EQ(m_calls.at(0).program, u"regsvr32.exe");
    EXPECT_EQ(m_calls.at(0).parameters, QStringList{QDir::toNativeSeparators(target)});
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(noticeFolderExists());
}

TEST_F(NoticeTest, AControlThatCannotBeRegisteredKeepsTheFolderAndTheOthersStillRun)
{
    describe(QStringLiteral("a.ini"), QStringLiteral("../outside.ocx"));
    describe(QStringLiteral("b.ini"), QStringLiteral("/etc/hostname"));
    describe(QStringLiteral("c.ini"), QStringLiteral("C:\\Windows\\x.ocx"));
    EXPECT_FALSE(m_registrar.run());
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(m_errors.size(), 3);
    EXPECT_TRUE(m_errors.at(0).startsWith(u"../outside.ocx 클래스가 등록되지 않았습니다.\r\n"));
    EXPECT_TRUE(noticeFolderExists());
}

TEST_F(NoticeTest, OnThisPlatformTheRegistrationToolDoesNotStart)
{
    NoticeRegistrar real([this](const QString &text, const QString &caption) {
        m_errors.append(text);
        EXPECT_EQ(caption, u"클래스 등록 오류");
    });
    describe(QStringLiteral("a.ini"), QStringLiteral("Clock.ocx"));
    control(QStringLiteral("Clock.ocx"));
    EXPECT_FALSE(real.run());
    EXPECT_EQ(m_errors, QStringList{NoticeRegistrar::notRegisteredText(QStringLiteral("Clock.ocx"))});
    EXPECT_TRUE(noticeFolderExists());
}

TEST(NoticeDrive, IsTheRootOfTheFileSystemHoldingTheProgramFolder)
{
    QTemporaryDir dir;
    const QString drive = NoticeRegistrar::driveOf(dir.path() + QStringLiteral("/x.ocx"));
    EXPECT_EQ(drive, QStorageInfo(dir.path()).rootPath() + (QStorageInfo(dir.path()).rootPath().endsWith(u'/') ? QString() : QStringLiteral("/")));
    EXPECT_TRUE(NoticeRegistrar::leavesProgramFolder(QStringLiteral("a/../../b.ocx")));
    EXPECT_FALSE(NoticeRegistrar::leavesProgramFolder(QStringLiteral("Notice\\a.ocx")));
}

} // namespace
} // namespace kestrel
