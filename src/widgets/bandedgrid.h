#pragma once

#include "widgets/bandedgridexport.h"

#include <QColor>
#include <QHeaderView>
#include <QWidget>

#include <array>
#include <functional>

class QStandardItemModel;
class QTableView;

namespace kestrel {

// The column header of a banded grid: a row of band captions above the column captions.
class BandHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit BandHeaderView(QWidget *parent = nullptr);
    void setBands(const QList<GridBand> &bands);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int bandHeight() const;
    QList<GridBand> m_bands;
};

// A read-only grid with bands over its columns, a footer row under it that follows the column
// widths and the horizontal scrolling, and cells of equal neighbouring rows merged in chosen
// columns (re-applied after every refill). While the columns are wider than the grid, fixed bands
// stand in views of their own at the left or right edge and the other columns scroll between them,
// never under them. Selected rows are drawn in black on one colour while the grid has the keyboard
// focus and another without it; other row colours come from the model's BackgroundRole.
class BandedGrid : public QWidget
{
    Q_OBJECT

public:
    enum Side { Left, Right };

    // How a row is drawn now.
    struct RowLook
    {
        QColor background; // invalid: the model's own
        bool bold = false;
    };

    explicit BandedGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    // Hidden bands hide their columns; columns outside every band stay hidden.
    void setBands(const QList<GridBand> &bands);
    const QList<GridBand> &bands() const { return m_bands; }
    void setMergedColumns(const QList<int> &columns) { m_merged = columns; }
    // The footer text of a column; called after every refill and change.
    void setFooter(std::function<QString(int column)> footer) { m_footerText = std::move(footer); }
    QString footerText(int column) const;
    // The focused row in bold while the grid has the keyboard focus.
    void setBoldFocusedRow(bool bold) { m_boldFocusedRow = bold; }
    RowLook rowLook(int row) const;
    static QColor focusedRowColour() { return QColor(245, 249, 176); }
    static QColor unfocusedRowColour() { return QColor(191, 231, 188); }

    QTableView *view() const { return m_view; }
    BandHeaderView *header() const { return m_header; }
    // The view of the fixed columns of one side, beside the scrolling view; hidden while nothing
    // needs to stay fixed (the fixed columns are then the scrolling view's own).
    QTableView *fixedView(Side side) const { return m_fixed[side].view; }
    // Column widths wherever the column stands now; a hidden column has the width 0.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // The width the columns have, the fixed views' included.
    int roomWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool exportToXlsx(const ExportColumns &kinds, const QString &fileName, QString *error = nullptr) const;
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct FixedSide
    {
        QList<int> columns;
        QTableView *view = nullptr;   // beside the grid
        QTableView *footer = nullptr; // beside the footer
        bool holding = false;         // the columns stand in these views, hidden in the grid
    };

    void applySpans();
    void refreshFooter();
    QTableView *makeSideView(QTableView *base, bool withHeader);
    void followColumns(QTableView *base, QTableView *side, const QList<int> &columns);
    bool bandShows(int column) const;
    int fixedWidth(Side side) const;
    void hold(Side side);
    void release(Side side);
    void updateFixedSides();
    void placeFixedSides();
    void decideFixedSides();
    void layoutParts();

    QTableView *m_view;
    BandHeaderView *m_header;
    QTableView *m_footer;
    QStandardItemModel *m_footerModel;
    QList<GridBand> m_bands;
    QList<int> m_merged;
    std::function<QString(int)> m_footerText;
    std::array<FixedSide, 2> m_fixed;
    bool m_boldFocusedRow = false;
    bool m_placing = false;
    bool m_placeAgain = false;
};

} // namespace kestrel
