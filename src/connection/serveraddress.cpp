/*
 * Works out where and how to connect: the server address, the port and the TLS options, from the
 * login field and the SYSTEM settings of EnvironmentIni. Each function reads its setting on its
 * own call and keeps nothing between calls.
 */
#include "connection/serveraddress.h"

#include "config/programfolder.h"
#include "config/scrambler.h"
#include "config/settings.h"
#include "util/text.h"

namespace kestrel {

namespace {
QString plainAddress(const QString &text)
{
    return text.contains(u'.') ? text : DecodePassword(text);
}
} // namespace

std::optional<QString> chooseServerAddress(QStringView fieldText)
{
    const QString field = trimBlanks(fieldText);
    if (!field.isEmpty())
        return plainAddress(field);
    const QString name = readIniNullable(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::SvrNM);
    // A missing setting and an empty one are treated alike.
    if (!name.isEmpty())
        return plainAddress(name);
    return std::nullopt;
}

quint16 dbdsPort(int index)
{
    const QString setting = ReadIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort);
    const QString field = GetDelimitedField(setting, u",", index);
    bool ok = false;
    const uint port = DecodePassword(field).trimmed().toUInt(&ok);
    // The range is tested before the cast: 65536 parses as a uint but would wrap to 0 in a
    // quint16.
    if (!ok || port == 0 || port > 65535)
        throw PortSettingError();
    return quint16(port);
}

bool hasAlternativePort()
{
    return ReadIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort).contains(u',');
}

protocol::TlsOptions readTlsOptions(const QString &configuredHost)
{
    protocol::TlsOptions tls;
    tls.enabled = readIniFlag(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::UseTLS);
    const QString caFile = ReadIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::TLSCAFile);
    // The path is appended as it stands, so ProgramFolder::path() must end with a separator.
    // Without a setting caFile stays unset, and ServerConnection::open() leaves the default
    // certificates in place.
    if (!caFile.isEmpty())
        tls.caFile = ProgramFolder::path() + QString(caFile).replace(u'\\', u'/');
    const QString host = ReadIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::TLSHost);
    tls.peerName = host.isEmpty() ? configuredHost : host;
    return tls;
}

} // namespace kestrel
