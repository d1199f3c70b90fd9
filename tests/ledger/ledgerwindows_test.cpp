// The two purchase ledger windows on a real shop session, offscreen: search, footer, ticks, the
// voucher detail window, the detail hand-off, the statement hand-off, band switches, putting a line
// into the cart and the spreadsheet export read back with openpyxl.
#include "ledgertesting.h"

#include "app/clienttesting.h"
#include "config/settings.h"
#include "config/settingskeys.h"
#include "ledger/tjpnyform.h"
#include "ledger/tmcwjjform.h"
#include "ledger/tmcwjssform.h"
#include "ledger/voucherdetail.h"
#include "print/printtesting.h"
#include "print/tprintmsoptionform.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// 2024 is a leap year, so February ends on the 29th. Both periods start on February 1, so the
// February rows keep the same row numbers in either: in the detail ledger, row 1 is the first line
// of the sale, whether March is included or not.
const Period february{QDate(2024, 2, 1), QDate(2024, 2, 29)};
const Period februaryToMarch{QDate(2024, 2, 1), QDate(2024, 3, 31)};

// Creates the folder on every call, so any test can run alone. It has to exist before a picture is
// saved, because QPixmap::save does not create folders and the expectation around it would fail.
QString pictures()
{
    const QString folder = test::pictureFolder() + QStringLiteral("/../ledger");
    QDir().mkpath(folder);
    return folder;
}

// Rows of the first sheet as lists of [value, type name].
QJsonArray sheetRows(const QString &fileName)
{
    QProcess python;
    // The file name goes in as a separate argument and reaches the script as sys.argv[1], so
    // spaces or Korean letters in it need no quoting. Dates have no JSON form; the default
    // function turns them into ISO text, while the type name beside them still says datetime.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(json.dumps([[[c.value, type(c.value).__name__] for c in r] "
                                 "for r in ws.iter_rows()], default=lambda v: v.isoformat()))"),
                  fileName});
    // waitForFinished is also false when the interpreter could not be started, so a missing
    // python3 ends here too, as does a script that stops with an error.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        // The fatal ASSERT macros need a void function, so the failure is only recorded and an
        // empty array returned. Callers therefore assert the number of rows before they rely on
        // single cells.
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Each test gets its own shop session, opens a ledger through open(), and drives it with the keys
// and buttons a user has. Where the form would leave the window, to choose a file, open it or run
// the statement dialog, the tests put in a function of their own and look at what it was given.
class LedgerWindowTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test opens a form on a
    // session that did not start.
    void SetUp() override
    {
        ASSERT_TRUE(m_shop.start(test::ledgerFixtureSql(), QStringLiteral("shop2"), QStringLiteral("Abc")));
    }

    // Builds the form with March 15, 2024 as its date, whatever the real day is, then shows it,
    // sets the period and searches with F1. The caller owns the form. Exposure is only expected,
    // not asserted, because a function that returns a value cannot use the fatal macros.
    template <class Form> std::unique_ptr<Form> open(const Period &period)
    {
        auto form = std::make_unique<Form>(m_shop.session(), QDate(2024, 3, 15));
        form->resize(1400, 600);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The period has to be set before F1, since changing it alone does not search; the F7 test
        // relies on that difference.
        form->setPeriod(period);
        QTest::keyClick(form->grid()->view(), Qt::Key_F1);
        return form;
    }

    // Must outlive every form made on its session. It does, because the forms are locals of the
    // test bodies and fixture members are destroyed after those.
    test::ShopSession m_shop;
};

