// The same shop workload through kestrel-gateway and through Firebird's own remote protocol, on
// loopback and over a 30 ms round trip, with time and bytes on the wire for each path.
#include "delayproxy.h"
#include "gateway/firebird.h"
#include "gateway/rowencoder.h"
#include "protocol/gatewayclient.h"
#include "workload.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace kestrel;
namespace fb = kestrel::gateway::fb;
using Firebird::ThrowStatusWrapper;

namespace {
struct Settings
{
    quint16 gatewayPort = 0;
    QString gatewayCa;
    QString gatewayPeerName;
    QString shopLogin;
    QString shopPassword;
    QString buyerCode;
    quint16 firebirdPort = 3050;
    QString databasePath;
    QString dbUser;
    QString dbPassword;
    QString dbRole;
    QString majorCode;
    QString middleCode;
    QString today;
    int pictures = 50;
    int runs = 3;
};

// Time and wire bytes of one step, both taken from the same run, so they can be read together.
struct Measure
{
    qint64 ms = 0;
    qint64 bytes = 0;
};

// ---- through kestrel-gateway ----
class GatewayPath
{
public:
    // Only stores its arguments. Connecting is left to connectAndLogin, so that runPath can put it
    // inside a timed step.
    GatewayPath(const Settings &settings, quint16 port)
        : m_settings(settings)
        , m_port(port)
    {}

    void connectAndLogin()
    {
        // TLS is used only when a CA is given; the peer name has no effect on that choice.
        const protocol::TlsOptions tls{!m_settings.gatewayCa.isEmpty(), m_settings.gatewayCa,
                                       m_settings.gatewayPeerName};
        if (!m_client.connectTo(QStringLiteral("127.0.0.1"), m_port, tls))
            throw std::runtime_error("gateway connect: " + m_client.errorString().toStdString());
        m_client.hello(QStringLiteral("bench"), QString());
        if (!m_client.login(m_settings.shopLogin, m_settings.shopPassword).ok)
            throw std::runtime_error("gateway login refused");
    }

    // The whole result, or with firstRows > 0 only the first answer, as the catalogue asks for its page.
    protocol::StatementResult query(const QString &sql, int firstRows = 0)
    {
        // With firstRows the rest of the result isn't fetched here, and the lambda lends
        // execFirstRows this client's connection for its request. Without it exec returns all
        // rows. Either way a refused statement throws, so a failure can't pass as a quick answer.
        const protocol::ExecResult result =
            firstRows > 0 ? *protocol::execFirstRows(
                                [this](const QCborMap &m, const QList<protocol::Column> *fetchColumns) {
                                    return m_client.requestAnswer(m, fetchColumns);
                                },
                                sql, 1, firstRows)
                          : m_client.exec(sql, 1);
        if (!result.ok)
            throw std::runtime_error("gateway: " + result.error.toStdString());
        return result.statements.first();
    }

    qint64 readPictures(const protocol::StatementResult &rows, int count)
    {
        // The result must come from a statement with this column, as the category query's does;
        // the index is used for each row without a further check.
        const int column = rows.columnIndex(u"IMGNY");
        QList<qint64> handles;
        qint64 inlineBytes = 0;
        for (int i = 0; i < rows.rows.size() && handles.size() + (inlineBytes ? 1 : 0) < count; ++i) {
            const auto blob = rows.rows.at(i).at(column).value<protocol::BlobValue>();
            // An inline picture has already arrived with its row, so only its size is added. The
            // others are noted by handle and need a request.
            if (blob.isInline())
                inlineBytes += blob.bytes.size();
            else
                handles.append(blob.handle);
        }
        qint64 total = inlineBytes;
        // All handles go out in a single call, so over the slow link the pictures don't each wait
        // for a round trip.
        for (const protocol::BlobItem &item : m_client.fetchBlobs(handles))
            total += item.bytes.size();
        return total;
    }

