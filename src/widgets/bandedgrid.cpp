/*
 * Shows a model in a main table with band captions, a one-row footer table below it, and two
 * overlay tables per side that hold fixed columns in place. The overlays share the main view's
 * model and selection, so a side is the same data drawn again on top. Band changes go through
 * setBands() to updateFixedSides() and placeFixedSides(); a model reset goes through refresh(),
 * which also renews spans and footer. Model column numbers identify columns throughout, while the
 * order on screen lives in the headers. The model has to be set before refresh() or an export.
 */
#include "widgets/bandedgrid.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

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
    // The base class fills the option from the model first; the changes for selected rows then
    // replace the model's background. Clearing State_Selected keeps the style from painting its
    // own highlight over the brush.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        if (!(option->state & QStyle::State_Selected))
            return;
        option->state &= ~QStyle::State_Selected;
        // The look is asked of the grid, not of the view being painted: the overlays use this same
        // delegate, and a row must look alike in fixed and scrolling columns.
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

// Height of the caption strip, 0 without bands. sizeHint(), paintSection() and paintEvent() all
// take it from here, so the space reserved and the space painted agree.
int BandHeaderView::bandHeight() const
{
    return m_bands.isEmpty() ? 0 : fontMetrics().height() + 6;
}

QSize BandHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + bandHeight());
    return size;
}

// Pushes the column caption below the strip that paintEvent() fills with band captions.
void BandHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
}