// The four rows are the opening balance, the sale of February 5, a payment of February 10 and the
// return of February 15. The tests below address them by these row numbers, 0 to 3.
TEST_F(LedgerWindowTest, VoucherLedgerFillsGridAndFooter)
{
    const auto form = open<TMCWJJForm>(february);
    LedgerModel *model = form->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(3, mcrow::Balance)).toString(), QStringLiteral("152,000"));
    EXPECT_EQ(model->data(model->index(3, mcrow::BPAMT)).toString(), QStringLiteral("12,000"));
    // The balance footer repeats the last row's running balance, 152,000, and does not add the
    // column up. The sales footer is a sum, here of the one sale of 80,000.
    EXPECT_EQ(form->grid()->footerText(mcrow::Balance), QStringLiteral("152,000"));
    EXPECT_EQ(form->grid()->footerText(mcrow::SALEAMT), QStringLiteral("80,000"));
    EXPECT_EQ(form->grid()->footerText(mcrow::IGSPG), QString()) << "a zero sum shows nothing";
    // A search leaves the last row current. The tests that need another row select it first.
    EXPECT_EQ(form->grid()->view()->currentIndex().row(), 3);
    EXPECT_TRUE(form->grid()->view()->isColumnHidden(mcrow::MIAMT));
    EXPECT_FALSE(form->grid()->view()->isColumnHidden(mcrow::Selected));
    for (const char *name : {"btnJPNY", "btnGJS", "btnBill", "btnPrint"})
        EXPECT_TRUE(form->button(QLatin1String(name))->isEnabled()) << name;

    form->button(QStringLiteral("btnSelAll"))->click();
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(model->isTicked(row));
        EXPECT_EQ(model->data(model->index(row, mcrow::JPNO), Qt::BackgroundRole).value<QColor>(),
                  QColor(247, 208, 245));
    }
    // Taken while all four rows are still ticked, so the picture shows the ticked colour; the next
    // click takes the ticks away.
    EXPECT_TRUE(form->grab().save(pictures() + QStringLiteral("/tmcwjjform.png")));
    form->button(QStringLiteral("btnDeSel"))->click();
    EXPECT_FALSE(model->isTicked(2));
}

// The colour of a row's cell as drawn now.
QColor drawnColour(QTableView *view, int row, int column)
{
    // visualRect is in viewport coordinates, so the viewport is what must be grabbed. The sample
    // lies 3 pixels inside the left edge at half height, clear of the grid lines. The cell has to
    // be in sight: for a hidden or scrolled-away one the point does not fall on it.
    const QRect cell = view->visualRect(view->model()->index(row, column));
    return view->viewport()->grab().toImage().pixelColor(cell.left() + 3, cell.center().y());
}

