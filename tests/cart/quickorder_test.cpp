// The quick-order pad: pasted and scanned codes resolved through a real gateway as the search box
// would resolve one word, today's prices, the lines into the cart in one save with one question, the
// pad from the main window's F4 and link, and the shop's balance beside the cart.
#include "app/clienttesting.h"
#include "app/logindriver.h"
#include "app/tfrmmain.h"
#include "cart/cartcontroller.h"
#include "cart/cartdialogs.h"
#include "cart/cartmessages.h"
#include "cart/carttesting.h"
#include "app/maincart.h"
#include "cart/quickorder.h"
#include "cart/tmsgform.h"
#include "cart/tquickorderform.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrel {
namespace {

using test::ModalWatcher;
using test::shown;

TEST(QuickOrderText, CodesQuantitiesSeparatorsAndBlankLines)
{
    const struct
    {
        const char *text;
        QStringList expected; // code x quantity, 0 for a quantity that is no whole number above zero
    } cases[] = {
        {"8801234500011\t3", {QStringLiteral("8801234500011 x 3")}},
        {"500011, 2\r\nA-100 5\n", {QStringLiteral("500011 x 2"), QStringLiteral("A-100 x 5")}},
        {"  CL-S  \n\n\t\n8801234500042,,4", {QStringLiteral("CL-S x 1"), QStringLiteral("8801234500042 x 4")}},
        {"PEN x\nPEN -2\nPEN 0\nPEN 1.5", {QStringLiteral("PEN x 0"), QStringLiteral("PEN x 0"),
                                           QStringLiteral("PEN x 0"), QStringLiteral("PEN x 0")}},
        // A spreadsheet row with more columns: the code and the quantity come first.
        {"9791112223334\t2\t구름 위의 고양이", {QStringLiteral("9791112223334 x 2")}},
        {"", {}},
    };
    for (const auto &c : cases) {
        QStringList lines;
        for (const QuickOrderLine &line : parseQuickOrderText(QString::fromUtf8(c.text)))
            lines.append(line.code + QStringLiteral(" x ") + QString::number(line.quantity));
        EXPECT_EQ(lines, c.expected) << c.text;
    }
}

class QuickOrderTest : public ::testing::Test
{
protected:
    QuickOrderTest()
    {
        m_watcher.setDialogHandler([](QWidget *dialog) {
            if (auto *form = qobject_cast<TMsgForm *>(dialog))
                form->btnSelect()->click();
        });
    }
    // The notebook's pictures: its first one is turn 0, stored after turn 1.
    static QString notebookPictures()
    {
        QString sql;
        for (int turn : {1, 0})
            sql += QStringLiteral("INSERT INTO BAS_PRODPIC (PDCODE, SEQNO, TURN, IMGFN, IMGNY) VALUES "
                                  "('P0003', 1, %1, 'note%1.png', x'%2');\n")
                       .arg(turn)
                       .arg(QString::fromLatin1(test::samplePicture(QStringLiteral("turn %1").arg(turn)).toHex()));
        return sql;
    }
    // Two variants share an item number, so that code matches two products.
    void start()
    {
        ASSERT_TRUE(m_gateway.start(
            {{QStringLiteral("--login-backoff"), QStringLiteral("1")},
             {QStringLiteral("UPDATE BAS_PRODDETAIL SET PUMBUN2 = 'TWIN' WHERE PDCODE IN ('P0002', 'P0003');\n") +
              notebookPictures() + QStringLiteral("COMMIT;\n")}}))
            << m_gateway.errorString().toStdString();
        m_folder.setPort(m_gateway.port());
    }
    void logIn(const QString &id, const QString &password)
    {
        ASSERT_EQ(test::logInThroughClient(m_session, m_gateway.port(), id, password), QString());
        m_cart = std::make_unique<CartController>(m_session, m_prompts, test::fixedCartClock(QDate(2024, 3, 15)));
        m_cart->startUp(1);
        m_cart->loadFirstCart();
    }
    QuickOrderResolver resolver() { return QuickOrderResolver::forSession(m_session, QDate(2024, 3, 15)); }
    // "code: barcode name price | status" for every line of the pad.
    static QStringList shownLines(const QuickOrderModel &model)
    {
        QStringList lines;
        for (int row = 0; row < model.rowCount(); ++row) {
            auto cell = [&](int column) { return model.data(model.index(row, column), Qt::DisplayRole).toString(); };
            lines.append(cell(QuickOrderModel::Code) + QStringLiteral(" x ") + cell(QuickOrderModel::Quantity) +
                         QStringLiteral(": ") + cell(QuickOrderModel::Barcode) + u' ' +
                         cell(QuickOrderModel::ProdNm) + u' ' + cell(QuickOrderModel::Price) + u' ' +
                         cell(QuickOrderModel::Amount) + QStringLiteral(" | ") + cell(QuickOrderModel::Status));
        }
        return lines;
    }
    QStringList storedCart()
    {
        return test::maintenanceRows(m_gateway, QStringLiteral("SELECT JPSEQ, PDCODE, SEQNO, QTY, DANGA1 FROM SAL_SJDETAIL "
                                                               "WHERE JPNO = '00000000-C0001-01' ORDER BY JPSEQ"));
    }
    int cartSaves()
    {
        // One request line of the gateway's log per save, naming the deletes of the cart's rows.
        const QStringList lines = m_gateway.log().split(u'\n');
        return int(std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
            return line.contains(QStringLiteral("DELETE SAL_SJDETAIL"));
        }));
    }

    test::ProgramFolderFixture m_folder;
    test::TestGateway m_gateway;
    ModalWatcher m_watcher;
    ClientSession m_session;
    DialogCartPrompts m_prompts{nullptr};
    std::unique_ptr<CartController> m_cart;
};

