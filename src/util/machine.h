#pragma once

#include <QString>

namespace kestrel {

// Facts about this PC for the status bar and the connection.

// `GetLocalIp`: the last IPv4 address the PC's own host name resolves to, dotted. Linux hosts files
// commonly resolve the host name to loopback only; then the last IPv4 address of the network
// interfaces that is not loopback is taken instead. Empty when there is none.
QString GetLocalIp();
// `ResolveHostIp`: the first IPv4 address of the name (at most 100 characters), dotted; empty on any
// failure. Blocks while the name is looked up.
QString ResolveHostIp(QStringView name);
// `GetWinUserName`: the name of the user running the program (at most 256 characters); empty on failure.
QString GetWinUserName();
// `GetPcName`: the computer name as NetBIOS knew it: the host name's first label, upper case, at most
// 15 characters; empty on failure.
QString GetPcName();

} // namespace kestrel
