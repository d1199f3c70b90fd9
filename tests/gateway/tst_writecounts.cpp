// Each statement's count of rows written: in front of a Firebird server the gateway knows it without
// asking for the writes that can only touch one row, and asks for every other; the counts are the
// engine's own, as an embedded gateway over the same data reports them.
#include "app/gatewayonserver.h"
#include "support/testgateway.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

class WriteCountsOnServer : public test::GatewayOnServerTest
{
protected:
    void SetUp() override
    {
        test::GatewayOnServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_embedded.start()) << m_embedded.errorString().toStdString();
    }

    test::TestGateway m_embedded;
};

TEST_F(WriteCountsOnServer, EveryStatementReportsTheRowsItWrote)
{
    const struct
    {
        const char *statement;
        qint64 rows;
    } cases[] = {
        {"Insert Into SAL_SJINFO (JPNO, BUYERCD) Values ('00000000-C0001-01', 'C0001')", 1},
        {"Update Or Insert Into SAL_SJDETAIL (JPNO, JPSEQ, BUYERCD, SEQNO, PRODNM, QTY) "
         "Values ('00000000-C0001-01', 1, 'C0001', 1, 'a', 1) Matching (JPNO, JPSEQ)",
         1},
        {"Update Or Insert Into SAL_SJDETAIL (JPNO, JPSEQ, BUYERCD, SEQNO, PRODNM, QTY) "
         "Values ('00000000-C0001-01', 2, 'C0001', 1, 'b', 1) Matching (JPSEQ, JPNO)",
         1},
        // Found by the order's number alone: both lines.
        {"Update Or Insert Into SAL_SJDETAIL (JPNO, BUYERCD, QTY) Values ('00000000-C0001-01', 'C0001', 5) "
         "Matching (JPNO)",
         2},
        // Without MATCHING the primary key finds the row.
        {"Update Or Insert Into SAL_SJDETAIL (JPNO, JPSEQ, BUYERCD, QTY) Values ('00000000-C0001-01', 2, 'C0001', 6)",
         1},
        {"Insert Into SAL_SJDETAIL (JPNO, JPSEQ, BUYERCD, QTY) Select JPNO, JPSEQ + 10, BUYERCD, QTY "
         "From SAL_SJDETAIL Where JPNO = '00000000-C0001-01'",
         2},
        {"Update SAL_SJDETAIL Set QTY = 7 Where JPNO = '00000000-C0001-01'", 4},
        {"Update SAL_SJDETAIL Set QTY = 8 Where JPNO = '00000000-C0001-02'", 0},
        {"Delete From SAL_SJDETAIL Where JPNO = '00000000-C0001-01'", 4},
    };
    const std::unique_ptr<protocol::GatewayClient> onServer =
        m_gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    const std::unique_ptr<protocol::GatewayClient> embedded =
        m_embedded.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(onServer && embedded);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        for (protocol::GatewayClient *shop : {onServer.get(), embedded.get()}) {
            const protocol::ExecResult written = shop->exec(QString::fromUtf8(c.statement));
            ASSERT_TRUE(written.ok) << written.error.toStdString();
            EXPECT_EQ(written.statements.first().affected, c.rows);
        }
    }
}

} // namespace
} // namespace kestrel
