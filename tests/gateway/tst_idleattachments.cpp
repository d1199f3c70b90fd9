// A quiet session gives its database attachment back and attaches again for its next request: it
// answers as its own shop again, sees none of another shop's rows, and never lets go while it holds a
// result the client still reads.
#include "support/testgateway.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// One order of each of three shops, written by the supplier.
const char *const ordersSql = R"(
INSERT INTO SAL_SJINFO (JPNO, ILJA, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, TAXGB, JPNY, INFOMSG)
VALUES ('20240315-01000-00011', '2024-03-15', 'ON', 'N', 'N', 'C0001', 'shop one', 'PO', 'order of shop one', '');
INSERT INTO SAL_SJINFO (JPNO, ILJA, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, TAXGB, JPNY, INFOMSG)
VALUES ('20240315-01000-00012', '2024-03-15', 'ON', 'N', 'N', 'C0002', 'shop two', 'PO', 'order of shop two', '');
INSERT INTO SAL_SJINFO (JPNO, ILJA, SJGB, SIGB, OKGB, BUYERCD, BUYERNM, TAXGB, JPNY, INFOMSG)
VALUES ('20240315-01000-00013', '2024-03-15', 'ON', 'N', 'N', 'C0003', 'shop three', 'PO', 'order of shop three', '');
COMMIT;
)";

const QString GaveBack = QStringLiteral("gave its attachment back");

// The gateway's session number of the shop's login, from its log.
int sessionOf(test::TestGateway &gateway, const QString &buyerCode)
{
    const QRegularExpression login(QStringLiteral("session (\\d+) login customer %1 ").arg(buyerCode));
    const QRegularExpressionMatch match = login.match(gateway.log());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool gaveBack(test::TestGateway &gateway, int session, int times = 1)
{
    return gateway.log().count(QStringLiteral("session %1 %2").arg(session).arg(GaveBack)) >= times;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QStringList rowTexts(GatewayClient &client, const QString &sql)
{
    const ExecResult result = client.exec(sql);
    EXPECT_TRUE(result.ok) << sql.toStdString() << ": " << result.error.toStdString();
    QStringList texts;
    if (!result.ok)
        return texts;
    for (const QList<QVariant> &row : result.statements.first().rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells.append(cell.toString().trimmed());
        texts.append(cells.join(u'|'));
    }
    return texts;
}

struct Shop
{
    const char *login;
    const char *password;
    const char *code;
    const char *order;
};
const Shop shops[] = {
    {"shop1", "pass1", "C0001", "20240315-01000-00011"},
    {"shop2", "Abc", "C0002", "20240315-01000-00012"},
    {"shop3", "pass3", "C0003", "20240315-01000-00013"},
};
} // namespace

TEST(IdleAttachments, ASessionThatGaveItsAttachmentBackAnswersAsItsOwnShopAgain)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start(
        {{QStringLiteral("--attachment-idle-seconds"), QStringLiteral("1")}, {QString::fromUtf8(ordersSql)}}))
        << gateway.errorString().toStdString();
    std::vector<std::unique_ptr<GatewayClient>> clients;
    for (const Shop &shop : shops) {
        clients.push_back(gateway.connect(QString::fromUtf8(shop.login), QString::fromUtf8(shop.password)));
        ASSERT_TRUE(clients.back());
    }
    // Two rounds: each shop's attachment goes while all are quiet, and each comes back on the next
    // request, in a different order each round, so no shop picks up the attachment another let go.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const Shop &shop : shops) {
            const int session = sessionOf(gateway, QString::fromUtf8(shop.code));
            ASSERT_NE(session, 0) << shop.code;
            EXPECT_TRUE(waitUntil([&] { return gaveBack(gateway, session, round + 1); })) << shop.code;
        }
        for (size_t i = 0; i < std::size(shops); ++i) {
            const size_t n = round == 0 ? i : std::size(shops) - 1 - i;
            const Shop &shop = shops[n];
            GatewayClient &client = *clients[n];
            const QString code = QString::fromUtf8(shop.code);
            EXPECT_EQ(rowTexts(client, QStringLiteral("SELECT BUYERCD, MALLID FROM BAS_MCBUYER")),
                      QStringList{code + u'|' + QString::fromUtf8(shop.login)});
            EXPECT_EQ(rowTexts(client, QStringLiteral("SELECT JPNO, BUYERCD FROM SAL_SJINFO ORDER BY JPNO")),
                      QStringList{QString::fromUtf8(shop.order) + u'|' + code});
            // The database's guards read the context recorded anew: the shop's own row takes a write,
            // another shop's is not found.
            const ExecResult own =
                client.exec(QStringLiteral("UPDATE SAL_SJINFO SET INFOMSG = 'round %1' WHERE JPNO = '%2'")
                                .arg(round)
                                .arg(QString::fromUtf8(shop.order)));
            ASSERT_TRUE(own.ok) << own.error.toStdString();
            EXPECT_EQ(own.statements.first().affected, 1);
            const Shop &other = shops[(n + 1) % std::size(shops)];
            const ExecResult foreign =
                client.exec(QStringLiteral("UPDATE SAL_SJINFO SET INFOMSG = 'not mine' WHERE JPNO = '%1'")
                                .arg(QString::fromUtf8(other.order)));
            ASSERT_TRUE(foreign.ok) << foreign.error.toStdString();
            EXPECT_EQ(foreign.statements.first().affected, 0);
        }
    }
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(office);
    EXPECT_EQ(
        rowTexts(*office, QStringLiteral("SELECT BUYERCD, INFOMSG FROM SAL_SJINFO WHERE JPNO STARTING WITH "
                                         "'20240315-01000-0001' ORDER BY JPNO")),
        (QStringList{QStringLiteral("C0001|round 1"), QStringLiteral("C0002|round 1"),
                     QStringLiteral("C0003|round 1")}));
}

TEST(IdleAttachments, ASessionKeepsItsAttachmentWhileItHoldsAResult)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--attachment-idle-seconds"), QStringLiteral("1")},
                               {test::TestGateway::randomPicturesSql(3, 1024)}}))
        << gateway.errorString().toStdString();
    auto reader = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(reader);
    const ExecResult pictures =
        reader->exec(QStringLiteral("SELECT PDCODE, IMGNY FROM BAS_PRODPIC ORDER BY PDCODE"), 1);
    ASSERT_TRUE(pictures.ok) << pictures.error.toStdString();
    ASSERT_EQ(pictures.statements.first().rows.size(), 3);
    const qint64 handle = pictures.statements.first().rows.at(2).at(1).value<BlobValue>().handle;
    // A session that logged in after the reader's last request, holding nothing, is the clock.
    auto quiet = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
    ASSERT_TRUE(quiet);
    const int readerSession = sessionOf(gateway, QStringLiteral("C0001"));
    const int quietSession = sessionOf(gateway, QStringLiteral("C0002"));
    ASSERT_TRUE(waitUntil([&] { return gaveBack(gateway, quietSession); }));
    EXPECT_FALSE(gaveBack(gateway, readerSession));
    const QList<BlobItem> items = reader->fetchBlobs({handle});
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items.first().ok) << items.first().error.toStdString();
    EXPECT_EQ(items.first().bytes.size(), 1024);
    // Once the result goes, so does the attachment; the shop's next request attaches again.
    reader->release(1);
    EXPECT_TRUE(waitUntil([&] { return gaveBack(gateway, readerSession); }));
    EXPECT_EQ(rowTexts(*reader, QStringLiteral("SELECT BUYERCD FROM BAS_MCBUYER")),
              QStringList{QStringLiteral("C0001")});
}