// The current row has two looks: yellow and bold while the grid has the focus, green and plain
// once it is lost. Each colour is checked twice, as the grid computes it in rowLook and as the
// pixel finally drawn, because a delegate or a style could paint over a correct answer.
TEST_F(LedgerWindowTest, FocusedRowIsBoldAndYellowOnlyWhileTheGridHasTheFocus)
{
    const auto form = open<TMCWJJForm>(february);
    QTableView *view = form->grid()->view();
    ASSERT_EQ(view->currentIndex().row(), 3);
    view->setFocus();
    // Focus may arrive only after the event loop has run, so the test waits for it before reading
    // colours that depend on it.
    ASSERT_TRUE(test::waitFor([&] { return view->hasFocus(); }, 10000));
    EXPECT_EQ(form->grid()->rowLook(3).background, QColor(245, 249, 176));
    EXPECT_TRUE(form->grid()->rowLook(3).bold);
    EXPECT_FALSE(form->grid()->rowLook(2).background.isValid());
    EXPECT_FALSE(form->grid()->rowLook(2).bold);
    EXPECT_EQ(drawnColour(view, 3, mcrow::SALEAMT), QColor(245, 249, 176));
    EXPECT_EQ(drawnColour(view, 2, mcrow::SALEAMT), QColor(Qt::white));

    // Only moves the focus and does not click, so nothing gets ticked and row 3 stays the current
    // row. The change of colour can then come from the focus alone.
    form->button(QStringLiteral("btnSelAll"))->setFocus();
    ASSERT_TRUE(test::waitFor([&] { return !view->hasFocus(); }, 10000));
    EXPECT_EQ(form->grid()->rowLook(3).background, QColor(191, 231, 188));
    EXPECT_FALSE(form->grid()->rowLook(3).bold);
    EXPECT_EQ(drawnColour(view, 3, mcrow::SALEAMT), QColor(191, 231, 188));
    // Row 1 is ticked through the model, as a check box would do it. It is not the current row, so
    // the ticked colour is seen without the focus colours mixing in.
    form->model()->setData(form->model()->index(1, mcrow::Selected), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(drawnColour(view, 1, mcrow::SALEAMT), QColor(247, 208, 245)) << "a ticked row";
}

TEST_F(LedgerWindowTest, WideLedgerKeepsItsFixedBandsAtTheEdges)
{
    const auto form = open<TMCWJSSForm>(februaryToMarch);
    BandedGrid *grid = form->grid();
    QTableView *view = grid->view();
    QTableView *left = grid->fixedView(BandedGrid::Left);
    QTableView *right = grid->fixedView(BandedGrid::Right);
    // The scroll range is known only after the layout has run, hence the wait. Without a range
    // nothing could scroll, and the checks on the fixed bands would have nothing to prove.
    ASSERT_TRUE(test::waitFor([&] { return view->horizontalScrollBar()->maximum() > 0; }, 10000))
        << "the detail ledger is wider than its window";
    ASSERT_TRUE(test::waitFor([&] { return left->isVisible() && right->isVisible(); }, 10000));
    // A fixed view has the model's full set of columns and hides those that are not its own, so
    // its band is read from what is left unhidden.
    auto shownColumns = [](QTableView *overlay) {
        QList<int> columns;
        for (int column = 0; column < overlay->model()->columnCount(); ++column) {
            if (!overlay->isColumnHidden(column))
                columns.append(column);
        }
        return columns;
    };
    EXPECT_EQ(shownColumns(left), (QList<int>{ssrow::ILJA, ssrow::SJPNO}));
    EXPECT_EQ(shownColumns(right), (QList<int>{ssrow::Balance}));
    EXPECT_EQ(left->rowSpan(1, ssrow::SJPNO), 3) << "merged cells in the fixed band too";

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    EXPECT_EQ(left->geometry().left(), 0);
    // QRect::right() is left + width - 1, so a view that ends flush with a grid 1400 wide has its
    // right at 1399.
    EXPECT_EQ(right->geometry().right(), grid->width() - 1);
    // The widths must match exactly. A wider fixed view would cover part of the scrolling columns,
    // a narrower one would cut its own.
    EXPECT_EQ(left->width(), grid->columnWidth(ssrow::ILJA) + grid->columnWidth(ssrow::SJPNO));
    EXPECT_EQ(right->width(), grid->columnWidth(ssrow::Balance));
    // The voucher number stays in sight at the left edge although the grid scrolled to its end: the
    // fixed view shows it, the scrolling view leaves it out.
    EXPECT_TRUE(view->isColumnHidden(ssrow::SJPNO));
    const QRect number = left->visualRect(form->model()->index(1, ssrow::SJPNO));
    EXPECT_TRUE(left->viewport()->rect().contains(number.center()));
    EXPECT_TRUE(grid->grab().save(pictures() + QStringLiteral("/tmcwjssform-scrolled.png")));

    // A click on the fixed columns picks the row in the grid.
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {},
                      left->visualRect(form->model()->index(4, ssrow::SJPNO)).center());
    // The fixed view passes the click on: row 4 becomes current and selected in the scrolling
    // view, and the keyboard focus goes there too rather than staying in the fixed one.
    EXPECT_EQ(view->currentIndex().row(), 4);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(4));
    EXPECT_TRUE(test::waitFor([&] { return view->hasFocus(); }, 10000));
}

