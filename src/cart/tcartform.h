#pragma once

#include "cart/cartmodel.h"

#include <QDialog>
#include <QFrame>
#include <QPersistentModelIndex>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace kestrel {

class CartController;

// One cart line on a page of the cart window. It is tied to its line of the window's grid, so the
// same product on two lines changes the line that was clicked.
class CartLineRow : public QFrame
{
    Q_OBJECT

public:
    CartLineRow(const CartModel &grid, int line, int width, QWidget *parent);

    int line() const { return m_line.row(); }
    QSpinBox *quantity() const { return m_quantity; }
    QPushButton *changeButton() const { return m_change; }
    QCheckBox *deleteBox() const { return m_delete; }
    QLabel *amount() const { return m_amount; }
    void showAmount(const QVariant &amount);

private:
    QPersistentModelIndex m_line;
    QSpinBox *m_quantity = nullptr;
    QPushButton *m_change = nullptr;
    QCheckBox *m_delete = nullptr;
    QLabel *m_amount = nullptr;
};

// The cart window: the current cart as large rows, a chosen number per page, where quantities change,
// lines go, the cart empties or is ordered. It works on its own copy of the cart grid and copies it
// back to the main cart after every change, which then saves.
class TCartForm : public QDialog
{
    Q_OBJECT

public:
    TCartForm(CartController &cart, QWidget *mainWindow, int topPanelHeight);

    // `lbCartClick`: the window over the main window, or the empty-cart box.
    static void lbCartClick(CartController &cart, QWidget *mainWindow, int topPanelHeight);

    const CartModel &grid() const { return m_grid; }
    int linesPerPage() const { return m_linesPerPage; }
    QComboBox *cbProdNum() const { return m_cbProdNum; }
    QLabel *lbCartNM() const { return m_lbCartNM; }
    QLabel *lbCartNY() const { return m_lbCartNY; }
    QList<QPushButton *> pageButtons() const { return m_pageButtons; }
    QList<CartLineRow *> rows() const;
    QTimer &Timer1() { return m_timer1; }

    void showPage(int page);
    void lbEmptyClick();
    void lbBJClick();
    void lbExitClick() { close(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTop();
    QLabel *command(const char *name, const QString &caption);
    void buildPageButtons(int lineCount);
    void freePageButtons();
    void freeRows();
    void updateSummary();
    void changeLine(CartLineRow *row);
    void deleteLine(CartLineRow *row);
    void afterChange();
    void cbProdNumPropertiesChange();
    void placeCommands();
    void layoutRows();

    CartController &m_cart;
    CartModel m_grid;
    bool m_setup = true;
    int m_linesPerPage = 20;
    QTimer m_timer1;
    QWidget *m_pnTop = nullptr;
    QLabel *m_lbCartNM = nullptr;
    QLabel *m_lbCartNY = nullptr;
    QLabel *m_lbProdNum = nullptr;
    QComboBox *m_cbProdNum = nullptr;
    QList<QLabel *> m_commands;
    QScrollArea *m_sbBody = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_pnPage = nullptr;
    QList<QPushButton *> m_pageButtons;
};

} // namespace kestrel
