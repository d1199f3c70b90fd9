// The cart in the main window and the cart window, with real widgets over a real gateway: start-up,
// totals box, cart buttons, the cart window's pages, changes and order, and pictures of both windows.
#include "app/clienttesting.h"
#include "app/logindriver.h"
#include "app/tfrmmain.h"
#include "cart/cartcontroller.h"
#include "cart/cartdialogs.h"
#include "cart/cartmessages.h"
#include "cart/carttesting.h"
#include "app/maincart.h"
#include "cart/tcartform.h"
#include "cart/tmsgform.h"
#include "config/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::ModalWatcher;
using test::shown;

// Creates the folder on first use, because saving a picture does not create missing directories;
// mkpath also succeeds when the folder is already there.
QString screenshotPath(const QString &name)
{
    const QString folder = QStringLiteral(KESTREL_TEST_DATA_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

class CartWindowsTest : public ::testing::Test
{
protected:
    // Called by each test rather than from SetUp, so that a test can pass SQL that fills the
    // database before any client connects.
    void start(const QStringList &setupSql = {})
    {
        ASSERT_TRUE(m_gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, setupSql}))
            << m_gateway.errorString().toStdString();
        // The port is known only once the gateway runs, and the client's folder must hold it
        // before a window or session logs in.
        m_folder.setPort(m_gateway.port());
    }
    // Reads a label of the totals box by object name. The name must exist inside gbCart, since the
    // result of findChild is used without a null check.
    QString box(TfrmMain &main, const char *name)
    {
        return main.gbCart()->findChild<QLabel *>(QLatin1StringView(name))->text();
    }

    test::ProgramFolderFixture m_folder;
    test::TestGateway m_gateway;
    ModalWatcher m_watcher;
    // The main window reads its time through a lambda over this field, so order numbers carry
    // 20240315 whatever the real date is.
    QDateTime m_now{QDate(2024, 3, 15), QTime(10, 20, 30)};
};

// A shop's cart controller without the main window, for the cart window alone.
struct ShopCart
{
    // Session and prompts are declared before the controller built on them, so they are destroyed
    // after it.
    ClientSession session;
    DialogCartPrompts prompts{nullptr};
    std::unique_ptr<CartController> cart;
};

// A cart line with the cells the window tests need; the others keep their default. Quantity and
// sequence number are stored as numbers, prices as text. With quantity 2 and unit price 1200 the
// amount is "2400" and the list price "1700".
CartModel::Line line(const QString &name, qint64 quantity, qint64 unitPrice,
                     const QString &pdcode = QStringLiteral("P0001"))
{
    CartModel::Line values(cartpos::Count);
    values[cartpos::ProdNm] = name;
    values[cartpos::Qty] = quantity;
    values[cartpos::UnitPrice] = QString::number(unitPrice);
    values[cartpos::Amount] = QString::number(quantity * unitPrice);
    values[cartpos::ListPrice] = QString::number(unitPrice + 500);
    values[cartpos::PdCode] = pdcode;
    values[cartpos::SeqNo] = 1;
    return values;
}

