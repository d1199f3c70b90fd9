// One stored line is one cart line on every road an order's lines travel, for products with several
// pictures: cart switches, a restarted client, deleting a cart, the order, the line panel, the
// purchase order, copy, modify and put-into-cart. Against a real gateway.
#include "cart/carttesting.h"
#include "support/shoplogin.h"
#include "ledgertesting.h"

#include "ledger/ordervouchers.h"
#include "ledger/vouchercart.h"
#include "print/purchaseorder.h"
#include "util/variants.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// The picture stored for one turn of a variant: 30 + turn pixels wide and 10 + variant high, so its
// size tells which one a line shows.
QSize turnSize(int seqno, int turn)
{
    return {30 + turn, 10 + seqno};
}

QByteArray turnPicture(int seqno, int turn)
{
    QImage image(turnSize(seqno, turn), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// P0001 sells singly (variant 1) and by the dozen (variant 2). Variant 1 has three pictures, the
// main one (turn 0) among them; variant 2 has three without a main one, so turn 1 is its first.
// The rows go in out of turn order, so no storage order can pass for the rule.
QString picturesSql()
{
    QString sql;
    for (const auto &[seqno, turn] : {std::pair{1, 2}, {1, 0}, {1, 1}, {2, 3}, {2, 1}, {2, 2}}) {
        sql += QStringLiteral("INSERT INTO BAS_PRODPIC (PDCODE, SEQNO, TURN, IMGFN, IMGNY) VALUES "
                              "('P0001', %1, %2, 'turn%2.png', x'%3');\n")
                   .arg(seqno)
                   .arg(turn)
                   .arg(QString::fromLatin1(turnPicture(seqno, turn).toHex()));
    }
    return sql + QStringLiteral("COMMIT;\n");
}

// The run is the same whatever the shop's MultiProdPic setting says.
class OrderLinesTest : public ::testing::TestWithParam<bool>
{
protected:
    // A client after its start-up: logged in, carts shown, cart 1 read from the server.
    struct Client
    {
        ClientSession session;
        test::ScriptedPrompts prompts;
        std::unique_ptr<CartController> cart;
    };

    void SetUp() override
    {
        ASSERT_TRUE(
            m_gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, {picturesSql()}}))
            << m_gateway.errorString().toStdString();
    }

    std::unique_ptr<Client> startClient(int cartCount)
    {
        auto client = std::make_unique<Client>();
        EXPECT_EQ(test::logInThroughClient(client->session, m_gateway.port(), QStringLiteral("shop1"),
                                           QStringLiteral("pass1")),
                  QString());
        client->session.state().MultiProdPic = GetParam();
        client->cart =
            std::make_unique<CartController>(client->session, client->prompts, test::fixedCartClock(m_today));
        client->cart->startUp(cartCount);
        client->cart->loadFirstCart();
        return client;
    }

    void add(Client &client, const QString &pdcode, int seqno, int quantity)
    {
        client.cart->AddProductToCart(test::productRow(client.session, pdcode, seqno), quantity, false);
    }

    // The cart's lines as "PDCODE/SEQNO x QTY".
    static QStringList gridLines(const CartModel &grid)
    {
        QStringList lines;
        for (int line = 0; line < grid.lineCount(); ++line)
            lines.append(grid.text(line, cartpos::PdCode) + u'/' + grid.text(line, cartpos::SeqNo) +
                         QStringLiteral(" x ") + grid.text(line, cartpos::Qty));
        return lines;
    }

    static QStringList panelLines(const QList<CartModel::Line> &panel)
    {
        QStringList lines;
        for (const CartModel::Line &line : panel)
            lines.append(variantText(line.at(cartpos::PdCode)) + u'/' + variantText(line.at(cartpos::SeqNo)) +
                         QStringLiteral(" x ") + QString::number(integerOf(line.at(cartpos::Qty))));
        return lines;
    }

    // The stored lines of a voucher as the back office reads them: "JPSEQ|PDCODE|SEQNO|QTY".
    QStringList storedLines(const QString &jpno)
    {
        return test::maintenanceRows(m_gateway, QStringLiteral("SELECT JPSEQ, PDCODE, SEQNO, QTY FROM "
                                                               "SAL_SJDETAIL WHERE JPNO = '") +
                                                    jpno + QStringLiteral("' ORDER BY JPSEQ"));
    }

    QStringList orders()
    {
        return test::maintenanceRows(m_gateway,
                                     QStringLiteral("SELECT JPNO FROM SAL_SJINFO WHERE SJGB = 'ON' "
                                                    "AND ILJA = '2024-03-15' ORDER BY JPNO"));
    }

    // The size of a picture file in temp; an invalid size when there is none.
    QSize pictureFile(const QString &name)
    {
        return QImage(m_folder.path() + QStringLiteral("temp/") + name).size();
    }

    test::ProgramFolderFixture m_folder;
    test::TestGateway m_gateway;
    const QDate m_today{2024, 3, 15};
};

