// The banded grid offscreen: hidden bands, band order, merged cells re-applied after a refill, and a
// footer that follows the columns.
#include "widgets/bandedgrid.h"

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

void fill(RowsModel &model, const QList<QStringList> &rows)
{
    model.beginResetModel();
    model.blockSignals(true);
    model.setRowCount(0);
    for (const QStringList &row : rows) {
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
    grid.setBands({{QStringLiteral("금액정보"), {1}, true},
                   {QStringLiteral("전표정보"), {0}, true},
                   {QStringLiteral("설정"), {2}, false}});
    grid.setMergedColumns({0});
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
    EXPECT_EQ(grid.view()->rowSpan(0, 0), 2);
    EXPECT_EQ(grid.view()->rowSpan(2, 0), 1);
    EXPECT_EQ(grid.footerText(1), QStringLiteral("3건"));

    fill(model, {{QStringLiteral("a"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()},
                 {QStringLiteral("b"), QStringLiteral("1"), QString()}});
    EXPECT_EQ(grid.view()->rowSpan(0, 0), 1) << "old spans are gone";
    EXPECT_EQ(grid.view()->rowSpan(1, 0), 3);
    EXPECT_EQ(grid.view()->rowSpan(1, 1), 1) << "only the chosen column merges";

    auto *footer = grid.findChild<QTableView *>(QStringLiteral("footer"));
    ASSERT_NE(footer, nullptr);
    grid.view()->setColumnWidth(1, 137);
    EXPECT_EQ(footer->columnWidth(1), 137);
    EXPECT_EQ(footer->model()->index(0, 1).data().toString(), QStringLiteral("4건"));
}

} // namespace
} // namespace kestrel