// The base class paints the sections first and the bands are drawn over them afterwards. A band
// covers the span of its columns that are not hidden; with none left it is not drawn.
void BandHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    const int height = bandHeight();
    for (const GridBand &band : std::as_const(m_bands)) {
        int left = -1;
        int right = -1;
        for (const int column : band.columns) {
            if (isSectionHidden(column))
                continue;
            const int x = sectionViewportPosition(column);
            left = left < 0 ? x : std::min(left, x);
            right = std::max(right, x + sectionSize(column));
        }
        if (!band.visible || left < 0)
            continue;
        const QRect rect(left, 0, right - left, height);
        painter.fillRect(rect, palette().button());
        painter.setPen(palette().mid().color());
        // A one-pixel outline drawn by drawRect() reaches one pixel beyond the given width and
        // height, so the rectangle is shrunk to stay inside the band.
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
    m_view->setItemDelegate(new RowDelegate(*this));
    // Focus, resize and layout events go to the table, not to this widget, so eventFilter() has to
    // watch it.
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
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    // The footer follows the grid's columns: widths and horizontal scrolling.
    connect(m_header, &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { m_footer->setColumnWidth(column, size); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
    // Queued, so that the overlays are placed from the event loop after the code that resized the
    // section has returned, not in the middle of it.
    connect(m_header, &QHeaderView::sectionResized, this, &BandedGrid::placeFixedSides, Qt::QueuedConnection);
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &BandedGrid::placeFixedSides);
    // The overlays come last because makeOverlay() copies the delegate and the row height from the
    // base view, which must be set up by then.
    for (FixedSide &side : m_fixed) {
        side.view = makeOverlay(m_view, true);
        side.footer = makeOverlay(m_footer, false);
    }
}

// An unselected row, or a grid without a model and so without a selection model, gets the default
// look with an invalid colour. Of several selected rows at most the current one is bold.
BandedGrid::RowLook BandedGrid::rowLook(int row) const
{
    const QItemSelectionModel *selection = m_view->selectionModel();
    if (!selection || !selection->isRowSelected(row))
        return {};
    const bool focused = m_view->hasFocus();
    return {focused ? focusedRowColour() : unfocusedRowColour(),
            m_boldFocusedRow && focused && m_view->currentIndex().row() == row};
}

// Creates a hidden table as a child of base, so it is placed in the coordinates of base and
// destroyed with it. Model, columns and geometry come later, from setModel() and
// placeFixedSides().
QTableView *BandedGrid::makeOverlay(QTableView *base, bool withHeader)
{
    auto *overlay = new QTableView(base);
    if (withHeader)
        overlay->setHorizontalHeader(new BandHeaderView(overlay));
    else
        overlay->horizontalHeader()->hide();
    overlay->verticalHeader()->hide();
    overlay->verticalHeader()->setDefaultSectionSize(base->verticalHeader()->defaultSectionSize());
    // Keyboard focus has to stay with the base view, since rowLook() chooses the colour by the
    // focus of the main view.
    overlay->setFocusPolicy(Qt::NoFocus);
    overlay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    overlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->setFrameShape(QFrame::NoFrame);
    overlay->setItemDelegate(base->itemDelegate());
    overlay->hide();
    // Scrolling is tied in both directions, so a wheel turn over the fixed columns moves the whole
    // grid. This does not loop, because a scroll bar emits valueChanged only when its value really
    // changes.
    connect(base->verticalScrollBar(), &QScrollBar::valueChanged, overlay->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(overlay->verticalScrollBar(), &QScrollBar::valueChanged, base->verticalScrollBar(),
            &QScrollBar::setValue);
    // Clicks, double clicks and the popup menu on the fixed columns are the grid's own.
    connect(overlay, &QAbstractItemView::pressed, base, [base] { base->setFocus(); });
    // Passed on as signals of the base view, so that whoever listens to view() need not know the
    // overlays.
    connect(overlay, &QAbstractItemView::clicked, base, &QAbstractItemView::clicked);
    connect(overlay, &QAbstractItemView::doubleClicked, base, &QAbstractItemView::doubleClicked);
    overlay->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is relative to the overlay and is translated through global coordinates: a
    // click at x 10 in an overlay that begins at x 480 is reported as x 490 of the base viewport.
    connect(overlay, &QWidget::customContextMenuRequested, base, [base, overlay](const QPoint &at) {
        emit base->customContextMenuRequested(
            base->viewport()->mapFromGlobal(overlay->viewport()->mapToGlobal(at)));
    });
    return overlay;
}

// Takes a non-null model. Spans and footer texts are not built here; they follow with the next
// modelReset or a call of refresh().
void BandedGrid::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
    // The footer needs the same number of columns before setBands() below moves and hides them by
    // model column number.
    m_footerModel->setColumnCount(model->columnCount());
    for (FixedSide &side : m_fixed) {
        side.view->setModel(model);
        // Has to follow both setModel() calls, because setting a model gives a view a new
        // selection model of its own. Sharing one makes a row selected in an overlay selected in
        // the main view too.
        side.view->setSelectionModel(m_view->selectionModel());
        side.footer->setModel(m_footerModel);
    }
    connect(model, &QAbstractItemModel::modelReset, this, &BandedGrid::refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, &BandedGrid::refreshFooter);
    // Bands given before there was a model were merely stored; now they can be applied.
    setBands(m_bands);
}

// Without a model this stores the bands and passes them to the header; setModel() calls it again
// for the rest.
void BandedGrid::setBands(const QList<GridBand> &bands)
{
    m_bands = bands;
    m_header->setBands(bands);
    if (!m_view->model())
        return;
    // Columns stand in band order, whatever their place in the model.
    int position = 0;
    // Each listed column is moved to the next free position from the left. With bands {3, 1} and
    // {0} over four columns the order becomes 3, 1, 0, 2: column 2, in no band, ends up behind the
    // others. The footer gets the same moves.
    for (const GridBand &band : bands) {
        for (const int column : band.columns) {
            m_header->moveSection(m_header->visualIndex(column), position);
            m_footer->horizontalHeader()->moveSection(m_footer->horizontalHeader()->visualIndex(column),
                                                      position);
            ++position;
        }
    }
    for (int column = 0; column < m_view->model()->columnCount(); ++column) {
        bool shown = false;
        for (const GridBand &band : bands)
            shown = shown || (band.visible && band.columns.contains(column));
        m_view->setColumnHidden(column, !shown);
        m_footer->setColumnHidden(column, !shown);
        // The sectionResized connection reports changes alone, so widths that have not changed
        // since the footer got its columns must be copied here.
        m_footer->setColumnWidth(column, m_view->columnWidth(column));
    }
    m_header->viewport()->update();
    updateFixedSides();
}

// Gives overlay the column order, widths and hidden columns of base, and hides whatever is not in
// columns. Both tables show the same model columns, so logical indexes match. Positions are filled
// from the left, so a later move does not disturb the ones already set.
void BandedGrid::followColumns(QTableView *base, QTableView *overlay, const QList<int> &columns)
{
    QHeaderView *from = base->horizontalHeader();
    QHeaderView *to = overlay->horizontalHeader();
    for (int position = 0; position < from->count(); ++position)
        to->moveSection(to->visualIndex(from->logicalIndex(position)), position);
    for (int column = 0; column < from->count(); ++column) {
        overlay->setColumnHidden(column, !columns.contains(column) || base->isColumnHidden(column));
        overlay->setColumnWidth(column, base->columnWidth(column));
    }
}

// Collects the columns and bands of each side from the visible bands fixed there, then has the
// overlays placed. Run it after a change of m_bands, as placeFixedSides() works from the collected
// columns.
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
        // The cast holds because the constructor makes these views with makeOverlay(m_view, true),
        // which installs a BandHeaderView.
        static_cast<BandHeaderView *>(fixed.view->horizontalHeader())->setBands(bands);
        // Callers can change the selection settings through view(), so they are copied again each
        // time.
        fixed.view->setSelectionBehavior(m_view->selectionBehavior());
        fixed.view->setSelectionMode(m_view->selectionMode());
    }
    placeFixedSides();
}

