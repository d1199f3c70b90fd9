#pragma once

#include "print/printoptionform.h"
#include "print/quotationprint.h"

class QLineEdit;
class QPlainTextEdit;

namespace kestrel::print {

// "견적서 출력": the quotation options, each written the moment it changes, and the remembered
// titles. The caller puts the sales voucher numbers into lbJPNO and the matching quotation numbers
// into lbGJJPNO, entry for entry; for one voucher also its customer name into txtBUYERNM and its
// messages into the hidden txtMsg1 and txtMsg2; the first voucher's date into the date boxes.
// Printing stores the messages, composes the vouchers, exports them when asked, and previews or prints.
class TPrintGJOptionForm : public PrintOptionForm
{
    Q_OBJECT

public:
    TPrintGJOptionForm(ClientSession &session, const QImage &stamp, QWidget *parent = nullptr,
                       PrinterPort port = PrinterPort::system());

    QListWidget *lbGJJPNO() const { return m_lbGJJPNO; }
    QLineEdit *txtBUYERNM() const { return m_txtBUYERNM; }
    QComboBox *cbTitle() const { return m_cbTitle; }
    QLineEdit *txtHeadNY() const { return m_txtHeadNY; }
    QPlainTextEdit *txtFoot() const { return m_txtFoot; }
    QLineEdit *txtMsg1() const { return m_txtMsg1; }
    QLineEdit *txtMsg2() const { return m_txtMsg2; }

protected:
    void btnPrintClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void loadTitles();
    void titleEntered();
    // Delete on a listed title removes it; other texts are edited as usual.
    bool titleDeleted();
    void deriveHeadSentence();
    void takeControls();

    QuotationPrint m_print;
    QuotationOptions m_options;
    QStringList m_titles;
    QListWidget *m_lbGJJPNO;
    QLineEdit *m_txtBUYERNM;
    QComboBox *m_cbTitle;
    QLineEdit *m_txtHeadNY;
    QPlainTextEdit *m_txtFoot;
    QLineEdit *m_txtMsg1;
    QLineEdit *m_txtMsg2;
};

} // namespace kestrel::print
