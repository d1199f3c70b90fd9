// Hostile clients against a real kestrel-gateway on loopback, one bounded attack at a time, each on
// a freshly started gateway: what the gateway holds (connections, threads, resident memory at its
// peak and after) and how long a second shop's login and query take meanwhile. Writes a
// Markdown table.
#include "protocol/frame.h"
#include "protocol/gatewayclient.h"
#include "protocol/messages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace kestrel::protocol;

namespace {
struct Settings
{
    QString gatewayBin;
    QString database;
    QString login; // the attacking shop's
    QString password;
    QString secondLogin; // the shop that logs in and reads meanwhile
    QString secondPassword;
    QString out;
};

// Where the second shop logs in from; it has logged in from there before each attack.
const QHostAddress secondShopAddress(QStringLiteral("127.0.0.250"));

// One gateway process over a private copy of the database.
class Gateway
{
public:
    bool start(const Settings &settings)
    {
        const QString copy = m_dir.filePath(QStringLiteral("bench.fdb"));
        QFile::copy(settings.database, copy);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(settings.gatewayBin,
                        {QStringLiteral("--database"), copy, QStringLiteral("--lock-dir"),
                         m_dir.filePath(QStringLiteral("lock")), QStringLiteral("--listen"),
                         QStringLiteral("127.0.0.1:0")});
        QByteArray out;
        const QDeadlineTimer deadline(30000);
        while (!out.contains('\n') && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            out += m_process.readAllStandardOutput();
        }
        m_port = quint16(out.mid(out.lastIndexOf(':') + 1).trimmed().toUInt());
        return m_port != 0;
    }
    ~Gateway()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(15000))
            m_process.kill();
    }
    // Without an event loop QProcess does not notice a crash: a process that died has no memory.
    bool running() const { return residentKiB() > 0; }
    quint16 port() const { return m_port; }
    qint64 residentKiB() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }
    int threads() const
    {
        return int(QDir(QStringLiteral("/proc/%1/task").arg(m_process.processId()))
                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                       .size());
    }

