#include "gateway/gatewayserver.h"

#include "gateway/connection.h"
#include "gateway/logindirectory.h"
#include "gateway/session.h"
#include "gateway/spareattachments.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSslKey>
#include <QSslSocket>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

namespace kestrel::gateway {

Q_LOGGING_CATEGORY(lcServer, "kestrel.gateway.server")

namespace {
constexpr int watchdogIntervalMs = 200;
constexpr int expirySweepTicks = 50; // every 10 s
// Attachments kept ready for logins, and the threads attaching them side by side: the embedded engine
// takes one attach at a time (about 5 ms each here, more of them at once only wait for each other),
// while a server's attaches are mostly round trips and authentication that overlap well.
struct SparePool
{
    int ready;
    int refillers;
};
constexpr SparePool embeddedSpares{8, 2};
constexpr SparePool serverSpares{16, 16};
// Draws of one counter let into the engine at once: one holds the row while the next ones get ready.
constexpr int identicalWritesAtOnce = 16;

bool loadTls(const GatewayConfig &config, QSslConfiguration *tls, QString *error)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(config.certificateFile);
    QFile keyFile(config.keyFile);
    if (chain.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the certificate %1 or the key %2")
                     .arg(config.certificateFile, config.keyFile);
        return false;
    }
    const QByteArray pem = keyFile.readAll();
    // QSslKey has to be told the algorithm, so the same PEM text is tried as RSA first and as EC
    // when that gives a null key.
    QSslKey key(pem, QSsl::Rsa);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec);
    if (key.isNull()) {
        *error = QStringLiteral("cannot read the private key %1").arg(config.keyFile);
        return false;
    }
    *tls = QSslConfiguration::defaultConfiguration();
    tls->setLocalCertificateChain(chain);
    tls->setPrivateKey(key);
    tls->setPeerVerifyMode(QSslSocket::VerifyNone);
    return true;
}
} // namespace

GatewayServer::GatewayServer(const GatewayConfig &config, QObject *parent)
    : QTcpServer(parent)
    , m_config(config)
    , m_policy(config.writableTables, config.secretColumns, config.deepestStatement)
    , m_throttle(config.loginLimits)
    , m_kept(config.keptResultsBytes)
    , m_lanes(identicalWritesAtOnce)
    , m_places({config.maxConnections, config.maxConnectionsPerAddress, config.maxConnectionsBeforeLogin})
{
    connect(&m_watchdog, &QTimer::timeout, this, &GatewayServer::watch);
    connect(this, &QTcpServer::acceptError, this, &GatewayServer::onAcceptError);
}

void GatewayServer::onAcceptError(QAbstractSocket::SocketError error)
{
    // Out of file descriptors or memory: Qt stops accepting. Refuse meanwhile, try again shortly.
    qCWarning(lcServer) << "cannot accept a connection:" << error << errorString()
                        << "- held:" << m_places.held();
    QTimer::singleShot(1000, this, [this] { resumeAccepting(); });
}

ConnectionPlaces::Place GatewayServer::admit(QTcpSocket *socket)
{
    const QString address = socket->peerAddress().toString();
    const ConnectionPlaces::Admission admission =
        m_places.arrive(address, m_throttle.isKnownAddress(address));
    if (!admission.admitted) {
        qCWarning(lcServer).noquote()
            << "refusing a connection from" << address << "- held:" << m_places.held() << "in total,"
            << m_places.heldBeforeLogin() << "without a login," << m_places.heldFrom(address)
            << "from this address";
        socket->abort();
        socket->deleteLater();
        return 0;
    }
    if (admission.displaced != 0)
        displace(admission.displaced);
    const ConnectionPlaces::Place place = admission.place;
    m_socketOfPlace.insert(place, socket);
    // A child of the socket goes with it; the socket's own connections are dropped on adoption.
    auto *tally = new QObject(socket);
    connect(tally, &QObject::destroyed, this, [this, place] {
        m_places.leave(place);
        m_socketOfPlace.remove(place);
    });
    return place;
}

void GatewayServer::displace(ConnectionPlaces::Place place)
{
    const QPointer<QTcpSocket> socket = m_socketOfPlace.take(place);
    if (!socket)
        return;
    if (auto *connection = qobject_cast<Connection *>(socket->parent())) {
        connection->displace();
        return;
    }
    qCWarning(lcServer).noquote() << "closing a TLS handshake from" << socket->peerAddress().toString()
                                  << "to make room";
    socket->abort();
    socket->deleteLater();
}

