// Routines that read the settings files: unit-price formats and window fonts.
#include "config/programfolder.h"
#include "config/settingskeys.h"
#include "config/windowfonts.h"
#include "util/fonts.h"
#include "config/unitpricesettings.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestrel;

namespace {

// Gives every test its own settings folder. GoogleTest builds a new fixture object per test, so
// m_dir is a fresh temporary directory and no file from one test reaches the next.
class SettingsRoutines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The folder is set through a static call, so it outlasts the fixture object. TearDown has
        // to reset it, or later tests in this binary would look into a deleted directory.
        ProgramFolder::setPath(m_dir.path());
    }
    void TearDown() override { ProgramFolder::reset(); }

    // Takes raw bytes so a test can write text that is not UTF-8. Truncate lets a loop reuse one
    // file name, and the QFile destructor closes the file, so the content is written out before a
    // routine reads it.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(SettingsRoutines, SetUnitPriceFormatsReadsTheDigitSettings)
{
    // The settings 0 to 5 give the codes 3, 2, 1, -1, -2 and -3, so the code 0 does not occur. The
    // flag has to be a capital Y: SETMCDG=y leaves the sales code at 2 although MCDGJRS=5 is
    // there.
    const struct
    {
        QByteArray section;
        int purchase;
        int sales;
    } cases[] = {
        {"SETMIDG=Y\r\nMIDGJRS=0\r\nSETMCDG=Y\r\nMCDGJRS=1\r\n", 3, 2},
        {"SETMIDG=Y\r\nMIDGJRS=2\r\nSETMCDG=Y\r\nMCDGJRS=3\r\n", 1, -1},
        {"SETMIDG=Y\r\nMIDGJRS=4\r\nSETMCDG=Y\r\nMCDGJRS=5\r\n", -2, -3},
        // Without the flag, or without an integer, the codes stay 2.
        {"SETMIDG=N\r\nMIDGJRS=4\r\nSETMCDG=y\r\nMCDGJRS=5\r\n", 2, 2},
        {"SETMIDG=Y\r\nMIDGJRS=four\r\nSETMCDG=Y\r\n", 2, 2},
        {"", 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        writeFile(QStringLiteral("Environment.ini"), "[SYSSETUP]\r\n" + c.section);
        // A new object for each case, so a code left from the previous case cannot pass for this
        // one's result.
        UnitPriceFormats formats;
        SetUnitPriceFormats(formats);
        EXPECT_EQ(formats.MiDgDigits, c.purchase);
        EXPECT_EQ(formats.McDgDigits, c.sales);
        EXPECT_EQ(formats.MiDgFormat, unitPriceScreenFormat(c.purchase));
        EXPECT_EQ(formats.McDgFormat, unitPriceScreenFormat(c.sales));
    }
}

TEST_F(SettingsRoutines, WindowFontsComeFromSysfont)
{
    // The Korean names are in the files' legacy code page, hence the byte escapes. The literal is
    // split before FN, FS and FB because a hex escape takes every hex digit after it: written
    // together, the F would become part of \xf6.
    writeFile(QStringLiteral("EnvironmentETC.ini"), "[SYSFONT]\r\n"
                                                    "KDeskFN=\xb5\xb8\xbf\xf2\r\n" // 돋움
                                                    "KDeskFS=11\r\n"
                                                    "\xc0\xfc\xc7\xa5\xb0\xcb\xbb\xf6"
                                                    "FN=Null\r\n" // 전표검색
                                                    "\xc0\xfc\xc7\xa5\xb0\xcb\xbb\xf6"
                                                    "FS=big\r\n"
                                                    "\xc0\xfc\xc7\xa5\xb0\xcb\xbb\xf6"
                                                    "FB=Y\r\n"
                                                    "OtherFS=200\r\n");
    // Unusable values fall back one by one: the name Null gives Tahoma, and the sizes "big" and
    // 200 give 9. The bold flag of the same window still counts. CustomerRecord has no keys and
    // gets all the defaults.
    const struct
    {
        QStringView window;
        const char16_t *name;
        int size;
        bool bold;
    } cases[] = {
        {ini::fontwindow::KDesk, u"돋움", 11, false},
        {ini::fontwindow::VoucherSearch, u"Tahoma", 9, true},
        {ini::fontwindow::CustomerRecord, u"Tahoma", 9, false},
        {u"Other", u"Tahoma", 9, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.toString().toStdString());
        EXPECT_EQ(GetFontName(c.window), QStringView(c.name));
        EXPECT_EQ(GetFontSize(c.window), c.size);
        EXPECT_EQ(GetFontBold(c.window), c.bold);
    }
}

TEST(FontSubstitutions, WindowsFontNamesResolveToNanumFonts)
{
    installFontSubstitutions();
    const struct
    {
        const char16_t *requested;
        const char16_t *resolved;
    } cases[] = {{u"굴림체", u"NanumGothicCoding"},
                 {u"굴림", u"NanumBarunGothic"},
                 {u"돋움", u"NanumBarunGothic"},
                 {u"맑은 고딕", u"NanumBarunGothic"},
                 {u"Tahoma", u"NanumBarunGothic"}};
    for (const auto &c : cases) {
        // QFont keeps the name it was asked for, while QFontInfo tells the family that was
        // matched. The test therefore needs the Nanum fonts installed.
        const QFont font(QString::fromUtf16(c.requested));
        EXPECT_EQ(QFontInfo(font).family(), QStringView(c.resolved))
            << QString::fromUtf16(c.requested).toStdString();
    }
}

} // namespace
