// The main window's ledger links on a real login: one window per caption, and F7 reusing the one
// detail ledger.
#include "ledgertesting.h"

#include "app/clienttesting.h"
#include "app/logindriver.h"
#include "app/tfrmmain.h"
#include "app/windowbar.h"
#include "ledger/tmcwjjform.h"
#include "ledger/tgiganform.h"
#include "ledger/tmcwjssform.h"
#include "ledger/detailledger.h"
#include "ledger/voucherledger.h"
#include "support/fixedbands.h"
#include "support/testgateway.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Asks the MDI area afresh each time, so a window closed in the meantime is no longer in the list.
// Subwindows holding another kind of form give a null cast and are skipped.
template <class Form> QList<Form *> windows(TfrmMain &main)
{
    QList<Form *> found;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList()) {
        if (auto *form = qobject_cast<Form *>(sub->widget()))
            found.append(form);
    }
    return found;
}

// shop2's main window over the ledger fixture, logged in and shown.
class MainLedgerLinksTest : public ::testing::Test
{
protected:
    // The steps depend on each other: the program folder needs the port of the running gateway,
    // and the login driver must be ready before FormCreate, which does not return until the login
    // is over.
    void SetUp() override
    {
        ASSERT_TRUE(m_gateway.start(
            {{QStringLiteral("--login-backoff"), QStringLiteral("1")}, test::ledgerFixtureSql()}))
            << m_gateway.errorString().toStdString();
        m_folder = std::make_unique<test::ProgramFolderFixture>(m_gateway.port());
        m_main = std::make_unique<TfrmMain>();
        test::LoginDriver driver(m_watcher, {{QStringLiteral("shop2"), QStringLiteral("Abc")}});
        ASSERT_TRUE(m_main->FormCreate());
        m_main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    }

    // Members are destroyed in reverse order: the main window first, the gateway last. Keep this
    // order, so that the window never outlives the server and the folder it works with.
    test::TestGateway m_gateway;
    std::unique_ptr<test::ProgramFolderFixture> m_folder;
    test::ModalWatcher m_watcher;
    std::unique_ptr<TfrmMain> m_main;
};

// Counts both the forms and the buttons in the window bar, because a second window could show up
// in either. The first form is opened by its link and the detail ledger by F7, and both ways must
// find a window that is already open.
TEST_F(MainLedgerLinksTest, LinksAndF7KeepOneWindowPerCaption)
{
    TfrmMain &main = *m_main;

    for (const char *name : {"lbBJNY", "lbMCWJJ", "lbMCWJSS"})
        EXPECT_TRUE(main.link(QLatin1String(name))->isEnabled()) << name;
    QTest::mouseClick(main.link(QStringLiteral("lbMCWJJ")), Qt::LeftButton);
    // The second click must bring back the open window and not make another.
    QTest::mouseClick(main.link(QStringLiteral("lbMCWJJ")), Qt::LeftButton);
    ASSERT_EQ(windows<TMCWJJForm>(main).size(), 1);
    EXPECT_EQ(main.windowBar()->buttonCount(), 1);
    // isVisibleTo asks whether the panel itself was hidden, whatever the state of the main window
    // around it.
    EXPECT_FALSE(main.pnLeft()->isVisibleTo(&main));

    TMCWJJForm *ledger = windows<TMCWJJForm>(main).first();
    EXPECT_EQ(ledger->txtCode()->text(), QStringLiteral("C0002"));
    ledger->setPeriod({QDate(2024, 2, 1), QDate(2024, 2, 29)});
    QTest::keyClick(ledger->grid()->view(), Qt::Key_F1);
    ASSERT_EQ(ledger->model()->rowCount(), 4);
    QTest::keyClick(ledger->grid()->view(), Qt::Key_F7);
    ASSERT_EQ(windows<TMCWJSSForm>(main).size(), 1);
    TMCWJSSForm *detail = windows<TMCWJSSForm>(main).first();
    EXPECT_EQ(detail->period(), (Period{QDate(2024, 2, 1), QDate(2024, 2, 29)}));
    // The voucher ledger has four rows for the same month. Here the sale takes three rows, one for
    // each line, which makes six.
    EXPECT_EQ(detail->model()->rowCount(), 6) << "opening, three lines, the payment, the return";
    EXPECT_TRUE(detail->pmCart()->isEnabled()) << "the main window hands its cart to the detail ledger";

    ledger->setPeriod({QDate(2024, 3, 1), QDate(2024, 3, 31)});
    // F7 hands over the period last searched, so without this F1 the detail ledger would get
    // February again.
    QTest::keyClick(ledger->grid()->view(), Qt::Key_F1);
    QTest::keyClick(ledger->grid()->view(), Qt::Key_F7);
    ASSERT_EQ(windows<TMCWJSSForm>(main).size(), 1) << "F7 twice reuses the detail window";
    // The same object and not merely the same number of windows: closing the old one and opening a
    // new one would also leave a count of one.
    EXPECT_EQ(windows<TMCWJSSForm>(main).first(), detail);
    EXPECT_EQ(detail->period(), (Period{QDate(2024, 3, 1), QDate(2024, 3, 31)}));
    EXPECT_EQ(detail->model()->rowCount(), 4) << "opening, two lines, the payment";
    QTest::mouseClick(main.link(QStringLiteral("lbMCWJSS")), Qt::LeftButton);
    EXPECT_EQ(windows<TMCWJSSForm>(main).size(), 1);
    EXPECT_EQ(main.windowBar()->buttonCount(), 2);

    QTest::keyClick(detail->grid()->view(), Qt::Key_Escape);
    // The button may go only after further events have been handled, so the test waits. Afterwards
    // the windows are looked up again and detail is not used, since its form may no longer exist.
    EXPECT_TRUE(test::waitFor([&] { return main.windowBar()->buttonCount() == 1; }, 10000));
    EXPECT_TRUE(windows<TMCWJSSForm>(main).isEmpty());
}

