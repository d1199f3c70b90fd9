#include "gateway/gatewayserver.h"

#include "gateway/connection.h"
#include "gateway/logindirectory.h"
#include "gateway/session.h"
#include "gateway/spareattachment.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSslKey>
#include <QSslSocket>

namespace kestrel::gateway {

Q_LOGGING_CATEGORY(lcServer, "kestrel.gateway.server")

namespace {
constexpr int watchdogIntervalMs = 200;
constexpr int expirySweepTicks = 50; // every 10 s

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
    , m_policy(config.writableTables, config.secretColumns)
    , m_throttle(config.loginBackoffMs)
{
    connect(&m_watchdog, &QTimer::timeout, this, &GatewayServer::watch);
}

GatewayServer::~GatewayServer()
{
    close();
    const QList<Connection *> connections = m_connections;
    m_connections.clear();
    qDeleteAll(connections);
    m_spare.reset();
    m_logins.reset();
}

bool GatewayServer::start(QString *error)
{
    if (m_config.usesTls() && !loadTls(m_config, &m_tls, error))
        return false;
    if (!listen(m_config.listenAddress, m_config.listenPort)) {
        *error = errorString();
        return false;
    }
    m_spare = std::make_unique<SpareAttachment>(attachOptions(m_config, m_config.dbRole));
    m_logins = std::make_unique<LoginDirectory>(attachOptions(m_config, m_config.dbLoginRole));
    m_watchdog.start(watchdogIntervalMs);
    return true;
}

void GatewayServer::incomingConnection(qintptr descriptor)
{
    if (!m_config.usesTls()) {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        adopt(socket);
        return;
    }
    auto *socket = new QSslSocket(this);
    socket->setSslConfiguration(m_tls);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { adopt(socket); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}

void GatewayServer::adopt(QTcpSocket *socket)
{
    socket->disconnect();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto *connection = new Connection(socket, m_config, m_policy, m_throttle, m_spare.get(), m_logins.get(),
                                      m_nextId++, this);
    m_connections.append(connection);
    connect(connection, &Connection::closed, this, [this](Connection *closed) {
        m_connections.removeOne(closed);
        closed->deleteLater();
    });
}

void GatewayServer::watch()
{
    const bool sweep = ++m_ticks % expirySweepTicks == 0;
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
        if (sweep)
            QMetaObject::invokeMethod(session, &Session::dropExpiredResults, Qt::QueuedConnection);
    }
}

} // namespace kestrel::gateway