TEST_F(QuickOrderTest, CodesResolveLikeTheSearchBoxWithTheShopsPriceOfToday)
{
    start();
    logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    QuickOrderModel model;
    model.appendText(QStringLiteral("8801234500011\t3\n"   // whole barcode
                                    "500042, 2\n"          // the last six digits of a barcode
                                    "pen-05-bk12 4\n"      // an item number, in any case
                                    "8801234500059 10\n"   // a price with decimals
                                    "9999999999999 1\n"    // nothing
                                    "8801234500035 x\n"    // a found product with a bad quantity
                                    "TWIN 1\n"));          // two products
    model.resolve(resolver());
    EXPECT_EQ(shownLines(model),
              (QStringList{QStringLiteral("8801234500011 x 3: 8801234500011 젤러펜 볼펜 900 2,700 | 확인"),
                           QStringLiteral("500042 x 2: 8801234500042 스프링 노트 1,500 3,000 | 확인"),
                           QStringLiteral("pen-05-bk12 x 4: 8801234500028 젤러펜 볼펜(*12) 10,800 43,200 | 확인"),
                           QStringLiteral("8801234500059 x 10: 8801234500059 미니 클립 10 102 | 확인"),
                           QStringLiteral("9999999999999 x 1:     | 상품 없음"),
                           QStringLiteral("8801234500035 x 0: 8801234500035 무지개 색연필 3,600 0 | 수량 오류"),
                           QStringLiteral("TWIN x 1:     | 2개 상품: 더블클릭하여 선택")}));
    // Level 11 pays the purchase price (INDANGA); 10 × 10.25 is 102.50, shown as 102 (halves to even).
    EXPECT_EQ(model.openCount(), 3);
    ASSERT_EQ(model.lines().at(6).candidates.size(), 2);
    model.choose(6, 1);
    EXPECT_EQ(model.lines().at(6).product()->text(CatalogueRow::PDCODE), QStringLiteral("P0003"));
    EXPECT_EQ(model.openCount(), 2);
    // The bad quantity mended in the grid.
    EXPECT_TRUE(model.setData(model.index(5, QuickOrderModel::Quantity), 2, Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(5, QuickOrderModel::Quantity), 0, Qt::EditRole));
    QStringList picks;
    for (const CartPick &pick : model.picks())
        picks.append(pick.row.text(CatalogueRow::PDCODE) + u'/' + pick.row.text(CatalogueRow::SEQNO) +
                     QStringLiteral(" x ") + QString::number(pick.quantity));
    // The notebook twice (by its barcode's end and by the shared item number) is one pick of three.
    EXPECT_EQ(picks, (QStringList{QStringLiteral("P0001/1 x 3"), QStringLiteral("P0003/1 x 3"),
                                  QStringLiteral("P0001/2 x 4"), QStringLiteral("P0004/1 x 10"),
                                  QStringLiteral("P0002/1 x 2")}));
}

TEST_F(QuickOrderTest, ScansAddOneAndConfirmedLinesGoIntoTheCartInOneSave)
{
    start();
    logIn(QStringLiteral("shop1"), QStringLiteral("pass1"));
    m_watcher.queueAnswer(QMessageBox::No);
    m_cart->AddProductToCart(test::productRow(m_session, QStringLiteral("P0001"), 1), 2, false);
    ASSERT_EQ(storedCart(), QStringList{QStringLiteral("1|P0001|1|2.00|1200.00")});

    QuickOrderModel model;
    for (const QString &code : {QStringLiteral("8801234500011"), QStringLiteral("8801234500042"),
                                QStringLiteral("8801234500011"), QStringLiteral("9999999999999")})
        model.scan(code);
    model.resolve(resolver());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.lines().at(0).quantity, 2);
    EXPECT_EQ(model.lines().at(2).state, QuickOrderLine::State::NotFound);

    // Kept: the pen stays at 2, the notebook goes in.
    const int savesBefore = cartSaves();
    m_watcher.queueAnswer(QMessageBox::Yes); // put the rest in, without the unknown code
    m_watcher.queueAnswer(QMessageBox::No);  // keep the quantity the cart holds
    EXPECT_TRUE(putQuickOrderIntoCart(model, resolver(), *m_cart, m_prompts));
    EXPECT_EQ(storedCart(), (QStringList{QStringLiteral("1|P0001|1|2.00|1200.00"),
                                         QStringLiteral("2|P0003|1|1.00|1500.00")}));
    EXPECT_EQ(cartSaves() - savesBefore, 1);
    EXPECT_EQ(m_watcher.texts().mid(1),
              (QStringList{shown(cartmsg::quickOrderOpenLines(1)),
                           QStringLiteral("1개 상품은 이미 장바구니에 담겨져 있습니다\n수량을 더하시겠습니까?\n"
                                          "(아니요: 장바구니의 수량을 그대로 둡니다)"),
                           QStringLiteral("1개 상품을 1번 장바구니에 담았습니다")}));
    // The notebook's first picture was written for its cart line.
    const QString picture = m_cart->grid().text(1, cartpos::PictureFile);
    EXPECT_EQ(picture, QStringLiteral("P0003_1.png"));
    QFile file(m_folder.path() + QStringLiteral("temp/") + picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), test::samplePicture(QStringLiteral("turn 0")));

    // Added: both raised, in one more save, at today's price of the shop.
    m_watcher.queueAnswer(QMessageBox::Yes);
    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(putQuickOrderIntoCart(model, resolver(), *m_cart, m_prompts));
    EXPECT_EQ(storedCart(), (QStringList{QStringLiteral("1|P0001|1|4.00|900.00"),
                                         QStringLiteral("2|P0003|1|2.00|1500.00")}));
    EXPECT_EQ(cartSaves() - savesBefore, 2);

    // Declining the question about open lines adds nothing.
    m_watcher.queueAnswer(QMessageBox::No);
    EXPECT_FALSE(putQuickOrderIntoCart(model, resolver(), *m_cart, m_prompts));
    EXPECT_EQ(cartSaves() - savesBefore, 2);
}

