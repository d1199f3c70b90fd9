/*
 * Builds one grid out of six table views: a scrolling body with its footer, and a body and footer
 * for each edge that take over the fixed columns while the grid is too wide for its room. The
 * bodies share one model and one selection, the footers a model of one row, so what must be kept
 * in step is column order, visibility, widths and scrolling. New bands first bring the columns
 * back into the grid, then order, hide and gather them. Resizes, scroll range changes and model
 * resets lead to a placement that holds or releases each edge and lays out the parts.
 */
#include "widgets/bandedgrid.h"

#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <limits>

namespace kestrel {

namespace {
// Draws selected rows as the grid wants them instead of the style's highlight.
class RowDelegate : public QStyledItemDelegate
{
public:
    explicit RowDelegate(BandedGrid &grid)
        : QStyledItemDelegate(&grid)
        , m_grid(grid)
    {}

protected:
    // The base class fills the option from the model first, so the changes below win over the
    // model's own background and font. Clearing the selected state keeps the style from painting
    // its highlight over the row colour.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        if (!(option->state & QStyle::State_Selected))
            return;
        option->state &= ~QStyle::State_Selected;
        const BandedGrid::RowLook look = m_grid.rowLook(index.row());
        option->backgroundBrush = look.background;
        option->palette.setColor(QPalette::Text, Qt::black);
        option->font.setBold(look.bold);
    }

private:
    const BandedGrid &m_grid;
};
} // namespace

BandHeaderView::BandHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignHCenter | Qt::AlignBottom);
}

void BandHeaderView::setBands(const QList<GridBand> &bands)
{
    m_bands = bands;
    updateGeometry();
    viewport()->update();
}

int BandHeaderView::bandHeight() const
{
    // Sizing, section painting and band painting take the strip's height from here, so they agree;
    // without bands there is no strip.
    return m_bands.isEmpty() ? 0 : fontMetrics().height() + 6;
}

QSize BandHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + bandHeight());
    return size;
}

void BandHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
}

void BandHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    const int height = bandHeight();
    for (const GridBand &band : std::as_const(m_bands)) {
        // A band scrolled partly out of sight starts left of the viewport, at a negative position.
        int left = std::numeric_limits<int>::max();
        int right = std::numeric_limits<int>::min();
        for (const int column : band.columns) {
            if (isSectionHidden(column))
                continue;
            const int x = sectionViewportPosition(column);
            left = std::min(left, x);
            right = std::max(right, x + sectionSize(column));
        }
        // If no column is shown, the start values remain and left > right skips the band, as
        // happens in the scrolling header while the band is held at an edge. Columns at −30 and 50
        // with widths 80 and 60 give left −30 and right 110.
        if (!band.visible || left > right)
            continue;
        const QRect rect(left, 0, right - left, height);
        painter.fillRect(rect, palette().button());
        painter.setPen(palette().mid().color());
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.setPen(palette().buttonText().color());
        painter.drawText(rect, Qt::AlignCenter, band.caption);
    }
}

BandedGrid::BandedGrid(QWidget *parent)
    : QWidget(parent)
    , m_view(new QTableView(this))
    , m_header(new BandHeaderView(m_view))
    , m_footer(new QTableView(this))
    , m_footerModel(new QStandardItemModel(1, 0, this))
{
    m_view->setHorizontalHeader(m_header);
    // The delegate and the row height must be set before the side views are made below, because
    // makeSideView() copies both from its base.
    m_view->setItemDelegate(new RowDelegate(*this));
    m_view->installEventFilter(this);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(25);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setModel(m_footerModel);
    m_footer->horizontalHeader()->hide();
    m_footer->verticalHeader()->hide();
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->setSelectionMode(QAbstractItemView::NoSelection);
    m_footer->setFixedHeight(m_footer->verticalHeader()->defaultSectionSize() + 2);
    // The footer follows the grid's columns: widths and horizontal scrolling.
    connect(m_header, &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { m_footer->setColumnWidth(column, size); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
    // Queued, because the signal comes while the header is still changing a section, and a
    // placement may itself hide or show columns.
    connect(m_header, &QHeaderView::sectionResized, this, &BandedGrid::placeFixedSides, Qt::QueuedConnection);
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &BandedGrid::placeFixedSides);
    for (FixedSide &side : m_fixed) {
        side.view = makeSideView(m_view, true);
        side.footer = makeSideView(m_footer, false);
        connect(side.view->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this, &side](int column, int, int size) {
                    side.footer->setColumnWidth(column, size);
                    QMetaObject::invokeMethod(this, &BandedGrid::placeFixedSides, Qt::QueuedConnection);
                });
    }
}

