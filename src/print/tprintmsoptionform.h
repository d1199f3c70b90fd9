#pragma once

#include "print/printoptionform.h"
#include "print/statementprint.h"

class QLineEdit;
class QPlainTextEdit;

namespace kestrel::print {

// "거래명세서 출력": the transaction statement options, each written the moment it changes. The
// caller puts the voucher numbers into lbJPNO, the first voucher's date into the date boxes and, for
// one voucher, its two messages into the hidden txtMsg1 and txtMsg2. Printing stores the messages,
// composes the chosen layout, previews or prints it and advances the print counters.
class TPrintMSOptionForm : public PrintOptionForm
{
    Q_OBJECT

public:
    TPrintMSOptionForm(ClientSession &session, const QImage &stamp, QWidget *parent = nullptr,
                       PrinterPort port = PrinterPort::system());

    QPlainTextEdit *txtFoot() const { return m_txtFoot; }
    QLineEdit *txtMsg1() const { return m_txtMsg1; }
    QLineEdit *txtMsg2() const { return m_txtMsg2; }

protected:
    void btnPrintClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void optionToggled(const OptionBox<StatementOptions> &box, bool on);
    void takeControls();

    StatementPrint m_print;
    StatementOptions m_options;
    QPlainTextEdit *m_txtFoot;
    QLineEdit *m_txtMsg1;
    QLineEdit *m_txtMsg2;
};

} // namespace kestrel::print
