/*
 * Finds the PC's addresses and names through Qt's host and network classes. The address lookups
 * block the calling thread, and a failure shows as an empty string, not as an error.
 */
#include "util/machine.h"

#include "platform/username.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace kestrel {

namespace {
constexpr qsizetype maxHostNameLength = 100;
constexpr qsizetype maxUserNameLength = 256;
constexpr qsizetype maxPcNameLength = 15;

bool isIpv4(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

QString lastIpv4(const QList<QHostAddress> &addresses, bool skipLoopback)
{
    for (auto it = addresses.crbegin(); it != addresses.crend(); ++it) {
        if (isIpv4(*it) && !(skipLoopback && it->isLoopback()))
            return it->toString();
    }
    return {};
}
} // namespace

QString GetLocalIp()
{
    const QHostInfo own = QHostInfo::fromName(QHostInfo::localHostName());
    if (own.error() != QHostInfo::NoError)
        return {};
    const QString resolved = lastIpv4(own.addresses(), true);
    if (!resolved.isEmpty())
        return resolved;
    // Loopback is the last resort: it is returned when neither the host name nor the interfaces
    // offer another IPv4 address.
    const QString interface = lastIpv4(QNetworkInterface::allAddresses(), true);
    return interface.isEmpty() ? lastIpv4(own.addresses(), false) : interface;
}

QString ResolveHostIp(QStringView name)
{
    if (name.isEmpty() || name.size() > maxHostNameLength)
        return {};
    const QHostInfo info = QHostInfo::fromName(name.toString());
    // A failed lookup has an empty address list, so it falls through to the empty result.
    for (const QHostAddress &address : info.addresses()) {
        if (isIpv4(address))
            return address.toString();
    }
    return {};
}

QString GetWinUserName()
{
    return platform::userName().left(maxUserNameLength);
}

QString GetPcName()
{
    const QString host = QHostInfo::localHostName();
    // Cut after the domain is gone: "frontdesk-computer.lan" becomes "FRONTDESK-COMPU".
    return host.section(u'.', 0, 0).toUpper().left(maxPcNameLength);
}

} // namespace kestrel
