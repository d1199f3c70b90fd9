#pragma once

#include "cart/cartline.h"

#include <QAbstractTableModel>
#include <QList>

namespace kestrel {

// The cart grid: one row per cart line, one column per position. Shown columns are those with a
// width (cartColumn); only the product name is editable by the user.
class CartModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Line = QList<QVariant>;

    explicit CartModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    int lineCount() const { return int(m_lines.size()); }
    QVariant value(int line, int position) const { return m_lines.at(line).at(position); }
    QString text(int line, int position) const;
    void setValue(int line, int position, const QVariant &value);
    // A new empty line at the end; returns its index.
    int appendLine();
    void clear();

    // All lines with all positions, for the cart window's copy and back.
    const QList<Line> &lines() const { return m_lines; }
    void setLines(const QList<Line> &lines);

    // The display text of a cell as the grid shows it.
    static QString displayText(int position, const QVariant &value);

private:
    QList<Line> m_lines;
};

} // namespace kestrel