    void batch(const QStringList &statements)
    {
        // The whole order travels as one text in one exec, where RemotePath sends its statements
        // one at a time. That difference is what the batch step compares.
        const protocol::ExecResult result = m_client.exec(statements.join(QStringLiteral("\r\n")), 2);
        if (!result.ok)
            throw std::runtime_error("gateway batch: " + result.error.toStdString());
    }

private:
    const Settings &m_settings;
    quint16 m_port;
    protocol::GatewayClient m_client;
};

// ---- through fbclient to the Firebird server ----
class RemotePath
{
public:
    RemotePath(const Settings &settings, quint16 port)
        : m_settings(settings)
        , m_port(port)
    {}

    void connectAndLogin()
    {
        // The port in this string is the relay's, not the server's, so all traffic of this path is
        // delayed and counted there.
        m_attachment = std::make_unique<fb::Attachment>(
            fb::AttachOptions{QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(m_settings.databasePath),
                              m_settings.dbUser, m_settings.dbPassword, m_settings.dbRole});
    }

    // Fetches every row (or the first `limit`); keeps the picture ids of the open transaction for
    // readPictures.
    int query(const QString &sql, int limit = 0)
    {
        // Kept in a member after the rows are read, because the picture ids collected below are
        // read in this same transaction.
        m_transaction = std::make_unique<fb::Transaction>(*m_attachment, fb::Transaction::Kind::ReadSnapshot);
        fb::Statement statement(*m_attachment, *m_transaction, sql);
        const fb::Metadata output = statement.outputMetadata();
        m_pictures.clear();
        // The encoder reports each blob it meets through this callback. Noting the id and
        // returning an empty value keeps the contents out of this step; readPictures fetches them
        // later.
        gateway::RowEncoder encoder(output.get(), [this](const ISC_QUAD &id, bool) {
            m_pictures.push_back(id);
            return QCborValue();
        });
        QByteArray buffer(qsizetype(encoder.bufferSize()), 0);
        fb::ResultSet cursor(statement, *m_transaction, nullptr, nullptr, output.get());
        int rows = 0;
        // The limit is tested before the fetch, so with a limit of 50 no 51st row is asked for. A
        // limit of 0 reads to the end.
        while ((limit == 0 || rows < limit) && cursor.fetchNext(buffer.data())) {
            // The encoded row is thrown away; the call is needed because it is what finds the
            // picture ids.
            encoder.encodeRow(reinterpret_cast<const unsigned char *>(buffer.constData()));
            ++rows;
        }
        return rows;
    }

    qint64 readPictures(int count)
    {
        qint64 total = 0;
        // Opens and reads the pictures one after another, so a round trip is paid at least once
        // for each.
        for (size_t i = 0; i < m_pictures.size() && int(i) < count; ++i)
            total += fb::readBlob(*m_attachment, *m_transaction, m_pictures[i]).size();
        // Ends the transaction of the last query. Another query has to run before pictures can be
        // read again.
        m_transaction.reset();
        return total;
    }

    void batch(const QStringList &statements)
    {
        // A transaction of its own around the whole order, committed once at the end. A statement
        // that fails throws before the commit, so none of the order is kept.
        fb::Transaction transaction(*m_attachment, fb::Transaction::Kind::ReadWrite);
        for (const QString &sql : statements) {
            // Held in a variable because the call takes a bare pointer into it; the length is in
            // bytes, which for Korean text is more than the number of characters.
            const QByteArray text = sql.toUtf8();
            fb::call([&](ThrowStatusWrapper *status) {
                m_attachment->get()->execute(status, transaction.get(), unsigned(text.size()),
                                             text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
            });
        }
        transaction.commit();
    }

private:
    const Settings &m_settings;
    quint16 m_port;
    // Declared before the transaction, so that on destruction the transaction goes first, while
    // its attachment still exists.
    std::unique_ptr<fb::Attachment> m_attachment;
    std::unique_ptr<fb::Transaction> m_transaction;
    std::vector<ISC_QUAD> m_pictures;
};

// Sets the relay's byte count to zero, runs the work and reads both figures. It must be given the
// relay the work talks through, and the work has to be finished when it returns, or its late bytes
// fall into the next step.
Measure timed(DelayProxy &proxy, const std::function<void()> &work)
{
    proxy.resetBytes();
    QElapsedTimer timer;
    timer.start();
    work();
    return {timer.elapsed(), proxy.bytes()};
}

// Orders whole runs by time, so the bytes returned belong to the run with the median time and
// aren't a median themselves. Four runs give the third fastest; an empty list isn't allowed.
Measure median(QList<Measure> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Measure &a, const Measure &b) { return a.ms < b.ms; });
    return runs.at(runs.size() / 2);
}

