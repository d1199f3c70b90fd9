// kestrel-demo-db: fills a database freshly built from db/schema.sql with the demo data set: the
// supplier, codes, a catalogue of some 20,000 product variants with drawn pictures, shops with a
// year of sales vouchers, payments and balances, and recent orders. The same seed and day give the
// same database.
#include "cataloguebuilder.h"
#include "cataloguewriter.h"
#include "customerbuilder.h"
#include "ledgerbuilder.h"
#include "orderbuilder.h"
#include "tradewriter.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrel::demo;
using namespace Qt::StringLiterals;
namespace fb = kestrel::gateway::fb;

namespace {
struct Options
{
    QString database;
    Scale scale = Scale::full();
    quint32 seed = 1;
    QDate today;
};

// Values are all read first and checked afterwards, so the first failed check supplies the
// message. Returns true while error is still empty, so the caller must pass an empty string.
// process() ends the program itself for --help or an unknown option.
bool parseOptions(const QCoreApplication &app, Options &options, QString &error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Fills a freshly built Kestrel database with demo data."_s);
    parser.addHelpOption();
    parser.addOptions(
        {{u"database"_s, u"Database file (embedded, attached as SYSDBA)."_s, u"path"_s},
         {u"scale"_s, u"full (default) or small (for tests)."_s, u"scale"_s, u"full"_s},
         {u"seed"_s, u"Seed of the random choices (default 1)."_s, u"n"_s, u"1"_s},
         {u"today"_s, u"The day the data is built around, yyyy-mm-dd (default: today)."_s, u"date"_s}});
    parser.process(app);
    options.database = parser.value(u"database"_s);
    const QString scale = parser.value(u"scale"_s);
    bool seedOk = false;
    // toUInt() takes 0 to 4294967295; "-1" or "abc" clears seedOk and is rejected below.
    options.seed = parser.value(u"seed"_s).toUInt(&seedOk);
    // Runs on different days repeat only with a given date. An impossible one such as 2023-02-30
    // becomes an invalid QDate, which isValid() catches.
    options.today = parser.isSet(u"today"_s) ? QDate::fromString(parser.value(u"today"_s), u"yyyy-MM-dd"_s)
                                             : QDate::currentDate();
    // A misspelt scale falls to full here, but the check below refuses it before generate() can
    // use it.
    options.scale = scale == u"small"_s ? Scale::small() : Scale::full();
    if (options.database.isEmpty())
        error = u"--database is required"_s;
    else if (scale != u"small"_s && scale != u"full"_s)
        error = u"--scale must be full or small"_s;
    else if (!seedOk)
        error = u"--seed must be a whole number"_s;
    else if (!options.today.isValid())
        error = u"--today must be a date yyyy-mm-dd"_s;
    return error.isEmpty();
}

// Builds everything in memory before the database is opened. The builders draw from one generator
// in turn, so swapping them or adding a draw changes the data built afterwards.
void generate(const Options &options)
{
    QRandomGenerator random(options.seed);
    CatalogueBuilder catalogue(random, options.scale, options.today);
    catalogue.build();
    QList<Customer> customers = CustomerBuilder(random, options.scale).build();
    LedgerBuilder ledger(random, options.scale, options.today, catalogue.products());
    // Fills in the receivables, so it must come before writeCustomers().
    ledger.build(customers);
    OrderBuilder orders(random, options.today, catalogue.products());
    // The orders keep pointers into customers, so that list must not grow, be sorted or be
    // replaced until they are written.
    orders.build(customers);

    // The attachment is local to this function, so it is gone before main() shuts the engine down,
    // even when an exception leaves here.
    fb::Attachment attachment(fb::AttachOptions{options.database, u"SYSDBA"_s, {}, {}});
    CatalogueWriter catalogueWriter(attachment, options.seed);
    catalogueWriter.writeSystem();
    catalogueWriter.writeCatalogue(catalogue);
    catalogueWriter.writePictures(catalogue.products());
    TradeWriter tradeWriter(attachment, options.today);
    tradeWriter.writeCustomers(customers);
    tradeWriter.writeLedger(ledger);
    tradeWriter.writeOrders(orders);
    tradeWriter.writeSerials(ledger.serials() + orders.serials());
    std::fprintf(
        stderr,
        "%lld products, %d variants, %lld customers, %lld sales vouchers, %lld payments, %lld orders\n",
        catalogue.products().size(), catalogue.variantCount(), customers.size(), ledger.vouchers().size(),
        ledger.payments().size(), orders.orders().size());
}
} // namespace

// Exit status: 0 after a complete run, 1 when fb::Error comes out of generate(), 2 for rejected
// options.
int main(int argc, char **argv)
{
    // Pictures are drawn with fonts, which need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it.
    QGuiApplication app(argc, argv);
    Options options;
    QString error;
    if (!parseOptions(app, options, error)) {
        std::fprintf(stderr, "kestrel-demo-db: %s\n", qPrintable(error));
        return 2;
    }
    // A lock directory of our own unless the caller shares one (every process on a file must).
    QTemporaryDir lockDir;
    // Set before generate() first attaches, so that the engine finds it. lockDir outlives
    // shutdownEngine() because its destructor deletes the directory.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir.path()));
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    try {
        generate(options);
        std::fprintf(stderr, "demo database written in %.1f s\n", double(timer.elapsed()) / 1000.0);
    } catch (const fb::Error &e) {
        std::fprintf(stderr, "kestrel-demo-db: %s\n", qPrintable(e.message()));
        status = 1;
    }
    fb::shutdownEngine();
    return status;
}
