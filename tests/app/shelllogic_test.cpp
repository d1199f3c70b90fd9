// The main window's plain logic: business clock, docking, single instance, the shared appearance.
#include "app/appearance.h"
#include "app/businessclock.h"
#include "app/singleinstance.h"
#include "app/windowdocking.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(BusinessClock, FollowsThePcDateAtTheFirstTickOfANewDay)
{
    // The clock reads this variable by reference, so assigning to it moves the time for the next
    // tick.
    QDateTime now(QDate(2024, 12, 31), QTime(23, 59, 59));
    BusinessClock clock([&now] { return now; });
    EXPECT_FALSE(clock.tick().dateChanged);
    EXPECT_EQ(clock.datePanelText(), u"2024년 12월 31일");
    now = QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0));
    const BusinessClock::Tick midnight = clock.tick();
    EXPECT_TRUE(midnight.dateChanged);
    EXPECT_EQ(midnight.timeText, u"00:00:00");
    EXPECT_EQ(clock.dateText(), u"2025-01-01");
    EXPECT_FALSE(clock.tick().dateChanged);
    // A PC that slept over two midnights.
    now = QDateTime(QDate(2025, 1, 3), QTime(8, 30, 0));
    // One tick goes from 1 to 3 January: the date is taken from the PC, not advanced by a day.
    EXPECT_TRUE(clock.tick().dateChanged);
    EXPECT_EQ(clock.businessDate(), QDate(2025, 1, 3));
}

TEST(WindowDocking, SnapsWithinTwentyPixelsAndKeepsADockedWindowInside)
{
    // A 1000 x 700 frame touches the right edge at x = 1920 - 1000 = 920 and the bottom at y =
    // 1040 - 700 = 340.
    const QRect area(0, 0, 1920, 1040);
    struct Case
    {
        QRect frame;
        QPoint expected;
        bool docked;
    };
    // A gap of 15 snaps and one of 21 does not; x = 905 is 15 short of 920, and y = 330 is 10
    // short of 340. A frame already past the edge, x = -40, is pulled back and counts as docked.
    // The coordinate that is not near an edge stays as it was.
    const Case cases[] = {
        {QRect(15, 200, 1000, 700), QPoint(0, 200), true},
        {QRect(21, 200, 1000, 700), QPoint(21, 200), false},
        {QRect(-40, 200, 1000, 700), QPoint(0, 200), true},
        {QRect(905, 200, 1000, 700), QPoint(920, 200), true},
        {QRect(300, 330, 1000, 700), QPoint(300, 340), true},
        {QRect(300, 12, 1000, 700), QPoint(300, 0), true},
    };
    for (const Case &c : cases) {
        // A new object per case, since the docked state carries over from one dock() call to the
        // next.
        WindowDocking docking;
        EXPECT_EQ(docking.dock(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
        EXPECT_EQ(docking.isDocked(), c.docked);
    }
    // Once docked, dragging past the edge keeps the window inside the work area.
    WindowDocking docking;
    docking.dock(QRect(10, 100, 1000, 700), area);
    EXPECT_EQ(docking.dock(QRect(1500, 100, 1000, 700), area), QPoint(920, 100));
}

TEST(SingleInstance, ASecondCopyIsSeenAndAStaleLockIsNot)
{
    QTemporaryDir dir;
    {
        // The inner scope destroys both objects before the folder is tried again.
        SingleInstance first(dir.path());
        EXPECT_FALSE(first.isSecond());
        SingleInstance second(dir.path());
        EXPECT_TRUE(second.isSecond());
    }
    // The first copy is gone: its lock no longer counts.
    SingleInstance again(dir.path());
    EXPECT_FALSE(again.isSecond());
    EXPECT_EQ(SingleInstance::alreadyRunningText(QStringLiteral("kestrel")), u"kestrel가 이미 실행 중입니다");
}

TEST(SingleInstance, EachUserHasALockOfItsOwn)
{
    // Two users are two runtime folders; a copy of one never makes the other's a second copy.
    QTemporaryDir alice;
    QTemporaryDir bob;
    // A null value means the variable was not set; it is then removed at the end instead of being
    // left behind empty.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", alice.path().toLocal8Bit());
    EXPECT_EQ(SingleInstance::userLockFolder(), alice.path());
    // The default constructor takes its folder from XDG_RUNTIME_DIR, so the variable has to be set
    // before each object is made. This one lives to the end of the test, which is why aliceSecond
    // still meets its lock.
    SingleInstance aliceFirst;
    EXPECT_FALSE(aliceFirst.isSecond());
    EXPECT_TRUE(QFile::exists(alice.path() + QStringLiteral("/KDESK.lock")));
    qputenv("XDG_RUNTIME_DIR", bob.path().toLocal8Bit());
    SingleInstance bobFirst;
    EXPECT_FALSE(bobFirst.isSecond());
    qputenv("XDG_RUNTIME_DIR", alice.path().toLocal8Bit());
    SingleInstance aliceSecond;
    EXPECT_TRUE(aliceSecond.isSecond());
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(Appearance, QtsOwnButtonsSpeakKoreanAndChildWindowsCarryTheProgramsIcon)
{
    // With no icon beforehand, the one found on the child window below can only come from
    // installAppearance.
    ASSERT_TRUE(QApplication::windowIcon().isNull());
    installAppearance(*qApp);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"취소");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), u"확인");

    QMdiArea area;
    QMdiSubWindow *ledger = area.addSubWindow(new QWidget);
    const QIcon icon = ledger->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    // The icon's square is the program's navy at its top left, not a style's picture.
    const QColor corner = icon.pixmap(QSize(64, 64)).toImage().pixelColor(12, 12);
    // Bounds instead of one exact colour leave room for small shifts when the icon is scaled to 64
    // pixels.
    EXPECT_LT(corner.red(), 80);
    EXPECT_GT(corner.blue(), 110);
}

} // namespace
} // namespace kestrel
