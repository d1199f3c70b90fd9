/*
 * Checks reading and writing of INI settings against real files in a temporary program folder.
 * Each test gets a new folder through the fixture, which points the process-wide ProgramFolder at
 * it and resets that afterwards. Tests of reading put raw bytes on disk first; tests of writing
 * compare the raw bytes that result, so a mistake made alike in reader and writer still shows. The
 * last part makes files and folders unwritable to check that a failed write is reported and leaves
 * the old content in place.
 */
#include "config/programfolder.h"
#include "config/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kestrel;

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ProgramFolder::setPath(m_dir.path());
    }
    // The path is shared by the whole process; without the reset, later tests would look in a
    // folder that has been deleted.
    void TearDown() override { ProgramFolder::reset(); }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Creates missing parent folders and writes the bytes unchanged, with no line end or code page
    // conversion. A failed open ends only this helper, not the calling test.
    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        QDir(m_dir.path()).mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file gives the same empty result as an empty one.
    QByteArray readFile(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// The value bytes of key in section, found by a plain byte scan of CR LF lines: independent of the
// reader under test.
QByteArray rawValue(const QByteArray &file, const QByteArray &section, const QByteArray &key)
{
    // Names are compared exactly, including case, and the first match wins. For "[S]\r\nK=v\r\n"
    // the header sets inSection and the next line yields "v"; any other header clears it again.
    bool inSection = false;
    for (const QByteArray &line : file.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (text.startsWith('['))
            inSection = text == QByteArray('[' + section + ']');
        else if (inSection && text.startsWith(QByteArray(key + '=')))
            return text.mid(key.size() + 1);
    }
    // Differs from an empty value, so a key that was never written cannot pass for "K=".
    return "<missing>";
}

// Pairs a file name as callers pass it, with backslashes, with the path expected on disk.
struct ReadPathCase
{
    const char16_t *name;
    const char *file;
};

TEST_F(SettingsTest, ReadIniResolvesFileNamesInTheProgramFolder)
{
    // A name without a "." gets ".dat" added, an empty name means Vela.dat, and a backslash
    // separates folders.
    const ReadPathCase cases[] = {
        {u"Environment.ini", "Environment.ini"},
        {u"Settings", "Settings.dat"},
        {u"", "Vela.dat"},
        {u"temp\\KSUpdate.ini", "temp/KSUpdate.ini"},
        // A "." anywhere is enough for reading, even in a folder name.
        {u"my.dir\\file", "my.dir/file"},
        {u".dat", ".dat"},
    };
    for (const ReadPathCase &c : cases) {
        SCOPED_TRACE(c.file);
        // The value is the file's own name, so reading from the wrong file gives the wrong text
        // even while files of earlier rows are still there.
        writeFile(QString::fromLatin1(c.file), QByteArray("[S]\r\nK=") + c.file + "\r\n");
        EXPECT_EQ(ReadIni(QStringView(c.name), u"S", u"K"), QString::fromLatin1(c.file));
    }
}

TEST_F(SettingsTest, WriteIniResolvesFileNamesByTheirExtension)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("temp"));
    QDir(m_dir.path()).mkpath(QStringLiteral("my.dir"));
    // Reading and writing differ for "my.dir\\file": a write goes to my.dir/file.dat, while
    // ReadIni with the same name looks in my.dir/file.
    const ReadPathCase cases[] = {
        {u"Environment.ini", "Environment.ini"},
        {u"Settings", "Settings.dat"},
        {u"", "Vela.dat"},
        {u"temp\\KSUpdate.ini", "temp/KSUpdate.ini"},
        // For writing the "." must come after the last delimiter.
        {u"my.dir\\file", "my.dir/file.dat"},
    };
    for (const ReadPathCase &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(WriteIni(QStringView(c.name), u"S", u"K", u"v"));
        EXPECT_TRUE(WriteAboutIni(QStringView(c.name), u"S", u"A", u"w"));
        // Read after both writes, so it also shows that the second one kept the key of the first.
        const QByteArray bytes = readFile(QString::fromLatin1(c.file));
        EXPECT_EQ(rawValue(bytes, "S", "K"), "v");
        EXPECT_EQ(rawValue(bytes, "S", "A"), "w");
    }
}

