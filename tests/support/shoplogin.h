#pragma once

#include <QString>

namespace kestrel {
class ClientSession;
class ConnectionKeeper;
}

namespace kestrel::test {

// Logs a session in through the client's own login (LoginController with a ConnectionKeeper, as the
// login dialog drives it): the server address as typed, the port from the program folder's
// Environment.ini (written here, so the program folder must be set first), the customer found by the
// code the gateway answers and the password kept trimmed. Returns what the login showed when it did
// not finish, empty when the session is logged in.
QString logInThroughClient(ClientSession &session, quint16 port, const QString &id, const QString &password);

// The same login with the settings as they stand and a keeper that outlives it, as the main window
// keeps one: the caller marks the session logged in on the keeper for the reconnects that follow.
// Settings are only read, so shops on several threads of one program folder may log in at once.
QString logInWithKeeper(ClientSession &session, ConnectionKeeper &keeper, const QString &id,
                        const QString &password);

} // namespace kestrel::test