// Cart 1 of shop C0001 is put in the database beforehand under the number 00000000-C0001-01, so
// the line seen after start-up can only come from the server.
TEST_F(CartWindowsTest, StartUpLoadsCartOneAndTheButtonsSwitchAndAddCarts)
{
    start({QStringLiteral(
        "INSERT INTO SAL_SJINFO (JPNO, SJGB, BUYERCD) VALUES ('00000000-C0001-01', 'CART', 'C0001');\n"
        "INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, BUYERCD, PDCODE, SEQNO, PRODNM, QTY, DANGA1) "
        "VALUES ('00000000-C0001-01', 1, 'CART', 'C0001', 'P0002', 1, '무지개 색연필', 3, 4800);\n"
        "COMMIT;\n")});
    // Written before the window is created, so that start-up finds three carts: button 3 shows and
    // button 4 does not.
    m_folder.write(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartCnt, QStringLiteral("3"));
    TfrmMain main([this] { return m_now; });
    test::LoginDriver driver(m_watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    // A modification is set up on purpose before FormCreate; without it the two checks after the
    // start would pass even if nothing were reset.
    main.cart()->controller().setModifyMode(true);
    main.cart()->controller().setModifyJpNo(QStringLiteral("20240301-01000-00003"));
    ASSERT_TRUE(main.FormCreate());
    // No voucher is under modification after the start.
    EXPECT_FALSE(main.cart()->controller().ModifyMode());
    EXPECT_TRUE(main.cart()->controller().ModifyJpNo().isEmpty());
    main.show();
    // The cart arrives some time after the window is shown, so the test runs the event loop until
    // the line is there, for at most 10 seconds.
    ASSERT_TRUE(test::waitFor([&] { return main.cart()->controller().grid().lineCount() == 1; }, 10000));
    EXPECT_EQ(main.gbCart()->title(), u"장바구니 (수량: 3)");
    // VAT added: 14,400 + 1,440.
    EXPECT_EQ(box(main, "txtHG"), u" 15,840");
    EXPECT_EQ(box(main, "lbTax"), u" 1,440");
    EXPECT_EQ(box(main, "lbGGG"), u" 14,400");
    EXPECT_EQ(box(main, "txtSMNoTax"), u" 0");
    EXPECT_EQ(main.CartCount(), 3);
    EXPECT_TRUE(main.cartButton(3)->isVisible());
    EXPECT_FALSE(main.cartButton(4)->isVisible());
    EXPECT_TRUE(main.cartButton(1)->isChecked());
    EXPECT_TRUE(main.btnDel()->isEnabled());

    QTest::mouseClick(main.cartButton(2), Qt::LeftButton);
    EXPECT_EQ(main.cart()->controller().CurrentCart(), 2);
    EXPECT_EQ(main.cart()->grdSM()->model()->rowCount(), 0);
    EXPECT_EQ(main.gbCart()->title(), u"장바구니 (수량: 0)");
    // Adding a cart shows the next button and stores the new count, 4, in the INI file at once.
    QTest::mouseClick(main.btnAdd(), Qt::LeftButton);
    EXPECT_TRUE(main.cartButton(4)->isVisible());
    EXPECT_EQ(ReadIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartCnt), u"4");
    // Returning to cart 1 must bring its line back after the empty cart 2 was on show.
    QTest::mouseClick(main.cartButton(1), Qt::LeftButton);
    EXPECT_EQ(main.cart()->grdSM()->model()->data(main.cart()->grdSM()->model()->index(0, cartpos::ProdNm)),
              QStringLiteral("무지개 색연필"));
}