// Shows, sizes and aligns the overlays, or hides them. With a viewport 600 wide, left columns of
// 150 lie at offset 0 and right columns of 120 at 600 - 120 = 480. A side as wide as the viewport
// or wider is not held, since it would cover all the scrolling columns.
void BandedGrid::placeFixedSides()
{
    // Only a grid wider than its room needs columns held at the edges.
    const bool scrolls = m_view->horizontalScrollBar()->maximum() > 0;
    const QRect room = m_view->viewport()->geometry();
    const QRect footerRoom = m_footer->viewport()->geometry();
    for (const Side side : {Left, Right}) {
        FixedSide &fixed = m_fixed[side];
        int width = 0;
        for (const int column : std::as_const(fixed.columns))
            width += m_view->isColumnHidden(column) ? 0 : m_view->columnWidth(column);
        const bool shown = scrolls && width > 0 && width < room.width();
        fixed.view->setVisible(shown);
        fixed.footer->setVisible(shown);
        if (!shown)
            continue;
        followColumns(m_view, fixed.view, fixed.columns);
        followColumns(m_footer, fixed.footer, fixed.columns);
        const int offset = side == Left ? 0 : room.width() - width;
        const int headerHeight = m_header->height();
        // An overlay's own bands might ask for another header height; the main header's height
        // keeps the rows level.
        fixed.view->horizontalHeader()->setFixedHeight(headerHeight);
        // The overlay begins one header height above the viewport, so its header covers the main
        // header and its first row lies on the main view's first row.
        fixed.view->setGeometry(room.left() + offset, room.top() - headerHeight, width,
                                room.height() + headerHeight);
        // The scroll connections pass on changes only, so an overlay that has just appeared takes
        // the present position here.
        fixed.view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
        fixed.footer->setGeometry(footerRoom.left() + offset, footerRoom.top(), width, footerRoom.height());
        fixed.view->raise();
        fixed.footer->raise();
    }
}

// Only reacts to the events; the base class result is returned, so the table still handles them
// itself.
bool BandedGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The selected rows change colour with the focus.
            m_view->viewport()->update();
            // The overlays paint the same selected rows but never get the focus event themselves.
            for (const FixedSide &side : m_fixed)
                side.view->viewport()->update();
            break;
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            placeFixedSides();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BandedGrid::refresh()
{
    applySpans();
    refreshFooter();
    updateFixedSides();
}

// Compares display values column by column in the order of m_merged. Days d1, d1, d1, d2 with
// numbers 7, 7, 8, 8 merge rows 0 to 2 in the day column; in the number column rows 0 and 1 merge,
// while the two 8s stay apart because the day changes between them.
void BandedGrid::applySpans()
{
    const QList<QTableView *> views = {m_view, m_fixed[Left].view, m_fixed[Right].view};
    for (QTableView *view : views)
        view->clearSpans();
    const QAbstractItemModel *model = m_view->model();
    // A merged column merges only inside the runs of the merged columns before it: the same voucher
    // number on two days stays two cells.
    QList<int> runStarts = {0, model->rowCount()};
    for (const int column : std::as_const(m_merged)) {
        QList<int> starts;
        for (int run = 0; run + 1 < runStarts.size(); ++run) {
            int start = runStarts.at(run);
            // Goes one step past the run: there same is false without asking the model, which
            // closes the last group.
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
        // The groups just found bound the next column, so the order of m_merged matters.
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
        // The model takes ownership of the new item and deletes the one it replaces.
        m_footerModel->setItem(0, column, item);
    }
}

// Exports from the model and the bands, so moved columns, widths and merged cells of the view have
// no effect on the file.
bool BandedGrid::exportToXlsx(const QList<int> &numberColumns, const QString &fileName, QString *error) const
{
    return exportGridToXlsx(*m_view->model(), m_bands, numberColumns, fileName, error);
}

} // namespace kestrel