// Walks one detail window through its life: opened by F2, following the clicked rows, closed by
// F2, opened again, closed by Escape. The order matters, since several steps check that what an
// earlier one showed is still there or has been replaced.
TEST_F(LedgerWindowTest, F2AndRowClicksShowTheVoucherInTheDetailWindow)
{
    const auto form = open<TMCWJJForm>(february);
    QTableView *view = form->grid()->view();
    QPushButton *toggle = form->button(QStringLiteral("btnJPNY"));
    TJPNYForm *detail = form->voucherDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->isVisible());
    // Clicks at the middle of the voucher number cell, in viewport coordinates. Real mouse clicks
    // are needed, because it is the clicking that refreshes the detail window.
    auto clickRow = [view](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, mcrow::JPNO)).center());
    };
    auto box = [detail](const char *column) { return detail->amountBox(QLatin1String(column))->text(); };
    auto line = [detail](int row, int value) {
        return detail->lines()->data(detail->lines()->index(row, value)).toString();
    };

    // The search left the return in row 3 current, so the sale is selected before F2 opens the
    // window on it.
    view->selectRow(1);
    QTest::keyClick(view, Qt::Key_F2);
    EXPECT_TRUE(toggle->isChecked());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detail));
    EXPECT_EQ(detail->windowTitle(), QStringLiteral("전표내역"));
    EXPECT_EQ(detail->pnJPNO()->text(), QStringLiteral("20240205-01000-00001"));
    // The February sale: 80,000 on card 20,000, discount 1,000, rounding 500; supply 72,727 + VAT 7,273.
    EXPECT_EQ(box("SALEAMT"), QStringLiteral(" 80,000"));
    EXPECT_EQ(box("TOTALAMT"), QStringLiteral(" 80,000"));
    EXPECT_EQ(box("IGCARD"), QStringLiteral(" 20,000"));
    EXPECT_EQ(box("DCAMT"), QStringLiteral(" 1,000"));
    EXPECT_EQ(box("CUTAMT"), QStringLiteral(" 500"));
    EXPECT_EQ(box("BENAMT"), QStringLiteral(" 20,000"));
    EXPECT_EQ(box("GGGAMT"), QStringLiteral(" 72,727"));
    EXPECT_EQ(box("TAXAMT"), QStringLiteral(" 7,273"));
    // An amount of zero is written out here as 0, unlike the ledger's footer, which stays blank.
    // The boxes are blank only when there is no voucher to show.
    EXPECT_EQ(box("IGCASH"), QStringLiteral(" 0"));
    ASSERT_EQ(detail->lines()->rowCount(), 3);
    EXPECT_EQ(line(0, jpnyline::PRODNM), QStringLiteral("품목 1"));
    EXPECT_EQ(line(0, jpnyline::BARCODE), QStringLiteral("8801234501"));
    EXPECT_EQ(line(0, jpnyline::TOTALAMT), QStringLiteral("78,000"));
    EXPECT_EQ(line(2, jpnyline::JPSEQ), QStringLiteral("3"));
    EXPECT_EQ(line(2, jpnyline::PDCODE), QStringLiteral("P0003"));
    // The product code is hidden from the user but still carried by the model, which is why the
    // line above can read it.
    EXPECT_TRUE(detail->lineGrid()->isColumnHidden(jpnyline::PDCODE));
    EXPECT_FALSE(detail->noData()->isVisible());
    EXPECT_TRUE(detail->grab().save(pictures() + QStringLiteral("/tjpnyform.png")));

    clickRow(3);
    EXPECT_EQ(detail->pnJPNO()->text(), QStringLiteral("20240215-01000-00001"));
    // The sign stands apart from the number in the boxes, while the lines below write -12,000
    // without a gap. A positive amount has just the space in front.
    EXPECT_EQ(box("BPAMT"), QStringLiteral("- 12,000")) << "the return as stored";
    ASSERT_EQ(detail->lines()->rowCount(), 1);
    EXPECT_EQ(line(0, jpnyline::TOTALAMT), QStringLiteral("-12,000"));

    clickRow(0);
    EXPECT_EQ(detail->pnJPNO()->text(), QStringLiteral("20240215-01000-00001"))
        << "the opening row has no voucher";

    // A payment with a remark passes the row check but has no sales voucher behind it.
    clickRow(2);
    EXPECT_EQ(detail->pnJPNO()->text(), QStringLiteral("20240210-02000-00001"));
    EXPECT_EQ(box("SALEAMT"), QString());
    EXPECT_EQ(detail->lines()->rowCount(), 0);
    EXPECT_TRUE(detail->noData()->isVisible());
    EXPECT_EQ(detail->noData()->text(), QStringLiteral("<자료 없음>"));

    QTest::keyClick(view, Qt::Key_F2);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(detail->isVisible());
    // The click still moves the current row from 2 to 1 although no window shows it; the next F2
    // depends on this and opens on row 1's voucher.
    clickRow(1);
    EXPECT_FALSE(detail->isVisible()) << "clicks refresh the window only while the button is down";

    QTest::keyClick(view, Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detail));
    EXPECT_EQ(detail->pnJPNO()->text(), QStringLiteral("20240205-01000-00001"));
    QTest::keyClick(detail, Qt::Key_Escape);
    EXPECT_FALSE(detail->isVisible());
    EXPECT_FALSE(toggle->isChecked()) << "closing the window releases the button";

    // Another shop's voucher shows neither amounts nor lines.
    detail->showVoucher(QStringLiteral("20240306-01000-00001"), QStringLiteral("C0002"));
    EXPECT_EQ(box("SALEAMT"), QString());
    EXPECT_EQ(detail->lines()->rowCount(), 0);
}

