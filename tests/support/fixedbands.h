#pragma once

#include "widgets/bandedgrid.h"

#include <QAbstractItemModel>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>

namespace kestrel::test {

// The data cells of the grid's scrolling view that a shown fixed view covers, as "row/column", at the
// present scroll position: the part of each cell inside the view's viewport against each fixed view's
// viewport, in screen coordinates. Cells of the fixed columns themselves are left out.
inline QStringList cellsUnderFixedViews(const BandedGrid &grid)
{
    QStringList covered;
    QTableView *view = grid.view();
    const QAbstractItemModel *model = view->model();
    for (const BandedGrid::Side side : {BandedGrid::Left, BandedGrid::Right}) {
        QTableView *fixed = grid.fixedView(side);
        if (!fixed->isVisible())
            continue;
        const QRect fixedRect(fixed->viewport()->mapToGlobal(QPoint(0, 0)), fixed->viewport()->size());
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // The fixed view's own columns are no data of the scrolling part.
                if (view->isColumnHidden(column) || !fixed->isColumnHidden(column))
                    continue;
                const QRect cell = view->visualRect(model->index(row, column)) & view->viewport()->rect();
                if (cell.isEmpty())
                    continue;
                const QRect onScreen(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
                if (onScreen.intersects(fixedRect))
                    covered.append(QString::number(row) + u'/' + QString::number(column));
            }
        }
    }
    return covered;
}

// The same at the left end, the middle and the right end of the horizontal scroll range.
inline QStringList cellsUnderFixedViewsWhileScrolling(const BandedGrid &grid)
{
    QScrollBar *bar = grid.view()->horizontalScrollBar();
    QStringList covered;
    for (const int value : {bar->minimum(), (bar->minimum() + bar->maximum()) / 2, bar->maximum()}) {
        bar->setValue(value);
        for (const QString &cell : cellsUnderFixedViews(grid))
            covered.append(QStringLiteral("scrolled to ") + QString::number(value) + u": " + cell);
    }
    return covered;
}

} // namespace kestrel::test
