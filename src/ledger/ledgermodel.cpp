/*
 * Holds the rows of a ledger grid and turns their raw values into what a Qt view asks for: text,
 * alignment, check state and background. Rows come in as a whole through setRows; afterwards the
 * model changes just the check column, by setData for one row or tickAll for the whole grid, and
 * both tell the view. Values are read by position, so a row must hold at least as many values as
 * the model has columns.
 */
#include "ledger/ledgermodel.h"

#include "util/amounttext.h"
#include "util/variants.h"

#include <QColor>

namespace kestrel {

LedgerModel::LedgerModel(int columns, Caption caption, QSet<int> amountColumns, int checkColumn,
                         QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
    , m_caption(caption)
    , m_amountColumns(std::move(amountColumns))
    , m_checkColumn(checkColumn)
{}

int LedgerModel::rowCount(const QModelIndex &parent) const
{
    // A table has no nested rows, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LedgerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant LedgerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariant &value = m_rows.at(index.row()).at(index.column());
    const bool amount = m_amountColumns.contains(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Ticks and other booleans show through CheckStateRole, so they give no text that would
        // stand beside the box.
        if (index.column() == m_checkColumn || value.typeId() == QMetaType::Bool)
            return {};
        // An empty amount stays an empty cell and does not go through the formatter.
        return amount && !variantText(value).isEmpty() ? FormatAmountText(variantText(value))
                                                       : variantText(value);
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (index.column() == m_checkColumn || value.typeId() == QMetaType::Bool)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return isTicked(index.row()) ? QVariant(tickedColour()) : QVariant();
    default:
        return {};
    }
}

bool LedgerModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Text cells cannot be edited; a change other than a tick is refused.
    if (role != Qt::CheckStateRole || index.column() != m_checkColumn || !checkIndex(index))
        return false;
    m_rows[index.row()][m_checkColumn] = value.toInt() == Qt::Checked;
    // The tick colours the whole row, so the signal covers all its columns and not just the check
    // box.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), m_columns - 1));
    return true;
}

Qt::ItemFlags LedgerModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == m_checkColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant LedgerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range is tested first because a caption function may index a fixed table with the
    // section.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns)
        return QString::fromUtf16(m_caption(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void LedgerModel::setRows(const QList<Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

bool LedgerModel::isTicked(int row) const
{
    // The sign test must come first: a negative check column means no check boxes, and at() must
    // not get it.
    return m_checkColumn >= 0 && m_rows.at(row).at(m_checkColumn).toBool();
}

void LedgerModel::tickAll(bool on)
{
    // Without rows the last index below would be built from row -1.
    if (m_checkColumn < 0 || m_rows.isEmpty())
        return;
    for (Row &row : m_rows)
        row[m_checkColumn] = on;
    emit dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
}

qint64 LedgerModel::sum(int column) const
{
    // Values become whole numbers one by one before they are added.
    qint64 total = 0;
    for (const Row &row : m_rows)
        total += VarToInt64Rounded(row.at(column));
    return total;
}

} // namespace kestrel
