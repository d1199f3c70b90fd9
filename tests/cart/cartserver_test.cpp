// The cart controller against a real gateway and database: carts per shop, the stored cart after every
// change, cart buttons, orders, modify mode, refusals, and the picture files of cart lines.
#include "app/clienttesting.h"
#include "cart/cartcontroller.h"
#include "cart/cartdialogs.h"
#include "cart/cartmessages.h"
#include "cart/carttesting.h"
#include "cart/tmsgform.h"
#include "config/settings.h"
#include "support/answerdropper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::ModalWatcher;
using test::shown;

// gtest builds a new fixture object for each test, so the folder, gateway, answers and date start
// fresh. The shops are locals of the test bodies and go away before the fixture's members do.
class CartServerTest : public ::testing::Test
{
protected:
    CartServerTest()
    {
        // The order message window is confirmed as it opens unless a test types a message.
        m_watcher.setDialogHandler([](QWidget *dialog) {
            // qobject_cast gives null for other dialogs, so this handler leaves them alone. A
            // later setDialogHandler call, as in the order test, is what lets a message be typed
            // instead.
            if (auto *form = qobject_cast<TMsgForm *>(dialog))
                form->btnSelect()->click();
        });
    }
    // ASSERT needs a void function and returns from this one only: after a failed start the
    // calling test body still runs on.
    void start(const QStringList &setupSql = {})
    {
        ASSERT_TRUE(m_gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, setupSql}))
            << m_gateway.errorString().toStdString();
    }
    // The callbacks capture the fixture and read m_date at the moment they are called, so a test
    // can move the date by assigning m_date. The controller must not outlive the fixture.
    CartClock clock()
    {
        CartClock clock;
        clock.date = [this] { return m_date; };
        clock.time = [] { return QStringLiteral("10:20:30"); };
        // Built from m_date and the same fixed time as above, so the stored CRTDT and MODDT can be
        // compared as exact text, such as 2024-03-15 10:20:30.
        clock.timestamp = [this]() -> QString {
            return m_date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:20:30");
        };
        return clock;
    }
    // A logged-in shop with its cart controller after the start-up steps.
    struct Shop
    {
        ClientSession session;
        DialogCartPrompts prompts{nullptr};
        // Declared last so that it is destroyed first, while the session and prompts handed to its
        // constructor still exist.
        std::unique_ptr<CartController> cart;
    };
    std::unique_ptr<Shop> logIn(const QString &id, const QString &password, int cartCount = 1)
    {
        return logInAt(m_gateway.port(), id, password, cartCount);
    }
    // Takes the port separately so that a test can put a relay between the client and the gateway,
    // as LostAnswerTest does.
    std::unique_ptr<Shop> logInAt(quint16 port, const QString &id, const QString &password, int cartCount = 1)
    {
        auto shop = std::make_unique<Shop>();
        // An empty string means the login worked. EXPECT is used because ASSERT cannot return from
        // a function that has a result.
        EXPECT_EQ(test::logInThroughClient(shop->session, port, id, password), QString());
        shop->cart = std::make_unique<CartController>(shop->session, shop->prompts, clock());
        // startUp sets how many carts there are before loadFirstCart fills the grid with the
        // stored lines of cart 1.
        shop->cart->startUp(cartCount);
        shop->cart->loadFirstCart();
        return shop;
    }
    // Adds the way a product card does (the last argument is false). Unless a Yes was queued, the
    // go-to-cart question that follows a successful add counts as declined and the result is plain
    // Added.
    CartController::AddResult add(Shop &shop, const QString &pdcode, int quantity, int seqno = 1)
    {
        return shop.cart->AddProductToCart(test::productRow(shop.session, pdcode, seqno), quantity, false);
    }
    QStringList storedLines(const QString &jpno)
    {
        return test::maintenanceRows(
            m_gateway, QStringLiteral("SELECT JPSEQ, SJGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1 FROM "
                                      "SAL_SJDETAIL WHERE JPNO = '") +
                           jpno + QStringLiteral("' ORDER BY JPSEQ"));
    }
    // An empty list means there is no header under that number. INFOMSG comes last, so a header
    // without an order message ends in a bare bar.
    QStringList storedHeader(const QString &jpno)
    {
        return test::maintenanceRows(m_gateway,
                                     QStringLiteral("SELECT SJGB, BUYERCD, TAXGB, GGGAMT, TAXAMT, TOTALAMT, "
                                                    "JPNY, ILJA, CRTDT, MODDT, INFOMSG FROM SAL_SJINFO "
                                                    "WHERE JPNO = '") +
                                         jpno + u'\'');
    }
    // Gives one text for each grid line in line order, and an empty list for an empty cart, so a
    // comparison checks the number of lines as well.
    QStringList gridColumn(CartController &cart, int position)
    {
        QStringList texts;
        for (int line = 0; line < cart.grid().lineCount(); ++line)
            texts.append(cart.grid().text(line, position));
        return texts;
    }

    // Declared before the gateway and the watcher, so it is destroyed after them.
    test::ProgramFolderFixture m_folder;
    test::TestGateway m_gateway;
    ModalWatcher m_watcher;
    // Read by the clock on each call. It also supplies the first part of new order numbers:
    // 2024-03-15 gives 20240315.
    QDate m_date{2024, 3, 15};
};