TEST_F(LedgerWindowTest, F7HandsCustomerAndSearchedPeriodToTheDetailLedger)
{
    const auto form = open<TMCWJJForm>(february);
    QList<std::tuple<QString, QString, Period>> calls;
    // Takes the place of opening a real detail ledger and records what would have been passed to
    // it, so the hand-off can be checked without a main window.
    form->setDetailOpener([&calls](const QString &code, const QString &name, const Period &period) {
        calls.append({code, name, period});
    });
    form->setPeriod({QDate(2020, 1, 1), QDate(2020, 1, 2)}); // changed but not searched
    QTest::keyClick(form->grid()->view(), Qt::Key_F7);
    // Must be fatal: calls.first() on an empty list would crash the test program instead of
    // failing the test.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(std::get<0>(calls.first()), QStringLiteral("C0002"));
    EXPECT_EQ(std::get<1>(calls.first()), QStringLiteral("다라서점"));
    // The period of the last search is handed over, February, and not the two days of 2020 now
    // standing in the date boxes. The detail ledger thus covers the same days as the rows on the
    // screen.
    EXPECT_EQ(std::get<2>(calls.first()), february);
}

TEST_F(LedgerWindowTest, F9HandsTheSelectedVoucherToTheStatementDialog)
{
    const auto form = open<TMCWJJForm>(february);
    QStringList handed;
    QList<int> date;
    // Stands in for running the dialog, so nothing blocks. The values are copied out inside the
    // function, while the dialog surely exists. The cast is unchecked and holds only as long as
    // the form passes a TPrintMSOptionForm here.
    form->setStatementRunner([&](QDialog &dialog) {
        auto &statement = static_cast<print::TPrintMSOptionForm &>(dialog);
        for (int i = 0; i < statement.lbJPNO()->count(); ++i)
            handed.append(statement.lbJPNO()->item(i)->text());
        date = {statement.seYear()->value(), statement.seMonth()->value(), statement.seDay()->value()};
    });
    form->grid()->view()->selectRow(1);
    QTest::keyClick(form->grid()->view(), Qt::Key_F9);
    EXPECT_EQ(handed, QStringList{QStringLiteral("20240205-01000-00001")});
    // The statement's date is that of the voucher, February 5, and not the form's own date of
    // March 15.
    EXPECT_EQ(date, (QList<int>{2024, 2, 5}));
}

TEST_F(LedgerWindowTest, ExportWritesTheShownGridAsXlsx)
{
    const auto form = open<TMCWJJForm>(february);
    QTemporaryDir dir;
    QString proposed;
    QString opened;
    // Answers with a name that has no extension, to see that the form adds .xlsx itself. The name
    // it proposed is kept for the checks below.
    form->setFileChooser([&](const QString &name) {
        proposed = name;
        return dir.filePath(QStringLiteral("ledger"));
    });
    form->setFileOpener([&opened](const QString &name) { opened = name; });
    QTest::keyClick(form->grid()->view(), Qt::Key_F8);
    EXPECT_TRUE(proposed.startsWith(m_shop.programFolder() +
                                    QStringLiteral("Excel/거래처매출원장(전표)_(C0002)다라서점_")))
        << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(opened, dir.filePath(QStringLiteral("ledger.xlsx")));
    // The cells are reached as row, column, then 0 for the value or 1 for the type. Two header
    // rows come first, so ledger row 1, the sale, is at index 3, and the last row, 3, is at index
    // 5.
    const QJsonArray rows = sheetRows(opened);
    ASSERT_EQ(rows.size(), 6) << "bands, captions, four rows";
    EXPECT_EQ(rows.at(0).toArray().at(0).toArray().at(0).toString(), QStringLiteral("전표정보"));
    EXPECT_EQ(rows.at(1).toArray().at(1).toArray().at(0).toString(), QStringLiteral("전표번호"));
    EXPECT_EQ(rows.at(3).toArray().at(1).toArray().at(0).toString(), QStringLiteral("20240205-01000-00001"));
    // Sales of the February sale, as a number: column D after select, number, description.
    const QJsonArray sale = rows.at(3).toArray().at(3).toArray();
    EXPECT_EQ(sale.at(0).toDouble(), 80000.0);
    // The type is checked as well as the value: an amount written as the text 80,000 would look
    // right in the sheet but could not be summed there.
    EXPECT_EQ(sale.at(1).toString(), QStringLiteral("int"));
    // The balance, last column, is a number too.
    const QJsonArray balance = rows.at(5).toArray().last().toArray();
    EXPECT_EQ(balance.at(0).toDouble(), 152000.0);
    EXPECT_EQ(balance.at(1).toString(), QStringLiteral("int"));
    EXPECT_EQ(form->lbSaved()->text(), QStringLiteral("저장: ") + dir.filePath(QStringLiteral("ledger.xlsx")));
    EXPECT_TRUE(form->lbSaved()->isVisible());
}