// Follows one order from product cards to stored voucher: three products are added, one quantity
// is changed in the cart window, the order is sent from there, and the main window, the messages
// and the database are compared with the same figures.
TEST_F(CartWindowsTest, AShopFillsACartChangesItInTheCartWindowAndOrders)
{
    start();
    TfrmMain main([this] { return m_now; });
    test::LoginDriver driver(m_watcher, {{QStringLiteral("shop1"), QStringLiteral("pass1")}});
    ASSERT_TRUE(main.FormCreate());
    main.show();
    main.setWindowState(Qt::WindowNoState);
    main.resize(1048, 740);
    CartController &cart = main.cart()->controller();
    ASSERT_TRUE(test::waitFor([&] { return main.gbCart()->title() == u"장바구니 (수량: 0)"; }, 10000));
    for (const auto &[pdcode, quantity] :
         {std::pair{QStringLiteral("P0001"), 2}, std::pair{QStringLiteral("P0003"), 1},
          std::pair{QStringLiteral("P0005"), 3}})
        cart.AddProductToCart(test::productRow(main.session(), pdcode, 1), quantity, false);
    // VAT added on 4,400 taxable; 32,400 tax-exempt.
    EXPECT_EQ(main.gbCart()->title(), u"장바구니 (수량: 6)");
    // Goods of 4,400 + 32,400 make 36,800; 10 % of the taxable part alone is 440, which gives
    // 37,240.
    EXPECT_EQ(box(main, "txtHG"), u" 37,240");
    EXPECT_EQ(box(main, "txtSMNoTax"), u" 32,400");
    EXPECT_EQ(box(main, "lbTax"), u" 440");
    EXPECT_EQ(box(main, "lbGGG"), u" 36,800");
    EXPECT_EQ(main.cart()->grdSM()->model()->rowCount(), 3);
    QTest::qWait(100);
    EXPECT_TRUE(main.grab().save(screenshotPath(QStringLiteral("cart-mainwindow.png"))));

    // The checks on the cart window sit inside the handler and would be skipped silently if the
    // window never opened; this flag reveals that.
    bool windowSeen = false;
    m_watcher.setDialogHandler([&](QWidget *dialog) {
        // The order message form opens while the handler is still busy with the cart window below,
        // so the handler is entered a second time and must tell the two dialogs apart.
        if (auto *form = qobject_cast<TMsgForm *>(dialog)) {
            form->txtInputMsg()->setText(QStringLiteral("오후에 받겠습니다"));
            form->btnSelect()->click();
            return;
        }
        auto *window = qobject_cast<TCartForm *>(dialog);
        if (!window)
            return;
        windowSeen = true;
        EXPECT_EQ(window->lbCartNM()->text(), u"1번 장바구니");
        EXPECT_EQ(window->lbCartNY()->text(), u"수량: 6개,  합계: 36,800원");
        ASSERT_EQ(window->rows().size(), 3);
        CartLineRow *first = window->rows().at(0);
        // Going from 2 to 4 pieces at 1,200 adds 2,400 and 240 VAT, so the main window's total
        // moves from 37,240 to 39,880 while the cart window is still open.
        first->quantity()->setValue(4);
        QTest::mouseClick(first->changeButton(), Qt::LeftButton);
        EXPECT_EQ(first->amount()->text(), u" 4,800원");
        EXPECT_EQ(main.gbCart()->title(), u"장바구니 (수량: 8)");
        EXPECT_EQ(box(main, "txtHG"), u" 39,880");
        QTest::qWait(100);
        EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("cart-window.png"))));
        // The answer has to be queued before the click, because the click does not return until
        // the question has been answered.
        m_watcher.queueAnswer(QMessageBox::Yes);
        QTest::mouseClick(window->findChild<QLabel *>(QStringLiteral("lbBJ")), Qt::LeftButton);
        EXPECT_TRUE(window->rows().isEmpty());
        EXPECT_TRUE(window->Timer1().isActive());
    });
    // Set away from 판매 first, so that finding 판매 after the order shows that the choice was reset.
    main.cart()->cbGB()->setCurrentText(QStringLiteral("반품"));
    QTest::mouseClick(main.link(QStringLiteral("lbCart")), Qt::LeftButton);
    EXPECT_TRUE(windowSeen);
    // The first three texts were shown before the order question and are skipped.
    EXPECT_EQ(m_watcher.texts().mid(3), (QStringList{cartmsg::orderQuestion(), shown(cartmsg::thanks(QStringLiteral("20240315-01000-00008")))}));
    EXPECT_EQ(main.gbCart()->title(), u"장바구니 (수량: 0)");
    EXPECT_EQ(main.cart()->cbGB()->currentText(), u"판매");
    EXPECT_EQ(test::maintenanceRows(m_gateway,
                                    QStringLiteral("SELECT JPSEQ, PDCODE, QTY, BUYERCD FROM SAL_SJDETAIL "
                                                   "WHERE JPNO = '20240315-01000-00008' ORDER BY JPSEQ")),
              (QStringList{QStringLiteral("1|P0001|4.00|C0001"), QStringLiteral("2|P0003|1.00|C0001"),
                           QStringLiteral("3|P0005|3.00|C0001")}));
    // The voucher keeps the message typed in the form and the total with VAT, the same 39,880 the
    // main window showed.
    EXPECT_EQ(test::maintenanceRows(m_gateway,
                                    QStringLiteral("SELECT INFOMSG, TOTALAMT FROM SAL_SJINFO WHERE JPNO = "
                                                   "'20240315-01000-00008'")),
              QStringList{QStringLiteral("오후에 받겠습니다|39880")});

    // An empty cart has no window.
    QTest::mouseClick(main.link(QStringLiteral("lbCart")), Qt::LeftButton);
    EXPECT_EQ(m_watcher.texts().last(), cartmsg::cartEmpty());
}

