// BLOB bytes travel only when read: a page of 50 pictures costs about 50 pictures, not 2,000.
#include "support/testgateway.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// Starts a gateway over 2,000 random pictures and measures what reaches the client. SetUp gives
// each test its own gateway and login; pictures() runs the query under a dataset number, and
// handlesOf() picks the handles that fetchBlobs() turns into bytes. One test compares the traffic
// of the query with that of the fetch, the other follows handles until their result is replaced or
// released.
constexpr int productCount = 2000;
constexpr int pictureBytes = 1024; // 64 random UUIDs: incompressible

// Takes the handles from column 1 of the first rows; the result must have at least count rows.
QList<qint64> handlesOf(const StatementResult &result, int count)
{
    QList<qint64> handles;
    for (int i = 0; i < count; ++i)
        handles.append(result.rows.at(i).at(1).value<BlobValue>().handle);
    return handles;
}
} // namespace

class Blobs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gateway.start({{}, {test::TestGateway::randomPicturesSql(productCount, pictureBytes)}}))
            << gateway.errorString().toStdString();
        client = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
        ASSERT_TRUE(client);
    }
    StatementResult pictures(int dataset)
    {
        const ExecResult result =
            client->exec(QStringLiteral("SELECT PDCODE, IMGNY FROM BAS_PRODPIC ORDER BY PDCODE"), dataset);
        // A function that returns a value cannot use ASSERT, so a failed query is recorded here
        // and an empty result handed back.
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return result.ok ? result.statements.first() : StatementResult();
    }
    test::TestGateway gateway;
    // Declared after the gateway and therefore destroyed before it.
    std::unique_ptr<GatewayClient> client;
};

TEST_F(Blobs, BytesOnTheWireFollowWhatIsRead)
{
    const qint64 before = client->bytesReceived();
    const StatementResult result = pictures(1);
    ASSERT_EQ(result.rows.size(), productCount);
    const qint64 queryBytes = client->bytesReceived() - before;
    // The limit is 200,000 bytes, while the pictures alone would take 2,048,000.
    EXPECT_LT(queryBytes, productCount * 100) << "rows must carry handles, not pictures";
    for (const QList<QVariant> &row : result.rows) {
        const auto blob = row.at(1).value<BlobValue>();
        ASSERT_FALSE(blob.isInline());
    }

    const qint64 beforeFetch = client->bytesReceived();
    const QList<BlobItem> items = client->fetchBlobs(handlesOf(result, 50));
    const qint64 fetchBytes = client->bytesReceived() - beforeFetch;
    ASSERT_EQ(items.size(), 50);
    QSet<QByteArray> distinct;
    for (const BlobItem &item : items) {
        ASSERT_TRUE(item.ok) << item.error.toStdString();
        EXPECT_EQ(item.bytes.size(), pictureBytes);
        distinct.insert(item.bytes);
    }
    // Random pictures differ, so 50 distinct ones show that each handle brought its own bytes.
    EXPECT_EQ(distinct.size(), 50);
    EXPECT_GE(fetchBytes, 50 * pictureBytes);
    // Allows ten percent on top of the pictures: between 51,200 and 56,320 bytes in all.
    EXPECT_LE(fetchBytes, 50 * pictureBytes * 11 / 10);
}

TEST_F(Blobs, HandlesLiveAsLongAsTheirResult)
{
    const StatementResult first = pictures(1);
    ASSERT_EQ(first.rows.size(), productCount);
    const BlobItem once = client->fetchBlobs(handlesOf(first, 1)).first();
    const BlobItem twice = client->fetchBlobs(handlesOf(first, 1)).first();
    ASSERT_TRUE(once.ok && twice.ok);
    EXPECT_EQ(once.bytes, twice.bytes);

    // Re-running a query on the same dataset releases the old result's handles.
    const StatementResult second = pictures(1);
    // Uses the first result's handle although the same query has just run again: the new result
    // has handles of its own.
    const BlobItem stale = client->fetchBlobs(handlesOf(first, 1)).first();
    EXPECT_FALSE(stale.ok);
    EXPECT_TRUE(stale.error.contains(QStringLiteral("expired"))) << stale.error.toStdString();
    EXPECT_TRUE(client->fetchBlobs(handlesOf(second, 1)).first().ok);

    // So does an explicit release, while other datasets keep theirs.
    const StatementResult third = pictures(2);
    client->release(1);
    EXPECT_FALSE(client->fetchBlobs(handlesOf(second, 1)).first().ok);
    EXPECT_TRUE(client->fetchBlobs(handlesOf(third, 1)).first().ok);
}