GatewayServer::~GatewayServer()
{
    close();
    // Every connection goes, those closed a moment ago and still waiting for their deletion too.
    // Sessions end on their own threads (kept as children once their connection is gone); the
    // database engine must see them all detach before it stops.
    m_connections.clear();
    qDeleteAll(findChildren<Connection *>(Qt::FindDirectChildrenOnly));
    for (QThread *thread : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        thread->wait();
    Connection::waitForLoginChecks();
    m_spare.reset();
    m_logins.reset();
}

namespace {
// Takes the process's whole allowance of file descriptors and says when the connection cap may
// not fit in it (each session holds a socket, a thread's wake-up descriptor and the database's).
void raiseFileLimit(int maxConnections)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    // A process may raise its soft limit up to the hard one without privileges. The limit is read
    // back afterwards, so the check below uses what is really in force even if setrlimit() failed.
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    // Four descriptors for a connection plus 64 for the rest: 200 connections need 864, which fits
    // a limit of 1024, while 300 need 1264 and bring the warning.
    const rlim_t needed = rlim_t(maxConnections) * 4 + 64;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed)
        qCWarning(lcServer) << "the file limit" << limit.rlim_cur << "may not hold" << maxConnections
                            << "connections; lower --max-connections or raise the limit";
}
} // namespace

bool GatewayServer::start(QString *error)
{
    raiseFileLimit(m_config.maxConnections);
    if (m_config.usesTls() && !loadTls(m_config, &m_tls, error))
        return false;
    // Qt's default queue of 50 connections not yet accepted drops the rest of a burst (shops starting
    // together after an outage), which then wait for the system's SYN retries of 1, 3, 7 s: the
    // queue holds as many as the gateway serves (the system caps it at net.core.somaxconn).
    setListenBacklogSize(m_config.maxConnections);
    if (!listen(m_config.listenAddress, m_config.listenPort)) {
        *error = errorString();
        return false;
    }
    const SparePool spares = m_config.attachesToServer() ? serverSpares : embeddedSpares;
    m_spare = std::make_unique<SpareAttachments>(attachOptions(m_config, m_config.dbRole), spares.ready,
                                                 spares.refillers);
    // A checker for each login thread: a check never waits for another.
    m_logins = std::make_unique<LoginDirectory>(attachOptions(m_config, m_config.dbLoginRole),
                                                Connection::loginCheckThreads);
    m_watchdog.start(watchdogIntervalMs);
    return true;
}

void GatewayServer::incomingConnection(qintptr descriptor)
{
    QTcpSocket *socket = m_config.usesTls() ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcServer) << "cannot take a connection:" << socket->errorString();
        ::close(int(descriptor));
        delete socket;
        return;
    }
    const ConnectionPlaces::Place place = admit(socket);
    if (place == 0)
        return;
    if (!m_config.usesTls()) {
        adopt(socket, place);
        return;
    }
    auto *tls = static_cast<QSslSocket *>(socket);
    tls->setSslConfiguration(m_tls);
    connect(tls, &QSslSocket::encrypted, this, [this, tls, place] { adopt(tls, place); });
    connect(tls, &QSslSocket::disconnected, tls, &QObject::deleteLater);
    // A client that never finishes its handshake would hold the connection for ever.
    QTimer::singleShot(qint64(m_config.handshakeTimeoutSeconds) * 1000, tls, [tls] {
        if (tls->isEncrypted())
            return;
        qCWarning(lcServer).noquote()
            << "no TLS handshake from" << tls->peerAddress().toString() << "in time";
        tls->abort();
        tls->deleteLater();
    });
    tls->startServerEncryption();
}

void GatewayServer::adopt(QTcpSocket *socket, ConnectionPlaces::Place place)
{
    socket->disconnect();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto *connection = new Connection(socket, m_config, m_policy, m_throttle, m_spare.get(), m_logins.get(),
                                      &m_kept, &m_lanes, &m_oneRowWrites, m_nextId++, this);
    m_connections.append(connection);
    connect(connection, &Connection::loggedIn, this, [this, place] { m_places.loggedIn(place); });
    connect(connection, &Connection::closed, this, [this](Connection *closed) {
        m_connections.removeOne(closed);
        closed->deleteLater();
    });
}

void GatewayServer::watch()
{
    const bool sweep = ++m_ticks % expirySweepTicks == 0;
    // Walks a copy, because close() can lead to the closed handler, which removes the entry from
    // m_connections.
    const QList<Connection *> connections = m_connections;
    for (Connection *connection : connections) {
        Session *session = connection->session();
        if (session->busyForMs() > m_config.statementTimeoutMs)
            session->cancelRunning();
        if (connection->idleMs() > qint64(m_config.idleTimeoutSeconds) * 1000 && session->busyForMs() == 0) {
            qCInfo(lcServer) << "session" << connection->id() << "idle, closing";
            connection->close();
            continue;
        }
        // The queued call runs on the thread the session object lives in, so this loop does not
        // touch the session's results itself.
        if (sweep && connection->isLoggedIn())
            QMetaObject::invokeMethod(session, &Session::dropExpiredResults, Qt::QueuedConnection);
    }
}

} // namespace kestrel::gateway
