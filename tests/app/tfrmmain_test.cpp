// The main window against a real gateway: login, status panels, login memory, cart buttons, clock,
// window bar and exit.
#include "app/clienttesting.h"
#include "app/logindriver.h"
#include "app/mainstatusbar.h"
#include "app/tfrmmain.h"
#include "app/windowbar.h"
#include "config/scrambler.h"
#include "config/settings.h"
#include "connection/loginmessages.h"
#include "support/testgateway.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::LoginDriver;
using test::ModalWatcher;

// One gateway serves all tests of this fixture, while each test gets its own program folder and
// watcher. Tests that need other gateway options or an altered database use plain TEST and start a
// gateway themselves, so they cannot disturb the shared one.
class MainWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_gateway = new test::TestGateway;
        // The first list holds command-line options, the second SQL scripts; the test with the
        // REVOKE statement below uses the second.
        ASSERT_TRUE(s_gateway->start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, {}}))
            << s_gateway->errorString().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_gateway;
        s_gateway = nullptr;
    }

    QString ini(QStringView section, QStringView key) const
    {
        return ReadIni(ini::EnvironmentIni, section, key);
    }

    static test::TestGateway *s_gateway;
    // Built anew for each test, after SetUpTestSuite has started the gateway; port 0 stands in
    // when there is none.
    test::ProgramFolderFixture m_folder{s_gateway ? s_gateway->port() : quint16(0)};
    ModalWatcher m_watcher;
};

test::TestGateway *MainWindowTest::s_gateway = nullptr;

TEST_F(MainWindowTest, DemoLoginFillsTheStatusPanelsAndTheLoginState)
{
    // The window's own clock: the date panel must show its date, whatever the wall clock says.
    TfrmMain main([] { return QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59)); });
    // The driver has to be in place before FormCreate, which opens the login dialog and returns
    // only once the login is decided.
    LoginDriver driver(m_watcher, {{QStringLiteral("shop2"), QStringLiteral("Abc")}});
    driver.setRemember(true, true);
    ASSERT_TRUE(main.FormCreate());

    const LoginState &state = main.session().state();
    EXPECT_EQ(state.BuyerCd, u"C0002");
    EXPECT_EQ(state.BuyerNm, u"다라서점");
    EXPECT_EQ(state.LoginPw, u"Abc");
    EXPECT_EQ(state.UserCd, u"C0002");
    EXPECT_EQ(state.WorkId, u"000");
    EXPECT_EQ(state.WorkPosNo, u"01");
    EXPECT_EQ(state.PriceLevel, 21);
    EXPECT_EQ(state.TaxMode, 2);
    // The combo box shows TaxMode 2 as 포함, so state and display are checked as a pair.
    EXPECT_EQ(main.cbTAX()->currentText(), u"포함");
    MainStatusBar *bar = main.SBar();
    EXPECT_EQ(bar->text(MainStatusBar::Caption), u"Orrin");
    EXPECT_EQ(bar->text(MainStatusBar::User), u"다라서점(본점)");
    EXPECT_EQ(bar->text(MainStatusBar::Registration), u"211-86-00002");
    EXPECT_EQ(bar->text(MainStatusBar::Representative), u"박다라");
    EXPECT_EQ(bar->text(MainStatusBar::Date), u"2024년 03월 15일");
    EXPECT_FALSE(bar->text(MainStatusBar::Machine).isEmpty());
    EXPECT_EQ(main.amDBR()->count(), 2);
    EXPECT_EQ(main.categories().at(0).middleCodes.size(), 2);
    // A login that succeeds shows no message box at all.
    EXPECT_TRUE(m_watcher.boxes().isEmpty());

    // The login memory of a shop.
    EXPECT_EQ(ini(ini::section::SYSTEMLogin, ini::key::USERID), u"shop2");
    EXPECT_EQ(ini(ini::section::SYSTEMLogin, ini::key::SAVEID), u"Y");
    // The password is stored encoded, so it is decoded before the comparison.
    EXPECT_EQ(DecodePassword(ini(ini::section::SYSTEMLogin, ini::key::USERPASS)), u"Abc");
    EXPECT_EQ(ini(ini::section::SYSTEMLogin, ini::key::SAVEPW), u"Y");

    main.show();
    main.activateWindow();
    // The title is polled instead of read at once, for up to 5 seconds after the window is shown;
    // a failure prints the title that was found.
    EXPECT_TRUE(test::waitFor([&] { return main.windowTitle() == u"Kestrel [한빛문구유통]"; }, 5000))
        << main.windowTitle().toStdString();
    EXPECT_EQ(main.cbDANWE()->count(), 3);
    // The fixture's PUMBUN1 is VARCHAR(15).
    EXPECT_TRUE(main.session().state().Pumbun15);
    EXPECT_EQ(main.session().state().SujDrNoDigits, u"1234567890");

    // The picture of the main window after the demo login.
    main.resize(1048, 740);
    // The window system may apply a resize later, so the picture waits until the size is really
    // reached.
    ASSERT_TRUE(test::waitFor([&] { return main.size() == QSize(1048, 740); }, 5000));
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // mkpath also succeeds when the folder is already there, so repeated runs just replace the
    // picture.
    QDir().mkpath(shots);
    EXPECT_TRUE(main.grab().save(shots + QStringLiteral("/mainwindow.png")));
}

