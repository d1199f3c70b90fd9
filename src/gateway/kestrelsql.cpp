// kestrel-sql: runs one SQL request through a gateway and prints the rows. For administrators,
// scripts and tests. The request is sent as given: statements inside it are separated by CR LF.
#include "protocol/decimal.h"
#include "protocol/gatewayclient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// An invalid variant stands for SQL NULL. The two protocol types are tested before the fallback
// because QVariant's own toString() knows nothing of their contents.
QString cellText(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    if (value.metaType() == QMetaType::fromType<BlobValue>()) {
        const BlobValue blob = value.value<BlobValue>();
        // Only the size of an inline blob is printed, never its bytes; one that is not inline
        // shows no size.
        return blob.isInline() ? QStringLiteral("<BLOB %1 bytes>").arg(blob.bytes.size()) : QStringLiteral("<BLOB>");
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    return value.toString();
}

// Turns the whole result into text before writing anything, because a column's width is known only
// after its last row.
void printTable(QTextStream &out, const StatementResult &result, bool tabs)
{
    QList<QStringList> lines;
    QStringList header;
    for (const Column &column : result.columns)
        header.append(column.name);
    // The header is a line like the others, so a column is at least as wide as its name, even with
    // no rows.
    lines.append(header);
    for (const QList<QVariant> &row : result.rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells.append(cellText(cell));
        lines.append(cells);
    }
    // One width for each column name: a row must not have more cells than the result has columns.
    // With the name ID and the values 7 and 1234 the width is 4, and 7 is padded with three
    // spaces.
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList &line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line.at(i).size());
    }
    for (const QStringList &line : lines) {
        QStringList padded;
        for (qsizetype i = 0; i < line.size(); ++i)
            padded.append(tabs ? line.at(i) : line.at(i).leftJustified(widths[i]));
        out << padded.join(tabs ? QStringLiteral("\t") : QStringLiteral("  ")).trimmed() << '\n';
    }
    if (!tabs)
        out << result.rows.size() << " row(s)\n";
}

// Returns the process's exit status. The clock starts on a client that is already connected, so
// the time printed covers the ping alone, without connecting.
int ping(GatewayClient &client, QTextStream &out, QTextStream &err)
{
    QElapsedTimer timer;
    timer.start();
    if (!client.ping()) {
        err << "no answer: " << client.errorString() << '\n';
        return 1;
    }
    out << "ok " << timer.elapsed() << " ms\n";
    return 0;
}

// The command option wins over the file option, and standard input is read when neither is given.
// An empty request is no failure: the caller must look at the error, not at the text returned.
QString requestText(const QCommandLineParser &parser, QString *error)
{
    if (parser.isSet(QStringLiteral("command")))
        return parser.value(QStringLiteral("command"));
    QFile file;
    const bool fromFile = parser.isSet(QStringLiteral("file"));
    if (fromFile)
        file.setFileName(parser.value(QStringLiteral("file")));
    // Standard input is read to its end, so at a terminal the program waits until the input is
    // closed.
    if (!(fromFile ? file.open(QIODevice::ReadOnly) : file.open(stdin, QIODevice::ReadOnly))) {
        *error = QStringLiteral("cannot read %1").arg(file.fileName());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}
} // namespace

// Exit status 0 means that the gateway answered and the request ran, 1 that connecting, the ping,
// the login or the request failed, and 2 that the SQL could not be read, in which case no
// connection is made.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs SQL through a Kestrel gateway."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("host"), QStringLiteral("Gateway address (default 127.0.0.1)."),
         QStringLiteral("host"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Gateway port (default 55200)."), QStringLiteral("port"),
         QStringLiteral("55200")},
        {{QStringLiteral("u"), QStringLiteral("login")}, QStringLiteral("Login ID."), QStringLiteral("id")},
        {{QStringLiteral("p"), QStringLiteral("password")},
         QStringLiteral("Password (or set KESTREL_PASSWORD to keep it off the command line)."),
         QStringLiteral("pw")},
        {{QStringLiteral("c"), QStringLiteral("command")},
         QStringLiteral("SQL to run."),
         QStringLiteral("sql")},
        {{QStringLiteral("f"), QStringLiteral("file")},
         QStringLiteral("File holding the SQL to run."),
         QStringLiteral("path")},
        {QStringLiteral("tsv"), QStringLiteral("Print tab-separated values.")},
        {QStringLiteral("ca"), QStringLiteral("Use TLS, trusting this CA or pinned certificate."),
         QStringLiteral("file")},
        {QStringLiteral("peer-name"), QStringLiteral("Host name to verify with TLS."),
         QStringLiteral("name")},
        {QStringLiteral("ping"),
         QStringLiteral("Only asks whether the gateway answers, without a login (for health checks): "
                        "prints \"ok\" and the milliseconds, exit status 0; 1 when it does not answer.")},
    });
    // Ends the process itself for the help option or an unknown option; nothing below runs then.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool pingOnly = parser.isSet(QStringLiteral("ping"));
    QString error;
    // Read before connecting: the gateway wants a login soon after a connection.
    const QString sql = pingOnly ? QString() : requestText(parser, &error);
    if (!error.isEmpty()) {
        err << error << '\n';
        return 2;
    }
    TlsOptions tls;
    // The ca option alone switches TLS on; a peer name without it leaves the connection plain.
    tls.enabled = parser.isSet(QStringLiteral("ca"));
    tls.caFile = parser.value(QStringLiteral("ca"));
    tls.peerName = parser.value(QStringLiteral("peer-name"));
    GatewayClient client;
    if (!client.connectTo(parser.value(QStringLiteral("host")),
                          quint16(parser.value(QStringLiteral("port")).toUInt()), tls)) {
        err << "cannot connect: " << client.errorString() << '\n';
        return 1;
    }
    // Must stay ahead of the login, so that a health check needs no credentials.
    if (pingOnly)
        return ping(client, out, err);
    client.hello(QStringLiteral("kestrel-sql"), parser.value(QStringLiteral("login")));
    // The option wins over the environment whenever it is given, even with an empty value. With
    // neither, the login is still tried, with an empty password.
    const QString password = parser.isSet(QStringLiteral("password"))
                                 ? parser.value(QStringLiteral("password"))
                                 : qEnvironmentVariable("KESTREL_PASSWORD");
    const LoginResult login = client.login(parser.value(QStringLiteral("login")), password);
    if (!login.ok) {
        err << "login refused: " << login.message << '\n';
        return 1;
    }
    const ExecResult result = client.exec(sql);
    // A failed request prints its error alone, without any statement results.
    if (!result.ok) {
        err << result.error << '\n';
        return 1;
    }
    // Results come out in the order of the statements. With tsv the affected counts are left out
    // and only tables are printed; the header of a second table directly follows the last row of
    // the first.
    for (const StatementResult &statement : result.statements) {
        if (statement.hasRows)
            printTable(out, statement, parser.isSet(QStringLiteral("tsv")));
        else if (!parser.isSet(QStringLiteral("tsv")))
            out << statement.affected << " row(s) affected\n";
    }
    return 0;
}