const QString Cart1 = QStringLiteral("00000000-C0001-01");
const QString Cart2 = QStringLiteral("00000000-C0001-02");

TEST_P(OrderLinesTest, EveryRoadKeepsOneLinePerStoredLineWithItsFirstPicture)
{
    auto first = startClient(3);
    CartController &cart = *first->cart;
    add(*first, QStringLiteral("P0001"), 1, 12);
    add(*first, QStringLiteral("P0001"), 2, 2);
    cart.btnCart1Click(2);
    add(*first, QStringLiteral("P0001"), 1, 5);
    cart.btnCart1Click(1);
    EXPECT_EQ(gridLines(cart.grid()),
              (QStringList{QStringLiteral("P0001/1 x 12"), QStringLiteral("P0001/2 x 2")}));
    // The next change saves what the switch read back.
    add(*first, QStringLiteral("P0003"), 1, 1);
    EXPECT_EQ(storedLines(Cart1),
              (QStringList{QStringLiteral("1|P0001|1|12.00"), QStringLiteral("2|P0001|2|2.00"),
                           QStringLiteral("3|P0003|1|1.00")}));
    first.reset();

    // A restarted client reads cart 1 and writes each line's first picture.
    auto client = startClient(3);
    CartController &restarted = *client->cart;
    EXPECT_EQ(gridLines(restarted.grid()),
              (QStringList{QStringLiteral("P0001/1 x 12"), QStringLiteral("P0001/2 x 2"),
                           QStringLiteral("P0003/1 x 1")}));
    EXPECT_EQ(restarted.grid().text(0, cartpos::PictureFile), QStringLiteral("P0001_1.png"));
    EXPECT_EQ(restarted.grid().text(1, cartpos::PictureFile), QStringLiteral("P0001_2.png"));
    EXPECT_EQ(pictureFile(QStringLiteral("P0001_1.png")), turnSize(1, 0)) << "the main picture";
    EXPECT_EQ(pictureFile(QStringLiteral("P0001_2.png")), turnSize(2, 1)) << "the lowest turn";

    // Deleting the current (empty) cart 3 reads cart 2, and its next save keeps one line per line.
    restarted.btnCart1Click(3);
    client->prompts.answers = {true};
    restarted.btnDelClick();
    ASSERT_EQ(restarted.CurrentCart(), 2);
    EXPECT_EQ(gridLines(restarted.grid()), QStringList{QStringLiteral("P0001/1 x 5")});
    add(*client, QStringLiteral("P0003"), 1, 1);
    EXPECT_EQ(storedLines(Cart2),
              (QStringList{QStringLiteral("1|P0001|1|5.00"), QStringLiteral("2|P0003|1|1.00")}));

    // The order carries exactly the lines of cart 1.
    restarted.btnCart1Click(1);
    client->prompts.answers = {true};
    ASSERT_EQ(restarted.lbBJClick(), CartController::OrderResult::Ordered);
    ASSERT_EQ(orders().size(), 1);
    const QString order = orders().first();
    const QStringList ordered{QStringLiteral("1|P0001|1|12.00"), QStringLiteral("2|P0001|2|2.00"),
                              QStringLiteral("3|P0003|1|1.00")};
    EXPECT_EQ(storedLines(order), ordered);

    // The line panel and the purchase order show each line once.
    const QList<CartModel::Line> panel = loadPanelLines(client->session, order);
    EXPECT_EQ(panelLines(panel), (QStringList{QStringLiteral("P0001/1 x 12"), QStringLiteral("P0001/2 x 2"),
                                              QStringLiteral("P0003/1 x 1")}));
    ASSERT_EQ(panel.size(), 3);
    EXPECT_EQ(QImage::fromData(panel.at(0).at(cartpos::Barcode).toByteArray()).size(), turnSize(1, 0));
    EXPECT_EQ(QImage::fromData(panel.at(1).at(cartpos::Barcode).toByteArray()).size(), turnSize(2, 1));
    EXPECT_FALSE(panel.at(2).at(cartpos::Barcode).isValid()) << "no picture";
    ClientDataSet printed;
    client->session.RunSql(print::PurchaseOrderSql::lines(order, false), printed);
    EXPECT_EQ(printed.recordCount(), 3);

    // Copying the order back gives its lines once.
    VoucherCart voucherCart(client->session, restarted, client->prompts);
    ASSERT_TRUE(voucherCart.copyVoucher(order));
    EXPECT_EQ(gridLines(restarted.grid()),
              (QStringList{QStringLiteral("P0001/1 x 12"), QStringLiteral("P0001/2 x 2"),
                           QStringLiteral("P0003/1 x 1")}));
    EXPECT_EQ(storedLines(Cart1), ordered);

    // Modified to ten pens and ordered again, the order is rewritten with exactly its three lines.
    const QList<VoucherRow> vouchers = searchOrderVouchers(client->session, {m_today, m_today});
    ASSERT_EQ(vouchers.size(), 1);
    ASSERT_EQ(voucherCart.modifyVoucher(vouchers.first()), VoucherCart::ModifyResult::Loaded);
    EXPECT_EQ(restarted.grid().lineCount(), 3);
    restarted.grid().setValue(0, cartpos::Qty, 10);
    restarted.commitChange();
    client->prompts.answers = {true};
    ASSERT_EQ(restarted.lbBJClick(), CartController::OrderResult::Ordered);
    EXPECT_EQ(orders(), QStringList{order});
    EXPECT_EQ(storedLines(order),
              (QStringList{QStringLiteral("1|P0001|1|10.00"), QStringLiteral("2|P0001|2|2.00"),
                           QStringLiteral("3|P0003|1|1.00")}));
    EXPECT_TRUE(storedLines(Cart1).isEmpty());

    // Putting a panel line into the cart twice makes one line of two.
    const QList<CartModel::Line> modified = loadPanelLines(client->session, order);
    ASSERT_EQ(modified.size(), 3);
    EXPECT_EQ(voucherCart.putIntoCart(modified.at(1), m_today), VoucherCart::PutResult::Added);
    client->prompts.answers = {true};
    EXPECT_EQ(voucherCart.putIntoCart(modified.at(1), m_today), VoucherCart::PutResult::Raised);
    restarted.btnCart1Click(1);
    EXPECT_EQ(gridLines(restarted.grid()), QStringList{QStringLiteral("P0001/2 x 2")});
    EXPECT_EQ(storedLines(Cart1), QStringList{QStringLiteral("1|P0001|2|2.00")});
}

INSTANTIATE_TEST_SUITE_P(MultiProdPic, OrderLinesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("On") : std::string("Off");
                         });

} // namespace
} // namespace kestrel