TEST_F(MainLedgerLinksTest, TheDetailLedgerAtItsDefaultSizeKeepsItsFixedBandsOffTheData)
{
    TfrmMain &main = *m_main;
    // Opened by the link and not resized, so the form has the size the main window gives it. That
    // is the size at which the fixed bands could come to lie over data.
    QTest::mouseClick(main.link(QStringLiteral("lbMCWJSS")), Qt::LeftButton);
    ASSERT_EQ(windows<TMCWJSSForm>(main).size(), 1);
    TMCWJSSForm *detail = windows<TMCWJSSForm>(main).first();
    detail->setPeriod({QDate(2024, 2, 1), QDate(2024, 3, 31)});
    QTest::keyClick(detail->grid()->view(), Qt::Key_F1);
    ASSERT_GT(detail->model()->rowCount(), 0);
    BandedGrid *grid = detail->grid();
    // Fixed views that are not shown cover nothing, so the check below would pass without meaning
    // anything if they were not awaited first.
    ASSERT_TRUE(test::waitFor(
        [&] {
            return grid->fixedView(BandedGrid::Left)->isVisible() &&
                   grid->fixedView(BandedGrid::Right)->isVisible();
        },
        10000))
        << "the detail ledger is wider than its window";
    const QStringList covered = test::cellsUnderFixedViewsWhileScrolling(*grid);
    EXPECT_TRUE(covered.isEmpty()) << covered.join(u' ').toStdString();
}

// A box or a cell shows its whole text when it is at least as wide as the text asks.
QStringList cutDateBoxes(const QList<QDateEdit *> &boxes)
{
    QStringList cut;
    for (QDateEdit *box : boxes) {
        // Each entry names the box with its width and the width it needs, so a failure tells how
        // many pixels are missing. An empty list means that nothing is cut.
        if (box->width() < box->sizeHint().width())
            cut.append(box->objectName() + QStringLiteral(" %1 < %2").arg(box->width()).arg(box->sizeHint().width()));
    }
    return cut;
}

// The grid owns a column's width wherever it stands (a fixed band's own view, or the scrolling one).
QStringList cutCells(BandedGrid *grid, int column)
{
    QStringList cut;
    QTableView *view = grid->view();
    // With no rows there is nothing to measure and the result is empty, the same as a success. The
    // callers therefore check first that the search found rows.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, column);
        const int needed = view->sizeHintForIndex(index).width();
        // The scrolling view cannot be asked for the width: it hides the columns of a fixed band,
        // and Qt gives 0 for a hidden column.
        if (needed > grid->columnWidth(column))
            cut.append(index.data().toString() + QStringLiteral(" %1 > %2").arg(needed).arg(grid->columnWidth(column)));
    }
    return cut;
}

TEST_F(MainLedgerLinksTest, AtTheDesignSizeDatesAndVoucherNumbersShowWhole)
{
    TfrmMain &main = *m_main;
    // Leaves a maximized state first, in which the window would not keep the size set on the next
    // line.
    main.setWindowState(Qt::WindowNoState);
    main.resize(1048, 699);
    const QString folder = QStringLiteral(KESTREL_TEST_DATA_DIR) + QStringLiteral("/ledger");
    QDir().mkpath(folder);

    QTest::mouseClick(main.link(QStringLiteral("lbMCWJJ")), Qt::LeftButton);
    TMCWJJForm *ledger = windows<TMCWJJForm>(main).first();
    ledger->setPeriod({QDate(2024, 2, 1), QDate(2024, 2, 29)});
    QTest::keyClick(ledger->grid()->view(), Qt::Key_F1);
    ASSERT_EQ(ledger->model()->rowCount(), 4);
    // Lets pending layout work finish, so that the widths measured next are the final ones.
    QApplication::processEvents();
    // The list is compared as one string, so a failure prints the boxes that are cut and not just
    // that there are some.
    EXPECT_EQ(cutDateBoxes({ledger->deMarginFrom(), ledger->deMarginTo()}).join(u',').toStdString(), "");
    EXPECT_EQ(cutCells(ledger->grid(), mcrow::JPNO).join(u',').toStdString(), "");
    EXPECT_TRUE(main.grab().save(folder + QStringLiteral("/design-size-voucher-ledger.png")));

    QTest::keyClick(ledger->grid()->view(), Qt::Key_F7);
    TMCWJSSForm *detail = windows<TMCWJSSForm>(main).first();
    detail->setPeriod({QDate(2024, 2, 1), QDate(2024, 2, 29)});
    QTest::keyClick(detail->grid()->view(), Qt::Key_F1);
    ASSERT_GT(detail->model()->rowCount(), 0);
    QApplication::processEvents();
    EXPECT_EQ(cutDateBoxes({detail->deMarginFrom(), detail->deMarginTo()}).join(u',').toStdString(), "");
    EXPECT_EQ(cutCells(detail->grid(), ssrow::SJPNO).join(u',').toStdString(), "");
    EXPECT_TRUE(main.grab().save(folder + QStringLiteral("/design-size-detail-ledger.png")));

    // Has the main window as its parent but lives on the stack. It is destroyed at the end of the
    // test, before its parent, so it is not deleted twice.
    TGiganForm period(QDate(2024, 3, 15), &main);
    period.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&period));
    EXPECT_EQ(cutDateBoxes({period.deMarginFrom(), period.deMarginTo()}).join(u',').toStdString(), "");
    EXPECT_TRUE(period.grab().save(folder + QStringLiteral("/period-dialog.png")));
}

} // namespace
} // namespace kestrel
