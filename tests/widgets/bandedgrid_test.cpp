// The banded grid offscreen: hidden bands, band order, merged cells re-applied after a refill, and a
// footer that follows the columns.
#include "widgets/bandedgrid.h"

#include <QApplication>
#include <QHeaderView>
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

// Views see one reset instead of a removal and an insertion per row. beginResetModel must come
// before the signals are blocked and endResetModel after they are released; otherwise the views
// would miss the announcement or the reset itself and keep state from the old rows.
void fill(RowsModel &model, const QList<QStringList> &rows)
{
    model.beginResetModel();
    model.blockSignals(true);
    model.setRowCount(0);
    for (const QStringList &row : rows) {
        // appendRow takes ownership of the items, and the next setRowCount(0) deletes them.
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items.append(new QStandardItem(text));
        model.appendRow(items);
    }
    model.blockSignals(false);
    model.endResetModel();
}

// Bands, merged columns and footer are set once, before any rows exist. The two refills then show
// that spans and footer are worked out again from the new rows without another call.
TEST(BandedGridTest, BandsOrderHideAndMergeAfterEveryRefill)
{
    RowsModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("일자"), QStringLiteral("금액"), QStringLiteral("비고")});
    BandedGrid grid;
    grid.setModel(&model);
    // Band columns are model indexes. Column 1 is listed before column 0, so it must be displayed
    // first; the last band is switched off.
    grid.setBands({{QStringLiteral("금액정보"), {1}, true},
                   {QStringLiteral("전표정보"), {0}, true},
                   {QStringLiteral("설정"), {2}, false}});
    grid.setMergedColumns({0});
    // The callback keeps a reference to model, which is declared before grid and so outlives it.
    grid.setFooter([&model](int column) {
        return column == 1 ? QString::number(model.rowCount()) + QStringLiteral("건") : QString();
    });
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    EXPECT_EQ(grid.view()->horizontalHeader()->visualIndex(1), 0) << "band order";
    EXPECT_EQ(grid.view()->horizontalHeader()->visualIndex(0), 1);
    EXPECT_TRUE(grid.view()->isColumnHidden(2));

    fill(model, {{QStringLiteral("2024-02-05"), QStringLiteral("1"), QString()},
                 {QStringLiteral("2024-02-05"), QStringLiteral("2"), QString()},
                 {QStringLiteral("2024-02-06"), QStringLiteral("3"), QString()}});
    // Rows 0 and 1 hold the same date and become one cell of two rows; row 2 stands alone.
    EXPECT_EQ(grid.view()->rowSpan(0, 0), 2);
    EXPECT_EQ(grid.view()->rowSpan(2, 0), 1);
    EXPECT_EQ(grid.footerText(1), QStringLiteral("3건"));

    // The run of equal texts moves to rows 1 to 3, so a span left over from the first fill would
    // show as 2 at row 0.
    fill(model, {{QStringLiteral("a"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()}});
    EXPECT_EQ(grid.view()->rowSpan(0, 0), 1) << "old spans are gone";
    EXPECT_EQ(grid.view()->rowSpan(1, 0), 3);
    EXPECT_EQ(grid.view()->rowSpan(1, 1), 1) << "only the chosen column merges";

    // The footer is a table of its own, found by its object name, so renaming that object breaks
    // this lookup.
    auto *footer = grid.findChild<QTableView *>(QStringLiteral("footer"));
    ASSERT_NE(footer, nullptr);
    // Only a header section changes here, with no reset, so the footer must follow the resize
    // itself.
    grid.view()->setColumnWidth(1, 137);
    EXPECT_EQ(footer->columnWidth(1), 137);
    EXPECT_EQ(footer->model()->index(0, 1).data().toString(), QStringLiteral("4건"));
}

// Column 1 holds "00001" in rows 0 to 2, which alone would be a span of 3. Column 0 starts a new
// run at row 1 and cuts it, leaving spans of 1, 2 and 1. The order given to setMergedColumns
// decides which column is the earlier one.
TEST(BandedGridTest, ALaterMergedColumnMergesOnlyWithinTheRunsOfTheEarlierOnes)
{
    RowsModel model(0, 3);
    BandedGrid grid;
    grid.setModel(&model);
    grid.setBands({{QStringLiteral("전표정보"), {0, 1, 2}, true}});
    grid.setMergedColumns({0, 1});
    // This grid is never shown, so the spans have to come from the reset and not from painting.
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

// The same grid is tried at two widths: at 3000 pixels the fixed views must stay hidden, at 500
// both must appear over the outer edges of the main view.
TEST(BandedGridTest, FixedBandsAppearOnlyWhenTheGridScrolls)
{
    RowsModel model(0, 12);
    BandedGrid grid;
    grid.setModel(&model);
    grid.setBands({{QStringLiteral("왼쪽"), {0}, true, GridBand::Fixed::Left},
                   {QStringLiteral("가운데"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
                   {QStringLiteral("오른쪽"), {11}, true, GridBand::Fixed::Right}});
    fill(model, {QStringList(12, QStringLiteral("x")), QStringList(12, QStringLiteral("y"))});
    grid.resize(3000, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Lets pending layout work run first; otherwise the hidden state might be checked before the
    // grid had decided on it.
    QApplication::processEvents();
    EXPECT_FALSE(grid.fixedView(BandedGrid::Left)->isVisible());
    EXPECT_FALSE(grid.fixedView(BandedGrid::Right)->isVisible());

    grid.resize(500, 300);
    QTableView *left = grid.fixedView(BandedGrid::Left);
    QTableView *right = grid.fixedView(BandedGrid::Right);
    // The views may appear some time after the resize, so this polls for up to five seconds
    // instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return left->isVisible() && right->isVisible(); }, 5000));
    // geometry() is relative to the parent widget, so the edge checks below expect the fixed views
    // to use the same coordinates as this viewport.
    const QRect room = grid.view()->viewport()->geometry();
    EXPECT_EQ(left->geometry().left(), room.left());
    EXPECT_EQ(left->width(), grid.view()->columnWidth(0));
    EXPECT_EQ(right->geometry().right(), room.right());
    EXPECT_EQ(right->width(), grid.view()->columnWidth(11));
    // A fixed view has all columns of the model and hides those outside its band; the nearest
    // neighbours, 1 and 10, are checked.
    EXPECT_FALSE(left->isColumnHidden(0));
    EXPECT_TRUE(left->isColumnHidden(1));
    EXPECT_FALSE(right->isColumnHidden(11));
    EXPECT_TRUE(right->isColumnHidden(10));
    // Both share the grid's rows and selection.
    grid.view()->selectRow(1);
    EXPECT_TRUE(left->selectionModel()->isRowSelected(1));
    EXPECT_EQ(left->model(), &model);
}

} // namespace
} // namespace kestrel
