// The client's connection verifies the gateway's certificate against the configured host name.
#include "connection/serverconnection.h"
#include "support/testgateway.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel;

TEST(ClientTls, ConnectsOnlyToTheCertifiedHostName)
{
    // Holds the certificate and key files for as long as the gateway runs.
    QTemporaryDir dir;
    ASSERT_TRUE(
        test::TestGateway::makeSelfSignedCertificate(dir.path(), QStringLiteral("supplier.kestrel.test")));
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--cert"), dir.filePath(QStringLiteral("cert.pem")),
                                QStringLiteral("--key"), dir.filePath(QStringLiteral("key.pem"))},
                               {}}))
        << gateway.errorString().toStdString();
    // The certificate is self-signed, so the same file serves the client as its trusted authority.
    const QString ca = dir.filePath(QStringLiteral("cert.pem"));
    const struct
    {
        const char *name;
        // In order: whether TLS is on, the file of trusted certificates, and the host name to
        // check.
        protocol::TlsOptions tls;
        bool connects;
    } cases[] = {
        // The address is 127.0.0.1; the name checked is the configured one.
        {"trusted, configured name", {true, ca, QStringLiteral("supplier.kestrel.test")}, true},
        {"trusted, other name", {true, ca, QStringLiteral("elsewhere.kestrel.test")}, false},
        {"no trusted certificate", {true, QString(), QStringLiteral("supplier.kestrel.test")}, false},
        {"plain client", {false, QString(), QString()}, false},
    };
    for (const auto &c : cases) {
        // A new connection for each case, so no error text or state is left from the one before.
        ServerConnection connection;
        connection.setAddress(QStringLiteral("127.0.0.1"));
        connection.setPort(gateway.port());
        // Has to precede open(), which starts the attempt with these options.
        connection.setTls(c.tls);
        QSignalSpy connected(&connection, &ServerConnection::connected);
        QSignalSpy disconnected(&connection, &ServerConnection::disconnected);
        connection.open();
        if (c.connects) {
            ASSERT_TRUE(connected.wait(10000)) << c.name;
            // A login that works shows that requests and answers pass over the encrypted channel,
            // not just that the handshake ended.
            EXPECT_TRUE(connection.login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok) << c.name;
            continue;
        }
        // A plain client gets no hello answer from a TLS listener; a refused certificate drops the
        // connection.
        connected.wait(3000);
        // The wait above ends early only if the signal comes, so a refused case spends its full
        // three seconds before this count.
        EXPECT_EQ(connected.count(), 0) << c.name;
        EXPECT_FALSE(connection.isConnected()) << c.name;
        // Only a TLS client has a certificate to refuse, so the disconnect and its reason are not
        // demanded of the plain one.
        if (c.tls.enabled) {
            EXPECT_GE(disconnected.count(), 1) << c.name;
            EXPECT_FALSE(connection.errorString().isEmpty()) << c.name;
        }
    }
}
