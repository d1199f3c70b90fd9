// The banded grid offscreen: hidden bands, band order, merged cells re-applied after a refill, and a
// footer that follows the columns.
#include "widgets/bandedgrid.h"

#include "support/fixedbands.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// A refill as the ledgers do it: one reset.
class RowsModel : public QStandardItemModel
{
public:
    using QStandardItemModel::beginResetModel;
    using QStandardItemModel::endResetModel;
    using QStandardItemModel::QStandardItemModel;
};

// Replaces all rows so that attached views see one reset. Signals are blocked after
// beginResetModel and released before endResetModel: both reset signals get out, while the row
// signals of setRowCount and appendRow in between stay silent.
void fill(RowsModel &model, const QList<QStringList> &rows)
{
    model.beginResetModel();
    model.blockSignals(true);
    model.setRowCount(0);
    for (const QStringList &row : rows) {
        // The model takes ownership of the items with appendRow and deletes them when
        // setRowCount(0) drops the rows at the next refill.
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items.append(new QStandardItem(text));
        model.appendRow(items);
    }
    model.blockSignals(false);
    model.endResetModel();
}

TEST(BandedGridTest, BandsOrderHideAndMergeAfterEveryRefill)
{
    RowsModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("일자"), QStringLiteral("금액"), QStringLiteral("비고")});
    BandedGrid grid;
    grid.setModel(&model);
    // The bands are listed in another order than the model's columns: column 1 comes first, so it
    // moves to visual position 0 and column 0 to position 1. The last band is switched off, which
    // hides column 2.
    grid.setBands({{QStringLiteral("금액정보"), {1}, true},
                   {QStringLiteral("전표정보"), {0}, true},
                   {QStringLiteral("설정"), {2}, false}});
    grid.setMergedColumns({0});
    // The function reads the row count when it is called, so the footer can change from 3건 to 4건
    // without being set again. It refers to the model, which is declared before the grid and so
    // outlives it.
    grid.setFooter([&model](int column) {
        return column == 1 ? QString::number(model.rowCount()) + QStringLiteral("건") : QString();
    });
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    EXPECT_EQ(grid.view()->horizontalHeader()->visualIndex(1), 0) << "band order";
    EXPECT_EQ(grid.view()->horizontalHeader()->visualIndex(0), 1);
    EXPECT_TRUE(grid.view()->isColumnHidden(2));

    // Rows 0 and 1 share a date and become one cell of two rows; row 2 stands alone.
    fill(model, {{QStringLiteral("2024-02-05"), QStringLiteral("1"), QString()},
                 {QStringLiteral("2024-02-05"), QStringLiteral("2"), QString()},
                 {QStringLiteral("2024-02-06"), QStringLiteral("3"), QString()}});
    EXPECT_EQ(grid.view()->rowSpan(0, 0), 2);
    EXPECT_EQ(grid.view()->rowSpan(2, 0), 1);
    EXPECT_EQ(grid.footerText(1), QStringLiteral("3건"));

    // The runs now fall elsewhere: row 0 is alone and rows 1 to 3 form one cell. A span kept from
    // the first fill would still cover rows 0 and 1. Column 1 has the same text in all four rows,
    // so it would show a span if it were merged by mistake.
    fill(model, {{QStringLiteral("a"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()}});
    EXPECT_EQ(grid.view()->rowSpan(0, 0), 1) << "old spans are gone";
    EXPECT_EQ(grid.view()->rowSpan(1, 0), 3);
    EXPECT_EQ(grid.view()->rowSpan(1, 1), 1) << "only the chosen column merges";

    // The footer is a table view of its own, found by its object name, with its texts in row 0 of
    // its model. Its column widths have to be carried over from the main view.
    auto *footer = grid.findChild<QTableView *>(QStringLiteral("footer"));
    ASSERT_NE(footer, nullptr);
    grid.view()->setColumnWidth(1, 137);
    EXPECT_EQ(footer->columnWidth(1), 137);
    EXPECT_EQ(footer->model()->index(0, 1).data().toString(), QStringLiteral("4건"));
}