TEST_F(CartServerTest, AddingTheSameProductTwiceAsksAndTheStoredCartFollows)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    CartController &cart = *shop->cart;
    // No answer is queued, so the go-to-cart question is not answered with Yes and the result is
    // Added, not AddedGoToCart.
    EXPECT_EQ(add(*shop, QStringLiteral("P0001"), 2), CartController::AddResult::Added);
    // A stored cart's number is eight zeros, the buyer code and the cart number in two digits, so
    // cart 3 of the same shop ends in -03.
    EXPECT_EQ(storedLines(QStringLiteral("00000000-C0001-01")),
              QStringList{QStringLiteral("1|CART|C0001|P0001|1|2.00|1200.00")});
    // The duplicate question gets no Yes here, so the line stays at 2 and nothing is added.
    EXPECT_EQ(add(*shop, QStringLiteral("P0001"), 3), CartController::AddResult::NotAdded);
    EXPECT_EQ(gridColumn(cart, cartpos::Qty), QStringList{QStringLiteral("2")});
    // This one Yes goes to the duplicate question, which comes first. The go-to-cart question
    // after it finds none left, hence Added and a quantity of 2 + 3 = 5.
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(add(*shop, QStringLiteral("P0001"), 3), CartController::AddResult::Added);
    EXPECT_EQ(gridColumn(cart, cartpos::Qty), QStringList{QStringLiteral("5")});
    EXPECT_EQ(storedLines(QStringLiteral("00000000-C0001-01")),
              QStringList{QStringLiteral("1|CART|C0001|P0001|1|5.00|1200.00")});
    // VAT added: 5 × 1,200 = 6,000, VAT 600.
    EXPECT_EQ(
        storedHeader(QStringLiteral("00000000-C0001-01")),
        QStringList{QStringLiteral("CART|C0001|BD|6000|600|6600|젤러펜 볼펜|2024-03-15|2024-03-15 10:20:30|"
                                   "2024-03-15 10:20:30|")});
    EXPECT_EQ(CartTotals::won(cart.totals().total), 6600);
    EXPECT_EQ(cart.totals().caption(), u"장바구니 (수량: 5)");
    // The declined duplicate is not followed by a go-to-cart question, which is why there are four
    // texts for three adds. The 2 in both duplicate texts is the quantity already in the cart, not
    // the 3 being added.
    EXPECT_EQ(m_watcher.texts(), (QStringList{shown(cartmsg::goToCart()),
                                              shown(cartmsg::duplicate(QStringLiteral("8801234500011"), 2)),
                                              shown(cartmsg::duplicate(QStringLiteral("8801234500011"), 2)),
                                              shown(cartmsg::goToCart())}));
    // The card's picture became the line's picture file.
    QFile picture(m_folder.path() + QStringLiteral("temp/P0001_1.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), test::samplePicture(QStringLiteral("P0001")));
    EXPECT_EQ(cart.grid().text(0, cartpos::PictureFile), u"P0001_1.jpg");
}

TEST_F(CartServerTest, YesToGoToCartFromACardAsksForTheCartWindow)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    // The spy has to exist before the add, because it counts only signals sent after its creation.
    QSignalSpy requested(shop->cart.get(), &CartController::cartWindowRequested);
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(add(*shop, QStringLiteral("P0002"), 1), CartController::AddResult::AddedGoToCart);
    EXPECT_EQ(requested.count(), 1);
    // From the detail window the window closes itself first; no picture file is made for its line.
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(
        shop->cart->AddProductToCart(test::productRow(shop->session, QStringLiteral("P0003"), 1), 1, true),
        CartController::AddResult::AddedGoToCart);
    // Still 1: with the last argument true the controller sends no signal, and the caller learns
    // of the Yes from the result alone.
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(shop->cart->grid().text(1, cartpos::PictureFile), u"");
}

TEST_F(CartServerTest, CartLinesFromACardCarryTheCardsValues)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0005"), 2);
    const CartModel &grid = shop->cart->grid();
    // Amount is 2 × 10,800 = 21,600, and the purchase rate of 90 is 10,800 as a percentage of the
    // list price of 12,000. The two stock columns hold different values, 7 and 9, so swapping them
    // would show.
    const QList<std::pair<int, QString>> expected{
        {cartpos::No, QStringLiteral("1")},
        {cartpos::Barcode, QStringLiteral("9791112223334")},
        {cartpos::ProdNm, QStringLiteral("구름 위의 고양이")},
        {cartpos::Danwe, QStringLiteral("권")},
        {cartpos::Qty, QStringLiteral("2")},
        {cartpos::UnitPrice, QStringLiteral("10800.00")},
        {cartpos::Amount, QStringLiteral("21600")},
        {cartpos::PurchaseRate, QStringLiteral("90")},
        {cartpos::ListPrice, QStringLiteral("12000.00")},
        {cartpos::PublisherNm, QStringLiteral("햇살출판사")},
        {cartpos::Author, QStringLiteral("글 김하늘")},
        {cartpos::TaxExempt, QStringLiteral("true")},
        {cartpos::Points, QStringLiteral("true")},
        {cartpos::DbCol, QStringLiteral("21")},
        {cartpos::PdCode, QStringLiteral("P0005")},
        {cartpos::SeqNo, QStringLiteral("1")},
        {cartpos::Spec, QStringLiteral("양장 32쪽")},
        {cartpos::CurrentStock, QStringLiteral("7")},
        {cartpos::Stock, QStringLiteral("9")},
        {cartpos::PriceBeforeDiscount, QStringLiteral("10800.00")},
    };
    // The position is printed with a failure because the texts alone would not tell which column
    // differs.
    for (const auto &[position, text] : expected)
        EXPECT_EQ(grid.text(0, position), text) << position;
}