// Fixture for the cart window without a main window: a logged-in session and a controller with
// cart 1 current, whose stored voucher is 00000000-C0001-01.
class CartWindowPagesTest : public CartWindowsTest
{
protected:
    void SetUp() override
    {
        start();
        // The login helper returns an error text, so an empty string means success.
        ASSERT_EQ(test::logInThroughClient(m_shop.session, m_gateway.port(), QStringLiteral("shop1"),
                                           QStringLiteral("pass1")),
                  QString());
        CartClock clock;
        clock.date = [] { return QDate(2024, 3, 15); };
        clock.time = [] { return QStringLiteral("10:20:30"); };
        clock.timestamp = [] { return QStringLiteral("2024-03-15 10:20:30"); };
        m_shop.cart = std::make_unique<CartController>(m_shop.session, m_shop.prompts, clock);
        m_shop.cart->startUp(1);
    }
    // Replaces all lines of the cart and commits them. The tests call it before they build the
    // window, which then starts from these lines.
    void fill(const QList<CartModel::Line> &lines)
    {
        m_shop.cart->grid().setLines(lines);
        m_shop.cart->commitChange();
    }
    QStringList pageCaptions(TCartForm &window)
    {
        QStringList captions;
        for (QPushButton *button : window.pageButtons())
            captions.append(button->text());
        return captions;
    }
    ShopCart m_shop;
};

TEST_F(CartWindowPagesTest, FortyFiveLinesAtTwentyPerPage)
{
    QList<CartModel::Line> lines;
    for (int i = 0; i < 45; ++i)
        lines.append(line(QStringLiteral("상품 %1").arg(i + 1), 1, 1000));
    fill(lines);
    TCartForm window(*m_shop.cart, nullptr, 0);
    window.resize(1000, 600);
    window.show();
    EXPECT_EQ(window.cbProdNum()->currentText(), u"20개");
    EXPECT_EQ(pageCaptions(window),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(window.rows().size(), 20);
    QTest::mouseClick(window.pageButtons().at(2), Qt::LeftButton);
    ASSERT_EQ(window.rows().size(), 5);
    EXPECT_EQ(window.rows().at(0)->findChild<QLabel *>(QStringLiteral("name"))->text(), u"상품 41");

    // Typing 7 and Enter is no choice of the list: no entry is added and nothing changes.
    EXPECT_FALSE(window.cbProdNum()->isEditable());
    window.cbProdNum()->setFocus();
    QTest::keyClicks(window.cbProdNum(), QStringLiteral("7"));
    QTest::keyClick(window.cbProdNum(), Qt::Key_Return);
    EXPECT_EQ(window.cbProdNum()->count(), 8);
    EXPECT_EQ(window.cbProdNum()->currentText(), u"20개");
    EXPECT_EQ(window.linesPerPage(), 20);
    EXPECT_EQ(window.rows().size(), 5);
    EXPECT_EQ(pageCaptions(window).size(), 3);
    // Only a real choice from the list is stored, so the key is still empty here.
    EXPECT_TRUE(ReadIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartProdCnt).isEmpty());

    // At 10 per page the 45 lines need five pages, the last holding 5; ten rows mean that a full
    // page is on show.
    window.cbProdNum()->setCurrentIndex(window.cbProdNum()->findText(QStringLiteral("10개")));
    EXPECT_EQ(window.linesPerPage(), 10);
    EXPECT_EQ(pageCaptions(window).size(), 5);
    EXPECT_EQ(window.rows().size(), 10);
    EXPECT_EQ(ReadIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartProdCnt), u"10");
}