TEST_F(MainWindowTest, ThreeWrongPasswordsCountOneAndTwoThenEndTheProgram)
{
    TfrmMain main;
    const LoginDriver::Attempt wrong{QStringLiteral("shop1"), QStringLiteral("wrong")};
    // All three attempts are needed: the first two are counted in their messages, the third gets
    // the final text and asks for the end of the program, which the driver records.
    LoginDriver driver(m_watcher, {wrong, wrong, wrong});
    EXPECT_FALSE(main.FormCreate());
    EXPECT_TRUE(driver.programEnded());
    EXPECT_EQ(m_watcher.texts(), (QStringList{loginmsg::wrongPassword(1), loginmsg::wrongPassword(2),
                                              loginmsg::wrongPasswordFinal()}));
    EXPECT_EQ(m_watcher.boxes().at(0).caption, u"Selwyn");
    EXPECT_FALSE(main.isLoggedIn());
}

TEST(MainWindowLogin, AnUnavailableDatabaseShowsTheReasonCountsNothingAndKeepsTheDialog)
{
    // A gateway of its own, because the database path is a start option. It starts even though the
    // file does not exist, so the fault only shows when a login is tried.
    test::TestGateway gateway;
    const QString missing = QStringLiteral("/nonexistent-kestrel-folder/none.fdb");
    ASSERT_TRUE(gateway.start({{QStringLiteral("--database"), missing}, {}}))
        << gateway.errorString().toStdString();
    test::ProgramFolderFixture folder(gateway.port());
    ModalWatcher watcher;
    TfrmMain main;
    // Three tries: each reaches the gateway, none is a wrong password, so none ends the program.
    const LoginDriver::Attempt good{QStringLiteral("shop1"), QStringLiteral("pass1")};
    LoginDriver driver(watcher, {good, good, good});
    EXPECT_FALSE(main.FormCreate());
    // Three refusals would end the program if they counted as wrong passwords. Here the dialog
    // stays open after the third, and the driver rejects it, which makes FormCreate return false.
    EXPECT_FALSE(driver.programEnded());
    const QString reason = test::shown(loginmsg::notChecked(QStringLiteral("the database is not available")));
    EXPECT_EQ(watcher.texts(), (QStringList{reason, reason, reason}));
    EXPECT_EQ(watcher.boxes().at(0).caption, loginmsg::connectionErrorCaption());
    EXPECT_FALSE(main.isLoggedIn());
}

TEST(MainWindowLogin, ALockedLoginIdShowsTheGatewaysReasonAndCountsNoTry)
{
    test::TestGateway gateway;
    // With --login-lock-after at 2, the second wrong password is the one that locks the ID.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1"),
                                QStringLiteral("--login-lock-after"), QStringLiteral("2")},
                               {}}))
        << gateway.errorString().toStdString();
    test::ProgramFolderFixture folder(gateway.port());
    ModalWatcher watcher;
    TfrmMain main;
    const LoginDriver::Attempt wrong{QStringLiteral("shop1"), QStringLiteral("wrong")};
    // The third attempt carries the right password and is still refused, because the ID is locked
    // by then. Its message is the gateway's reason under the connection error caption, not the
    // final wrong password text, so the count stays at two.
    LoginDriver driver(watcher, {wrong, wrong, {QStringLiteral("shop1"), QStringLiteral("pass1")}});
    EXPECT_FALSE(main.FormCreate());
    EXPECT_FALSE(driver.programEnded());
    const QString locked = test::shown(loginmsg::notChecked(
        QStringLiteral("too many failed logins: this login ID is locked for 15 more minutes")));
    EXPECT_EQ(watcher.texts(), (QStringList{loginmsg::wrongPassword(1), loginmsg::wrongPassword(2), locked}));
    EXPECT_EQ(watcher.boxes().at(2).caption, loginmsg::connectionErrorCaption());
    EXPECT_FALSE(main.isLoggedIn());
}

