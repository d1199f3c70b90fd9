#pragma once

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QTableView;

namespace kestrel {

class ClientSession;
class LedgerModel;

// "전표내역": the amounts and lines of one sales voucher, beside the ledger by voucher. A fixed-size
// window centred on the screen; Esc closes it.
class TJPNYForm : public QDialog
{
    Q_OBJECT

public:
    explicit TJPNYForm(ClientSession &session, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("전표내역"); }
    static QString noDataText() { return QStringLiteral("<자료 없음>"); }

    // Reads and shows the voucher of the customer; server errors are raised as ServerError.
    void showVoucher(const QString &jpno, const QString &buyerCd);

    QLabel *pnJPNO() const { return m_pnJPNO; }
    // The amount box of a voucher column ("SALEAMT", "BENAMT", ...).
    QLineEdit *amountBox(const QString &column) const { return m_amounts.value(column); }
    QTableView *lineGrid() const { return m_grid; }
    LedgerModel *lines() const { return m_lines; }
    // The "<자료 없음>" note over an empty line grid.
    QLabel *noData() const { return m_noData; }

signals:
    void hidden();

protected:
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeNoData();

    ClientSession &m_session;
    QLabel *m_pnJPNO;
    QHash<QString, QLineEdit *> m_amounts;
    QTableView *m_grid;
    LedgerModel *m_lines;
    QLabel *m_noData;
};

} // namespace kestrel
