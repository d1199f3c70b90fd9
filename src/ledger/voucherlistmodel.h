#pragma once

#include "cart/cartmodel.h"
#include "ledger/ordervouchers.h"
#include "util/unitprice.h"

#include <QAbstractTableModel>

namespace kestrel {

// The order voucher list: one row of 21 values per voucher; the amount columns in the sales price
// format.
class VoucherListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(const QList<VoucherRow> &rows);
    const QList<VoucherRow> &rows() const { return m_rows; }
    void setAmountFormat(const NumberFormat &format) { m_amountFormat = format; }
    // The footer: the sum of "합계금액" as ",0;-,0;" (nothing for zero).
    QString totalText() const;

private:
    QList<VoucherRow> m_rows;
    NumberFormat m_amountFormat = unitPriceScreenFormat(2);
};

// The line panel's grid: the cart positions with the product picture (JPEG bytes) at position 1,
// kept beside the cart values because the cart keeps that position as text.
class PanelLineModel : public CartModel
{
    Q_OBJECT

public:
    using CartModel::CartModel;

    void setPanelLines(const QList<Line> &lines);
    QByteArray picture(int line) const { return m_pictures.value(line); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<QByteArray> m_pictures;
};

// The ",0;-,0;" footer format: grouped whole numbers, nothing for zero.
QString footerAmount(qint64 value);

} // namespace kestrel