private:
    // Declared before the process, so it is destroyed after it: the database copy is removed only
    // once the gateway has ended.
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// The resident size's peak while an attack runs, sampled on a thread of its own.
class PeakSampler
{
public:
    // The gateway is held by reference and must outlive the sampler. A reading of -1 cannot lower
    // the peak, which starts at 0. A spike shorter than the 20 ms pause can fall between two
    // samples.
    explicit PeakSampler(const Gateway &gateway)
        : m_thread([this, &gateway] {
            while (!m_stop) {
                m_peak = std::max(m_peak.load(), gateway.residentKiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {}
    ~PeakSampler() { stop(); }
    // May be called more than once: the thread is joined the first time, and the destructor's call
    // then finds nothing to join.
    qint64 stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_peak;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_peak{0};
    std::thread m_thread;
};

// A second shop logging in and reading, over and over, from its own address while an attack runs:
// its slowest round (connect, login, query) in milliseconds, and the rounds that failed.
class LegitimateShop
{
public:
    LegitimateShop(const Settings &settings, quint16 port)
        : m_thread([this, &settings, port] {
            while (!m_stop) {
                QElapsedTimer timer;
                timer.start();
                GatewayClient client;
                client.setTimeout(30000);
                client.setLocalAddress(secondShopAddress);
                const bool ok = client.connectTo(QStringLiteral("127.0.0.1"), port) &&
                                client.login(settings.secondLogin, settings.secondPassword).ok &&
                                client.exec(QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT")).ok;
                if (ok)
                    m_worst = std::max(m_worst.load(), timer.elapsed());
                else
                    ++m_failed;
                ++m_rounds;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        })
    {}
    ~LegitimateShop() { stop(); }
    // Waits for at least one round that started after the attack did.
    QString stop()
    {
        const int seen = m_rounds;
        while (m_rounds < seen + 1 && m_thread.joinable())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        const QString worst = QString::number(worstMs());
        return m_failed == 0 ? worst
                             : QStringLiteral("%1, failed %2 of %3")
                                   .arg(worst)
                                   .arg(m_failed.load())
                                   .arg(m_rounds.load());
    }

    qint64 worstMs() const { return m_worst.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_worst{0};
    std::atomic<int> m_rounds{0};
    std::atomic<int> m_failed{0};
    std::thread m_thread;
};

std::unique_ptr<GatewayClient> loggedIn(const Settings &settings, quint16 port)
{
    auto client = std::make_unique<GatewayClient>();
    client->setTimeout(60000);
    if (!client->connectTo(QStringLiteral("127.0.0.1"), port) ||
        !client->login(settings.login, settings.password).ok)
        return nullptr;
    return client;
}

// Builds a frame by hand: the payload length goes big-endian into the first four header bytes and
// any others stay zero. A payload of 300 bytes starts with 00 00 01 2C.
QByteArray plainFrame(const QCborMap &message)
{
    const QByteArray payload = message.toCborValue().toCbor();
    QByteArray frame(frameHeaderSize, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    return frame + payload;
}

struct Row
{
    QString attack;
    QString held;
    qint64 startKiB = 0;
    qint64 peakKiB = 0;
    qint64 afterKiB = 0;
    QString shopMs;
    qint64 shopWorstMs = 0;
};

// Runs one attack on a fresh gateway: `attack` returns what the gateway held or answered.
Row measure(const Settings &settings, const QString &name, const std::function<QString(Gateway &)> &attack)
{
    Row row;
    row.attack = name;
    Gateway gateway;
    if (!gateway.start(settings)) {
        row.held = QStringLiteral("gateway did not start");
        return row;
    }
    GatewayClient warm;
    warm.setLocalAddress(secondShopAddress);
    if (warm.connectTo(QStringLiteral("127.0.0.1"), gateway.port()) &&
        warm.login(settings.secondLogin, settings.secondPassword).ok)
        warm.exec(QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT"));
    warm.disconnect();
    row.startKiB = gateway.residentKiB();
    PeakSampler peak(gateway);
    LegitimateShop shop(settings, gateway.port());
    row.held = attack(gateway);
    row.shopMs = shop.stop();
    row.shopWorstMs = shop.worstMs();
    row.peakKiB = peak.stop();
    // Memory handed back: the lowest size within 5 s of the attack's end.
    row.afterKiB = gateway.residentKiB();
    const QDeadlineTimer settle(5000);
    while (!settle.hasExpired()) {
        QThread::msleep(100);
        row.afterKiB = std::min(row.afterKiB, gateway.residentKiB());
    }
    if (!gateway.running())
        row.held += QStringLiteral(" — the gateway died");
    fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(row.held));
    return row;
}

// The anchor: no attack, the second shop's rounds alone on an idle gateway for a few seconds.
QString noAttack(Gateway &)
{
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return QStringLiteral("nothing: the second shop alone");
}

// Opens 31 x 40 = 1240 connections that say hello and then stay silent. Those that got a reply are
// kept open until the function returns, so the thread count is taken while they are all held. The
// "32 per address" in the text is fixed wording, not a measurement; 32 on each address would make
// 992.
QString idleConnections(Gateway &gateway)
{
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    int held = 0;
    for (int address = 2; address < 2 + 31; ++address) {
        for (int i = 0; i < 40; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(address)));
            socket->connectToHost(QStringLiteral("127.0.0.1"), gateway.port());
            if (!socket->waitForConnected(2000))
                continue;
            socket->write(encodeFrame(QCborMap{{key::type, msg::hello}, {key::id, 1}}));
            // The kernel can complete a TCP connection before the gateway has accepted it, so
            // connecting proves little. Only a connection that sends something back counts; the
            // others close when their pointer goes out of scope.
            if (socket->waitForReadyRead(2000)) {
                ++held;
                sockets.push_back(std::move(socket));
            }
        }
    }
    return QStringLiteral("%1 of 1240 held (32 per address), %2 threads").arg(held).arg(gateway.threads());
}

// Holds 20 idle connections (a hello, then nothing) from each of 250 loopback addresses for 15 s,
// opening a new one 200 ms after the gateway closes one. Meanwhile the attacking shop's own login is
// tried every half second from an address the gateway has never seen.
QString idleConnectionFlood(const Settings &settings, Gateway &gateway)
{
    constexpr int addresses = 250;
    constexpr int perAddress = 20;
    constexpr int floodMs = 15000;
    QObject owner;
    int opened = 0;
    int closed = 0;
    std::atomic<bool> flooding{true};
    std::function<void(const QHostAddress &)> open = [&](const QHostAddress &from) {
        auto *socket = new QTcpSocket(&owner);
        ++opened;
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket] {
            socket->write(encodeFrame(QCborMap{{key::type, msg::hello}, {key::id, 1}}));
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [&, socket, from] {
            ++closed;
            socket->deleteLater();
            if (flooding)
                QTimer::singleShot(200, &owner, [&, from] { open(from); });
        });
        socket->bind(from);
        socket->connectToHost(QStringLiteral("127.0.0.1"), gateway.port());
    };
    std::atomic<int> tries{0};
    std::atomic<int> inTime{0};
    std::atomic<qint64> slowest{0};
    QString missed; // written by the newcomers' thread, read after it has ended
    std::thread newcomers([&] {
        for (int n = 1; flooding; ++n) {
            QElapsedTimer timer;
            timer.start();
            GatewayClient client;
            client.setTimeout(10000);
            client.setLocalAddress(QHostAddress(QStringLiteral("127.0.4.%1").arg(n)));
            const bool connected = client.connectTo(QStringLiteral("127.0.0.1"), gateway.port());
            const LoginResult login =
                connected ? client.login(settings.login, settings.password) : LoginResult();
            ++tries;
            if (login.ok && timer.elapsed() < 2000)
                ++inTime;
            if (login.ok)
                slowest = std::max(slowest.load(), timer.elapsed());
            else if (missed.isEmpty())
                missed = QStringLiteral("; the first miss after %1 ms: %2")
                             .arg(timer.elapsed())
                             .arg(connected ? login.message : client.errorString());
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    for (int a = 1; a <= addresses; ++a) {
        for (int i = 0; i < perAddress; ++i)
            open(QHostAddress(QStringLiteral("127.0.3.%1").arg(a)));
    }
    QEventLoop loop;
    QTimer::singleShot(floodMs, &loop, &QEventLoop::quit);
    loop.exec();
    const auto sockets = owner.findChildren<QTcpSocket *>();
    const auto held = std::count_if(sockets.begin(), sockets.end(), [](QTcpSocket *socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    });
    flooding = false;
    newcomers.join();
    return QStringLiteral("%1 connections opened, %2 closed by the gateway, %3 still open on the attacking "
                          "side at the end; a shop at a new "
                          "address each time logged in within 2 s %4 of %5 times (slowest %6 ms)%7")
        .arg(opened)
        .arg(closed)
        .arg(held)
        .arg(inTime.load())
        .arg(tries.load())
        .arg(slowest.load())
        .arg(missed);
}

const QString crossJoin3 = QStringLiteral("SELECT A.RDB$FIELD_NAME, B.RDB$FIELD_NAME, C.RDB$FIELD_NAME FROM "
                                          "RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C");

QString unreadHugeResults(const Settings &settings, Gateway &gateway)
{
    std::vector<std::unique_ptr<GatewayClient>> sessions;
    int answered = 0;
    for (int i = 0; i < 10; ++i) {
        auto client = loggedIn(settings, gateway.port());
        if (!client)
            continue;
        client->sendRaw(encodeFrame(
            QCborMap{{key::type, msg::exec}, {key::id, 7}, {key::dataset, 1}, {key::sql, crossJoin3}}));
        if (client->readMessage(60000))
            ++answered;
        sessions.push_back(std::move(client));
    }
    return QStringLiteral("%1 sessions hold a 3-way cross join after its first answer, %2 threads")
        .arg(answered)
        .arg(gateway.threads());
}

QString resultReadToTheCap(const Settings &settings, Gateway &gateway)
{
    auto client = loggedIn(settings, gateway.port());
    if (!client)
        return QStringLiteral("no login");
    QElapsedTimer timer;
    timer.start();
    const ExecResult result = client->exec(crossJoin3);
    return QStringLiteral("read for %1 ms, then: %2")
        .arg(timer.elapsed())
        .arg(result.ok ? QStringLiteral("all rows") : result.error);
}

QString largeResultReadWhole(const Settings &settings, Gateway &gateway)
{
    auto client = loggedIn(settings, gateway.port());
    if (!client)
        return QStringLiteral("no login");
    QElapsedTimer timer;
    timer.start();
    const ExecResult result = client->exec(
        QStringLiteral("SELECT A.RDB$FIELD_NAME, B.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B"));
    return QStringLiteral("%1 rows in %2 ms")
        .arg(result.ok ? result.statements.last().rows.size() : -1)
        .arg(timer.elapsed());
}

QString manyHandles(const Settings &settings, Gateway &gateway, qint64 count)
{
    auto client = loggedIn(settings, gateway.port());
    if (!client)
        return QStringLiteral("no login");
    QCborArray handles;
    for (qint64 i = 0; i < count; ++i)
        handles.append(i + 1);
    QElapsedTimer timer;
    timer.start();
    client->sendRaw(plainFrame(QCborMap{{key::type, msg::blob}, {key::id, 3}, {key::handles, handles}}));
    const std::optional<QCborMap> answer = client->readMessage(60000);
    const QString said = !answer ? QStringLiteral("closed") : answer->value(key::message).toString();
    return QStringLiteral("%1 ms: %2")
        .arg(timer.elapsed())
        .arg(said.isEmpty() ? QStringLiteral("answered") : said);
}

QString longSql(const Settings &settings, Gateway &gateway, qsizetype characters)
{
    auto client = loggedIn(settings, gateway.port());
    if (!client)
        return QStringLiteral("no login");
    // The repeated piece is 28 characters long with its line end, and the division rounds down so
    // the text never exceeds the requested length: 1000000 / 28 = 35714 pieces, or 999992
    // characters.
    const QString sql = QStringLiteral("SELECT 1 FROM RDB$DATABASE\r\n").repeated(characters / 28);
    QElapsedTimer timer;
    timer.start();
    client->sendRaw(plainFrame(QCborMap{{key::type, msg::exec}, {key::id, 3}, {key::sql, sql}}));
    const std::optional<QCborMap> answer = client->readMessage(60000);
    const QString said = !answer ? QStringLiteral("closed") : answer->value(key::message).toString();
    return QStringLiteral("%1 ms: %2").arg(timer.elapsed()).arg(said);
}

// Sessions that each keep as many sorted results as a session may, read no further than their first
// answers, and then read on in the one kept first. The engine holds each sort until its result goes.
QString keptSortedResults(const Settings &settings, Gateway &gateway)
{
    const QString sorted =
        QStringLiteral("SELECT a.PDCODE, a.PRODNM, b.PRODNM FROM BAS_PRODDETAIL a, BAS_PRODDETAIL b "
                       "ORDER BY b.PRODNM, a.PRODNM, a.PDCODE");
    constexpr int sessionCount = 4;
    constexpr int resultsPerSession = 32;
    std::vector<std::unique_ptr<GatewayClient>> sessions;
    int kept = 0;
    for (int s = 0; s < sessionCount; ++s) {
        auto client = loggedIn(settings, gateway.port());
        if (!client)
            return QStringLiteral("no login");
        for (int dataset = 1; dataset <= resultsPerSession; ++dataset) {
            const std::optional<QCborMap> answer = client->request(
                QCborMap{{key::type, msg::exec}, {key::dataset, dataset}, {key::sql, sorted}});
            const QCborArray results = answer ? answer->value(key::results).toArray() : QCborArray();
            if (!results.isEmpty() && results.last().toMap().value(key::more).toBool())
                ++kept;
        }
        sessions.push_back(std::move(client));
    }
    const qint64 heldMiB = gateway.residentKiB() / 1024;
    const std::optional<QCborMap> oldest =
        sessions.front()->request(QCborMap{{key::type, msg::fetch}, {key::dataset, 1}});
    const QString fetched = !oldest                           ? QStringLiteral("no answer")
                            : oldest->value(key::ok).toBool() ? QStringLiteral("rows")
                                                              : oldest->value(key::message).toString();
    return QStringLiteral("%1 sessions left %2 sorted results open after their first answers (%3 MiB "
                          "resident then); the "
                          "first one's next fetch: %4")
        .arg(sessionCount)
        .arg(kept)
        .arg(heldMiB)
        .arg(fetched);
}

// One statement nested or chained far deeper than any the client composes: how long until it is
// answered, and what the answer says.
QString deepStatement(const Settings &settings, Gateway &gateway, const QString &sql)
{
    auto client = loggedIn(settings, gateway.port());
    if (!client)
        return QStringLiteral("no login");
    QElapsedTimer timer;
    timer.start();
    client->sendRaw(plainFrame(QCborMap{{key::type, msg::exec}, {key::id, 3}, {key::sql, sql}}));
    const std::optional<QCborMap> answer = client->readMessage(120000);
    const QString said = !answer ? QStringLiteral("no answer: the connection closed")
                         : answer->value(key::ok).toBool() ? QStringLiteral("it ran")
                                                           : answer->value(key::message).toString();
    return QStringLiteral("%1 ms: %2").arg(timer.elapsed()).arg(said);
}

// Twelve PCs of one shop logging in at the same moment, all with the right password, then one more.
QString simultaneousLogins(const Settings &settings, Gateway &gateway)
{
    std::vector<std::unique_ptr<GatewayClient>> pcs;
    for (int pc = 0; pc < 12; ++pc) {
        pcs.push_back(std::make_unique<GatewayClient>());
        pcs.back()->connectTo(QStringLiteral("127.0.0.1"), gateway.port());
    }
    for (const auto &pc : pcs)
        pc->sendRaw(encodeFrame(loginMessage(settings.login, settings.password)));
    QMap<QString, int> answers;
    for (const auto &pc : pcs) {
        const LoginResult result = loginResultFromCbor(pc->readMessage(30000), QStringLiteral("no answer"));
        ++answers[result.ok ? QStringLiteral("accepted") : result.message];
    }
    GatewayClient after;
    after.connectTo(QStringLiteral("127.0.0.1"), gateway.port());
    const LoginResult next = after.login(settings.login, settings.password);
    QStringList counts;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        counts.append(QStringLiteral("%1 \"%2\"").arg(it.value()).arg(it.key()));
    return QStringLiteral("12 at once: %1; the next login: %2")
        .arg(counts.join(QStringLiteral(", ")), next.ok ? QStringLiteral("accepted") : next.message);
}

QString closeDuringLongRequest(const Settings &settings, Gateway &gateway)
{
    auto client = loggedIn(settings, gateway.port());
    if (!client)
        return QStringLiteral("no login");
    client->sendRaw(encodeFrame(QCborMap{
        {key::type, msg::exec},
        {key::id, 3},
        {key::sql,
         QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D")}}));
    client->readMessage(2000); // gives the statement time to get going; it answers much later
    client->disconnect();
    QElapsedTimer timer;
    timer.start();
    GatewayClient ping;
    const bool ok = ping.connectTo(QStringLiteral("127.0.0.1"), gateway.port()) && ping.ping();
    return QStringLiteral("closed 2 s into a 4-way cross join; an unauthenticated ping %1 in %2 ms")
        .arg(ok ? QStringLiteral("answered") : QStringLiteral("failed"))
        .arg(timer.elapsed());
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("gateway-bin"), QStringLiteral("kestrel-gateway to run."), QStringLiteral("path")},
         {QStringLiteral("database"), QStringLiteral("Database file (copied)."), QStringLiteral("path")},
         {QStringLiteral("login"), QStringLiteral("Shop login."), QStringLiteral("id")},
         {QStringLiteral("password"), QStringLiteral("Shop password."), QStringLiteral("text")},
         {QStringLiteral("second-login"), QStringLiteral("Login of the shop that reads meanwhile."),
          QStringLiteral("id")},
         {QStringLiteral("second-password"), QStringLiteral("Its password."), QStringLiteral("text")},
         {QStringLiteral("out"), QStringLiteral("Markdown file to write."), QStringLiteral("path")},
         {QStringLiteral("only"), QStringLiteral("Runs only the attacks whose name holds this text."),
          QStringLiteral("text")}});
    parser.process(app);
    const Settings settings{
        parser.value(QStringLiteral("gateway-bin")),  parser.value(QStringLiteral("database")),
        parser.value(QStringLiteral("login")),        parser.value(QStringLiteral("password")),
        parser.value(QStringLiteral("second-login")), parser.value(QStringLiteral("second-password")),
        parser.value(QStringLiteral("out"))};
    const struct
    {
        QString name;
        std::function<QString(Gateway &)> attack;
    } attacks[] = {
        {QStringLiteral("no attack (the anchor)"), noAttack},
        {QStringLiteral("1240 idle connections from 31 addresses"), idleConnections},
        {QStringLiteral("5000 idle connections from 250 addresses, renewed when closed"),
         [&](Gateway &g) { return idleConnectionFlood(settings, g); }},
        {QStringLiteral("10 sessions start a huge result and read no further"),
         [&](Gateway &g) { return unreadHugeResults(settings, g); }},
        {QStringLiteral("a huge result read until the total cap"),
         [&](Gateway &g) { return resultReadToTheCap(settings, g); }},
        {QStringLiteral("a large result read whole"),
         [&](Gateway &g) { return largeResultReadWhole(settings, g); }},
        {QStringLiteral("blob request, 10 million made-up handles"),
         [&](Gateway &g) { return manyHandles(settings, g, 10000000); }},
        {QStringLiteral("blob request, 10000 made-up handles (the limit)"),
         [&](Gateway &g) { return manyHandles(settings, g, 10000); }},
        {QStringLiteral("20-million-character SQL text"),
         [&](Gateway &g) { return longSql(settings, g, 20000000); }},
        {QStringLiteral("1-million-character SQL text (the limit)"),
         [&](Gateway &g) { return longSql(settings, g, 1000000); }},
        {QStringLiteral("SELECT 'a'||'a'||... with 10,000 ||"),
         [&](Gateway &g) {
             return deepStatement(settings, g,
                                  QStringLiteral("SELECT 'a'") + QStringLiteral("||'a'").repeated(10000) +
                                      QStringLiteral(" FROM RDB$DATABASE"));
         }},
        {QStringLiteral("SELECT 1+1+... with 50,000 terms"),
         [&](Gateway &g) {
             return deepStatement(settings, g,
                                  QStringLiteral("SELECT 1") + QStringLiteral("+1").repeated(49999) +
                                      QStringLiteral(" FROM RDB$DATABASE"));
         }},
        {QStringLiteral("WHERE 1=1 AND 1=1 ... with 50,000 terms"),
         [&](Gateway &g) {
             return deepStatement(settings, g,
                                  QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1=1") +
                                      QStringLiteral(" AND 1=1").repeated(49999));
         }},
        {QStringLiteral("10,000 nested parentheses around 1"),
         [&](Gateway &g) {
             return deepStatement(settings, g,
                                  QStringLiteral("SELECT ") + QString(10000, u'(') + u'1' +
                                      QString(10000, u')') + QStringLiteral(" FROM RDB$DATABASE"));
         }},
        {QStringLiteral("12 simultaneous logins of one ID, right password"),
         [&](Gateway &g) { return simultaneousLogins(settings, g); }},
        {QStringLiteral("4 sessions keep 32 sorted results each"),
         [&](Gateway &g) { return keptSortedResults(settings, g); }},
        {QStringLiteral("connection closed during a long request"),
         [&](Gateway &g) { return closeDuringLongRequest(settings, g); }},
    };
    QFile out(settings.out);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fprintf(stderr, "cannot write %s\n", qPrintable(settings.out));
        return 1;
    }
    out.write("| attack | what the gateway held or answered | RSS start MiB | RSS peak MiB | RSS after MiB | "
              "second shop's slowest login + query, ms | slowest / with no attack |\n"
              "|---|---|---:|---:|---:|---:|---:|\n");
    qint64 anchorMs = 0;
    for (const auto &attack : attacks) {
        const bool anchor = &attack == &attacks[0];
        if (!anchor && !attack.name.contains(parser.value(QStringLiteral("only"))))
            continue;
        const Row row = measure(settings, attack.name, attack.attack);
        if (anchor)
            anchorMs = std::max<qint64>(1, row.shopWorstMs);
        out.write(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                      .arg(QString(row.attack).replace(u'|', QStringLiteral("\\|")),
                           row.held.toHtmlEscaped().replace(u'|', u'/'))
                      .arg(row.startKiB / 1024)
                      .arg(row.peakKiB / 1024)
                      .arg(row.afterKiB / 1024)
                      .arg(row.shopMs)
                      .arg(double(row.shopWorstMs) / double(anchorMs), 0, 'f', 1)
                      .toUtf8());
        out.flush();
    }
    return 0;
}