TEST_F(CartServerTest, SwitchingCartsReadsBackWhatWasSavedAlsoOnASecondClient)
{
    start();
    auto first = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"), 3);
    add(*first, QStringLiteral("P0001"), 2);
    // Cart 2 has nothing stored yet, so the grid must come up empty, not keep the line of cart 1.
    first->cart->btnCart1Click(2);
    EXPECT_EQ(first->cart->grid().lineCount(), 0);
    add(*first, QStringLiteral("P0005"), 1);
    add(*first, QStringLiteral("P0003"), 4);
    // Cart 1 was replaced in the grid by cart 2, so the values checked below come from the stored
    // cart.
    first->cart->btnCart1Click(1);
    EXPECT_EQ(gridColumn(*first->cart, cartpos::PdCode), QStringList{QStringLiteral("P0001")});
    const CartModel &grid = first->cart->grid();
    EXPECT_EQ(grid.text(0, cartpos::Qty), u"2");
    EXPECT_EQ(grid.text(0, cartpos::UnitPrice), u"1200.00");
    EXPECT_EQ(grid.text(0, cartpos::PurchaseRate), u"80");
    EXPECT_EQ(grid.text(0, cartpos::CurrentStock), u"240");
    EXPECT_EQ(grid.text(0, cartpos::DbCol), u"20");
    EXPECT_EQ(grid.text(0, cartpos::Stock), u"1");

    // A second login of the same shop while the first is still there. Its grid starts empty, so
    // whatever it shows was read through the gateway.
    auto second = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"), 3);
    EXPECT_EQ(gridColumn(*second->cart, cartpos::PdCode), QStringList{QStringLiteral("P0001")});
    second->cart->btnCart1Click(2);
    // The lines come back in the order they were added, not by product code.
    EXPECT_EQ(gridColumn(*second->cart, cartpos::PdCode),
              (QStringList{QStringLiteral("P0005"), QStringLiteral("P0003")}));
    EXPECT_EQ(gridColumn(*second->cart, cartpos::Qty),
              (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
    EXPECT_EQ(second->cart->grid().text(0, cartpos::TaxExempt), u"true");
    EXPECT_EQ(second->cart->grid().text(0, cartpos::PublisherNm), u"햇살출판사");
    // Only the tax-exempt P0005 counts here, 1 × 10,800. The four P0003 in the same cart stay out
    // of this sum.
    EXPECT_EQ(CartTotals::won(second->cart->totals().exempt), 10800);
}

TEST_F(CartServerTest, TwoShopsNeverSeeOrTouchEachOthersCart)
{
    start();
    auto one = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    auto two = logIn(QStringLiteral("shop2"), QStringLiteral("Abc"));
    add(*one, QStringLiteral("P0001"), 2);
    add(*two, QStringLiteral("P0002"), 1);
    EXPECT_EQ(storedLines(QStringLiteral("00000000-C0001-01")),
              QStringList{QStringLiteral("1|CART|C0001|P0001|1|2.00|1200.00")});
    EXPECT_EQ(storedLines(QStringLiteral("00000000-C0002-01")),
              QStringList{QStringLiteral("1|CART|C0002|P0002|1|1.00|4800.00")});
    // Shop 2 reading shop 1's number finds nothing, and emptying its own cart leaves shop 1's alone.
    two->cart->grid().clear();
    two->cart->LoadCartLines(QStringLiteral("00000000-C0001-01"));
    EXPECT_EQ(two->cart->grid().lineCount(), 0);
    two->cart->emptyCart();
    EXPECT_TRUE(storedLines(QStringLiteral("00000000-C0002-01")).isEmpty());
    // Selecting the cart that is already current reads it again, so the grid shows what is stored
    // now and not what shop 1 had in memory.
    one->cart->btnCart1Click(1);
    EXPECT_EQ(gridColumn(*one->cart, cartpos::PdCode), QStringList{QStringLiteral("P0001")});
}

TEST_F(CartServerTest, DeletingTheCurrentCartThreeMakesCartTwoCurrent)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"), 3);
    CartController &cart = *shop->cart;
    cart.btnCart1Click(2);
    add(*shop, QStringLiteral("P0002"), 1);
    cart.btnCart1Click(3);
    add(*shop, QStringLiteral("P0003"), 1);
    // Two answers are needed: one for deleting the last cart and one because cart 3 still holds a
    // line.
    m_watcher.queueAnswer(QMessageBox::Yes);
    m_watcher.queueAnswer(QMessageBox::Yes);
    // The button removes the cart with the highest number. That was the current one, so cart 2
    // takes over and its lines fill the grid.
    cart.btnDelClick();
    EXPECT_EQ(cart.CartCount(), 2);
    EXPECT_EQ(cart.CurrentCart(), 2);
    EXPECT_EQ(gridColumn(cart, cartpos::PdCode), QStringList{QStringLiteral("P0002")});
    EXPECT_TRUE(storedLines(QStringLiteral("00000000-C0001-03")).isEmpty());
    EXPECT_TRUE(storedHeader(QStringLiteral("00000000-C0001-03")).isEmpty());
    // The new count is also kept in the settings file, not just in the controller.
    EXPECT_EQ(ReadIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartCnt), u"2");
    // The first two texts are the go-to-cart questions of the two adds, so they are skipped.
    EXPECT_EQ(m_watcher.texts().mid(2),
              (QStringList{shown(cartmsg::deleteLastCart()), shown(cartmsg::cartNotEmpty(3))}));

    // Deleting cart 2 while cart 1 is current leaves cart 1 current.
    cart.btnCart1Click(1);
    add(*shop, QStringLiteral("P0001"), 1);
    // Cart 2 still holds P0002, so the same two questions come up although cart 1 is on screen.
    m_watcher.queueAnswer(QMessageBox::Yes);
    m_watcher.queueAnswer(QMessageBox::Yes);
    cart.btnDelClick();
    EXPECT_EQ(cart.CartCount(), 1);
    EXPECT_EQ(cart.CurrentCart(), 1);
    EXPECT_EQ(gridColumn(cart, cartpos::PdCode), QStringList{QStringLiteral("P0001")});
    EXPECT_TRUE(storedLines(QStringLiteral("00000000-C0001-02")).isEmpty());
    // With a single cart left there is nothing to confirm: the shop gets a message and the count
    // stays at 1.
    cart.btnDelClick();
    EXPECT_EQ(m_watcher.texts().last(), cartmsg::lastCart());
    EXPECT_EQ(cart.CartCount(), 1);
}

