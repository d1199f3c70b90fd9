/*
 * Arranges items in rows that wrap at the available width. heightForWidth() and setGeometry()
 * share arrange(), which first sorts the items into rows and then walks the rows, placing the
 * items or only measuring, so both follow the same wrapping rule. The layout owns its items until
 * takeAt() hands one over.
 */
#include "widgets/flowlayout.h"

#include <QWidget>

#include <algorithm>

namespace kestrel {

FlowLayout::FlowLayout(QWidget *parent)
    : QLayout(parent)
{}

FlowLayout::~FlowLayout()
{
    // Frees the layout items; a QWidgetItem does not delete its widget, which belongs to the
    // parent widget.
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::sizeHint() const
{
    QSize size(0, 0);
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        size.setWidth(size.width() + (size.width() > 0 ? spacing() : 0) + item->sizeHint().width());
        size.setHeight(std::max(size.height(), item->sizeHint().height()));
    }
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    QSize size(0, 0);
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    // Rows first, so that each item can be centred on its row's height.
    QList<QList<QLayoutItem *>> rows(1);
    QList<int> heights(1, 0);
    int x = area.x();
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // right() is the last pixel inside, hence the + 1. In a width of 200 with a gap of 10,
        // items 80, 80 and 60 wide start at 0, 90 and 180; the third would end at 240, so it
        // wraps. The first condition keeps an item wider than the area from leaving an empty row
        // before it.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            rows.append(QList<QLayoutItem *>());
            heights.append(0);
            x = area.x();
        }
        rows.last().append(item);
        heights.last() = std::max(heights.last(), hint.height());
        x += hint.width() + gap;
    }
    int y = area.y();
    for (int row = 0; row < rows.size(); ++row) {
        x = area.x();
        for (QLayoutItem *item : rows.at(row)) {
            const QSize hint = item->sizeHint();
            if (apply)
                item->setGeometry(QRect(QPoint(x, y + (heights.at(row) - hint.height()) / 2), hint));
            x += hint.width() + gap;
        }
        y += heights.at(row) + (row + 1 < rows.size() ? gap : 0);
    }
    // y started below the top margin, so only the bottom margin is still to be added.
    return y - rect.y() + contentsMargins().bottom();
}

} // namespace kestrel
