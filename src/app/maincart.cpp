#include "app/maincart.h"

#include "app/mainstatusbar.h"
#include "app/tfrmmain.h"
#include "cart/tcartform.h"
#include "cart/tquickorderform.h"
#include "notice/noticecontrols.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrel {

namespace {
CartClock mainClock(TfrmMain &main)
{
    CartClock clock;
    clock.date = [&main] { return main.dtSYS()->date(); };
    clock.time = [&main] { return main.SBar()->text(MainStatusBar::Time); };
    clock.timestamp = [&main] { return main.FormatDateTimeText(); };
    return clock;
}
} // namespace

MainCart::MainCart(TfrmMain &main)
    : QObject(&main)
    , m_main(main)
    , m_prompts(&main)
    , m_controller(main.session(), m_prompts, mainClock(main), this)
{
    buildGrid();
    styleTotals();
    connect(&m_controller, &CartController::totalsChanged, this, &MainCart::showTotals);
    connect(&m_controller, &CartController::cartsChanged, this, &MainCart::showCartButtons);
    // The balance moves when the supplier books an order, so it is read again after one and when
    // the shop turns to another cart; the figure after the cart follows every change of the totals.
    connect(&m_controller, &CartController::cartsChanged, this, &MainCart::refreshReceivable);
    connect(&m_controller, &CartController::orderPlaced, this, &MainCart::refreshReceivable);
    connect(&m_controller, &CartController::cartWindowRequested, this, &MainCart::lbCartClick);
    connect(&m_controller, &CartController::orderPlaced, this, &MainCart::afterOrder);
    connect(&m_controller, &CartController::lineFocused, this,
            [this](int line) { m_grdSM->selectRow(line); });
    connect(m_main.btnAdd(), &QPushButton::clicked, &m_controller, &CartController::btnAddClick);
    connect(m_main.btnDel(), &QPushButton::clicked, &m_controller, &CartController::btnDelClick);
    for (int cart = 1; cart <= CartController::maxCarts; ++cart) {
        connect(m_main.cartButton(cart), &QPushButton::clicked, this,
                [this, cart] { m_controller.btnCart1Click(cart); });
    }
    connect(m_main.cbTAX(), &QComboBox::currentIndexChanged, this,
            [this](int index) { m_controller.setTaxMode(CartTaxMode(qBound(0, index, 2))); });
}

void MainCart::buildGrid()
{
    QWidget *pnBJ = m_main.findChild<QWidget *>(QStringLiteral("pnBJ"));
    auto *layout = new QVBoxLayout(pnBJ);
    m_grdSM = new QTableView(pnBJ);
    m_grdSM->setObjectName(QStringLiteral("grdSM"));
    m_grdSM->setModel(&m_controller.grid());
    m_grdSM->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdSM->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grdSM->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdSM->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int position = 0; position < cartpos::Count; ++position) {
        const int width = cartColumn(position).width;
        m_grdSM->setColumnHidden(position, width == 0);
        m_grdSM->setColumnWidth(position, width);
    }
    layout->addWidget(m_grdSM);
    m_cbGB = new QComboBox(pnBJ);
    m_cbGB->setObjectName(QStringLiteral("cbGB"));
    m_cbGB->addItems({QStringLiteral("판매"), QStringLiteral("반품")});
    m_cbGB->hide();
    m_lbNum = new QLabel(QStringLiteral("0"), pnBJ);
    m_lbNum->setObjectName(QStringLiteral("lbNum"));
    m_lbNum->hide();
}

void MainCart::styleTotals()
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(16);
    for (const char *name : {"lbGGG", "txtSMNoTax", "lbTax", "txtHG"}) {
        auto *box = m_main.gbCart()->findChild<QLabel *>(QLatin1StringView(name));
        box->setFont(tahoma);
        box->setText(formatBoxAmount(0));
    }
    auto *total = m_main.gbCart()->findChild<QLabel *>(QStringLiteral("txtHG"));
    QFont bold = tahoma;
    bold.setBold(true);
    total->setFont(bold);
    total->setStyleSheet(QStringLiteral("color: navy"));
}

void MainCart::showTotals()
{
    const CartTotals &totals = m_controller.totals();
    QGroupBox *box = m_main.gbCart();
    box->setTitle(totals.caption());
    const std::pair<const char *, qint64> amounts[] = {{"lbGGG", totals.supply},
                                                       {"txtSMNoTax", totals.exempt},
                                                       {"lbTax", totals.vat},
                                                       {"txtHG", totals.total}};
    for (const auto &[name, amount] : amounts)
        box->findChild<QLabel *>(QLatin1StringView(name))->setText(formatBoxAmount(CartTotals::won(amount)));
    m_lbNum->setText(QString::number(totals.quantity));
    m_main.lbMisu()->setText(m_receivable.text(CartTotals::won(totals.total)));
}

void MainCart::refreshReceivable()
{
    if (!m_main.isLoggedIn())
        return;
    m_receivable.refresh(m_main.session());
    showTotals();
}

void MainCart::showCartButtons()
{
    for (int cart = 1; cart <= CartController::maxCarts; ++cart) {
        QPushButton *button = m_main.cartButton(cart);
        button->setVisible(cart <= m_controller.CartCount());
        if (cart == m_controller.CurrentCart())
            button->setChecked(true);
    }
    m_main.btnAdd()->setEnabled(m_controller.CartCount() < CartController::maxCarts);
    m_main.btnDel()->setEnabled(m_controller.CartCount() >= 2);
}

void MainCart::startUp(int cartCount)
{
    m_controller.startUp(cartCount);
}

void MainCart::loadFirstCart()
{
    m_controller.loadFirstCart();
}

void MainCart::lbCartClick()
{
    TCartForm::lbCartClick(m_controller, &m_main, m_main.pnTop()->height());
}

void MainCart::lbBJClick()
{
    m_controller.lbBJClick();
}

void MainCart::quickOrderClick()
{
    TQuickOrderForm form(m_controller, QuickOrderResolver::forSession(m_main.session(), m_main.dtSYS()->date()),
                         m_prompts, &m_main);
    form.exec();
}

void MainCart::afterOrder()
{
    m_cbGB->setCurrentText(QStringLiteral("판매"));
    RegisterNoticeControls(m_main.session().state(), &m_main);
}

} // namespace kestrel