TEST_F(CartServerTest, AddingCartsStopsAtFifteen)
{
    start();
    // Starting at 13 leaves room for exactly two more carts, so the third click is the first one
    // over the limit.
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"), 13);
    shop->cart->btnAddClick();
    shop->cart->btnAddClick();
    EXPECT_EQ(shop->cart->CartCount(), 15);
    // Checked before the third click, so the single box found afterwards must belong to the
    // refusal.
    EXPECT_TRUE(m_watcher.boxes().isEmpty());
    shop->cart->btnAddClick();
    EXPECT_EQ(shop->cart->CartCount(), 15);
    ASSERT_EQ(m_watcher.boxes().size(), 1);
    EXPECT_EQ(m_watcher.boxes().at(0).caption, cartmsg::addCartCaption());
    EXPECT_EQ(m_watcher.boxes().at(0).text, cartmsg::tooManyCarts());
    EXPECT_EQ(ReadIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::CartCnt), u"15");
}

TEST_F(CartServerTest, AnOrderIsWrittenUnderANewNumberAndEmptiesTheCart)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0001"), 3);
    add(*shop, QStringLiteral("P0005"), 2);
    // Replaces the fixture's handler, which would confirm the window without a message. The blanks
    // around the text are there to show that it is trimmed before it is stored.
    m_watcher.setDialogHandler([](QWidget *dialog) {
        if (auto *form = qobject_cast<TMsgForm *>(dialog)) {
            form->txtInputMsg()->setText(QStringLiteral(" 오전 배송 부탁 "));
            // Return in the input field confirms the window just as the button does.
            QTest::keyClick(form->txtInputMsg(), Qt::Key_Return);
        }
    });
    QSignalSpy placed(shop->cart.get(), &CartController::orderPlaced);
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::Ordered);
    EXPECT_EQ(placed.count(), 1);
    // The number starts with the clock's date and ends with a counter. The test database has 7 as
    // the last number drawn, so the first order gets 8.
    const QString number = QStringLiteral("20240315-01000-00008");
    // 3 × 1,200 taxable with VAT added (3,600 + 360) and 2 × 10,800 tax-exempt.
    EXPECT_EQ(
        storedHeader(number),
        QStringList{QStringLiteral("ON|C0001|BD|25200|360|25560|젤러펜 볼펜 외 1건|2024-03-15|2024-03-15 "
                                   "10:20:30|2024-03-15 10:20:30|오전 배송 부탁")});
    // The lines are rewritten as ON under the order's number, with their line numbers and prices
    // kept.
    EXPECT_EQ(storedLines(number), (QStringList{QStringLiteral("1|ON|C0001|P0001|1|3.00|1200.00"),
                                                QStringLiteral("2|ON|C0001|P0005|1|2.00|10800.00")}));
    // Both the lines and the header of the stored cart must go, or the next login would bring back
    // goods already ordered.
    EXPECT_TRUE(storedLines(QStringLiteral("00000000-C0001-01")).isEmpty());
    EXPECT_TRUE(storedHeader(QStringLiteral("00000000-C0001-01")).isEmpty());
    EXPECT_EQ(shop->cart->grid().lineCount(), 0);
    EXPECT_EQ(shop->cart->totals(), CartTotals());
    // The trimmed message is remembered in the settings as well as in the order's header.
    EXPECT_EQ(ReadIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::BJMSG), u"오전 배송 부탁");
    // Skips the two go-to-cart questions of the adds. What remains is the order question and then
    // the thanks with the new number.
    EXPECT_EQ(m_watcher.texts().mid(2),
              (QStringList{cartmsg::orderQuestion(),
                           QStringLiteral("주문해 주셔서 대단히 감사합니다\n좋은 상품과 빠른 배송으로 성원에 "
                                          "보답하겠습니다\n\n주문번호: 20240315-01000-00008")}));
}