TEST_F(CartWindowPagesTest, TheQuantityBoxTakesWhatACardTakesAndShowsEveryDigit)
{
    fill({line(QStringLiteral("상품"), 999999, 1)});
    TCartForm window(*m_shop.cart, nullptr, 0);
    window.resize(1000, 600);
    window.show();
    ASSERT_EQ(window.rows().size(), 1);
    QSpinBox *quantity = window.rows().first()->quantity();
    EXPECT_EQ(quantity->maximum(), 999999);
    EXPECT_EQ(quantity->text(), u"999999");
    // The box must be at least as wide as its size hint, or a six-digit quantity would be cut off;
    // the button must start to the right of it.
    EXPECT_GE(quantity->width(), quantity->sizeHint().width());
    EXPECT_GT(window.rows().first()->changeButton()->x(), quantity->geometry().right());
}

TEST_F(CartWindowPagesTest, AStoredSizeOutsideTheListReadsAsTwenty)
{
    QList<CartModel::Line> lines;
    for (int i = 0; i < 12; ++i)
        lines.append(line(QStringLiteral("상품 %1").arg(i + 1), 1, 1000));
    fill(lines);
    // One stored INI text with the page size and list entry expected from it. Numbers missing from
    // the list, zero and text that is no number all lead to 20.
    struct Case
    {
        const char *stored;
        int linesPerPage;
        const char *shown;
    };
    const Case cases[] = {{"2927644", 20, "20개"}, {"7", 20, "20개"},  {"0", 20, "20개"}, {"abc", 20, "20개"},
                          {"5", 5, "5개"},         {"10", 10, "10개"}, {"50", 50, "50개"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // The stored size is written before the window is built, and each case builds a new window
        // to read it.
        WriteIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartProdCnt,
                 QString::fromLatin1(c.stored));
        TCartForm window(*m_shop.cart, nullptr, 0);
        window.resize(1000, 600);
        window.show();
        EXPECT_EQ(window.linesPerPage(), c.linesPerPage);
        EXPECT_EQ(window.cbProdNum()->currentText(), QString::fromUtf8(c.shown));
        // Twelve lines tell the sizes apart: 5 and 10 fill a page, while 20 and 50 show all 12.
        EXPECT_EQ(window.rows().size(), std::min(c.linesPerPage, 12));
        EXPECT_EQ(window.cbProdNum()->count(), 8);
    }
}

