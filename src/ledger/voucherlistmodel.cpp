/*
 * Feeds two grids that are only read: the list of order vouchers and the line panel with its
 * product pictures. The voucher rows stay text as received, and an amount becomes a number only
 * when a cell or the total is asked for. The panel splits each line in setPanelLines, with the
 * picture bytes going into a list of its own and the rest to the cart model, and data() joins the
 * two again by row number.
 */
#include "ledger/voucherlistmodel.h"

#include <QLocale>
#include <QPixmap>

namespace kestrel {

int VoucherListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VoucherListModel::columnCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0; the width is fixed even when the list
    // is empty.
    return parent.isValid() ? 0 : jprow::Count;
}

QVariant VoucherListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    const bool amount = column == jprow::TOTALAMT || column == jprow::GGGAMT || column == jprow::TAXAMT;
    if (role == Qt::TextAlignmentRole && amount)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const QString text = m_rows.at(index.row()).value(column);
    if (!amount)
        return text;
    // An amount that does not parse as a number is shown as it came, so odd input stays visible.
    const std::optional<Decimal> value = Decimal::fromString(text);
    return value ? formatNumber(*value, m_amountFormat) : text;
}

QVariant VoucherListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < jprow::Count)
        return QString::fromUtf16(jprow::caption(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void VoucherListModel::setRows(const QList<VoucherRow> &rows)
{
    // The reset pair must enclose the assignment, as views drop their indexes and ask for the row
    // count again.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QString footerAmount(qint64 value)
{
    // 0 gives an empty text, 1234567 gives "1,234,567" and -1500 gives "-1,500".
    if (value == 0)
        return {};
    QLocale locale(QLocale::English);
    return locale.toString(value);
}

QString VoucherListModel::totalText() const
{
    qint64 sum = 0;
    for (const VoucherRow &row : m_rows) {
        const std::optional<Decimal> value = Decimal::fromString(row.value(jprow::TOTALAMT));
        // Each amount is rounded before it is added, so the total can differ from the rounded sum
        // of the exact amounts; text that is no number adds nothing.
        if (value)
            sum += value->roundedToInteger();
    }
    return footerAmount(sum);
}

void PanelLineModel::setPanelLines(const QList<Line> &lines)
{
    QList<Line> values = lines;
    m_pictures.clear();
    for (Line &line : values) {
        // A line without a picture still appends an empty entry, which keeps the list in step with
        // the row numbers.
        m_pictures.append(line.value(cartpos::Barcode).toByteArray());
        if (line.size() > cartpos::Barcode)
            line[cartpos::Barcode] = QVariant();
    }
    setLines(values);
}

QVariant PanelLineModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == cartpos::Barcode) {
        if (role == Qt::DecorationRole) {
            QPixmap picture;
            // Empty or undecodable bytes leave the cell without a picture.
            if (!picture.loadFromData(m_pictures.value(index.row()), "JPEG"))
                return {};
            // The longer side becomes 48, so a picture of 96 x 48 is drawn as 48 x 24.
            return picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        return {};
    }
    return CartModel::data(index, role);
}

QVariant PanelLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == cartpos::Barcode)
        return QStringLiteral("이미지");
    return CartModel::headerData(section, orientation, role);
}

Qt::ItemFlags PanelLineModel::flags(const QModelIndex &index) const
{
    return CartModel::flags(index) & ~Qt::ItemIsEditable;
}

} // namespace kestrel
