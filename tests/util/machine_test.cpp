/*
 * Compares the host, address and user lookups with fixed answers and with what the system's own
 * commands report, so the id and hostname programs must be installed.
 */
#include "util/machine.h"

#include <QHostAddress>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kestrel;

namespace {

// Gives an empty string when the program cannot be started; trimming removes the newline that ends
// the output.
QString commandOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Addresses in dotted form come back as they are, without a host having to exist there. The last
// name is 97 letters plus ".kr", exactly 100 characters, and gives an empty result.
TEST(Machine, ResolveHostIpGivesTheFirstIpv4Address)
{
    const struct
    {
        QString name;
        const char16_t *address;
    } cases[] = {
        {QStringLiteral("localhost"), u"127.0.0.1"},
        {QStringLiteral("127.0.0.1"), u"127.0.0.1"},
        {QStringLiteral("192.0.2.7"), u"192.0.2.7"},
        {QString(), u""},
        // Names are limited to 100 characters.
        {QString(97, u'a') + u".kr", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResolveHostIp(c.name), QStringView(c.address)) << c.name.toStdString();
}

TEST(Machine, LocalIpIsADottedIpv4Address)
{
    const QString ip = GetLocalIp();
    ASSERT_FALSE(ip.isEmpty());
    const QHostAddress address(ip);
    EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
    // Writing the parsed address back must give the same text, which rules out shortened or padded
    // spellings.
    EXPECT_EQ(address.toString(), ip);
}

TEST(Machine, NamesMatchTheSystemTools)
{
    EXPECT_EQ(GetWinUserName(), commandOutput(QStringLiteral("id"), {QStringLiteral("-un")}));
    const QString host = commandOutput(QStringLiteral("hostname"), {});
    // The domain is cut and the rest limited to 15 characters: build-server-number1.example
    // becomes BUILD-SERVER-NU.
    EXPECT_EQ(GetPcName(), host.section(u'.', 0, 0).toUpper().left(15));
    EXPECT_LE(GetPcName().size(), 15);
}

} // namespace
