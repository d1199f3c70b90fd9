// The print settings a new program folder starts with.
#include "print/startingoptions.h"

#include "config/programfolder.h"
#include "config/settingskeys.h"
#include "print/printsettings.h"
#include "print/quotation.h"
#include "print/statement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrel::print {
namespace {

// Each test starts from a program folder without settings, which is the state of a first set-up.
class StartingPrintOptions : public ::testing::Test
{
protected:
    // The path must be set before any option is read or written, since the settings are found
    // through the program folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ProgramFolder::setPath(m_folder.path());
    }
    QTemporaryDir m_folder;
};

TEST_F(StartingPrintOptions, TheFirstStatementHasPricesAmountsSupplierAndDateAndQuotationsHaveTitles)
{
    // Called on an empty folder, so the values loaded next are either written here or the defaults
    // of the loading code.
    ASSERT_TRUE(writeStartingPrintOptions());
    const StatementOptions statement = StatementOptions::load();
    EXPECT_TRUE(statement.DG);
    EXPECT_TRUE(statement.PrtTotalAMT);
    EXPECT_TRUE(statement.GGJPrt);
    EXPECT_TRUE(statement.DatePrt);
    // Everything else keeps the dialog's own start.
    EXPECT_FALSE(statement.DJPrt);
    EXPECT_FALSE(statement.Preview);
    EXPECT_FALSE(statement.PrtBar);
    EXPECT_EQ(loadQuotationTitles(), (QStringList{QStringLiteral("견적서"), QStringLiteral("거래명세서")}));
}

TEST_F(StartingPrintOptions, ASecondSetUpKeepsWhatTheShopChose)
{
    ASSERT_TRUE(writeStartingPrintOptions());
    // Changes one flag and one list entry between two set-ups. The second call may fill in only
    // what is absent: DG stays off, and the deleted first title does not return.
    ASSERT_TRUE(writeOptionFlag(ini::section::GRMSSSETUP, ini::key::DG, false));
    QStringList titles = loadQuotationTitles();
    removeQuotationTitle(titles, 0);
    ASSERT_TRUE(writeStartingPrintOptions());
    EXPECT_FALSE(StatementOptions::load().DG);
    EXPECT_TRUE(StatementOptions::load().DatePrt);
    EXPECT_EQ(loadQuotationTitles(), QStringList{QStringLiteral("거래명세서")});
}

} // namespace
} // namespace kestrel::print
