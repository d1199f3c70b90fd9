// TLS when the gateway has a certificate; never a plain listener beyond loopback.
#include "support/testgateway.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

TEST(Tls, ClientsThatTrustTheCertificateGetInAndOthersDoNot)
{
    QTemporaryDir dir;
    // The certificate carries a host name although the clients connect by IP address, so the name
    // to be checked has to be passed separately in TlsOptions.
    ASSERT_TRUE(
        test::TestGateway::makeSelfSignedCertificate(dir.path(), QStringLiteral("gateway.kestrel.test")));
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--cert"), dir.filePath(QStringLiteral("cert.pem")),
                                QStringLiteral("--key"), dir.filePath(QStringLiteral("key.pem"))},
                               {}}))
        << gateway.errorString().toStdString();

    // A self-signed certificate is its own issuer, so the same cert.pem that the gateway presents
    // serves here as the trusted CA.
    TlsOptions trusted{true, dir.filePath(QStringLiteral("cert.pem")),
                       QStringLiteral("gateway.kestrel.test")};
    GatewayClient client;
    ASSERT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), gateway.port(), trusted))
        << client.errorString().toStdString();
    EXPECT_TRUE(client.login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
    EXPECT_TRUE(client.exec(QStringLiteral("SELECT * FROM SYS_SUJ")).ok);

    // Each row differs from the accepted options in one field only, the CA file or the expected
    // name, so a wrong acceptance points straight at the check that is missing.
    const struct
    {
        const char *name;
        TlsOptions tls;
    } refused[] = {
        {"no trusted CA", {true, QString(), QStringLiteral("gateway.kestrel.test")}},
        {"another host name",
         {true, dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("other.kestrel.test")}},
    };
    // A new client for each row keeps the state of one failed handshake out of the next attempt.
    for (const auto &c : refused) {
        GatewayClient other;
        EXPECT_FALSE(other.connectTo(QStringLiteral("127.0.0.1"), gateway.port(), c.tls, 5000)) << c.name;
        EXPECT_FALSE(other.errorString().isEmpty()) << c.name;
    }

    // A plain client gets no answer from a TLS listener.
    GatewayClient plain;
    // Connecting succeeds even here, because a TCP connection needs no TLS. The mismatch shows
    // only at login, where the shortened timeout bounds the wait for an answer.
    ASSERT_TRUE(plain.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
    plain.setTimeout(3000);
    EXPECT_FALSE(plain.login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
}

TEST(Tls, NoPlainListenerBeyondLoopback)
{
    test::TestGateway gateway;
    // Port 0 asks the system for any free port, so a port already in use cannot be the cause of
    // the failure. The message is checked as well, to tell this refusal from other start errors.
    EXPECT_FALSE(gateway.start({{QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")}, {}}));
    EXPECT_TRUE(gateway.errorString().contains(QStringLiteral("without TLS")))
        << gateway.errorString().toStdString();
}

TEST(Tls, NoBuiltInMaintenancePasswordBeyondLoopback)
{
    QTemporaryDir dir;
    ASSERT_TRUE(
        test::TestGateway::makeSelfSignedCertificate(dir.path(), QStringLiteral("gateway.kestrel.test")));
    // A certificate is supplied so that the refusal for a missing one cannot come first and hide
    // the password check.
    const QStringList beyondLoopback{QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0"),
                                     QStringLiteral("--cert"),   dir.filePath(QStringLiteral("cert.pem")),
                                     QStringLiteral("--key"),    dir.filePath(QStringLiteral("key.pem"))};
    // Neither left out nor given in another case: every copy of the client knows it.
    for (const QStringList &password :
         {QStringList{}, QStringList{QStringLiteral("--maintenance-password"), QStringLiteral("kolibra7")}}) {
        // Each password variant starts its own gateway: the first adds no option and relies on the
        // default, the second passes the option explicitly.
        test::TestGateway gateway;
        EXPECT_FALSE(gateway.start({beyondLoopback + password, {}}));
        // The text names both the address and the reason, so a start that fails for something else
        // does not pass.
        EXPECT_TRUE(gateway.errorString().contains(
            QStringLiteral("refusing to listen on 0.0.0.0 with the built-in maintenance password")))
            << gateway.errorString().toStdString();
    }
}