TEST_F(LedgerWindowTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNothing)
{
    const auto form = open<TMCWJJForm>(february);
    QTemporaryDir dir;
    // Where the workbook should go stands a folder: the library cannot write it.
    const QString blocked = dir.filePath(QStringLiteral("ledger.xlsx"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    form->setFileChooser([&](const QString &) { return blocked; });
    bool opened = false;
    form->setFileOpener([&opened](const QString &) { opened = true; });
    // Has to exist before F8 is pressed, because keyClick does not return until the key has been
    // handled, message box included.
    test::ModalWatcher watcher;
    QTest::keyClick(form->grid()->view(), Qt::Key_F8);
    ASSERT_EQ(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().first().caption, QStringLiteral("Error"));
    EXPECT_TRUE(watcher.boxes().first().text.startsWith(QStringLiteral("엑셀 파일을 저장하지 못했습니다\n") + blocked +
                                                       QStringLiteral("\n(")))
        << watcher.boxes().first().text.toStdString();
    // A failed export must stop there: the file is not opened, and the label that names the saved
    // file stays hidden.
    EXPECT_FALSE(opened);
    EXPECT_TRUE(QFileInfo(blocked).isDir()) << "nothing was written in its place";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "no half-written file beside it";
    EXPECT_FALSE(form->lbSaved()->isVisible());
}

// Reads the detail ledger's sheet at both ends: the opening row right under the two header rows,
// and the return of February 15 as the last. Its closing balance of 152,000 equals the one in the
// voucher ledger for the same month.
TEST_F(LedgerWindowTest, DetailExportHasDatesAsDatesAndBalancesAsNumbers)
{
    const auto form = open<TMCWJSSForm>(february);
    QTemporaryDir dir;
    form->setFileChooser([&](const QString &) { return dir.filePath(QStringLiteral("detail.xlsx")); });
    // Does nothing on purpose, so that the finished workbook is not opened during the test.
    form->setFileOpener([](const QString &) {});
    QTest::keyClick(form->grid()->view(), Qt::Key_F8);
    const QJsonArray rows = sheetRows(dir.filePath(QStringLiteral("detail.xlsx")));
    ASSERT_GE(rows.size(), 4) << "bands, captions, rows";
    // The opening row: 2024-02-01 and the balance carried in, 135,500.
    const QJsonArray opening = rows.at(2).toArray();
    // openpyxl gives a date cell back as a datetime at midnight, which is where the T00:00:00
    // comes from. A date stored as text would have the type str.
    EXPECT_EQ(opening.at(0).toArray().at(0).toString(), QStringLiteral("2024-02-01T00:00:00"));
    EXPECT_EQ(opening.at(0).toArray().at(1).toString(), QStringLiteral("datetime"));
    EXPECT_EQ(opening.last().toArray().at(0).toDouble(), 135500.0);
    EXPECT_EQ(opening.last().toArray().at(1).toString(), QStringLiteral("int"));
    const QJsonArray last = rows.last().toArray();
    EXPECT_EQ(last.at(0).toArray().at(0).toString(), QStringLiteral("2024-02-15T00:00:00"));
    EXPECT_EQ(last.last().toArray().at(0).toDouble(), 152000.0);
}

TEST_F(LedgerWindowTest, DetailLedgerMergesVoucherCellsAndShowsTheBalanceOncePerVoucher)
{
    const auto form = open<TMCWJSSForm>(februaryToMarch);
    LedgerModel *model = form->model();
    // Nine rows: the opening, three lines of the February sale, the payment, the return, two lines
    // of the March sale and the payment after it.
    ASSERT_EQ(model->rowCount(), 9);
    EXPECT_EQ(form->grid()->view()->rowSpan(1, ssrow::SJPNO), 3) << "the three lines of one voucher";
    EXPECT_EQ(form->grid()->view()->rowSpan(1, ssrow::ILJA), 3);
    // The return of February 15 and the sale of March 1 share their short number, not a cell.
    EXPECT_EQ(form->grid()->view()->rowSpan(5, ssrow::SJPNO), 1);
    EXPECT_EQ(form->grid()->view()->rowSpan(6, ssrow::SJPNO), 2);
    // Row 2 is the middle line of the three-line sale. Its balance is left blank so that the same
    // figure is not read as three separate ones.
    EXPECT_EQ(model->data(model->index(2, ssrow::Balance)).toString(), QString());
    EXPECT_EQ(form->grid()->footerText(ssrow::Balance), QStringLiteral("150,000"));
    EXPECT_TRUE(form->grab().save(pictures() + QStringLiteral("/tmcwjssform.png")));
}

TEST_F(LedgerWindowTest, DetailLedgerPutsTheLinesProductIntoTheCartAtTodaysPrice)
{
    // The prompts and the cart are declared before the form that is given both, so they are
    // destroyed after it. The cart's clock is fixed at March 15 like the form's, which makes
    // today's price the same on every run.
    test::ScriptedPrompts prompts;
    CartController cart(m_shop.session(), prompts, test::fixedCartClock(QDate(2024, 3, 15)));
    cart.startUp(1);
    cart.loadFirstCart();
    ASSERT_EQ(cart.grid().lineCount(), 0);
    QSignalSpy cartWindow(&cart, &CartController::cartWindowRequested);
    const auto form = open<TMCWJSSForm>(februaryToMarch);
    form->setCart(cart, prompts);
    QTableView *view = form->grid()->view();
    // value(0) gives a null pointer for an empty menu, where first() would crash, so the next line
    // can report it.
    QAction *put = form->pmCart()->actions().value(0);
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->text(), QStringLiteral("장바구니에 담기"));

    // Row 1: the first line of the February sale, "품목 1", product P0001 variant 1.
    view->setCurrentIndex(form->model()->index(1, ssrow::PRODNM));
    // One answer for the one question expected: No to looking at the cart, so no request for the
    // cart window may follow.
    prompts.answers = {false};
    put->trigger();
    ASSERT_EQ(cart.grid().lineCount(), 1);
    const CartModel &grid = cart.grid();
    // Today's catalogue row at shop C0002's level 21 (the first grade price), not the voucher's line.
    EXPECT_EQ(grid.text(0, cartpos::ProdNm), QStringLiteral("젤러펜 볼펜"));
    EXPECT_EQ(grid.text(0, cartpos::PdCode), QStringLiteral("P0001"));
    EXPECT_EQ(integerOf(grid.value(0, cartpos::SeqNo)), 1);
    EXPECT_EQ(integerOf(grid.value(0, cartpos::Qty)), 1);
    // Prices are compared in hundredths as whole numbers, which avoids rounding: 120000 is
    // 1,200.00 and 150000 is 1,500.00. The rate of 8000 is 80.00, just what 1,200 is of 1,500 in
    // percent.
    EXPECT_EQ(hundredths(decimalOf(grid.value(0, cartpos::UnitPrice))), 120000);
    EXPECT_EQ(hundredths(decimalOf(grid.value(0, cartpos::ListPrice))), 150000);
    EXPECT_EQ(hundredths(decimalOf(grid.value(0, cartpos::ReceivingPrice))), 90000);
    EXPECT_EQ(hundredths(decimalOf(grid.value(0, cartpos::RealCost))), 95000);
    EXPECT_EQ(hundredths(decimalOf(grid.value(0, cartpos::PurchaseRate))), 8000);
    EXPECT_EQ(integerOf(grid.value(0, cartpos::LimitStock)), 10);
    EXPECT_EQ(integerOf(grid.value(0, cartpos::DbCol)), 21);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.at(0).text,
              QStringLiteral("선택하신 상품을 장바구니에 담았습니다.\r\n장바구니를 확인하시겠습니까?"));
    EXPECT_EQ(prompts.boxes.at(0).caption, QStringLiteral("장바구니로 이동"));
    EXPECT_EQ(cartWindow.count(), 0);

    // The product is in the cart by now, so two questions come: whether to add it again, then
    // whether to see the cart. With the box from the first round that makes three.
    prompts.answers = {true, true};
    put->trigger();
    ASSERT_EQ(grid.lineCount(), 1);
    // Adding a product again raises the quantity of its line from 1 to 2 and makes no second line.
    // The query further down checks that the database holds the same 2.
    EXPECT_EQ(integerOf(grid.value(0, cartpos::Qty)), 2);
    ASSERT_EQ(prompts.boxes.size(), 3);
    // The question names the product as the voucher line does, while the cart line carries the
    // catalogue's name.
    EXPECT_EQ(prompts.boxes.at(1).text,
              QStringLiteral("품목 1는 이미 장바구니에 1개 담겨져 있습니다\r\n추가하시겠습니까?"));
    EXPECT_EQ(prompts.boxes.at(1).caption, QStringLiteral("중복상품"));
    EXPECT_EQ(cartWindow.count(), 1) << "Yes opens the cart window";
    EXPECT_EQ(m_shop.scalar(QStringLiteral(
                  "SELECT CAST(QTY AS INTEGER) FROM SAL_SJDETAIL WHERE JPNO = '00000000-C0002-01'")),
              QStringLiteral("2"));

    // The opening row and payments carry no product.
    for (const int row : {0, 4}) {
        view->setCurrentIndex(form->model()->index(row, ssrow::PRODNM));
        put->trigger();
    }
    // Still three boxes and one line: for a row without a product the action neither asks nor adds
    // anything.
    EXPECT_EQ(prompts.boxes.size(), 3);
    EXPECT_EQ(grid.lineCount(), 1);
}