// The connection drops while an order is being written: before the gateway ran it, or after it
// committed and before its answer arrived.
class LostAnswerTest : public CartServerTest
{
protected:
    // The gateway must be running first, since the dropper needs its port. The shop logs in
    // through the dropper, so its traffic can be cut, while the database checks go to the gateway
    // directly.
    void SetUp() override
    {
        start();
        m_dropper = std::make_unique<AnswerDropper>(m_gateway.port());
        m_shop = logInAt(m_dropper->port(), QStringLiteral("shop1"), QStringLiteral("pass1"));
        add(*m_shop, QStringLiteral("P0001"), 3);
    }
    // The order is sent and the connection cut there; the shop was told and keeps its cart.
    void loseOrder(AnswerDropper::Cut cut)
    {
        // The write is recognised by this text. A stored cart has its header in the same table, so
        // the cut is set up only after SetUp has added the product and just before the order is
        // sent.
        const QString write = QStringLiteral("INSERT INTO SAL_SJINFO");
        // Cutting the answer leaves the order committed but unknown to the client; cutting the
        // request means the gateway did not run it. The client sees a lost connection both times.
        cut == AnswerDropper::Cut::Answer ? m_dropper->dropAnswerTo(write) : m_dropper->dropRequest(write);
        m_watcher.queueAnswer(QMessageBox::Yes);
        // These ASSERTs leave only this helper, not the test that called it. The count of one cut
        // proves that the refusal came with the dropped connection.
        ASSERT_EQ(m_shop->cart->lbBJClick(), CartController::OrderResult::Refused);
        ASSERT_EQ(m_dropper->cuts(), 1);
        ASSERT_EQ(m_shop->cart->grid().lineCount(), 1);
    }
    // Logs in on the same session object, so the controller and the lines in its grid stay as they
    // were when the connection broke.
    void logInAgain()
    {
        ASSERT_EQ(test::logInThroughClient(m_shop->session, m_dropper->port(), QStringLiteral("shop1"),
                                           QStringLiteral("pass1")),
                  QString());
    }
    // The filter on ON leaves out the stored cart's header, which is in the same table, and the
    // prefix limits the list to orders of the fixture's date.
    QStringList todaysOrders()
    {
        return test::maintenanceRows(m_gateway, QStringLiteral("SELECT JPNO FROM SAL_SJINFO WHERE BUYERCD = 'C0001' "
                                                               "AND SJGB = 'ON' AND JPNO STARTING WITH '20240315' "
                                                               "ORDER BY JPNO"));
    }
    QString thanks(const QString &orderNo)
    {
        return QStringLiteral("주문해 주셔서 대단히 감사합니다\n좋은 상품과 빠른 배송으로 성원에 보답하겠습니다\n\n"
                              "주문번호: ") +
               orderNo;
    }

    // The first number a fresh gateway gives out on the fixture's date, the counter going from 7
    // to 8.
    const QString Order = QStringLiteral("20240315-01000-00008");
    std::unique_ptr<AnswerDropper> m_dropper;
    // Declared after the dropper so that the client goes away before the relay it is connected to.
    std::unique_ptr<Shop> m_shop;
};

TEST_F(LostAnswerTest, OrderingAgainFindsTheOrderInsteadOfPlacingItTwice)
{
    loseOrder(AnswerDropper::Cut::Answer);
    // The order is in the database although the shop was just told that it failed.
    EXPECT_EQ(storedLines(Order), QStringList{QStringLiteral("1|ON|C0001|P0001|1|3.00|1200.00")});
    logInAgain();
    const qsizetype boxes = m_watcher.boxes().size();
    // No Yes is queued on purpose. If the controller asked the order question again, the result
    // would be Declined.
    EXPECT_EQ(m_shop->cart->lbBJClick(), CartController::OrderResult::Ordered);
    EXPECT_EQ(todaysOrders(), QStringList{Order});
    EXPECT_EQ(m_shop->cart->grid().lineCount(), 0);
    EXPECT_TRUE(storedLines(QStringLiteral("00000000-C0001-01")).isEmpty()) << "the stored cart is gone";
    ASSERT_EQ(m_watcher.boxes().size(), boxes + 1) << "no question: the order was placed already";
    EXPECT_EQ(m_watcher.boxes().last().text, thanks(Order));
    // The next order is a new one again.
    add(*m_shop, QStringLiteral("P0003"), 1);
    // A Yes is needed again, since the lost order is settled and this one is asked about as usual.
    // It draws 00009, the number after the one found.
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(m_shop->cart->lbBJClick(), CartController::OrderResult::Ordered);
    EXPECT_EQ(todaysOrders(), (QStringList{Order, QStringLiteral("20240315-01000-00009")}));
}

TEST_F(LostAnswerTest, ACartChangedSinceIsKeptAndTheShopIsToldOfTheStoredOrder)
{
    loseOrder(AnswerDropper::Cut::Answer);
    logInAgain();
    // The cart now has two lines and the stored order one, so they can no longer be taken for the
    // same order.
    add(*m_shop, QStringLiteral("P0003"), 1);
    EXPECT_EQ(m_shop->cart->lbBJClick(), CartController::OrderResult::Refused);
    EXPECT_EQ(m_watcher.boxes().last().text,
              QStringLiteral("연결이 끊기기 전에 보낸 주문이 접수되어 있습니다 (주문번호: 20240315-01000-00008)\n"
                             "그 뒤에 장바구니가 바뀌었으니 발주내역을 확인하고 다시 주문해 주십시오"));
    EXPECT_EQ(m_shop->cart->grid().lineCount(), 2);
    // Nothing new was placed: the shop has to look at its orders first and then order again
    // itself.
    EXPECT_EQ(todaysOrders(), QStringList{Order});
}

