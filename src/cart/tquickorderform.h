#pragma once

#include "cart/quickorder.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace kestrel {

class CartController;
class CartPrompts;

// "빠른주문": a pad for a list of codes pasted from a spreadsheet or a text file, or scanned one
// after another. Each line shows the product it found with today's price; nothing goes into the
// cart until the shop presses "장바구니에 담기".
class TQuickOrderForm : public QDialog
{
    Q_OBJECT

public:
    TQuickOrderForm(CartController &cart, QuickOrderResolver resolver, CartPrompts &prompts,
                    QWidget *parent = nullptr);

    QuickOrderModel &model() { return m_model; }
    QPlainTextEdit *txtPaste() const { return m_txtPaste; }
    QLineEdit *txtScan() const { return m_txtScan; }
    QTableView *grdLines() const { return m_grdLines; }
    QPushButton *btnRead() const { return m_btnRead; }
    QPushButton *btnOK() const { return m_btnOK; }
    QLabel *lbSummary() const { return m_lbSummary; }

    // Reads the pasted text into lines and resolves them.
    void btnReadClick();
    // A scanned or typed code and Enter: one more of it.
    void txtScanReturn();
    void btnOKClick();

private:
    void build();
    void resolvePending();
    void chooseProduct(int row);
    void deleteSelectedLines();
    void showSummary();

    CartController &m_cart;
    QuickOrderResolver m_resolver;
    CartPrompts &m_prompts;
    QuickOrderModel m_model;
    QPlainTextEdit *m_txtPaste = nullptr;
    QLineEdit *m_txtScan = nullptr;
    QTableView *m_grdLines = nullptr;
    QPushButton *m_btnRead = nullptr;
    QPushButton *m_btnOK = nullptr;
    QLabel *m_lbSummary = nullptr;
};

} // namespace kestrel
