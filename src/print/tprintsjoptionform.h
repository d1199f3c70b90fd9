#pragma once

#include "print/printoptionform.h"
#include "print/purchaseorder.h"

class QLineEdit;

namespace kestrel {
class ClientSession;
}

namespace kestrel::report {
class PreparedDocument;
}

namespace kestrel::print {

// "발주서 출력": the purchase order options. The caller puts one entry per voucher into lbJPNO and
// the voucher numbers into lbGJJPNO, the focused voucher's date into the date boxes and, for one
// voucher, its message into txtFoot. Printing stores the message into the vouchers, saves the
// options and prints, previews or exports the composed document.
class TPrintSJOptionForm : public PrintOptionForm
{
    Q_OBJECT

public:
    explicit TPrintSJOptionForm(ClientSession &session, QWidget *parent = nullptr,
                                PrinterPort port = PrinterPort::system());

    QListWidget *lbGJJPNO() const { return m_lbGJJPNO; }
    QLineEdit *txtFoot() const { return m_txtFoot; }

protected:
    void btnPrintClick() override;

private:
    PurchaseOrderOptions options() const;

    ClientSession &m_session;
    PurchaseOrderOptions m_loaded; // keeps the read-only keys (PrtYB, YBUP, YBLeft)
    QListWidget *m_lbGJJPNO;
    QLineEdit *m_txtFoot;
};

} // namespace kestrel::print