// An unselected row gives the default look with an invalid colour. Only the scrolling view's focus
// counts, since the side views take none; of several selected rows only the current one can be
// bold.
BandedGrid::RowLook BandedGrid::rowLook(int row) const
{
    const QItemSelectionModel *selection = m_view->selectionModel();
    if (!selection || !selection->isRowSelected(row))
        return {};
    const bool focused = m_view->hasFocus();
    return {focused ? focusedRowColour() : unfocusedRowColour(),
            m_boldFocusedRow && focused && m_view->currentIndex().row() == row};
}

QTableView *BandedGrid::makeSideView(QTableView *base, bool withHeader)
{
    auto *side = new QTableView(this);
    if (withHeader)
        side->setHorizontalHeader(new BandHeaderView(side));
    else
        side->horizontalHeader()->hide();
    side->verticalHeader()->hide();
    side->verticalHeader()->setDefaultSectionSize(base->verticalHeader()->defaultSectionSize());
    side->setFocusPolicy(Qt::NoFocus);
    side->setEditTriggers(QAbstractItemView::NoEditTriggers);
    side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side->setFrameShape(QFrame::NoFrame);
    // Sharing the body's delegate gives the rows the same selection colours, as it asks the grid
    // and not this view. The view does not take ownership of it.
    side->setItemDelegate(base->itemDelegate());
    side->hide();
    // The two connections do not chase each other: a scroll bar reports a value only when it
    // changes, so the echo ends at once.
    connect(base->verticalScrollBar(), &QScrollBar::valueChanged, side->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(side->verticalScrollBar(), &QScrollBar::valueChanged, base->verticalScrollBar(),
            &QScrollBar::setValue);
    // Clicks, double clicks and the popup menu on the fixed columns are the grid's own.
    connect(side, &QAbstractItemView::pressed, base, [base] { base->setFocus(); });
    connect(side, &QAbstractItemView::clicked, base, &QAbstractItemView::clicked);
    connect(side, &QAbstractItemView::doubleClicked, base, &QAbstractItemView::doubleClicked);
    side->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(side, &QWidget::customContextMenuRequested, base, [base, side](const QPoint &at) {
        // The position is carried over through screen coordinates; from the left side it lands at
        // a negative x of base's viewport, while y still matches the row.
        emit base->customContextMenuRequested(
            base->viewport()->mapFromGlobal(side->viewport()->mapToGlobal(at)));
    });
    return side;
}

void BandedGrid::setModel(QAbstractItemModel *model)
{
    // The model must not be null. Setting it gives the view a new selection model, which the side
    // views then share in place of their own, so a row selected in one is selected in all.
    m_view->setModel(model);
    m_footerModel->setColumnCount(model->columnCount());
    for (FixedSide &side : m_fixed) {
        side.view->setModel(model);
        side.view->setSelectionModel(m_view->selectionModel());
        side.footer->setModel(m_footerModel);
    }
    connect(model, &QAbstractItemModel::modelReset, this, &BandedGrid::refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, &BandedGrid::refreshFooter);
    setBands(m_bands);
}

bool BandedGrid::bandShows(int column) const
{
    return std::any_of(m_bands.cbegin(), m_bands.cend(), [column](const GridBand &band) {
        return band.visible && band.columns.contains(column);
    });
}

void BandedGrid::setBands(const QList<GridBand> &bands)
{
    // The fixed columns come back into the grid first, so that they are hidden and ordered with the rest.
    release(Left);
    release(Right);
    // Replaced only now, because release() needs the old bands to tell which columns to show
    // again.
    m_bands = bands;
    m_header->setBands(bands);
    if (!m_view->model())
        return;
    // Columns stand in band order, whatever their place in the model.
    int position = 0;
    for (const GridBand &band : bands) {
        for (const int column : band.columns) {
            // Each move settles one place from the left and pushes the rest on. With four columns
            // and the bands {3, 1} and {0} the order becomes 3, 1, 0, 2, and column 2, being in no
            // band, is hidden below.
            m_header->moveSection(m_header->visualIndex(column), position);
            m_footer->horizontalHeader()->moveSection(m_footer->horizontalHeader()->visualIndex(column),
                                                      position);
            ++position;
        }
    }
    for (int column = 0; column < m_view->model()->columnCount(); ++column) {
        const bool shown = bandShows(column);
        m_view->setColumnHidden(column, !shown);
        m_footer->setColumnHidden(column, !shown);
        if (shown)
            m_footer->setColumnWidth(column, m_view->columnWidth(column));
    }
    m_header->viewport()->update();
    updateFixedSides();
}

int BandedGrid::columnWidth(int column) const
{
    // A held column is hidden in the grid and would report 0 there, so the side view that shows it
    // is asked.
    for (const FixedSide &side : m_fixed) {
        if (side.holding && side.columns.contains(column))
            return side.view->columnWidth(column);
    }
    return m_view->columnWidth(column);
}

void BandedGrid::setColumnWidth(int column, int width)
{
    for (const FixedSide &side : m_fixed) {
        if (side.holding && side.columns.contains(column)) {
            side.view->setColumnWidth(column, width);
            return;
        }
    }
    m_view->setColumnWidth(column, width);
}

int BandedGrid::fixedWidth(Side side) const
{
    int width = 0;
    for (const int column : m_fixed[side].columns)
        width += columnWidth(column);
    return width;
}

int BandedGrid::roomWidth() const
{
    // Adding the held sides makes the room independent of the current placement: a viewport of 600
    // becomes 450 beside a left side of 150, and the sum is 600 again.
    int width = m_view->viewport()->width();
    for (const Side side : {Left, Right}) {
        if (m_fixed[side].holding)
            width += fixedWidth(side);
    }
    return width;
}

QSize BandedGrid::sizeHint() const
{
    return m_view->sizeHint() + QSize(0, m_footer->height());
}

QSize BandedGrid::minimumSizeHint() const
{
    return m_view->minimumSizeHint() + QSize(0, m_footer->height());
}

void BandedGrid::followColumns(QTableView *base, QTableView *side, const QList<int> &columns)
{
    QHeaderView *from = base->horizontalHeader();
    QHeaderView *to = side->horizontalHeader();
    // Both headers must have the same sections. Filling the places from left to right leaves the
    // settled ones alone, since the section wanted next stands at or after its place.
    for (int position = 0; position < from->count(); ++position)
        to->moveSection(to->visualIndex(from->logicalIndex(position)), position);
    for (int column = 0; column < from->count(); ++column) {
        side->setColumnHidden(column, !columns.contains(column) || base->isColumnHidden(column));
        side->setColumnWidth(column, base->columnWidth(column));
    }
}

void BandedGrid::hold(Side side)
{
    FixedSide &fixed = m_fixed[side];
    // For a side already held, copying again would read hidden columns of width 0 and blank the
    // side.
    if (fixed.holding)
        return;
    followColumns(m_view, fixed.view, fixed.columns);
    followColumns(m_footer, fixed.footer, fixed.columns);
    // Set between copying and hiding: from here columnWidth() asks the side view, while hiding
    // turns the grid's own widths to 0.
    fixed.holding = true;
    for (const int column : std::as_const(fixed.columns)) {
        m_view->setColumnHidden(column, true);
        m_footer->setColumnHidden(column, true);
    }
}

void BandedGrid::release(Side side)
{
    FixedSide &fixed = m_fixed[side];
    if (!fixed.holding)
        return;
    fixed.holding = false;
    for (const int column : std::as_const(fixed.columns)) {
        const bool shown = bandShows(column);
        m_view->setColumnHidden(column, !shown);
        m_footer->setColumnHidden(column, !shown);
        if (!shown)
            continue;
        // The width it had beside the grid, where it may have been changed.
        m_view->setColumnWidth(column, fixed.view->columnWidth(column));
        m_footer->setColumnWidth(column, m_view->columnWidth(column));
    }
}

// Both sides must be released before this runs, as setBands() sees to: hold() and release() walk
// the column list that is rebuilt here, and a held column dropped from it would stay hidden in the
// grid.
void BandedGrid::updateFixedSides()
{
    if (!m_view->model())
        return;
    for (const Side side : {Left, Right}) {
        const GridBand::Fixed wanted = side == Left ? GridBand::Fixed::Left : GridBand::Fixed::Right;
        FixedSide &fixed = m_fixed[side];
        fixed.columns.clear();
        QList<GridBand> bands;
        for (const GridBand &band : std::as_const(m_bands)) {
            if (band.visible && band.fixed == wanted) {
                fixed.columns += band.columns;
                bands.append(band);
            }
        }
        // The cast holds because makeSideView() gave the fixed views a BandHeaderView.
        static_cast<BandHeaderView *>(fixed.view->horizontalHeader())->setBands(bands);
        fixed.view->setSelectionBehavior(m_view->selectionBehavior());
        fixed.view->setSelectionMode(m_view->selectionMode());
    }
    placeFixedSides();
}

void BandedGrid::placeFixedSides()
{
    // Holding or releasing columns resizes the grid, which asks for another placement: it is done
    // here again until nothing changes any more.
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    const QScopedValueRollback placing(m_placing, true);
    // At most three passes run, so a layout that keeps asking for another cannot loop for ever; a
    // request left after the third is dropped.
    constexpr int maxPasses = 3;
    int pass = 0;
    do {
        m_placeAgain = false;
        decideFixedSides();
    } while (m_placeAgain && ++pass < maxPasses);
}

void BandedGrid::decideFixedSides()
{
    if (!m_view->model()) {
        layoutParts();
        return;
    }
    // Only a grid wider than its room needs columns held at the edges. The grid scrolls with the
    // fixed columns held beside it exactly when it would scroll with them in it, so a decision stands.
    const bool scrolls = m_view->horizontalScrollBar()->maximum() > 0;
    // Read once before the loop: hold() and release() change what roomWidth() adds, while the view
    // keeps its old size until layoutParts().
    const int room = roomWidth();
    int taken = 0;
    for (const Side side : {Left, Right}) {
        const int width = fixedWidth(side);
        // The left side is served first, and the strict comparison keeps some width for the
        // scrolling columns. In a room of 600, a left side of 250 is held, but a right side of 350
        // would make 600 and is released.
        if (scrolls && width > 0 && taken + width < room) {
            hold(side);
            taken += width;
        } else {
            release(side);
        }
    }
    layoutParts();
}

void BandedGrid::layoutParts()
{
    const int footerHeight = m_footer->height();
    const int bodyHeight = std::max(0, height() - footerHeight);
    const int left = m_fixed[Left].holding ? fixedWidth(Left) : 0;
    const int right = m_fixed[Right].holding ? fixedWidth(Right) : 0;
    const int middle = std::max(0, width() - left - right);
    m_view->setGeometry(left, 0, middle, bodyHeight);
    m_footer->setGeometry(left, bodyHeight, middle, footerHeight);
    // The fixed views line up with the grid's header and rows, the fixed footers with its footer.
    const QRect room = m_view->viewport()->geometry();
    // Both rectangles are read after setGeometry(), since it changes them.
    const QRect footerRoom = m_footer->viewport()->geometry();
    const int headerHeight = m_header->height();
    for (const Side side : {Left, Right}) {
        FixedSide &fixed = m_fixed[side];
        fixed.view->setVisible(fixed.holding);
        fixed.footer->setVisible(fixed.holding);
        if (!fixed.holding)
            continue;
        const int width = fixedWidth(side);
        const int x = side == Left ? 0 : left + middle;
        fixed.view->horizontalHeader()->setFixedHeight(headerHeight);
        // The grid stands at y 0, so its viewport's top can be used as it is; going up by the
        // header height puts the two headers side by side. The viewport's height leaves out the
        // horizontal scroll bar.
        fixed.view->setGeometry(x, room.top() - headerHeight, width, room.height() + headerHeight);
        fixed.view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
        fixed.footer->setGeometry(x, bodyHeight + footerRoom.top(), width, footerRoom.height());
    }
}

bool BandedGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The selected rows change colour with the focus.
            m_view->viewport()->update();
            // Their colours hang on the grid's focus, but they get no focus event of their own.
            for (const FixedSide &side : m_fixed)
                side.view->viewport()->update();
            break;
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            // layoutParts() resizes the view itself, so this can be reached during a placement and
            // then only asks for another pass.
            placeFixedSides();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BandedGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFixedSides();
}