TEST_F(QuickOrderTest, APastedListFromTheMainWindowGoesIntoTheCartAndTheBalanceFollows)
{
    start();
    TfrmMain main([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)); });
    test::LoginDriver driver(m_watcher, {{QStringLiteral("shop2"), QStringLiteral("Abc")}});
    ASSERT_TRUE(main.FormCreate());
    main.show();
    main.setWindowState(Qt::WindowNoState);
    main.resize(1048, 740);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(test::waitFor([&] { return !main.lbMisu()->text().isEmpty(); }, 10000));
    EXPECT_EQ(main.lbMisu()->text(), QStringLiteral("미수금 150,000원 → 주문 후 150,000원"));
    EXPECT_EQ(main.link(QStringLiteral("lbQuick"))->text(), QStringLiteral("빠른주문"));

    bool padSeen = false;
    const QString folder = QStringLiteral(KESTREL_TEST_DATA_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    m_watcher.setDialogHandler([&](QWidget *dialog) {
        if (auto *form = qobject_cast<TMsgForm *>(dialog)) {
            form->btnSelect()->click();
            return;
        }
        auto *pad = qobject_cast<TQuickOrderForm *>(dialog);
        if (!pad)
            return;
        padSeen = true;
        // Ten lines as a spreadsheet copies them: code, quantity, name.
        pad->txtPaste()->setPlainText(
            QStringLiteral("8801234500011\t2\t젤러펜 볼펜\n8801234500028\t1\t젤러펜 볼펜 다스\n"
                           "500035\t3\t무지개 색연필\n8801234500042\t5\t스프링 노트\nCL-S\t10\t미니 클립\n"
                           "9791112223334\t1\t구름 위의 고양이\n8801234500011\t1\t젤러펜 볼펜\n"
                           "TWIN\t2\t\n0000000000000\t1\t모르는 상품\n500059\tx\t미니 클립\n"));
        QTest::mouseClick(pad->btnRead(), Qt::LeftButton);
        EXPECT_EQ(pad->model().rowCount(), 10);
        EXPECT_EQ(pad->lbSummary()->text(), QStringLiteral("10줄, 담을 상품 6개, 확인되지 않은 줄 3개"));
        EXPECT_TRUE(pad->grab().save(folder + QStringLiteral("/quick-order.png")));
        m_watcher.queueAnswer(QMessageBox::Yes);
        QTest::mouseClick(pad->btnOK(), Qt::LeftButton);
    });
    QTest::keyClick(&main, Qt::Key_F4);
    EXPECT_TRUE(padSeen);
    // VAT included, level 21 pays PMDG01: 3×1,200 + 14,400 + 3×4,800 + 5×2,000 + 10×12.50 + 10,800.
    EXPECT_EQ(main.gbCart()->title(), u"장바구니 (수량: 23)");
    EXPECT_EQ(main.lbMisu()->text(), QStringLiteral("미수금 150,000원 → 주문 후 203,325원"));
    EXPECT_TRUE(main.grab().save(folder + QStringLiteral("/quick-order-main.png")));

    m_watcher.queueAnswer(QMessageBox::Yes);
    EXPECT_EQ(main.cart()->controller().lbBJClick(), CartController::OrderResult::Ordered);
    EXPECT_TRUE(m_watcher.texts().last().endsWith(QStringLiteral("\n\n주문번호: 20240315-01000-00008")))
        << m_watcher.texts().last().toStdString();
    EXPECT_EQ(main.lbMisu()->text(), QStringLiteral("미수금 150,000원 → 주문 후 150,000원"));
}

} // namespace
} // namespace kestrel