TEST_F(MainWindowTest, AnExactPasswordIsNeeded)
{
    TfrmMain main;
    // Differs from the password of shop2 in the case of one letter only, which is enough for a
    // refusal.
    LoginDriver driver(m_watcher, {{QStringLiteral("shop2"), QStringLiteral("abc")}});
    EXPECT_FALSE(main.FormCreate());
    EXPECT_EQ(m_watcher.texts(), QStringList{loginmsg::wrongPassword(1)});
    EXPECT_FALSE(driver.programEnded());
}

TEST_F(MainWindowTest, LowerCaseMaintenanceLoginWorksAndLeavesTheLoginMemory)
{
    // Written before the login so that an unwanted overwrite would show: after a maintenance login
    // both values must still be there.
    m_folder.write(ini::EnvironmentIni, ini::section::SYSTEMLogin, ini::key::USERID, QStringLiteral("kept"));
    m_folder.write(ini::EnvironmentIni, ini::section::SYSTEMLogin, ini::key::SAVEID, QStringLiteral("Y"));
    TfrmMain main;
    // ID and password are both in lower case and are accepted, unlike a shop's password, where
    // case counts.
    LoginDriver driver(m_watcher, {{QStringLiteral("sys"), QStringLiteral("kolibra7")}});
    // Both choices ask for a change: the ID should not be kept and the password should. The checks
    // at the end show that neither reaches the ini file, since SAVEID stays Y and SAVEPW stays
    // empty.
    driver.setRemember(false, true);
    ASSERT_TRUE(main.FormCreate());
    const LoginState &state = main.session().state();
    EXPECT_TRUE(state.isMaintenance());
    // A maintenance login belongs to no shop, so code that needs a buyer code must expect an empty
    // one here.
    EXPECT_TRUE(state.BuyerCd.isEmpty());
    EXPECT_EQ(state.WorkId, u"SYS");
    EXPECT_EQ(main.SBar()->text(MainStatusBar::User), u"SYS(SYS)");
    EXPECT_EQ(main.SBar()->text(MainStatusBar::Registration), u"SYS");
    EXPECT_EQ(main.SBar()->text(MainStatusBar::Representative), u"01");
    EXPECT_EQ(ini(ini::section::SYSTEMLogin, ini::key::USERID), u"kept");
    EXPECT_EQ(ini(ini::section::SYSTEMLogin, ini::key::SAVEID), u"Y");
    EXPECT_TRUE(ini(ini::section::SYSTEMLogin, ini::key::SAVEPW).isEmpty());
}

TEST_F(MainWindowTest, MaintenanceIdWithALeadingBlankIsRefused)
{
    TfrmMain main;
    // The blank is not trimmed away: the entry is treated as an ordinary wrong password and
    // counted as the first try.
    LoginDriver driver(m_watcher, {{QStringLiteral(" sys"), QStringLiteral("KOLIBRA7")}});
    EXPECT_FALSE(main.FormCreate());
    EXPECT_EQ(m_watcher.texts(), QStringList{loginmsg::wrongPassword(1)});
}

