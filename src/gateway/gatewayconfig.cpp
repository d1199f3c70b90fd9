/*
 * Builds the gateway's settings from the command line and an optional INI file, and refuses
 * combinations it will not run with. parseGatewayConfig registers the option table, applies texts,
 * listen address, numbers and the on/off switch in that order, looking values up through valueOf,
 * and checks the combined result last. A setting that is absent or empty leaves what the config
 * already holds, except the writable tables, which then get the policy's defaults. A failure
 * returns false with a message in *error, and by then the config may be partly filled, so it is
 * fit for use only after true. Two further functions derive attach options and a thread stack size
 * from a finished config.
 */
#include "gateway/gatewayconfig.h"

#include "gateway/policy.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <memory>

namespace kestrel::gateway {

namespace {
// One command-line option. The name must match the one used in the lookups below, since an option
// that is not registered is refused on the command line. Defaults mentioned in a description are
// text for the help output: changing one there does not change the setting.
struct Option
{
    const char *name;
    const char *description;
};

// Option names double as keys of the settings file ([gateway] section).
constexpr Option options[] = {
    {"listen", "Address and port to listen on (default 127.0.0.1:55200; port 0 picks a free one)."},
    {"database", "Database: a file path (embedded) or host/port:path (Firebird server)."},
    {"lock-dir", "Lock directory of the embedded engine."},
    {"db-user", "Database user the gateway attaches as (default KESTREL_GW)."},
    {"db-password", "Password of the database user (Firebird server only)."},
    {"db-role", "Database role of shop sessions (default KESTREL_CLIENT)."},
    {"db-maintenance-role", "Database role of maintenance sessions (default KESTREL_MAINT)."},
    {"db-login-role", "Database role of the login check (default KESTREL_LOGIN)."},
    {"cert", "TLS certificate file (PEM); enables TLS."},
    {"key", "TLS private key file (PEM)."},
    {"maintenance-password",
     "Password of the maintenance logins; required beyond loopback unless they are off "
     "(loopback: the client's built-in one)."},
    {"maintenance-logins", "on or off: whether the maintenance logins are accepted at all (default on)."},
    {"write-tables", "Comma-separated tables clients may write."},
    {"secret-columns", "Comma-separated columns shops see as NULL (default MALLPW,SBJPW)."},
    {"statement-timeout", "Seconds before a running statement is cancelled (default 60)."},
    {"max-frame", "Largest answer frame in bytes; a blob answer stays below it (default 64 MiB)."},
    {"max-statements", "Statements per request (default 2000)."},
    {"max-results", "Open results per session (default 32)."},
    {"max-blob-handles", "BLOB handles per session (default 500000)."},
    {"result-max-age", "Seconds a result keeps its BLOBs readable (default 600)."},
    {"idle-timeout", "Seconds of silence before a session is closed (default 1800)."},
    {"attachment-idle-seconds",
     "Seconds without a request after which a session holding no result gives its database attachment "
     "back, attaching again for its next request; 0 never (default 60)."},
    {"stop-seconds",
     "Seconds SIGTERM waits for sessions to end and for the database to answer them; then the "
     "gateway ends without it (default 30)."},
    {"login-backoff", "Milliseconds a login waits after one failure; doubles per failure (default 250)."},
    {"login-backoff-max", "Most milliseconds a login ID's own failures make it wait (default 8000)."},
    {"login-address-backoff-max",
     "Most milliseconds failures of other login IDs from the same address add (default 1000)."},
    {"login-pending-per-address",
     "Login attempts in progress from one address; more are refused at once (default 4)."},
    {"login-lock-after", "Failed logins that lock a login ID (default 10)."},
    {"login-lock-minutes", "Minutes a locked login ID stays locked (default 15)."},
    {"lock-timeout", "Seconds a writing request waits for a row another session holds (default 5)."},
    {"max-connections", "Connections held at once, TLS handshakes included (default 1000)."},
    {"max-connections-per-address", "Connections held at once from one client address (default 32)."},
    {"max-connections-before-login",
     "Connections without a login held at once; a newer one displaces the oldest (default 250)."},
    {"handshake-timeout", "Seconds a client has to finish the TLS handshake (default 10)."},
    {"login-timeout", "Seconds a client has to log in after connecting (default 30)."},
    {"max-frame-before-login", "Largest frame in bytes before a login, never compressed (default 4096)."},
    {"max-unsent-before-login",
     "Unread answer bytes before a login, then the connection closes (default 65536)."},
    {"max-unsent", "Unread answer bytes after a login, then the connection closes (default 160 MiB)."},
    {"max-request-frame", "Largest frame a client sends after its login, in bytes (default 8 MiB)."},
    {"max-sql", "Characters of SQL text in one request (default 1048576)."},
    {"max-sql-nesting", "Parentheses and CASE nested in one another in one statement (default 64)."},
    {"max-sql-chain",
     "Operators chained in one expression of a statement, those of enclosing expressions included "
     "(default 1000)."},
    {"max-blob-request", "BLOB handles named in one blob request (default 10000)."},
    {"max-answer-rows", "Rows of a result in one answer; the client fetches the rest (default 10000)."},
    {"max-answer-bytes",
     "Bytes of row data in one answer, about; the client fetches the rest (default 8 MiB)."},
    {"max-result-rows", "Rows of one result in all; a larger result is refused (default 1000000)."},
    {"max-result-bytes", "Bytes of row data of one result in all, about (default 512 MiB)."},
    {"kept-results-memory",
     "MiB the results kept open between answers may hold in the database engine, all sessions together; "
     "the oldest are released first (default 128)."},
};

bool parseListen(const QString &text, GatewayConfig *config, QString *error)
{
    // The last colon separates the port, because an IPv6 address has colons of its own:
    // "[::1]:55200" gives "[::1]" and 55200.
    const qsizetype colon = text.lastIndexOf(u':');
    bool portOk = false;
    // Without a colon portOk stays false, so the text is refused below.
    const uint port = colon < 0 ? 0 : text.mid(colon + 1).toUInt(&portOk);
    QString host = colon < 0 ? QString() : text.left(colon);
    // The brackets belong to the notation, and QHostAddress wants the bare address.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    QHostAddress address;
    // The range is tested before narrowing to 16 bits, where 70000 would turn into 4464.
    // setAddress parses literal addresses and does not resolve names, so a host name is refused.
    if (!portOk || port > 65535 || !address.setAddress(host)) {
        *error = QStringLiteral("--listen wants ADDRESS:PORT, got '%1'").arg(text);
        return false;
    }
    // Written only after both parts proved valid, so a bad text leaves the address and port as
    // they were.
    config->listenAddress = address;
    config->listenPort = quint16(port);
    return true;
}

// Reads a whole number in the unit the user types, before any scaling, so the minimum in the
// message is in that unit too. *out is left alone on failure.
bool parseNumber(const QString &text, const char *name, qint64 minimum, qint64 *out, QString *error)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The conversion fails for text with anything after the digits, so "60s" is refused, not read
    // as 60.
    if (!ok || value < minimum) {
        *error = QStringLiteral("--%1 wants a number of at least %2, got '%3'")
                     .arg(QLatin1StringView(name))
                     .arg(minimum)
                     .arg(text);
        return false;
    }
    *out = value;
    return true;
}

// Values from the command line win over the settings file.
QString valueOf(const QCommandLineParser &parser, const QSettings *file, const char *name)
{
    const QString option = QLatin1StringView(name);
    // Being given at all is what counts: "--db-user=" yields an empty value that hides the one in
    // the file, and the callers then treat it as not set.
    if (parser.isSet(option))
        return parser.value(option);
    // The file is null when no --config was given. A key that is absent yields an empty string,
    // the same as an option given nowhere.
    if (file)
        return file->value(QStringLiteral("gateway/") + option).toString();
    return {};
}

// Reads the numeric settings from one table, so name, lower bound, unit and target of a number
// stand side by side. A new number needs a row here and an entry in the option table.
bool applyNumbers(const QCommandLineParser &parser, const QSettings *file, GatewayConfig *config,
                  QString *error)
{
    // The minimum applies to the number as typed, and the scale turns it into the unit the config
    // stores.
    struct Numeric
    {
        const char *name;
        qint64 minimum;
        qint64 scale;
        // The setters capture local names by reference, so they must not outlive this function.
        std::function<void(qint64)> set;
    };
    // With the scales below, a statement timeout of 60 is stored as 60000 milliseconds, 15 lock
    // minutes as 900000 milliseconds and 128 MiB of kept results as 134217728 bytes. Two rows have
    // a minimum of 0: for the idle attachment it means that it is not given back, for the address
    // backoff that nothing is added.
    const Numeric numerics[] = {
        {"statement-timeout", 1, 1000, [&](qint64 v) { config->statementTimeoutMs = int(v); }},
        {"max-frame", 1024, 1, [&](qint64 v) { config->maxFrameBytes = v; }},
        {"max-statements", 1, 1, [&](qint64 v) { config->maxStatementsPerRequest = int(v); }},
        {"max-results", 1, 1, [&](qint64 v) { config->maxOpenResults = int(v); }},
        {"max-blob-handles", 1, 1, [&](qint64 v) { config->maxBlobHandles = v; }},
        {"result-max-age", 1, 1, [&](qint64 v) { config->resultMaxAgeSeconds = int(v); }},
        {"idle-timeout", 1, 1, [&](qint64 v) { config->idleTimeoutSeconds = int(v); }},
        {"attachment-idle-seconds", 0, 1, [&](qint64 v) { config->attachmentIdleSeconds = int(v); }},
        {"stop-seconds", 1, 1, [&](qint64 v) { config->stopSeconds = int(v); }},
        {"login-backoff", 1, 1, [&](qint64 v) { config->loginLimits.firstDelayMs = v; }},
        {"login-backoff-max", 1, 1, [&](qint64 v) { config->loginLimits.maxDelayMs = v; }},
        {"login-address-backoff-max", 0, 1, [&](qint64 v) { config->loginLimits.maxAddressDelayMs = v; }},
        {"login-pending-per-address", 1, 1,
         [&](qint64 v) { config->loginLimits.pendingPerAddress = int(v); }},
        {"login-lock-after", 1, 1, [&](qint64 v) { config->loginLimits.lockAfter = int(v); }},
        {"login-lock-minutes", 1, 60000, [&](qint64 v) { config->loginLimits.lockMs = v; }},
        {"lock-timeout", 1, 1, [&](qint64 v) { config->lockTimeoutSeconds = int(v); }},
        {"max-connections", 1, 1, [&](qint64 v) { config->maxConnections = int(v); }},
        {"max-connections-per-address", 1, 1, [&](qint64 v) { config->maxConnectionsPerAddress = int(v); }},
        {"max-connections-before-login", 1, 1, [&](qint64 v) { config->maxConnectionsBeforeLogin = int(v); }},
        {"handshake-timeout", 1, 1, [&](qint64 v) { config->handshakeTimeoutSeconds = int(v); }},
        {"login-timeout", 1, 1, [&](qint64 v) { config->loginTimeoutSeconds = int(v); }},
        {"max-frame-before-login", 64, 1, [&](qint64 v) { config->maxFrameBeforeLogin = v; }},
        {"max-unsent-before-login", 1024, 1, [&](qint64 v) { config->maxUnsentBeforeLogin = v; }},
        {"max-unsent", 1024, 1, [&](qint64 v) { config->maxUnsentBytes = v; }},
        {"max-request-frame", 1024, 1, [&](qint64 v) { config->maxRequestFrameBytes = v; }},
        {"max-sql", 1, 1, [&](qint64 v) { config->maxSqlChars = v; }},
        {"max-sql-nesting", 1, 1, [&](qint64 v) { config->deepestStatement.nesting = int(v); }},
        {"max-sql-chain", 1, 1, [&](qint64 v) { config->deepestStatement.chain = int(v); }},
        {"max-blob-request", 1, 1, [&](qint64 v) { config->maxHandlesPerBlobRequest = v; }},
        {"max-answer-rows", 1, 1, [&](qint64 v) { config->maxAnswerRows = v; }},
        {"max-answer-bytes", 1024, 1, [&](qint64 v) { config->maxAnswerBytes = v; }},
        {"max-result-rows", 1, 1, [&](qint64 v) { config->maxResultRows = v; }},
        {"max-result-bytes", 1024, 1, [&](qint64 v) { config->maxResultBytes = v; }},
        {"kept-results-memory", 1, 1024 * 1024, [&](qint64 v) { config->keptResultsBytes = v; }},
    };
    for (const Numeric &numeric : numerics) {
        const QString text = valueOf(parser, file, numeric.name);
        // Without a value the setter is not called, so the number already in the config stands.
        if (text.isEmpty())
            continue;
        qint64 value = 0;
        // Stops at the first bad number; rows before it have already been stored.
        if (!parseNumber(text, numeric.name, numeric.minimum, &value, error))
            return false;
        // Scaling comes after the check, so a setter sees the stored unit and needs no conversion.
        numeric.set(value * numeric.scale);
    }
    return true;
}

// Accepts exactly "on" and "off" in lower case; "On", "true" or "1" are errors, so a mistyped
// switch cannot pass for either state. The target changes only on a valid word.
bool applySwitch(const QString &text, const char *name, bool *target, QString *error)
{
    // Not given: the caller's preset value stays and counts as success.
    if (text.isEmpty())
        return true;
    if (text == u"on" || text == u"off") {
        *target = text == u"on";
        return true;
    }
    *error = QStringLiteral("--%1 wants on or off, got '%2'").arg(QLatin1StringView(name), text);
    return false;
}

// Copies the settings that need no parsing, which is why it has no way to fail; what they must
// fulfil together is checked at the end of parseGatewayConfig.
void applyTexts(const QCommandLineParser &parser, const QSettings *file, GatewayConfig *config)
{
    // The pointers lead straight into the config, so a name paired with the wrong member would
    // store its text there without a compiler error.
    const std::pair<const char *, QString *> texts[] = {
        {"database", &config->database},
        {"lock-dir", &config->lockDir},
        {"db-user", &config->dbUser},
        {"db-password", &config->dbPassword},
        {"db-role", &config->dbRole},
        {"db-maintenance-role", &config->dbMaintenanceRole},
        {"db-login-role", &config->dbLoginRole},
        {"cert", &config->certificateFile},
        {"key", &config->keyFile},
        {"maintenance-password", &config->maintenancePassword},
    };
    for (const auto &[name, target] : texts) {
        const QString value = valueOf(parser, file, name);
        // An empty text cannot clear a preset value such as a default role.
        if (!value.isEmpty())
            *target = value;
    }
    const QString tables = valueOf(parser, file, "write-tables");
    // A given list replaces the defaults instead of adding to them, so it has to name each table
    // that clients may write. Empty parts are dropped: "A,,B" gives A and B, and "," alone gives
    // an empty list, not the defaults.
    config->writableTables =
        tables.isEmpty() ? StatementPolicy::defaultWritableTables() : tables.split(u',', Qt::SkipEmptyParts);
    const QString secrets = valueOf(parser, file, "secret-columns");
    // Unlike the tables above, an absent value keeps the list the config came with; a given one
    // replaces it as a whole.
    if (!secrets.isEmpty())
        config->secretColumns = secrets.split(u',', Qt::SkipEmptyParts);
}
} // namespace

