#pragma once

#include "ledger/detailledger.h"
#include "ledger/ledgerwindow.h"
#include "ledger/vouchercart.h"

#include <memory>

class QMenu;

namespace kestrel {

// "구매원장(상세)": every line of the shop's sales vouchers of a period plus the payments, with the
// receivable after each voucher. A child window of the main window's work area.
class TMCWJSSForm : public LedgerWindow
{
    Q_OBJECT

public:
    TMCWJSSForm(ClientSession &session, const QDate &workingDate, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("구매원장(상세)"); }
    void search() override;
    // From the ledger by voucher: its customer and period, then the search.
    void showFor(const QString &code, const QString &name, const Period &period);
    // F9: the ledger print of the rows shown.
    void btnPrintClick();
    const DetailLedger &ledger() const { return m_ledger; }
    // The band and column switches of EnvironmentETC.ini, section MCSS; a missing key is written "Y".
    void applyVisibilitySettings();
    // The main window's cart, which "장바구니에 담기" of the grid's popup menu fills.
    void setCart(CartController &cart, CartPrompts &prompts);
    QMenu *pmCart() const { return m_pmCart; }
    // The focused line's product into the cart at today's price.
    void putIntoCart();

    static QList<GridBand> bands();

protected:
    QString exportBaseName() const override;
    ExportColumns exportColumns() const override;
    void showEvent(QShowEvent *event) override;

private:
    DetailLedger m_ledger;
    QDate m_workingDate;
    std::unique_ptr<VoucherCart> m_voucherCart;
    QMenu *m_pmCart;
};

} // namespace kestrel