void BandedGrid::refresh()
{
    applySpans();
    refreshFooter();
    placeFixedSides();
}

void BandedGrid::applySpans()
{
    // The spans go to all three views, as a merged column may stand in any of them, now or after
    // the next placement.
    const QList<QTableView *> views = {m_view, m_fixed[Left].view, m_fixed[Right].view};
    for (QTableView *view : views)
        view->clearSpans();
    const QAbstractItemModel *model = m_view->model();
    // A merged column merges only inside the runs of the merged columns before it: the same voucher
    // number on two days stays two cells.
    QList<int> runStarts = {0, model->rowCount()};
    for (const int column : std::as_const(m_merged)) {
        QList<int> starts;
        // The row count closes the list, and row runs up to the end of its run so that the last
        // group is closed too. Days A A A B and numbers 7 7 8 8 give the starts 0, 3, 4 and then
        // 0, 2, 3, 4: in the second column rows 0 and 1 merge, rows 2 and 3 do not.
        for (int run = 0; run + 1 < runStarts.size(); ++run) {
            int start = runStarts.at(run);
            for (int row = start + 1; row <= runStarts.at(run + 1); ++row) {
                const bool same = row < runStarts.at(run + 1) &&
                                  model->index(row, column).data() == model->index(start, column).data();
                if (same)
                    continue;
                if (row - start > 1) {
                    for (QTableView *view : views)
                        view->setSpan(start, column, row - start, 1);
                }
                starts.append(start);
                start = row;
            }
        }
        starts.append(model->rowCount());
        runStarts = starts;
    }
}

QString BandedGrid::footerText(int column) const
{
    return m_footerText ? m_footerText(column) : QString();
}

void BandedGrid::refreshFooter()
{
    for (int column = 0; column < m_footerModel->columnCount(); ++column) {
        auto *item = new QStandardItem(footerText(column));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The model takes the item and deletes the one it replaces; the side footers show the same
        // model.
        m_footerModel->setItem(0, column, item);
    }
}

bool BandedGrid::exportToXlsx(const ExportColumns &kinds, const QString &fileName, QString *error) const
{
    // Goes by the bands and not by the views, so held columns are written like the others. A model
    // must be set.
    return exportGridToXlsx(*m_view->model(), m_bands, kinds, fileName, error);
}

} // namespace kestrel
