#pragma once

#include "app/clienttesting.h"
#include "support/testfirebirdserver.h"
#include "support/testgateway.h"

#include <gtest/gtest.h>

namespace kestrel::test {

// A private Firebird server, a gateway in front of it (a refused login slows the next by 1 s at most)
// and a program folder pointing at that gateway; skipped where the server program is not installed.
class GatewayOnServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestFirebirdServer::installed())
            GTEST_SKIP() << "no /usr/sbin/firebird (Debian package firebird3.0-server)";
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        ASSERT_TRUE(
            m_gateway.startInFrontOf(m_server, {QStringLiteral("--login-backoff"), QStringLiteral("1")}))
            << m_gateway.errorString().toStdString();
        m_folder.setPort(m_gateway.port());
    }

    ProgramFolderFixture m_folder;
    TestFirebirdServer m_server;
    TestGateway m_gateway;
};

} // namespace kestrel::test
