#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QSet>

namespace kestrel {

// The rows of a ledger grid: values by position, amounts grouped, one optional check-box column
// whose ticked rows get their own background.
class LedgerModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Row = QList<QVariant>;
    using Caption = const char16_t *(*)(int);

    LedgerModel(int columns, Caption caption, QSet<int> amountColumns, int checkColumn,
                QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    bool isTicked(int row) const;
    void tickAll(bool on);
    // The whole-number sum of a column.
    qint64 sum(int column) const;

    static QColor tickedColour() { return QColor(247, 208, 245); }

private:
    int m_columns;
    Caption m_caption;
    QSet<int> m_amountColumns;
    int m_checkColumn;
    QList<Row> m_rows;
};

} // namespace kestrel
