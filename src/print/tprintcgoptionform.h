#pragma once

#include "print/billprint.h"
#include "print/printoptionform.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace kestrel::report {
class TableDataSet;
}

namespace kestrel::print {

// "청구서 출력": the bill options, each written the moment it changes. The caller hands over the
// bill lines, the customer, the period and the previous receivable, and the issue date into the date
// boxes. Printing does nothing without a customer code; otherwise it previews, or prints and closes.
class TPrintCGOptionForm : public PrintOptionForm
{
    Q_OBJECT

public:
    TPrintCGOptionForm(ClientSession &session, QWidget *parent = nullptr,
                       PrinterPort port = PrinterPort::system());
    ~TPrintCGOptionForm() override;

    // The request's lines are replaced by the table handed over, which the dialog keeps.
    void setBill(const BillRequest &request, std::unique_ptr<report::TableDataSet> lines);
    const BillRequest &request() const { return m_request; }
    QPlainTextEdit *txtFoot() const { return m_txtFoot; }
    QLineEdit *txtMsg1() const { return m_txtMsg1; }
    QLineEdit *txtMsg2() const { return m_txtMsg2; }

protected:
    void btnPrintClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();

    BillPrint m_print;
    BillOptions m_options;
    BillRequest m_request;
    std::unique_ptr<report::TableDataSet> m_lines;
    QPlainTextEdit *m_txtFoot;
    QLineEdit *m_txtMsg1;
    QLineEdit *m_txtMsg2;
};

} // namespace kestrel::print
