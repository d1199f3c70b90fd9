#pragma once

#include "cart/cartcontroller.h"
#include "cart/cartdialogs.h"
#include "cart/receivable.h"

#include <QObject>

class QComboBox;
class QLabel;
class QTableView;

namespace kestrel {

class TfrmMain;

// The cart inside the main window: the controller with its hidden grid `grdSM` on `pnBJ`, the totals
// in `gbCart`, the cart buttons, `btnAdd`/`btnDel`, the hidden sale/return selector `cbGB`, and the
// "장바구니" and "발주하기" links.
class MainCart : public QObject
{
    Q_OBJECT

public:
    explicit MainCart(TfrmMain &main);

    CartController &controller() { return m_controller; }
    // The message boxes of the cart, modal to the main window.
    CartPrompts &prompts() { return m_prompts; }
    QTableView *grdSM() const { return m_grdSM; }
    QComboBox *cbGB() const { return m_cbGB; }

    // Start-up after the login: the buttons of the stored cart count, no voucher under modification.
    void startUp(int cartCount);
    // When the main window is shown: cart 1 read from the server.
    void loadFirstCart();

    void lbCartClick();
    void lbBJClick();
    // "빠른주문": the quick-order pad over the main window.
    void quickOrderClick();

private:
    void buildGrid();
    void styleTotals();
    void showTotals();
    void refreshReceivable();
    void showCartButtons();
    void afterOrder();

    TfrmMain &m_main;
    DialogCartPrompts m_prompts;
    CartController m_controller;
    QTableView *m_grdSM = nullptr;
    QComboBox *m_cbGB = nullptr;
    QLabel *m_lbNum = nullptr;
    Receivable m_receivable;
};

} // namespace kestrel