struct Row
{
    QString name;
    Measure gateway;
    Measure remote;
};

// Measures the same five steps for either path class and returns their medians in a fixed order:
// connect, category, first page, pictures, batch. measureAt reads the list by position, so both
// must change together.
template <typename Path>
QList<Measure> runPath(const Settings &s, quint16 port, DelayProxy &proxy, const QString &which)
{
    QList<Measure> connect, firstPage, category, pictures, batch;
    const QString category_sql = workload::categoryStatement(s.buyerCode, s.majorCode, s.middleCode, s.today);
    const QString event_sql = workload::eventStatement(s.buyerCode, s.today);
    // Written again and again under the shop's own cart number, which a shop may write without a draw.
    const QStringList order =
        workload::orderBatch(s.buyerCode, QStringLiteral("00000000-%1-01").arg(s.buyerCode), 100);
    for (int run = 0; run < s.runs; ++run) {
        // A new path in each run, so every connect step starts without a connection and includes
        // the login.
        Path path(s, port);
        connect.append(timed(proxy, [&] {
            path.connectAndLogin();
            path.query(event_sql, s.pictures);
        }));
        // Chosen at compile time because the two classes differ: GatewayPath returns the rows and
        // wants them back for the pictures, while RemotePath returns a count and keeps the picture
        // ids itself.
        if constexpr (std::is_same_v<Path, GatewayPath>) {
            protocol::StatementResult rows;
            category.append(timed(proxy, [&] { rows = path.query(category_sql); }));
            // Runs after the full query, so that rows holds the first page when the pictures are
            // read from it.
            firstPage.append(timed(proxy, [&] { rows = path.query(category_sql, s.pictures); }));
            pictures.append(timed(proxy, [&] { path.readPictures(rows, s.pictures); }));
            QTextStream(stderr) << which << " first answer rows " << rows.rows.size() << '\n';
        } else {
            int rows = 0;
            category.append(timed(proxy, [&] { rows = path.query(category_sql); }));
            QTextStream(stderr) << which << " rows " << rows << '\n';
            // Has to be the last query before readPictures, since each query replaces the kept ids
            // and their transaction.
            firstPage.append(timed(proxy, [&] { rows = path.query(category_sql, s.pictures); }));
            pictures.append(timed(proxy, [&] { path.readPictures(s.pictures); }));
        }
        batch.append(timed(proxy, [&] { path.batch(order); }));
    }
    return {median(connect), median(category), median(firstPage), median(pictures), median(batch)};
}

// How many times the remote figure is the gateway's: 120 against 40 gives 3.0. A gateway figure of
// 0 gives a dash in place of a division by zero.
QString ratio(qint64 remote, qint64 ours)
{
    return ours == 0 ? QStringLiteral("-") : QString::number(double(remote) / double(ours), 'f', 1);
}

QString table(const QString &title, const QList<Row> &rows)
{
    QString text;
    QTextStream out(&text);
    out << "### " << title << "\n\n"
        << "| step | gateway ms | remote ms | speed-up | gateway bytes | remote bytes | bytes ratio |\n"
        << "|---|---:|---:|---:|---:|---:|---:|\n";
    for (const Row &row : rows) {
        out << "| " << row.name << " | " << row.gateway.ms << " | " << row.remote.ms << " | "
            << ratio(row.remote.ms, row.gateway.ms) << " | " << row.gateway.bytes << " | " << row.remote.bytes
            << " | " << ratio(row.remote.bytes, row.gateway.bytes) << " |\n";
    }
    out << '\n';
    return text;
}