TEST(BandedGridTest, ALaterMergedColumnMergesOnlyWithinTheRunsOfTheEarlierOnes)
{
    RowsModel model(0, 3);
    BandedGrid grid;
    grid.setModel(&model);
    grid.setBands({{QStringLiteral("전표정보"), {0, 1, 2}, true}});
    grid.setMergedColumns({0, 1});
    // Column 1 has 00001 in rows 0 to 2, but column 0 changes after row 0. The run is cut there,
    // which leaves spans of 1 and 2, and row 3 has its own number.
    fill(model, {{QStringLiteral("02-15"), QStringLiteral("00001"), QStringLiteral("a")},
                 {QStringLiteral("03-01"), QStringLiteral("00001"), QStringLiteral("b")},
                 {QStringLiteral("03-01"), QStringLiteral("00001"), QStringLiteral("c")},
                 {QStringLiteral("03-01"), QStringLiteral("00002"), QStringLiteral("d")}});
    EXPECT_EQ(grid.view()->rowSpan(0, 0), 1);
    EXPECT_EQ(grid.view()->rowSpan(1, 0), 3);
    EXPECT_EQ(grid.view()->rowSpan(0, 1), 1) << "the same number on another day is another cell";
    EXPECT_EQ(grid.view()->rowSpan(1, 1), 2);
    EXPECT_EQ(grid.view()->rowSpan(3, 1), 1);
}