TEST_F(LostAnswerTest, AnOrderThatNeverRanIsPlacedOnceByTheNextOrder)
{
    loseOrder(AnswerDropper::Cut::Request);
    EXPECT_TRUE(todaysOrders().isEmpty());
    logInAgain();
    // Nothing was stored this time, so the controller asks as for a new order, unlike when it
    // finds the lost one.
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(m_shop->cart->lbBJClick(), CartController::OrderResult::Ordered);
    // The number drawn for the lost write stays unused; the order goes under the next one.
    EXPECT_EQ(todaysOrders(), QStringList{QStringLiteral("20240315-01000-00009")});
    EXPECT_EQ(storedLines(QStringLiteral("20240315-01000-00009")),
              QStringList{QStringLiteral("1|ON|C0001|P0001|1|3.00|1200.00")});
    EXPECT_EQ(m_shop->cart->grid().lineCount(), 0);
}

TEST_F(LostAnswerTest, AGatewayKilledAfterTheCommitKeepsTheOrderAndItIsFoundAfterTheRestart)
{
    loseOrder(AnswerDropper::Cut::Answer);
    m_gateway.kill();
    // The dropper still points at the port it was given in SetUp, so the gateway has to come back
    // on that port for the next login to work.
    ASSERT_TRUE(m_gateway.restart()) << m_gateway.errorString().toStdString();
    logInAgain();
    // Again no Yes is queued, so Ordered means that the stored order was found after the restart
    // and not placed anew.
    EXPECT_EQ(m_shop->cart->lbBJClick(), CartController::OrderResult::Ordered);
    EXPECT_EQ(todaysOrders(), QStringList{Order});
    EXPECT_EQ(storedLines(Order), QStringList{QStringLiteral("1|ON|C0001|P0001|1|3.00|1200.00")});
    EXPECT_EQ(m_watcher.boxes().last().text, thanks(Order));
}

TEST_F(CartServerTest, AnEmptyCartIsNotOrderedAndNoIsNoOrder)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    // The empty cart is caught before the order question, so the message is the only text shown.
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::CartEmpty);
    EXPECT_EQ(m_watcher.texts(), QStringList{shown(cartmsg::orderEmpty())});
    add(*shop, QStringLiteral("P0001"), 1);
    // The order question gets no Yes, which leaves the cart untouched and writes no order.
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::Declined);
    EXPECT_EQ(shop->cart->grid().lineCount(), 1);
    EXPECT_EQ(
        test::maintenanceRows(m_gateway, QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO WHERE SJGB = 'ON'")),
        QStringList{QStringLiteral("0")});
}

// An order from an earlier day with two lines of one P0001 each: 2 × 1,200 = 2,400, VAT 240, total
// 2,640. It has two lines so that rewriting it with a one-line cart shows whether the surplus line
// is removed.
const QString storedOrderSql = QStringLiteral(
    "INSERT INTO SAL_SJINFO (JPNO, ILJA, SIGAN, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, TAXGB, GGGAMT, TAXAMT, "
    "TOTALAMT, JPNY, CRTID, MODID, CRTDT, MODDT) VALUES ('20240301-01000-00003', '2024-03-01', '09:00:00', "
    "'ON', "
    "'N', 'N', 'C0001', '가나문구', 'BD', 2400, 240, 2640, '젤러펜 볼펜', 'C0001', 'C0001', '2024-03-01 "
    "09:00:00', "
    "'2024-03-01 09:00:00');\n"
    "INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) VALUES "
    "('20240301-01000-00003', 1, 'ON', 'C0001', 'P0001', 1, 1, 1200);\n"
    "INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) VALUES "
    "('20240301-01000-00003', 2, 'ON', 'C0001', 'P0001', 1, 1, 1200);\n"
    "COMMIT;\n");