TEST_F(LedgerWindowTest, AHiddenBandWidensItsNeighbourByHalfItsWidth)
{
    struct Case
    {
        QStringView key;
        QList<int> neighbour;
        int neighbourWidth;
    };
    // Every column is 100 wide: 판매할인액 (200) gives 100 to 판매, 기타입금 (300) 150 to 입금.
    const Case cases[] = {
        {ini::key::MCSSSaleDiscount, {ssrow::SALEAMT, ssrow::BPAMT}, 300},
        {ini::key::MCSSOtherPayment, {ssrow::IGCASH, ssrow::IGCARD, ssrow::IGBANK, ssrow::IGEE}, 550},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        // Both switches are written each time round, so the band hidden in the first case is shown
        // again in the second. This must come before the form is opened for the switches to take
        // effect in it.
        for (const QStringView key : {ini::key::MCSSSaleDiscount, ini::key::MCSSOtherPayment})
            WriteIni(ini::EnvironmentETCIni, ini::section::MCSS, key, key == c.key ? u"N" : u"Y");
        const auto form = open<TMCWJSSForm>(februaryToMarch);
        int width = 0;
        for (const int column : c.neighbour)
            width += form->grid()->columnWidth(column);
        EXPECT_EQ(width, c.neighbourWidth);
    }
}

TEST_F(LedgerWindowTest, McssSwitchesHideBandsAndMissingKeysAreWritten)
{
    // Only this one switch is written. The sale switch is left out, and opening the form is
    // expected to add it to the file as Y.
    WriteIni(ini::EnvironmentETCIni, ini::section::MCSS, ini::key::MCSSOtherPayment, u"N");
    const auto form = open<TMCWJSSForm>(februaryToMarch);
    QTableView *view = form->grid()->view();
    for (const int column : {ssrow::IGSPG, ssrow::IGJRG, ssrow::IGCP1})
        EXPECT_TRUE(view->isColumnHidden(column)) << column;
    EXPECT_FALSE(view->isColumnHidden(ssrow::IGCASH));
    EXPECT_FALSE(view->isColumnHidden(ssrow::GYUKUK));
    EXPECT_EQ(ReadIni(ini::EnvironmentETCIni, ini::section::MCSS, ini::key::MCSSSale), QStringLiteral("Y"));
    // Filling in missing keys must not overwrite present ones: the N written above has to survive.
    EXPECT_EQ(ReadIni(ini::EnvironmentETCIni, ini::section::MCSS, ini::key::MCSSOtherPayment),
              QStringLiteral("N"));
}

} // namespace
} // namespace kestrel