TEST_F(SettingsTest, ReadAboutIniTakesTheNameAsGivenAndNullForMissing)
{
    // An empty name means KDesk.ini here, and "Plain" is opened without an added ".dat".
    // "Connect=" is present but empty and gives "", while a missing key or file gives the text
    // "Null"; ReadIni returns "" for all of these.
    writeFile(QStringLiteral("KDesk.ini"), "[About]\r\nVersion= 17.06.20 \r\nConnect=\r\n");
    writeFile(QStringLiteral("Plain"), "[About]\r\nVersion=1\r\n");
    EXPECT_EQ(ReadAboutIni(u"", u"About", u"Version"), u"17.06.20");
    EXPECT_EQ(ReadAboutIni(u"KDesk.ini", u"About", u"Connect"), u"");
    EXPECT_EQ(ReadAboutIni(u"KDesk.ini", u"About", u"Missing"), u"Null");
    EXPECT_EQ(ReadAboutIni(u"Missing.ini", u"About", u"Version"), u"Null");
    EXPECT_EQ(ReadAboutIni(u"Plain", u"About", u"Version"), u"1");
    EXPECT_EQ(ReadIni(u"KDesk.ini", u"About", u"Missing"), u"");
    EXPECT_EQ(ReadIni(u"Missing.ini", u"About", u"Version"), u"");
}

TEST_F(SettingsTest, ValuesAreTrimmedAndCutTo254Bytes)
{
    const QString hangul200 = QString(200, QChar(u'가'));
    // The limit counts code page 949 bytes, not characters: a Hangul syllable takes two. In the
    // last row the cut keeps 253 letters and the blank, and trimming then removes the blank, so
    // trimming must also come after the cut.
    const struct
    {
        QString stored;
        QString read;
    } cases[] = {
        {QStringLiteral("  Y  "), QStringLiteral("Y")},
        {QStringLiteral("\tvalue\x01"), QStringLiteral("value")},
        {QStringLiteral("a  b"), QStringLiteral("a  b")},
        {QString(), QString()},
        // The ideographic space is text, not a blank.
        {QStringLiteral("\u3000x"), QStringLiteral("\u3000x")},
        {QString(300, u'x'), QString(254, u'x')},
        // 127 syllables are 254 bytes.
        {hangul200, QString(127, QChar(u'가'))},
        // 1 + 127 × 2 bytes: the last syllable would be split, so it goes.
        {u'a' + hangul200, u'a' + QString(126, QChar(u'가'))},
        // A blank that the cut leaves at the end is trimmed as well.
        {QString(253, u'x') + u" yz", QString(253, u'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.left(20).toStdString());
        ASSERT_TRUE(WriteIni(u"Environment.ini", u"S", u"K", c.stored));
        EXPECT_EQ(ReadIni(u"Environment.ini", u"S", u"K"), c.read);
    }
}

TEST_F(SettingsTest, FlagsNullAndIntegersFollowTheirRules)
{
    writeFile(QStringLiteral("EnvironmentPGM.ini"), "[S]\r\nY1=Y\r\nY2=Y \r\nY3=y\r\nN1=N\r\nN2=Yes\r\nE=\r\n"
                                                    "Null=Null\r\nText=x\r\n");
    // Blanks are trimmed before the comparison. readIniFlag accepts only a capital "Y",
    // readIniYesNo also "y"; "Yes", an empty value and a missing key are false for both.
    const struct
    {
        const char16_t *key;
        bool flag;
        bool yesNo;
    } flags[] = {{u"Y1", true, true},       {u"Y2", true, true},   {u"Y3", false, true},
                 {u"N1", false, false},     {u"N2", false, false}, {u"E", false, false},
                 {u"Missing", false, false}};
    for (const auto &c : flags) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString());
        EXPECT_EQ(readIniFlag(ini::EnvironmentPGMIni, u"S", QStringView(c.key)), c.flag);
        EXPECT_EQ(readIniYesNo(ini::EnvironmentPGMIni, u"S", QStringView(c.key)), c.yesNo);
    }
    // ReadIni passes the word "Null" on as ordinary text; only readIniNullable turns it into an
    // empty value.
    EXPECT_EQ(ReadIni(ini::EnvironmentPGMIni, u"S", u"Null"), u"Null");
    EXPECT_EQ(readIniNullable(ini::EnvironmentPGMIni, u"S", u"Null"), u"");
    EXPECT_EQ(readIniNullable(ini::EnvironmentPGMIni, u"S", u"Text"), u"x");

    // One write replaces the existing "y", the other adds a new key; both store the capital letter
    // that readIniFlag expects.
    ASSERT_TRUE(writeIniFlag(ini::EnvironmentPGMIni, u"S", u"Y3", true));
    ASSERT_TRUE(writeIniFlag(ini::EnvironmentPGMIni, u"S", u"W", false));
    EXPECT_EQ(rawValue(readFile(QStringLiteral("EnvironmentPGM.ini")), "S", "Y3"), "Y");
    EXPECT_EQ(rawValue(readFile(QStringLiteral("EnvironmentPGM.ini")), "S", "W"), "N");
}