TEST_F(MainWindowTest, CartButtonsFollowCartCnt)
{
    struct Case
    {
        const char *setting;
        int visible;
        bool add;
        bool del;
    };
    // Text that is not a number gives one cart, and 40 is cut to the maximum of 15. The buttons
    // follow the limits: with one cart there is nothing to delete, with 15 nothing can be added,
    // and in between both work.
    for (const Case &c : {Case{"3", 3, true, true}, Case{"9", 9, true, true}, Case{"drei", 1, true, false},
                          Case{"40", 15, false, true}}) {
        SCOPED_TRACE(c.setting);
        m_folder.write(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartCnt,
                       QString::fromLatin1(c.setting));
        // Window and driver are made anew in each pass, after the setting is written, so that
        // start-up reads the new value. The new driver also replaces the handler of the previous
        // one, which no longer exists.
        TfrmMain main;
        LoginDriver driver(m_watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
        ASSERT_TRUE(main.FormCreate());
        int visible = 0;
        // Cart buttons are numbered from 1. The window is never shown here, so isVisible() would
        // be false for each button; isVisibleTo tells whether it would appear together with the
        // window.
        for (int i = 1; i <= 15; ++i)
            visible += main.cartButton(i)->isVisibleTo(&main) ? 1 : 0;
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(main.CartCount(), c.visible);
        EXPECT_EQ(main.btnAdd()->isEnabled(), c.add);
        EXPECT_EQ(main.btnDel()->isEnabled(), c.del);
    }
}

TEST(MainWindowStart, AServerErrorWhileLoadingLeavesTheClockTheWatchdogAndTheCartButtonsRunning)
{
    // The category menu cannot be read; everything after it at start-up must still happen.
    test::TestGateway gateway;
    // Without the right to read this table the login still works, and only loading the categories
    // fails.
    ASSERT_TRUE(gateway.start({{},
                               {QStringLiteral("REVOKE SELECT ON BAS_DBRCODE FROM ROLE KESTREL_CLIENT;\n"
                                               "COMMIT;\n")}}))
        << gateway.errorString().toStdString();
    test::ProgramFolderFixture folder(gateway.port());
    folder.write(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartCnt, QStringLiteral("3"));
    ModalWatcher watcher;
    TfrmMain main;
    LoginDriver driver(watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    // The login itself succeeded, so FormCreate returns true in spite of the loading error.
    ASSERT_TRUE(main.FormCreate());
    ASSERT_EQ(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().at(0).caption, u"Error");
    EXPECT_TRUE(watcher.boxes().at(0).text.contains(QStringLiteral("BAS_DBRCODE")))
        << watcher.texts().join(u'|').toStdString();
    EXPECT_EQ(main.amDBR()->count(), 0);
    // Button 3 visible and button 4 hidden shows that CartCnt = 3 was still applied after the
    // error.
    EXPECT_TRUE(main.cartButton(3)->isVisibleTo(&main));
    EXPECT_FALSE(main.cartButton(4)->isVisibleTo(&main));
    EXPECT_EQ(main.CartCount(), 3);
    EXPECT_TRUE(main.Timer1().isActive());
    EXPECT_TRUE(main.tmrReSYS().isActive());
    // The clock panel moves on.
    const QString time = main.SBar()->text(MainStatusBar::Time);
    // The panel shows seconds, so a running clock has to change it well within 3 seconds.
    EXPECT_TRUE(test::waitFor([&] { return main.SBar()->text(MainStatusBar::Time) != time; }, 3000));
    // Still a single box: the loading error is reported once and not repeated while the timers
    // run.
    EXPECT_EQ(watcher.boxes().size(), 1);
}

TEST_F(MainWindowTest, BusinessDateRollsOverAtMidnightAlsoAfterAMissedTick)
{
    QDateTime now(QDate(2024, 3, 15), QTime(23, 59, 58));
    TfrmMain main([&now] { return now; });
    LoginDriver driver(m_watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    ASSERT_TRUE(main.FormCreate());
    // Sets the clock and then waits until the time panel shows that very time. A true result
    // therefore means that the window's own timer has handled a tick at that moment, and the date
    // can be checked straight away.
    auto tickAt = [&](const QDateTime &at) {
        now = at;
        const QString time = at.time().toString(QStringLiteral("hh:mm:ss"));
        return test::waitFor([&] { return main.SBar()->text(MainStatusBar::Time) == time; }, 3000);
    };
    ASSERT_TRUE(tickAt(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59))));
    EXPECT_EQ(main.SBar()->text(MainStatusBar::Date), u"2024년 03월 15일");
    ASSERT_TRUE(tickAt(QDateTime(QDate(2024, 3, 16), QTime(0, 0, 0))));
    EXPECT_EQ(main.SBar()->text(MainStatusBar::Date), u"2024년 03월 16일");
    EXPECT_EQ(main.FormatDateTimeText(), u"2024-03-16 00:00:00");
    // The tick at 00:00:00 is missed: the next one still moves the date.
    ASSERT_TRUE(tickAt(QDateTime(QDate(2024, 3, 16), QTime(23, 59, 58))));
    // The clock jumps from 23:59:58 to 00:00:03, so no tick ever sees midnight. The date moves all
    // the same, which a test for the time 00:00:00 alone would not achieve.
    ASSERT_TRUE(tickAt(QDateTime(QDate(2024, 3, 17), QTime(0, 0, 3))));
    EXPECT_EQ(main.SBar()->text(MainStatusBar::Date), u"2024년 03월 17일");
    EXPECT_EQ(main.businessDate(), QDate(2024, 3, 17));
}

TEST_F(MainWindowTest, ClosingClosesTheActiveChildWindowFirstThenAsks)
{
    TfrmMain main;
    bool ended = false;
    // Replaces the real exit, so that the test can go on and see whether the end was asked for.
    main.setEndProgramAction([&ended] { ended = true; });
    LoginDriver driver(m_watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    ASSERT_TRUE(main.FormCreate());
    main.show();
    // The caption is set before the window is opened; ActivateWindowByCaption finds the window by
    // it later.
    auto openLedger = [&](const QString &caption) {
        auto *form = new QWidget;
        form->setWindowTitle(caption);
        return main.openChildWindow(form);
    };
    openLedger(QStringLiteral("구매원장(전표)"));
    QMdiSubWindow *detail = openLedger(QStringLiteral("구매원장(상세)"));
    // An open child window hides the product area, which comes back when the last one has closed.
    EXPECT_FALSE(main.pnLeft()->isVisibleTo(&main));
    EXPECT_EQ(main.windowBar()->buttonCount(), 2);
    EXPECT_TRUE(main.windowBar()->buttonOf(detail)->isChecked());
    EXPECT_TRUE(main.windowBar()->buttonOf(detail)->objectName().startsWith(u"dxButton"));
    // Looking a window up also activates it, so this call changes which child the first close()
    // below applies to. A caption that no window has gives false.
    EXPECT_TRUE(main.ActivateWindowByCaption(QStringLiteral("구매원장(전표)")));
    EXPECT_FALSE(main.ActivateWindowByCaption(QStringLiteral("없는 창")));

    // Each close() does one step: with two children open, two calls remove one child each without
    // a question, and only the third call asks about leaving. Until that is answered with yes, the
    // main window stays visible and its clock runs.
    main.close();
    EXPECT_EQ(main.windowBar()->buttonCount(), 1);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isClosing());
    main.close();
    EXPECT_EQ(main.windowBar()->buttonCount(), 0);
    EXPECT_TRUE(main.pnLeft()->isVisibleTo(&main));
    EXPECT_TRUE(main.pnRight()->isVisibleTo(&main));
    EXPECT_TRUE(m_watcher.boxes().isEmpty());
    EXPECT_TRUE(main.Timer1().isActive());

    // The answer is queued first, because close() returns only after the question has been
    // answered.
    m_watcher.queueAnswer(QMessageBox::No);
    main.close();
    ASSERT_EQ(m_watcher.boxes().size(), 1);
    EXPECT_EQ(m_watcher.boxes().at(0).text, u"프로그램을 종료하시겠습니까?");
    EXPECT_EQ(m_watcher.boxes().at(0).caption, u"종료확인");
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(main.Timer1().isActive());

    m_watcher.queueAnswer(QMessageBox::Yes);
    main.close();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(main.isClosing());
    // Leaving stops the clock, whereas the No answer above left it running.
    EXPECT_FALSE(main.Timer1().isActive());
}

TEST_F(MainWindowTest, TheLastChildWindowClosingByItselfBringsBackTheProductArea)
{
    TfrmMain main;
    LoginDriver driver(m_watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    ASSERT_TRUE(main.FormCreate());
    main.show();
    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("구매원장(전표)"));
    QMdiSubWindow *sub = main.openChildWindow(form);
    EXPECT_FALSE(main.pnLeft()->isVisibleTo(&main));
    // Closes the child directly instead of through main.close(), so the main window has to notice
    // it by itself.
    sub->close();
    // The button may disappear only after further events have run, hence the wait before the
    // panels are checked.
    EXPECT_TRUE(test::waitFor([&] { return main.windowBar()->buttonCount() == 0; }, 2000));
    EXPECT_TRUE(main.pnLeft()->isVisibleTo(&main));
    EXPECT_TRUE(main.pnRight()->isVisibleTo(&main));
}

} // namespace
} // namespace kestrel
