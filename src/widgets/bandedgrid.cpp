#include "widgets/bandedgrid.h"

#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrel {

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
}

void BandedGrid::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
    m_footerModel->setColumnCount(model->columnCount());
    connect(model, &QAbstractItemModel::modelReset, this, &BandedGrid::refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, &BandedGrid::refreshFooter);
    setBands(m_bands);
}

void BandedGrid::setBands(const QList<GridBand> &bands)
{
    m_bands = bands;
    m_header->setBands(bands);
    if (!m_view->model())
        return;
    // Columns stand in band order, whatever their place in the model.
    int position = 0;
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
        m_footer->setColumnWidth(column, m_view->columnWidth(column));
    }
    m_header->viewport()->update();
}

void BandedGrid::refresh()
{
    applySpans();
    refreshFooter();
}

void BandedGrid::applySpans()
{
    m_view->clearSpans();
    const QAbstractItemModel *model = m_view->model();
    for (const int column : std::as_const(m_merged)) {
        int start = 0;
        for (int row = 1; row <= model->rowCount(); ++row) {
            const bool same = row < model->rowCount() &&
                              model->index(row, column).data() == model->index(start, column).data();
            if (same)
                continue;
            if (row - start > 1)
                m_view->setSpan(start, column, row - start, 1);
            start = row;
        }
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
        m_footerModel->setItem(0, column, item);
    }
}

bool BandedGrid::exportToXlsx(const QList<int> &numberColumns, const QString &fileName, QString *error) const
{
    return exportGridToXlsx(*m_view->model(), m_bands, numberColumns, fileName, error);
}

} // namespace kestrel
