#pragma once

#include "ledger/ledgerwindow.h"
#include "ledger/voucherledger.h"

#include <QImage>

class QCheckBox;
class QComboBox;

namespace kestrel {

class TJPNYForm;

// "구매원장(전표)": the shop's sales vouchers and payments of a period with the running receivable.
// A child window of the main window's work area.
class TMCWJJForm : public LedgerWindow
{
    Q_OBJECT

public:
    TMCWJJForm(ClientSession &session, const QDate &workingDate, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("구매원장(전표)"); }
    void search() override;
    void selectAll(bool on);
    // F7: the opener shows the detail ledger for this customer and period.
    using DetailOpener = std::function<void(const QString &code, const QString &name, const Period &period)>;
    void setDetailOpener(DetailOpener opener) { m_openDetail = std::move(opener); }
    void btnNYClick();
    // F9: the transaction statement dialog with the selected vouchers; its modal run is replaceable.
    using DialogRunner = std::function<void(QDialog &)>;
    void setStatementRunner(DialogRunner runner) { m_runStatement = std::move(runner); }
    void btnMSSClick();
    // F12: the ledger print of the rows shown.
    void btnPrintClick();
    // F10: quotations for the ticked sales vouchers, then the quotation dialog; its modal run is
    // replaceable and the dialog's result decides the customer-name write-back.
    void setQuotationRunner(DialogRunner runner) { m_runQuotation = std::move(runner); }
    // CRTDT/MODDT of new quotations, "yyyy-MM-dd hh:mm:ss"; the working date and the clock unless set.
    void setTimestamp(std::function<QString()> timestamp) { m_timestamp = std::move(timestamp); }
    // The main window's stamp picture, printed by the statement and the quotation.
    void setSupplierStamp(const QImage &stamp) { m_stamp = stamp; }
    void btnGJSClick();
    // F11: the bill of the ticked rows; its modal run is replaceable.
    void setBillRunner(DialogRunner runner) { m_runBill = std::move(runner); }
    void btnBillClick();
    const VoucherLedger &ledger() const { return m_ledger; }
    // F2 and clicks on rows: the voucher of the first selected row in the voucher detail window.
    void btnJPNYClick();
    TJPNYForm *voucherDetail() const { return m_voucherDetail; }

    static QList<GridBand> bands();

protected:
    QString exportBaseName() const override;
    ExportColumns exportColumns() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The rows selected in the grid (not the ticked ones), top to bottom.
    QList<int> selectedRows() const;
    void applyWidths();
    void fitVoucherInformation(int share, int numberWidth);

    void refreshVoucherDetail();

    VoucherLedger m_ledger;
    TJPNYForm *m_voucherDetail;
    Period m_searched;
    DetailOpener m_openDetail;
    DialogRunner m_runStatement;
    DialogRunner m_runQuotation;
    DialogRunner m_runBill;
    std::function<QString()> m_timestamp;
    QImage m_stamp;
};

} // namespace kestrel