QString measureAt(const Settings &s, int oneWayDelayMs)
{
    // Both paths go through a relay even with a delay of 0, because the relay is also what counts
    // the bytes.
    DelayProxy toGateway(s.gatewayPort, oneWayDelayMs);
    DelayProxy toFirebird(s.firebirdPort, oneWayDelayMs);
    // All gateway runs are finished before the remote path starts, so the two don't load the
    // machine at the same time.
    const QList<Measure> ours =
        runPath<GatewayPath>(s, toGateway.port(), toGateway, QStringLiteral("gateway"));
    const QList<Measure> theirs =
        runPath<RemotePath>(s, toFirebird.port(), toFirebird, QStringLiteral("remote"));
    // Names in the order in which runPath returns its medians; the loop below pairs the three
    // lists by index.
    const QStringList names{
        QStringLiteral("(c) connect, log in, first catalogue page (%1 rows)").arg(s.pictures),
        QStringLiteral("(a) category query, all rows"),
        QStringLiteral("(a) category query, its first %1 rows").arg(s.pictures),
        QStringLiteral("(a) pictures of the first %1 rows").arg(s.pictures),
        QStringLiteral("(b) order batch, 1 + 100 statements")};
    QList<Row> rows;
    // After this loop a sixth row is put in at index 4, between the pictures and the order batch.
    // It adds the medians of steps 2 and 3: 40 ms for the rows and 25 ms for the pictures show as
    // 65 ms, which needn't be the median of any one run's sum.
    for (int i = 0; i < names.size(); ++i)
        rows.append({names.at(i), ours.at(i), theirs.at(i)});
    // What the shop waits for: the first page's rows and their pictures.
    rows.insert(4, {QStringLiteral("(a) first page and its pictures together"),
                    {ours.at(2).ms + ours.at(3).ms, ours.at(2).bytes + ours.at(3).bytes},
                    {theirs.at(2).ms + theirs.at(3).ms, theirs.at(2).bytes + theirs.at(3).bytes}});
    // The delay is one way, so the title doubles it: 15 becomes a 30 ms round trip.
    const QString title = oneWayDelayMs == 0 ? QStringLiteral("Loopback")
                                             : QStringLiteral("%1 ms round trip").arg(2 * oneWayDelayMs);
    return table(title, rows);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QStringList names{
        QStringLiteral("gateway-port"), QStringLiteral("gateway-ca"), QStringLiteral("gateway-peer"),
        QStringLiteral("login"),        QStringLiteral("password"),   QStringLiteral("buyer"),
        QStringLiteral("fb-port"),      QStringLiteral("database"),   QStringLiteral("db-user"),
        QStringLiteral("db-password"),  QStringLiteral("db-role"),    QStringLiteral("major"),
        QStringLiteral("middle"),       QStringLiteral("today"),      QStringLiteral("runs"),
        QStringLiteral("delay"),        QStringLiteral("out")};
    // Every option takes a value, and one that isn't given reads as an empty string further down.
    for (const QString &name : names)
        parser.addOption({name, name, QStringLiteral("value")});
    parser.process(app);
    const auto v = [&](const char *name) { return parser.value(QLatin1StringView(name)); };
    Settings s;
    s.gatewayPort = quint16(v("gateway-port").toUInt());
    s.gatewayCa = v("gateway-ca");
    s.gatewayPeerName = v("gateway-peer");
    s.shopLogin = v("login");
    s.shopPassword = v("password");
    s.buyerCode = v("buyer");
    s.firebirdPort = quint16(v("fb-port").toUInt());
    s.databasePath = v("database");
    s.dbUser = v("db-user");
    s.dbPassword = v("db-password");
    s.dbRole = v("db-role");
    s.majorCode = v("major");
    s.middleCode = v("middle");
    s.today = v("today");
    // At least one run, since median can't work on an empty list.
    s.runs = std::max(1, v("runs").toInt());
    const int delay = v("delay").isEmpty() ? 15 : v("delay").toInt();
    try {
        // Both tables are finished before anything is printed, so an error in either leaves
        // standard output empty.
        QString report = measureAt(s, 0) + measureAt(s, delay);
        QTextStream(stdout) << report;
        if (!v("out").isEmpty()) {
            QFile out(v("out"));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(report.toUtf8());
        }
    } catch (const fb::Error &error) {
        QTextStream(stderr) << "bench failed: " << error.message() << '\n';
        return 1;
    } catch (const std::exception &error) {
        QTextStream(stderr) << "bench failed: " << error.what() << '\n';
        return 1;
    }
    // By now the paths and their attachments are gone, as each lived only inside one run of
    // runPath.
    fb::shutdownEngine();
    return 0;
}
