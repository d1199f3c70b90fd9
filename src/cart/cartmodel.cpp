/*
 * Holds the cart lines as a Qt table model in which every stored cell has the value type of its
 * column. Edits by the user and by code meet in setValue, which converts the value and announces
 * the cell; setLines converts whole lines under one model reset. Display text is made on demand
 * from the stored value, so formatting never reaches the data. Nothing here adds up totals or
 * saves: that is left to the code that changes the grid.
 */
#include "cart/cartmodel.h"

#include "util/amounttext.h"
#include "util/variants.h"

namespace kestrel {

namespace {
QString currencyText(const Decimal &value)
{
    // A zero amount shows as a blank cell, unlike a zero percentage, which shows as 0.00%.
    return value.isZero() ? QString() : groupThousands(value.toString());
}

// Values the user types into an editable cell keep the kind of their position.
QVariant ofKind(int position, const QVariant &value)
{
    switch (cartColumn(position).kind) {
    case CartColumnKind::Text:
        return value.toString();
    case CartColumnKind::Integer:
        // An invalid quantity must stay invalid and not turn into 0, because computeCartTotals
        // stops at such a line.
        return value.isValid() ? QVariant(integerOf(value)) : QVariant();
    case CartColumnKind::Currency:
    case CartColumnKind::Percent:
        return QVariant::fromValue(decimalOf(value));
    case CartColumnKind::Boolean:
        return value.toBool();
    }
    return value;
}
} // namespace

CartModel::CartModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

int CartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : lineCount();
}

int CartModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(cartpos::Count);
}

QString CartModel::displayText(int position, const QVariant &value)
{
    if (!value.isValid())
        return {};
    switch (cartColumn(position).kind) {
    case CartColumnKind::Text:
        return value.toString();
    case CartColumnKind::Integer:
        return formatThousands(integerOf(value));
    case CartColumnKind::Currency:
        return currencyText(decimalOf(value));
    case CartColumnKind::Percent:
        // Fixed at two decimals, so 60 shows as 60.00%.
        return groupThousands(decimalOf(value).rescaled(2).toString()) + u'%';
    case CartColumnKind::Boolean:
        return value.toBool() ? QStringLiteral("Y") : QStringLiteral("N");
    }
    return {};
}

QVariant CartModel::data(const QModelIndex &index, int role) const
{
    // Also turns away an index of another model or one past the current lines, so the at() calls
    // below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariant &value = m_lines.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.column(), value);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole: {
        const CartColumnKind kind = cartColumn(index.column()).kind;
        if (index.column() == cartpos::No)
            return int(Qt::AlignCenter);
        if (kind == CartColumnKind::Text || kind == CartColumnKind::Boolean)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool CartModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // The editable flag is not consulted: it only keeps views from opening an editor, and code may
    // set any column this way.
    setValue(index.row(), index.column(), value);
    return true;
}

Qt::ItemFlags CartModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cartColumn(index.column()).editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant CartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= cartpos::Count)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf16(cartColumn(section).caption);
}

bool CartModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > lineCount())
        return false;
    // Qt wants the last row inclusive: removing 3 rows from row 2 announces 2 to 4. The lines may
    // change only between the begin and end calls.
    beginRemoveRows({}, row, row + count - 1);
    m_lines.remove(row, count);
    endRemoveRows();
    return true;
}

QString CartModel::text(int line, int position) const
{
    return variantText(value(line, position));
}

void CartModel::setValue(int line, int position, const QVariant &value)
{
    // The line must exist, as nothing is appended here. The value is converted before views hear
    // of it, so they read the final type.
    m_lines[line][position] = ofKind(position, value);
    const QModelIndex changed = index(line, position);
    emit dataChanged(changed, changed);
}

int CartModel::appendLine()
{
    const int line = lineCount();
    beginInsertRows({}, line, line);
    // All 39 cells start invalid, the quantity included, so the line needs a quantity before
    // totals can be computed.
    m_lines.append(Line(cartpos::Count));
    endInsertRows();
    return line;
}

void CartModel::clear()
{
    setLines({});
}

void CartModel::setLines(const QList<Line> &lines)
{
    beginResetModel();
    m_lines = lines;
    for (Line &line : m_lines) {
        // Short lines are padded with invalid cells and long ones cut, so that each position below
        // exists.
        line.resize(cartpos::Count);
        for (int position = 0; position < cartpos::Count; ++position)
            line[position] = ofKind(position, line.at(position));
    }
    endResetModel();
}

} // namespace kestrel