TEST_F(CartWindowPagesTest, AChangeReachesTheRightLineTheMainCartAndTheServer)
{
    // The same product on two lines, as a copied voucher can hold it.
    fill({line(QStringLiteral("젤러펜 볼펜"), 2, 1200), line(QStringLiteral("젤러펜 볼펜"), 5, 1200),
          line(QStringLiteral("스프링 노트"), 1, 2000, QStringLiteral("P0003"))});
    TCartForm window(*m_shop.cart, nullptr, 0);
    window.resize(1000, 600);
    window.show();
    ASSERT_EQ(window.rows().size(), 3);
    // Three lines fit on one page, and then there are no page buttons.
    EXPECT_TRUE(window.pageButtons().isEmpty());
    // The first two lines differ only in quantity, so a change matched by product instead of by
    // line could hit the first one; that one must keep its 2.
    CartLineRow *second = window.rows().at(1);
    second->quantity()->setValue(4);
    QTest::mouseClick(second->changeButton(), Qt::LeftButton);
    EXPECT_EQ(second->amount()->text(), u" 4,800원");
    const CartModel &grid = m_shop.cart->grid();
    EXPECT_EQ(grid.text(0, cartpos::Qty), u"2");
    EXPECT_EQ(grid.text(1, cartpos::Qty), u"4");
    EXPECT_EQ(grid.text(1, cartpos::Amount), u"4800");
    // VAT added: 2,400 + 4,800 + 2,000 and 10 %.
    EXPECT_EQ(CartTotals::won(m_shop.cart->totals().total), 10120);
    EXPECT_EQ(window.lbCartNY()->text(), u"수량: 7개,  합계: 9,200원");
    EXPECT_EQ(
        test::maintenanceRows(m_gateway, QStringLiteral("SELECT JPSEQ, QTY FROM SAL_SJDETAIL WHERE JPNO = "
                                                        "'00000000-C0001-01' ORDER BY JPSEQ")),
        (QStringList{QStringLiteral("1|2.00"), QStringLiteral("2|4.00"), QStringLiteral("3|1.00")}));

    // Ticking "삭제" on the first line removes that line; the rows below move up and stay tied to theirs.
    window.rows().at(0)->deleteBox()->click();
    // The row may go only after the click has returned, so its removal is waited for.
    ASSERT_TRUE(test::waitFor([&] { return window.rows().size() == 2; }, 5000));
    EXPECT_EQ(grid.lineCount(), 2);
    EXPECT_EQ(grid.text(0, cartpos::Qty), u"4");
    CartLineRow *nowFirst = window.rows().at(0);
    EXPECT_EQ(nowFirst->y(), 20);
    // This row was second before the removal. Had it kept its old index, the 6 would land on the
    // notebook line, which must stay at 1.
    nowFirst->quantity()->setValue(6);
    QTest::mouseClick(nowFirst->changeButton(), Qt::LeftButton);
    EXPECT_EQ(grid.text(0, cartpos::Qty), u"6");
    EXPECT_EQ(grid.text(1, cartpos::Qty), u"1");
    // The stored lines are numbered from 1 again, with no gap left by the removed one.
    EXPECT_EQ(
        test::maintenanceRows(m_gateway, QStringLiteral("SELECT JPSEQ, QTY FROM SAL_SJDETAIL WHERE JPNO = "
                                                        "'00000000-C0001-01' ORDER BY JPSEQ")),
        (QStringList{QStringLiteral("1|6.00"), QStringLiteral("2|1.00")}));
}

TEST_F(CartWindowPagesTest, EmptyingAsksThenClearsAndClosesItself)
{
    fill({line(QStringLiteral("젤러펜 볼펜"), 2, 1200)});
    TCartForm window(*m_shop.cart, nullptr, 0);
    window.show();
    // No answer is queued for this first question, so it does not count as a yes: the line stays
    // and the closing timer is not started.
    window.lbEmptyClick();
    EXPECT_EQ(m_shop.cart->grid().lineCount(), 1);
    EXPECT_FALSE(window.Timer1().isActive());
    m_watcher.queueAnswer(QMessageBox::Yes);
    window.lbEmptyClick();
    EXPECT_EQ(m_watcher.texts(), (QStringList{cartmsg::emptyQuestion(), cartmsg::emptyQuestion()}));
    EXPECT_TRUE(window.rows().isEmpty());
    EXPECT_EQ(m_shop.cart->grid().lineCount(), 0);
    // Emptying also removes the lines stored on the server, so a later load cannot bring them
    // back.
    EXPECT_TRUE(test::maintenanceRows(m_gateway, QStringLiteral("SELECT JPSEQ FROM SAL_SJDETAIL WHERE JPNO = "
                                                                "'00000000-C0001-01'"))
                    .isEmpty());
    EXPECT_TRUE(window.Timer1().isActive());
    // The window closes itself through the timer, which needs a running event loop; waitFor
    // provides it for up to 6 seconds.
    EXPECT_TRUE(test::waitFor([&] { return !window.isVisible(); }, 6000));
}

} // namespace
} // namespace kestrel