TEST_F(SettingsTest, IntegerKeysOutsideTheirRangeTakeTheirDefault)
{
    // A value out of range is replaced by the default and not moved to the nearest limit: 16 carts
    // become 1, not 15. Both keys get the same stored value, so 16 is refused as a cart count but
    // accepted as lines per page.
    const struct
    {
        const char *stored; // nullptr: key missing
        int carts;
        int linesPerPage;
    } cases[] = {{"3", 3, 3},    {" 15 ", 15, 15}, {"16", 1, 16}, {"0", 1, 20},     {"-2", 1, 20},
                 {"abc", 1, 20}, {"4.5", 1, 20},   {"", 1, 20},   {nullptr, 1, 20}, {"51", 1, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        // Clears the previous row's file, so that the nullptr row really finds no key.
        QFile::remove(path(QStringLiteral("Environment.ini")));
        if (c.stored) {
            // Needed as a QByteArray: adding a literal to a plain char pointer would not compile.
            const QByteArray value(c.stored);
            writeFile(QStringLiteral("Environment.ini"),
                      "[EnvironPGM]\r\nCartCnt=" + value + "\r\nCartProdCnt=" + value + "\r\n");
        }
        EXPECT_EQ(readIniInteger(ini::CartCount), c.carts);
        EXPECT_EQ(readIniInteger(ini::CartLinesPerPage), c.linesPerPage);
    }
}

TEST_F(SettingsTest, WriteIniChangesOnlyItsLine)
{
    const QByteArray before = "; 설치 때 만든 파일\r\n"
                              "[SYSTEM]\r\n"
                              "svrip = 10.0.0.1\r\n"
                              "DBDSPort=41424344\r\n"
                              "\r\n"
                              "[SYSSETUP]\r\n"
                              "SETMIDG=Y\r\n"
                              "\r\n"
                              "[MCSS]\r\n"
                              "\xc6\xc7\xb8\xc5=N"; // 판매=N, no line end at the end of the file
    writeFile(QStringLiteral("Environment.ini"), before);
    // Section and key match without regard to case, and the line is rewritten with the caller's
    // spelling and no blanks around "=".
    ASSERT_TRUE(WriteIni(u"Environment.ini", u"system", u"SvrIP", u"10.0.0.2"));
    // A new key goes after the last entry of its section, before the blank line that separates it
    // from the next one.
    ASSERT_TRUE(WriteIni(u"Environment.ini", u"SYSSETUP", u"MIDGJRS", u"4"));
    // The last line has no line end, so one must be added first or the new key would run on from
    // "N".
    ASSERT_TRUE(WriteIni(u"Environment.ini", u"MCSS", u"규격", u""));
    // The whole section name must match: SYSTEMLogin is not SYSTEM, so a new section is added at
    // the end of the file.
    ASSERT_TRUE(WriteIni(u"Environment.ini", u"SYSTEMLogin", u"USERID", u"shop01"));
    const QByteArray after = "; 설치 때 만든 파일\r\n"
                             "[SYSTEM]\r\n"
                             "SvrIP=10.0.0.2\r\n"
                             "DBDSPort=41424344\r\n"
                             "\r\n"
                             "[SYSSETUP]\r\n"
                             "SETMIDG=Y\r\n"
                             "MIDGJRS=4\r\n"
                             "\r\n"
                             "[MCSS]\r\n"
                             "\xc6\xc7\xb8\xc5=N\r\n"
                             "\xb1\xd4\xb0\xdd=\r\n" // 규격=
                             "[SYSTEMLogin]\r\n"
                             "USERID=shop01\r\n";
    // The comment line is UTF-8 here; bytes that are not code page 949 stay untouched too.
    EXPECT_EQ(readFile(QStringLiteral("Environment.ini")), after);
    EXPECT_EQ(ReadIni(u"Environment.ini", u"MCSS", u"판매"), u"N");
}

TEST_F(SettingsTest, KoreanValuesAreWrittenAsCodePage949)
{
    // A character outside the code page becomes one "?", even when it takes two UTF-16 units as
    // the emoji does. CR and LF become one blank each, which is why "one" and "two" end up two
    // blanks apart.
    const struct
    {
        QString value;
        QByteArray bytes;
        QString read;
    } cases[] = {
        {QStringLiteral("가나다"), QByteArray::fromHex("b0a1b3aab4d9"), QStringLiteral("가나다")},
        // Extended syllables of the Windows code page (IBM-949 lacks them).
        {QStringLiteral("똠방각하"), QByteArray::fromHex("8c63b9e6b0a2c7cf"), QStringLiteral("똠방각하")},
        {QStringLiteral("발주 메시지 A-1"), QByteArray::fromHex("b9dfc1d620b8debdc3c1f620412d31"),
         QStringLiteral("발주 메시지 A-1")},
        // Outside the code page: "?" keeps the file valid code page 949.
        {QStringLiteral("A\U0001F600\u20A9B"), QByteArray("A??B"), QStringLiteral("A??B")},
        // A line break would start a new line of the file.
        {QStringLiteral("one\r\ntwo"), QByteArray("one  two"), QStringLiteral("one  two")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ASSERT_TRUE(WriteIni(u"Environment.ini", u"EnvironPGM", u"BJMSG", c.value));
        // Looks at the bytes before reading back, since a wrong encoding used in both directions
        // would still return the right text.
        EXPECT_EQ(rawValue(readFile(QStringLiteral("Environment.ini")), "EnvironPGM", "BJMSG"), c.bytes);
        EXPECT_EQ(ReadIni(u"Environment.ini", u"EnvironPGM", u"BJMSG"), c.read);
    }
}

// Makes a file or folder unwritable even for root: the mode bits first, the immutable attribute when
// the mode bits do not stop the current user.
class Unwritable
{
public:
    explicit Unwritable(const QString &path)
        : m_path(path)
    {
        // A folder keeps its execute bit, because without it the files inside could not be reached
        // and reading the old value would fail too.
        QFile::setPermissions(path, QFileInfo(path).isDir() ? QFile::ReadOwner | QFile::ExeOwner
                                                            : QFile::ReadOwner);
        // Root passes this check despite the mode bits, and only then is the attribute tried. That
        // can fail, depending on rights and file system, so callers must ask holds().
        if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
            m_immutable = setImmutable(true);
    }
    ~Unwritable()
    {
        // The attribute has to go first: while it is set, even the owner cannot change the mode
        // bits, and the temporary folder could not be deleted.
        if (m_immutable)
            setImmutable(false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool holds() const { return m_immutable || ::access(QFile::encodeName(m_path).constData(), W_OK) != 0; }

private:
    // Reads the current flags and changes a single bit, so other attributes of the file survive.
    // Returns false if any step fails.
    bool setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }

    QString m_path;
    // True only if this object set the attribute, so the destructor does not clear one that it did
    // not set.
    bool m_immutable = false;
};

TEST_F(SettingsTest, WriteIniToAReadOnlyFolderReturnsFalse)
{
    const QByteArray existing = "[S]\r\nK=old\r\n";
    writeFile(QStringLiteral("ro/Environment.ini"), existing);
    // Both are locked because a write can work in two ways: the file stops writing in place, the
    // folder stops creating a new file or replacing the old one. They are unlocked in reverse
    // order at the end of the test, before the fixture deletes its folder.
    const Unwritable file(path(QStringLiteral("ro/Environment.ini")));
    const Unwritable folder(path(QStringLiteral("ro")));
    // Without a working lock the writes would succeed and the test would fail for the wrong
    // reason.
    if (!file.holds() || !folder.holds())
        GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_FALSE(WriteIni(u"ro\\New.ini", u"S", u"K", u"v"));
    EXPECT_FALSE(WriteIni(u"ro\\Environment.ini", u"S", u"K", u"new"));
    // A failed write must leave no empty or partial file behind, and the existing one must keep
    // its old value.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ro/New.ini"))));
    EXPECT_EQ(readFile(QStringLiteral("ro/Environment.ini")), existing);
    EXPECT_EQ(ReadIni(u"ro\\Environment.ini", u"S", u"K"), u"old");
}

} // namespace
