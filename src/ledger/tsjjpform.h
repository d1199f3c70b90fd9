#pragma once

#include "ledger/ordervouchers.h"
#include "ledger/period.h"
#include "ledger/vouchercart.h"
#include "widgets/bandedgrid.h"

#include <QDialog>

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace kestrel {

class CartController;
class CartPrompts;
class ClientSession;
class PanelLineModel;
class VoucherListModel;

// "발주서 전표검색": the orders the shop sent in a period, their lines with pictures, and the way
// back into the cart (copy, modify, one line) and to the purchase order print. Modal; the caller
// discards it after it closed.
class TSJJPForm : public QDialog
{
    Q_OBJECT

public:
    TSJJPForm(ClientSession &session, CartController &cart, CartPrompts &prompts, const QDate &workingDate,
              QWidget *parent = nullptr);
    ~TSJJPForm() override;

    // The search of the window's current period.
    void search();
    void btnFindClick();
    void btnPreClick() { moveDay(-1); }
    void btnNextClick() { moveDay(1); }
    void btnCopyClick();
    void btnModifyClick();
    void btnGJSClick();
    void putIntoCart();
    void setLinePanelShown(bool shown);

    Period period() const;
    QString lastJpNo() const { return m_lastJpNo; }
    QTableView *grdJPView() const { return m_grdJPView; }
    QTableView *grdSMView() const { return m_grdSMView; }
    VoucherListModel *voucherList() const { return m_list; }
    PanelLineModel *panelLines() const { return m_lines; }
    QFrame *pnNY() const { return m_pnNY; }
    QPushButton *button(const QString &name) const;
    QLabel *lbMSG() const { return m_lbMSG; }
    BandedGrid *jpGrid() const { return m_jpGrid; }
    // The list's bands: the voucher band fixed at the left, the customer band hidden.
    static QList<GridBand> listBands();

    // Toolbar captions: long ones up to 9 points, short ones above.
    static QStringList toolbarCaptions(int fontPoints);

    // The purchase order dialog is shown modally with exec(); tests replace that step.
    using PrintDialogRunner = std::function<void(QDialog &)>;
    void setPrintDialogRunner(PrintDialogRunner runner) { m_runPrintDialog = std::move(runner); }
    // The period dialog likewise; it returns true for OK.
    using PeriodDialogRunner = std::function<bool(QDialog &)>;
    void setPeriodDialogRunner(PeriodDialogRunner runner) { m_runPeriodDialog = std::move(runner); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar(QLayout *layout);
    void buildPanel();
    void moveDay(int days);
    void refreshLinePanel();
    void rowClicked();
    void enableButtons();
    int focusedRow() const;
    int firstSelectedRow() const;
    void guarded(const std::function<void()> &work);
    bool handleKey(QObject *watched, int key);

    ClientSession &m_session;
    CartController &m_cart;
    CartPrompts &m_prompts;
    VoucherCart m_voucherCart;
    QDate m_workingDate;
    QDateEdit *m_dtJPFrom;
    QDateEdit *m_dtJPTo;
    QString m_lastJpNo;
    bool m_busy = false;
    bool m_searchedOnShow = false;
    VoucherListModel *m_list;
    PanelLineModel *m_lines;
    BandedGrid *m_jpGrid;
    QTableView *m_grdJPView;
    QTableView *m_grdSMView = nullptr;
    QLabel *m_lbMSG;
    QFrame *m_pnNY = nullptr;
    QLabel *m_lbHint = nullptr;
    QLabel *m_lbGGG = nullptr;
    QLabel *m_lbTax = nullptr;
    QLabel *m_txtHG = nullptr;
    QList<QPushButton *> m_buttons;
    QAction *m_mnuLines = nullptr;
    PrintDialogRunner m_runPrintDialog;
    PeriodDialogRunner m_runPeriodDialog;
};

} // namespace kestrel