TEST_F(CartServerTest, ModifyModeRewritesTheVoucherAndIsRefusedOnceProcessed)
{
    start({storedOrderSql});
    const QString number = QStringLiteral("20240301-01000-00003");
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0002"), 4);
    // The mode and the voucher number are both set before ordering. Together they make the order
    // button rewrite that voucher instead of drawing a new number.
    shop->cart->setModifyMode(true);
    shop->cart->setModifyJpNo(number);
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::Ordered);
    // 4 × 4,800 = 19,200 plus 1,920 VAT. The order date and creation time stay those of 1 March;
    // only the modification time comes from the clock.
    EXPECT_EQ(storedHeader(number),
              QStringList{QStringLiteral("ON|C0001|BD|19200|1920|21120|무지개 색연필|2024-03-01|"
                                         "2024-03-01 09:00:00|2024-03-15 10:20:30|")});
    EXPECT_EQ(storedLines(number), QStringList{QStringLiteral("1|ON|C0001|P0002|1|4.00|4800.00")});
    EXPECT_EQ(
        test::maintenanceRows(m_gateway, QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO WHERE SJGB = 'ON'")),
        QStringList{QStringLiteral("1")});
    // A successful rewrite ends modify mode; otherwise the next order would overwrite the same
    // voucher.
    EXPECT_FALSE(shop->cart->ModifyMode());
    EXPECT_TRUE(shop->cart->ModifyJpNo().isEmpty());

    // Changes the voucher's state from N directly in the database, so the client has to find out
    // when it tries to write.
    ASSERT_TRUE(test::maintenanceExec(
        m_gateway, QStringLiteral("UPDATE SAL_SJINFO SET OKGB = 'B' WHERE JPNO = '") + number + u'\''));
    add(*shop, QStringLiteral("P0003"), 1);
    shop->cart->setModifyMode(true);
    shop->cart->setModifyJpNo(number);
    // The question is still answered with Yes, so the refusal comes from the state of the voucher
    // and not from a declined order.
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::Refused);
    EXPECT_EQ(m_watcher.boxes().last().caption, cartmsg::processedCaption());
    EXPECT_EQ(m_watcher.boxes().last().text, shown(cartmsg::processed()));
    // A refusal must lose nothing: the grid keeps its line, the voucher keeps its earlier rewrite
    // and the stored cart is still there.
    EXPECT_EQ(gridColumn(*shop->cart, cartpos::PdCode), QStringList{QStringLiteral("P0003")});
    EXPECT_EQ(storedLines(number), QStringList{QStringLiteral("1|ON|C0001|P0002|1|4.00|4800.00")});
    EXPECT_EQ(storedLines(QStringLiteral("00000000-C0001-01")),
              QStringList{QStringLiteral("1|CART|C0001|P0003|1|1.00|2000.00")});
}

TEST_F(CartServerTest, AClockIn1999RefusesTheOrderAndKeepsTheCart)
{
    start();
    // Set before the login so that the controller works with this date from its start.
    m_date = QDate(1999, 12, 31);
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0001"), 1);
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::Refused);
    EXPECT_EQ(m_watcher.boxes().last().caption, cartmsg::dateErrorCaption());
    EXPECT_EQ(m_watcher.boxes().last().text, cartmsg::dateError());
    EXPECT_NE(m_watcher.boxes().last().caption, cartmsg::thanksCaption());
    EXPECT_EQ(shop->cart->grid().lineCount(), 1);
    // Saving a cart does not depend on the year; only the order is refused, after the question was
    // answered with Yes.
    EXPECT_EQ(storedLines(QStringLiteral("00000000-C0001-01")),
              QStringList{QStringLiteral("1|CART|C0001|P0001|1|1.00|1200.00")});
    EXPECT_EQ(
        test::maintenanceRows(m_gateway, QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO WHERE SJGB = 'ON'")),
        QStringList{QStringLiteral("0")});
}

TEST_F(CartServerTest, NoOrderNumberIsDrawnWithoutAWriter)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0001"), 1);
    // Cleared after the add, so the product is stored normally and only the order runs without a
    // writer.
    shop->session.state().WorkId.clear();
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::Refused);
    EXPECT_EQ(m_watcher.boxes().last().text, cartmsg::noWriter());
    EXPECT_EQ(shop->cart->grid().lineCount(), 1);
    // The counter is still at its starting value of 7. Had a number been drawn before the refusal,
    // it would be 8.
    EXPECT_EQ(
        test::maintenanceRows(m_gateway, QStringLiteral("SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP'")),
        QStringList{QStringLiteral("7")});
}

TEST_F(CartServerTest, ABatchThatFailsLeavesTheStoredCartAsItWas)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0001"), 2);
    const QStringList before = storedLines(QStringLiteral("00000000-C0001-01"));
    ASSERT_EQ(before.size(), 1);
    // A variant number beyond the column's range makes the server refuse the line.
    CatalogueRow broken = test::productRow(shop->session, QStringLiteral("P0002"), 1);
    broken.values[CatalogueRow::SEQNO] = QStringLiteral("99999999999");
    shop->cart->AddProductToCart(broken, 1, false);
    // The grid keeps the new line even though saving it failed, so the grid and the stored cart
    // differ at this point.
    EXPECT_EQ(shop->cart->grid().lineCount(), 2);
    // Box 0 is the go-to-cart question of the first add, so the error is the second box.
    EXPECT_EQ(m_watcher.boxes().at(1).caption, u"Error");
    // The save counts as a whole: when one line is refused, the earlier line with its quantity of
    // 2 must still be there, and so must the single header.
    EXPECT_EQ(storedLines(QStringLiteral("00000000-C0001-01")), before);
    EXPECT_EQ(storedHeader(QStringLiteral("00000000-C0001-01")).size(), 1);
}

TEST_F(CartServerTest, ANumberAlreadyHeldIsDrawnAgainAndNothingIsOverwritten)
{
    // Lines the back office left under the next number, without a header the number check could see.
    start({QStringLiteral(
        "INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, BUYERCD, PDCODE, SEQNO, PRODNM, QTY) VALUES "
        "('20240315-01000-00008', 1, 'ON', 'C0001', 'P0004', 1, 'back office', 9);\nCOMMIT;\n")});
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0001"), 1);
    // One Yes is enough, because drawing another number does not ask the shop again. The counter
    // goes from 7 to 8, which collides with the leftover line, and then to 9.
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(shop->cart->lbBJClick(), CartController::OrderResult::Ordered);
    EXPECT_EQ(storedLines(QStringLiteral("20240315-01000-00009")),
              QStringList{QStringLiteral("1|ON|C0001|P0001|1|1.00|1200.00")});
    EXPECT_EQ(
        test::maintenanceRows(m_gateway, QStringLiteral("SELECT PRODNM, QTY FROM SAL_SJDETAIL WHERE JPNO = "
                                                        "'20240315-01000-00008'")),
        QStringList{QStringLiteral("back office|9.00")});
    // The failed attempt under 00008 must not leave its header behind, or that header would adopt
    // the back office's line.
    EXPECT_TRUE(storedHeader(QStringLiteral("20240315-01000-00008")).isEmpty());
}

