#pragma once

#include "protocol/gatewayclient.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace kestrel {

// A port setting that cannot be used (missing field, damaged cipher, not a port number).
class PortSettingError : public std::runtime_error
{
public:
    PortSettingError()
        : std::runtime_error("bad DBDSPort")
    {}
};

// The address to connect to, from the login dialog's field (or SvrIP for the reconnect), falling back
// to SYSTEM/SvrNM: a value without "." is enciphered and deciphered first; a dotted address or host
// name is used as it is. Names are handed to the socket, which looks them up without blocking the
// window. nullopt when both are empty: the connection keeps the address it had.
std::optional<QString> chooseServerAddress(QStringView fieldText);

// Field `index` of SYSTEM/DBDSPort, trimmed and deciphered, as a port number.
quint16 dbdsPort(int index);
// DBDSPort holds a second, alternative port.
bool hasAlternativePort();

// The TLS settings of SYSTEM: UseTLS, TLSCAFile (relative to the program folder), TLSHost. The
// certificate is checked against TLSHost, or else against the host name as configured, never
// against an address the name was resolved to.
protocol::TlsOptions readTlsOptions(const QString &configuredHost);

} // namespace kestrel