fb::AttachOptions attachOptions(const GatewayConfig &config, const QString &role)
{
    // The order must follow the members of AttachOptions: database, user, password, role. All four
    // are strings, so the compiler would not notice two of them swapped. The role comes from the
    // caller, which lets the same database user attach with different rights.
    return {config.database, config.dbUser, config.dbPassword, role};
}

// Sizes a stack by how deep a statement may go, so raising the nesting or chain limit raises the
// stack with it. With limits of 64 and 1000 it is 8388608 + 6144 * 1064 = 14925824 bytes, a little
// over 14 MiB.
qsizetype sessionStackBytes(const GatewayConfig &config)
{
    constexpr qsizetype defaultThreadStack = 8 * 1024 * 1024;
    constexpr qsizetype perLevel = 6 * 1024;
    // The two limits are added because one statement can reach both at once. They are widened
    // before the addition, so the sum is not computed in int.
    return defaultThreadStack +
           perLevel * (qsizetype(config.deepestStatement.nesting) + qsizetype(config.deepestStatement.chain));
}

bool parseGatewayConfig(const QStringList &arguments, GatewayConfig *config, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kestrel gateway: runs the shops' SQL on the supplier's database."));
    parser.addHelpOption();
    // Registered apart from the table because it names the settings file itself and is looked up
    // on the command line alone.
    parser.addOption({QStringLiteral("config"), QStringLiteral("Settings file (INI, section [gateway])."),
                      QStringLiteral("file")});
    // Naming a value makes an option take an argument, so even the switch is written with on or
    // off after it.
    for (const Option &option : options)
        parser.addOption(
            {QLatin1StringView(option.name), QString::fromUtf8(option.description), QStringLiteral("value")});
    // parse() reports a bad argument back to this function, where process() would print it and end
    // the program.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // Help comes back the same way as an error, as false with the text in *error, so the return
    // value alone does not tell the two apart. It is handled before the checks below, so it works
    // without a database.
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return false;
    }
    // Stays null without --config. The lookups below borrow the raw pointer, and the file is
    // closed when this function returns.
    std::unique_ptr<QSettings> file;
    if (parser.isSet(QStringLiteral("config"))) {
        const QString path = parser.value(QStringLiteral("config"));
        // QSettings treats a file that does not exist as an empty one, so a mistyped path would
        // otherwise start the gateway on its defaults.
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("settings file %1 does not exist").arg(path);
            return false;
        }
        file = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    // Values are applied before the checks further down because those look at combinations:
    // certificate with key, address with TLS, address with maintenance password.
    applyTexts(parser, file.get(), config);
    const QString listen = valueOf(parser, file.get(), "listen");
    // Without a value the address and port already in the config remain, and the loopback checks
    // below judge those.
    if (!listen.isEmpty() && !parseListen(listen, config, error))
        return false;
    if (!applyNumbers(parser, file.get(), config, error))
        return false;
    if (!applySwitch(valueOf(parser, file.get(), "maintenance-logins"), "maintenance-logins",
                     &config->maintenanceLogins, error))
        return false;
    // There is no database to fall back on, so the setting has to come from the command line, the
    // file or the config passed in.
    if (config->database.isEmpty()) {
        *error = QStringLiteral("--database is required");
        return false;
    }
    // Looks at the names only; whether the files exist or fit together is not tested here.
    if (config->usesTls() && config->keyFile.isEmpty()) {
        *error = QStringLiteral("--cert needs --key");
        return false;
    }
    // Without TLS, passwords and rows would cross the network readable, while loopback traffic
    // does not leave the machine.
    if (!config->usesTls() && !config->listensOnLoopbackOnly()) {
        *error = QStringLiteral(
                     "refusing to listen on %1 without TLS: give --cert and --key, or listen on loopback")
                     .arg(config->listenAddress.toString());
        return false;
    }
    // The built-in password is written in every copy of the client: fine for a demo on this machine,
    // an open door anywhere else.
    if (config->maintenanceLogins && !config->listensOnLoopbackOnly() &&
        config->maintenancePassword.compare(builtInMaintenancePassword(), Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("refusing to listen on %1 with the built-in maintenance password: give "
                                "--maintenance-password of your own, or --maintenance-logins off")
                     .arg(config->listenAddress.toString());
        // The comparison ignores letter case, so the built-in password in another spelling of
        // capitals is refused too. Turning the maintenance logins off skips this check.
        return false;
    }
    // Reached only when the values parsed and the combinations held, so from here the config can
    // be used as it stands.
    return true;
}

} // namespace kestrel::gateway