TEST_F(CartServerTest, ANullQuantityLeavesTheTotals)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0001"), 2);
    // Created after the add, so the signals of the add are not counted.
    QSignalSpy changed(shop->cart.get(), &CartController::totalsChanged);
    const CartTotals before = shop->cart->totals();
    // A null quantity makes the refresh keep the totals of the two pieces and send no signal,
    // instead of counting the line as zero.
    shop->cart->grid().setValue(0, cartpos::Qty, QVariant());
    shop->cart->RefreshCartTotals();
    EXPECT_EQ(shop->cart->totals(), before);
    EXPECT_EQ(changed.count(), 0);
    // With a real quantity the same call works again: 3 × 1,200 = 3,600.
    shop->cart->grid().setValue(0, cartpos::Qty, 3);
    shop->cart->RefreshCartTotals();
    EXPECT_EQ(CartTotals::won(shop->cart->totals().supply), 3600);
}

// Gives paths relative to the folder, hidden files and subfolders included. They are sorted
// because the iterator promises no order and the lists are compared as a whole.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

TEST_F(CartServerTest, HostileNamesWriteNothingOutsideTemp)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    // Other tests share the folder above; only names this row could make are looked for there.
    const QDir outside(QFileInfo(m_folder.path() + QStringLiteral("..")).absoluteFilePath());
    // One pattern for each name the row could lead to: the product code, the picture name, and the
    // file name built from the code and the variant number.
    const QStringList hostileNames{QStringLiteral("*evil*"), QStringLiteral("y.png"),
                                   QStringLiteral("*_1.png")};
    // Taken after the login, so files written by logging in do not count as new.
    const QStringList before = filesUnder(m_folder.path());
    CatalogueRow row = test::productRow(shop->session, QStringLiteral("P0001"), 1);
    row.values[CatalogueRow::PDCODE] = QStringLiteral("../../evil");
    row.values[CatalogueRow::IMGFN] = QStringLiteral("..\\..\\x/../y.png");
    shop->cart->AddProductToCart(row, 1, false);
    QStringList expected = before;
    // From ../../evil the leading dots are gone and both slashes have become underscores, which
    // makes it a plain file name. The variant number 1 follows, and of the picture name only the
    // .png ending is used.
    expected.append(QStringLiteral("temp/_.._evil_1.png"));
    expected.sort();
    EXPECT_EQ(filesUnder(m_folder.path()), expected);
    EXPECT_TRUE(outside.entryList(hostileNames, QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(shop->cart->grid().text(0, cartpos::PictureFile), u"_.._evil_1.png");
}

TEST_F(CartServerTest, AnUnwritablePictureLeavesACompleteLineWithoutAPicture)
{
    start();
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    // rmdir works only on an empty folder, so this has to come before the first picture is
    // written.
    ASSERT_TRUE(QDir(m_folder.path()).rmdir(QStringLiteral("temp")));
    // A file named temp takes the folder's place, so no picture can be created below it.
    QFile blocker(m_folder.path() + QStringLiteral("temp"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    add(*shop, QStringLiteral("P0001"), 2);
    const CartModel &grid = shop->cart->grid();
    ASSERT_EQ(grid.lineCount(), 1);
    // Only the picture name stays empty. Quantity, amount (2 × 1,200 = 2,400) and the stored line
    // are the same as with a picture.
    EXPECT_EQ(grid.text(0, cartpos::PictureFile), u"");
    EXPECT_EQ(grid.text(0, cartpos::Qty), u"2");
    EXPECT_EQ(grid.text(0, cartpos::Amount), u"2400");
    EXPECT_EQ(storedLines(QStringLiteral("00000000-C0001-01")),
              QStringList{QStringLiteral("1|CART|C0001|P0001|1|2.00|1200.00")});
}

TEST_F(CartServerTest, LoadingACartWritesTheStoredPictures)
{
    start({test::TestGateway::randomPicturesSql(2, 4096)});
    auto shop = logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    add(*shop, QStringLiteral("P0001"), 1);
    add(*shop, QStringLiteral("P0003"), 1);
    // Cart 1 is already current; clicking it reads the lines again, and that is when the stored
    // pictures are written to files.
    shop->cart->btnCart1Click(1);
    // P0003 has no stored picture, so its line gets no file name after loading.
    EXPECT_EQ(gridColumn(*shop->cart, cartpos::PictureFile),
              (QStringList{QStringLiteral("P0001_1.jpg"), QString()}));
    // The stored picture replaced the card's.
    EXPECT_EQ(QFileInfo(m_folder.path() + QStringLiteral("temp/P0001_1.jpg")).size(), 4096);
}

} // namespace
} // namespace kestrel
