#pragma once

#include "gateway/firebird.h"
#include "gateway/loginthrottle.h"
#include "gateway/policy.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace kestrel::gateway {

inline QString builtInMaintenancePassword()
{
    return QStringLiteral("KOLIBRA7");
}

// Everything the gateway can be told, from its command line or its own settings file.
struct GatewayConfig
{
    QHostAddress listenAddress = QHostAddress::LocalHost;
    quint16 listenPort = 55200;
    QString database; // a file path (embedded) or host/port:path (a Firebird server)
    QString lockDir;  // embedded engine's lock directory; empty keeps the environment's
    QString dbUser = QStringLiteral("KESTREL_GW");
    QString dbPassword;
    // Shop sessions, maintenance sessions and the login check attach under roles of their own.
    QString dbRole = QStringLiteral("KESTREL_CLIENT");
    QString dbMaintenanceRole = QStringLiteral("KESTREL_MAINT");
    QString dbLoginRole = QStringLiteral("KESTREL_LOGIN");
    QString certificateFile;
    QString keyFile;
    // The password of the maintenance logins; the value the client has always used unless set,
    // which only a gateway listening on loopback accepts.
    QString maintenancePassword = builtInMaintenancePassword();
    bool maintenanceLogins = true;
    QStringList writableTables;
    // Result columns that customer sessions see as NULL and may not use in conditions.
    QStringList secretColumns{QStringLiteral("MALLPW"), QStringLiteral("SBJPW")};
    int statementTimeoutMs = 60000;
    qsizetype maxFrameBytes = 64 * 1024 * 1024;
    int maxStatementsPerRequest = 2000;
    int maxOpenResults = 32;
    qint64 maxBlobHandles = 500000;
    int resultMaxAgeSeconds = 600; // a kept result (and its snapshot) is dropped after this
    int idleTimeoutSeconds = 1800;
    // A logged-in session holding no result gives its database attachment back after this many seconds
    // without a request and attaches again for its next one (0: never).
    int attachmentIdleSeconds = 60;
    // The stop waits this long for sessions to end and attachments to detach; a database that does
    // not answer then is left, and the process ends without it.
    int stopSeconds = 30;
    LoginThrottle::Limits loginLimits;
    int lockTimeoutSeconds = 5; // a writing request waits this long for a row another one holds
    // Hostile clients: connections held, time to finish the TLS handshake and to log in, and what a
    // client may send or leave unread before and after its login.
    int maxConnections = 1000;
    int maxConnectionsPerAddress = 32;
    int maxConnectionsBeforeLogin = 250; // of maxConnections; the oldest gives way to a newcomer
    int handshakeTimeoutSeconds = 10;
    int loginTimeoutSeconds = 30;
    qsizetype maxFrameBeforeLogin = 4096;
    qsizetype maxUnsentBeforeLogin = 64 * 1024;
    qsizetype maxUnsentBytes = 160 * 1024 * 1024; // at least one largest frame more than is unsent
    // After a login: what one request may hold, and how much of a result one answer carries (the
    // client fetches the rest) and a whole result may come to.
    qsizetype maxRequestFrameBytes = 8 * 1024 * 1024;
    qsizetype maxSqlChars = 1024 * 1024;
    SqlShape deepestStatement = StatementPolicy::defaultDeepest();
    qsizetype maxHandlesPerBlobRequest = 10000;
    qint64 maxAnswerRows = 10000;
    qint64 maxAnswerBytes = 8 * 1024 * 1024;
    qint64 maxResultRows = 1000000;
    qint64 maxResultBytes = 512 * 1024 * 1024;
    // What the results kept open between answers may hold in the engine, all sessions together.
    qint64 keptResultsBytes = 128 * 1024 * 1024;

    bool usesTls() const { return !certificateFile.isEmpty(); }
    // host/port:path or host:path; a plain path is a file the embedded engine opens.
    bool attachesToServer() const { return database.contains(u':'); }
    bool listensOnLoopbackOnly() const { return listenAddress.isLoopback(); }
};

fb::AttachOptions attachOptions(const GatewayConfig &config, const QString &role);

// The stack of a session's thread: what a thread has by default, for the engine's own work, and what
// the engine's recursion takes for the deepest statement the gateway lets through, with a wide
// margin: 6 KiB a level, where the costliest measured take 1.2 KiB (a link of ||) and 1.0 KiB (a
// nested function call).
qsizetype sessionStackBytes(const GatewayConfig &config);

// Parses the command line (and a --config file it names). On error returns false with a message.
bool parseGatewayConfig(const QStringList &arguments, GatewayConfig *config, QString *error);

} // namespace kestrel::gateway