TEST(BandedGridTest, FixedBandsAppearOnlyWhenTheGridScrolls)
{
    RowsModel model(0, 12);
    BandedGrid grid;
    grid.setModel(&model);
    grid.setBands({{QStringLiteral("왼쪽"), {0}, true, GridBand::Fixed::Left},
                   {QStringLiteral("가운데"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
                   {QStringLiteral("오른쪽"), {11}, true, GridBand::Fixed::Right}});
    fill(model, {QStringList(12, QStringLiteral("x")), QStringList(12, QStringLiteral("y"))});
    // Twelve columns of 100 need about 1200 pixels, so 3000 holds them without scrolling and the
    // 500 further down does not.
    grid.resize(3000, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Lets pending events run first. A check that something stays hidden would otherwise pass
    // before the grid had a chance to show it.
    QApplication::processEvents();
    EXPECT_FALSE(grid.fixedView(BandedGrid::Left)->isVisible());
    EXPECT_FALSE(grid.fixedView(BandedGrid::Right)->isVisible());

    grid.resize(500, 300);
    QTableView *left = grid.fixedView(BandedGrid::Left);
    QTableView *right = grid.fixedView(BandedGrid::Right);
    // The switch may take some turns of the event loop after the resize, so the test waits up to
    // five seconds for both views.
    ASSERT_TRUE(QTest::qWaitFor([&] { return left->isVisible() && right->isVisible(); }, 5000));
    // The fixed views stand at the grid's edges beside the scrolling view, which leaves their columns
    // to them.
    const QRect scrolling = grid.view()->geometry();
    // QRect::right() is the last pixel inside the rectangle (left + width - 1). Neighbours that
    // touch therefore differ by one, and the last view ends at width() - 1.
    EXPECT_EQ(left->geometry().left(), 0);
    EXPECT_EQ(left->geometry().right() + 1, scrolling.left());
    EXPECT_EQ(right->geometry().left(), scrolling.right() + 1);
    EXPECT_EQ(right->geometry().right(), grid.width() - 1);
    EXPECT_EQ(left->width(), 100);
    EXPECT_EQ(grid.columnWidth(0), 100);
    EXPECT_EQ(right->width(), grid.columnWidth(11));
    // Each column is shown in one place: the fixed views hide the columns of the scrolling part,
    // and the scrolling view hides theirs.
    EXPECT_TRUE(grid.view()->isColumnHidden(0));
    EXPECT_TRUE(grid.view()->isColumnHidden(11));
    EXPECT_FALSE(left->isColumnHidden(0));
    EXPECT_TRUE(left->isColumnHidden(1));
    EXPECT_FALSE(right->isColumnHidden(11));
    EXPECT_TRUE(right->isColumnHidden(10));
    const QStringList covered = test::cellsUnderFixedViewsWhileScrolling(grid);
    EXPECT_TRUE(covered.isEmpty()) << covered.join(u' ').toStdString();
    // Both share the grid's rows and selection.
    grid.view()->selectRow(1);
    EXPECT_TRUE(left->selectionModel()->isRowSelected(1));
    EXPECT_EQ(left->model(), &model);

    // A width set while the column stands beside the grid goes with it when it returns.
    grid.setColumnWidth(11, 140);
    // The width is set on the grid and not on a view, so it has to reach the fixed view that shows
    // column 11 at this moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return right->width() == 140; }, 5000));
    grid.resize(3000, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !left->isVisible() && !right->isVisible(); }, 5000));
    EXPECT_FALSE(grid.view()->isColumnHidden(0));
    EXPECT_FALSE(grid.view()->isColumnHidden(11));
    EXPECT_EQ(grid.view()->columnWidth(11), 140);
    EXPECT_EQ(grid.columnWidth(11), 140);
}

TEST(BandedGridTest, ABandPartlyScrolledOutOfSightStillSpansItsColumns)
{
    RowsModel model(0, 6);
    BandedGrid grid;
    grid.setModel(&model);
    grid.setBands({{QString(), {0, 1, 2}, true}, {QString(), {3, 4, 5}, true}});
    fill(model, {QStringList(6, QStringLiteral("x"))});
    // With scrolling per pixel the scroll bar value 50 means 50 pixels; per item it would count
    // columns.
    grid.view()->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Six columns of 100 in a width of 300 leave enough range to scroll by 50.
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Columns of 100: the first band now runs from -50 to 250, the second from 250.
    grid.view()->horizontalScrollBar()->setValue(50);
    // Column 1 starts at 100 - 50 = 50. The pixel positions below rest on this, so the test stops
    // here if it does not hold.
    ASSERT_EQ(grid.header()->sectionViewportPosition(1), 50);
    // The header is drawn into an image and its lines are found by colour. Image and viewport
    // coordinates agree as long as the device pixel ratio is 1.
    const QImage header = grid.header()->viewport()->grab().toImage();
    const QRgb border = grid.header()->palette().mid().color().rgb();
    const int bandRow = 2;
    // x = 50 is the edge between columns 0 and 1, inside the first band. That band ends at 300 -
    // 50 = 250, so 249 is its last pixel and 250 the first of the next band.
    EXPECT_NE(header.pixel(50, bandRow), border) << "no band starts between its first two columns";
    EXPECT_EQ(header.pixel(249, bandRow), border) << "the first band ends";
    EXPECT_EQ(header.pixel(250, bandRow), border) << "the second band starts";
}

TEST(BandedGridTest, NoDataCellIsEverUnderAFixedBand)
{
    RowsModel model(0, 8);
    BandedGrid grid;
    grid.setModel(&model);
    grid.setBands({{QStringLiteral("왼쪽"), {0, 1}, true, GridBand::Fixed::Left},
                   {QStringLiteral("가운데"), {2, 3, 4, 5, 6}, true},
                   {QStringLiteral("오른쪽"), {7}, true, GridBand::Fixed::Right}});
    QList<QStringList> rows;
    // Forty rows do not fit into a height of 300, so the grid also scrolls vertically.
    for (int row = 0; row < 40; ++row)
        rows.append(QStringList(8, QString::number(row)));
    fill(model, rows);
    // All widths stay below the 800 pixels that eight columns of 100 need, so the fixed views are
    // wanted in each round, even at 790.
    for (const int width : {430, 520, 610, 790}) {
        SCOPED_TRACE(width);
        grid.resize(width, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.fixedView(BandedGrid::Right)->isVisible(); }, 5000));
        const QStringList covered = test::cellsUnderFixedViewsWhileScrolling(grid);
        EXPECT_TRUE(covered.isEmpty()) << covered.join(u' ').toStdString();
        // The rows of the fixed views stay level with the grid's at the bottom too.
        grid.view()->verticalScrollBar()->setValue(grid.view()->verticalScrollBar()->maximum());
        const QModelIndex last = model.index(39, 4);
        const QModelIndex lastFixed = model.index(39, 7);
        // The two cells lie in different viewports, each with its own coordinates, so their tops
        // are compared on the screen. Column 4 belongs to the scrolling band and column 7 to the
        // right one.
        EXPECT_EQ(grid.view()->viewport()->mapToGlobal(grid.view()->visualRect(last).topLeft()).y(),
                  grid.fixedView(BandedGrid::Right)
                      ->viewport()
                      ->mapToGlobal(grid.fixedView(BandedGrid::Right)->visualRect(lastFixed).topLeft())
                      .y());
    }
}

} // namespace
} // namespace kestrel
