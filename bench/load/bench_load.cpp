// Many shops at once through the client's own logic, without windows: each shop runs on a thread of
// its own with its own event loop, as the program's main thread does, and logs in, searches, opens a
// category, adds to its cart (the cart saves), places the order, lists its orders and opens the
// voucher ledger. With --loop-seconds the shops go round again until the time is up, carrying on
// through the keeper's reconnect when their gateway goes away. Every figure and every order, cart
// and outage goes to --out as one tab-separated line; --report reads such files and writes the
// table, --verify checks them against the database through a maintenance login.
#include "cart/cartcontroller.h"
#include "catalogue/cataloguerow.h"
#include "catalogue/productquery.h"
#include "config/programfolder.h"
#include "config/scrambler.h"
#include "config/settings.h"
#include "connection/clientsession.h"
#include "connection/connectionkeeper.h"
#include "ledger/ordervouchers.h"
#include "ledger/voucherledger.h"
#include "support/shoplogin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <unistd.h>

using namespace kestrel;

namespace {
// Both the set of steps in the report and the order of its columns. reportRow looks the times up
// by these names, so each must match the name a step is recorded under; a step missing here would
// still count in the steps per second but get no column.
const QStringList stepNames{QStringLiteral("login"), QStringLiteral("search"), QStringLiteral("category"),
                            QStringLiteral("cart"),  QStringLiteral("order"),  QStringLiteral("orders"),
                            QStringLiteral("ledger")};

// Filled once by main and then shared by reference with every shop thread, so it must not change
// while shops run and must outlive them.
struct Settings
{
    QStringList ports;
    // The shops are numbered first to first + count - 1, and the number gives the login name, the
    // password, the source address and the product chosen. Processes that run side by side need
    // ranges that do not overlap.
    int first = 1;
    int count = 1;
    // Divides the shop number in the Shop constructor, so it must never be 0; main raises it to at
    // least 1.
    int sources = 1;
    QString word;
    QString major;
    QString middle;
    // 0 still gives one full round, because the time is looked at only after a round.
    int loopSeconds = 0;
    bool loginOnly = false; // log in, read the cart and stay idle, nothing more
    // Bounds the wait for the work in runShops and also, counted anew, the idle wait of each shop
    // thread. main raises it to at least 10.
    int timeLimitSeconds = 300;
    QString out;
    // Only its existence is looked at, not its content.
    QString stopFile;
};

// What the shops write, one line at a time from any thread.
class Record
{
public:
    // Empties a file that is already there. runShops builds the record before it starts a thread,
    // so a failure here reaches main with no shop running.
    explicit Record(const QString &path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + path.toStdString());
    }
    void line(const QStringList &fields)
    {
        // Messages may hold line breaks and tabs; a record stays one line of fields.
        QString text = fields.join(u'\u0001');
        // The order matters: fields are joined with U+0001 first, so tabs inside a field can turn
        // into blanks before the separators become tabs. The fields "error", "load3", "cart",
        // "a<tab>b" come out as four fields, the last one "a b". Turning the separators into tabs
        // first would blank them as well.
        text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\u0001', u'\t');
        // The line is built before the lock is taken, so shops hold each other up only for the
        // write itself.
        const QByteArray bytes = text.toUtf8() + '\n';
        QMutexLocker lock(&m_mutex);
        m_file.write(bytes);
    }
    // Hands the buffered lines to the system. runShops needs it before it says "idle", so that a
    // reader finds the lines, and before _exit, which does not run the destructor that would close
    // the file.
    void flush()
    {
        QMutexLocker lock(&m_mutex);
        m_file.flush();
    }

private:
    // Guards m_file, which all shop threads write to.
    QMutex m_mutex;
    QFile m_file;
};

// The cart's questions answered as a shop placing its order would; boxes that report a fault are kept.
class ShopPrompts : public CartPrompts
{
public:
    // Yes to every question, so no step waits for a user.
    bool ask(const QString &, const QString &, Icon) override { return true; }
    void tell(const QString &text, const QString &, Icon icon) override
    {
        // Other boxes are dropped; only warnings and errors can make a step fail.
        if (icon == Icon::Warning || icon == Icon::Error)
            m_faults.append(text);
    }
    QString orderMessage() override { return {}; }
    // Hands over the faults and forgets them, so that a fault is charged to one step only. An
    // empty text means there was none, which is also how the steps report success.
    QString takeFaults()
    {
        const QString faults = m_faults.join(QStringLiteral(" / "));
        m_faults.clear();
        return faults;
    }

private:
    QStringList m_faults;
};

// Waits in the thread's event loop until the condition holds, looking every pollMs; false after
// timeoutMs. Unlike a polling wait this leaves the processor to the shops that work.
bool waitFor(const std::function<bool()> &condition, int timeoutMs, int pollMs = 100)
{
    // A condition that already holds costs no timer and no turn of the event loop.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(pollMs);
    bound.start(timeoutMs);
    // The thread's other events are handled in here too, so sockets and timers living on this
    // thread go on working during the wait. That is what lets a lost connection come back while a
    // step waits for it.
    loop.exec();
    // Asked once more, because the loop may have been ended by the time bound; a condition that
    // came true since the last look still counts.
    return condition();
}

// The cart takes date and time from these functions; here they give the machine's local time at
// each call.
CartClock todayClock()
{
    CartClock clock;
    clock.date = [] { return QDate::currentDate(); };
    clock.time = [] { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); };
    clock.timestamp = [] {
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    return clock;
}

// Writes the cart as code/sequence/quantity, lines parted by semicolons, such as "A1/1/3;B2/1/2".
// verify builds the same form from the stored rows and compares the texts whole, so both places
// must change together.
QString cartLinesText(const CartModel &grid)
{
    QStringList lines;
    for (int line = 0; line < grid.lineCount(); ++line)
        lines.append(grid.text(line, cartpos::PdCode) + u'/' + grid.text(line, cartpos::SeqNo) + u'/' +
                     grid.text(line, cartpos::Qty));
    return lines.join(u';');
}

// One shop: its session, keeper and cart, the steps it runs and what it writes down.
class Shop
{
public:
    // Must run on the shop's own thread, since the session and keeper made here take their events
    // from the thread that builds them. The source address comes from the number: shop 7 with 3
    // sources uses 127.10.0.2.
    Shop(const Settings &settings, int number, Record &record, const std::atomic<bool> &stop)
        : m_settings(settings)
        , m_number(number)
        , m_record(record)
        , m_stop(stop)
        , m_keeper(m_session)
    {
        // Several source addresses in 127.0.0.0/8, as shops behind different lines would come.
        m_session.connection().setLocalAddress(
            QHostAddress(QStringLiteral("127.10.0.%1").arg(1 + number % settings.sources)));
        // Starts the outage clock only for a shop that had finished logging in. Further
        // disconnects while the clock runs, as during failed attempts to return, do not restart
        // it, so the time counts from the first loss.
        QObject::connect(&m_session.connection(), &ServerConnection::disconnected, [this] {
            if (m_keeper.isLoggedIn() && !m_outage.isValid())
                m_outage.start();
        });
        QObject::connect(&m_keeper, &ConnectionKeeper::reconnected, [this] {
            if (m_outage.isValid())
                m_record.line({QStringLiteral("back"), id(), QString::number(m_outage.elapsed())});
            // An invalid timer means no outage is running; without this the next disconnect would
            // not start the clock again.
            m_outage.invalidate();
        });
    }

    // Takes the shop through its whole life up to the idle state. A step that fails for good ends
    // the run early, with its error record already written by step; the thread then still counts
    // as settled in runShops.
    void run()
    {
        if (!step(QStringLiteral("login"), [this] { return logIn(); }))
            return;
        if (m_settings.loginOnly) {
            m_record.line({QStringLiteral("idle"), id()});
            return;
        }
        QElapsedTimer since;
        since.start();
        // The time and the stop flag are looked at between rounds only, so a round once begun is
        // finished and the run may go past loopSeconds by one round.
        do {
            if (!round())
                return;
        } while (!m_stop && since.elapsed() < m_settings.loopSeconds * 1000LL);
        // A cart left saved, for the check that every cart belongs to its shop.
        if (step(QStringLiteral("cart"), [this] { return addToCart(); }))
            m_record.line({QStringLiteral("cart"), m_session.state().BuyerCd, m_cart->cartVoucherNo(1),
                           cartLinesText(m_cart->grid())});
        // Written even when the last cart step failed, since the shop is still logged in and idle
        // then.
        m_record.line({QStringLiteral("idle"), id()});
    }

private:
    // Login name and key in the records. verify finds the load shops in the database by the prefix
    // "load", so the two must agree.
    QString id() const { return QStringLiteral("load%1").arg(m_number); }

    bool round()
    {
        // The && ends the round at the first step that fails, and the order is needed: category
        // fills the list addToCart picks from, placeOrder orders what addToCart put in, and
        // listOrders looks for the number placeOrder obtained.
        return step(QStringLiteral("search"), [this] { return search(); }) &&
               step(QStringLiteral("category"), [this] { return category(); }) &&
               step(QStringLiteral("cart"), [this] { return addToCart(); }) &&
               step(QStringLiteral("order"), [this] { return placeOrder(); }) &&
               step(QStringLiteral("orders"), [this] { return listOrders(); }) &&
               step(QStringLiteral("ledger"), [this] { return openLedger(); });
    }

    // A step that fails while the connection is down is taken again once the keeper has the shop back,
    // as the shop would click again; its time counts from the first try.
    bool step(const QString &name, const std::function<QString()> &work)
    {
        QElapsedTimer timer;
        timer.start();
        QString fault;
        // Three tries at most. When the connection is still logged in, waitUntilBack returns at
        // once, so a fault with another cause is tried again without a pause.
        for (int attempt = 0; attempt < 3; ++attempt) {
            fault = runGuarded(work);
            if (fault.isEmpty()) {
                // The last field is the number of failed tries before this one: 0 for a step that
                // worked at once, 1 after one failure. reportRow counts a step as retried when it
                // is above 0.
                m_record.line({QStringLiteral("step"), name, QString::number(timer.elapsed()),
                               QString::number(attempt)});
                return true;
            }
            // A failed login is final, because the keeper is told of a logged-in shop only at the
            // end of logIn and cannot bring one back before that.
            if (name == u"login" || !waitUntilBack())
                break;
        }
        // Only the fault of the last try is kept; earlier ones are overwritten.
        m_record.line({QStringLiteral("error"), id(), name, fault});
        return false;
    }

    // Brings both ways of failing, a returned text and an exception, into one: an empty result is
    // success, anything else the fault. Nothing derived from std::exception leaves a step, so it
    // cannot end the thread.
    static QString runGuarded(const std::function<QString()> &work)
    {
        try {
            return work();
        } catch (const ServerError &error) {
            return error.message();
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    }

    // The stop flag is part of the condition so that a stopping run need not sit out the 30
    // seconds, and it is checked again afterwards so that stopping does not count as being back.
    bool waitUntilBack()
    {
        return waitFor([this] { return m_stop || m_session.connection().isLoggedIn(); }, 30000) && !m_stop;
    }

    // Must succeed before any other step, since it creates m_cart, which the later steps use
    // without a check. run keeps to this by returning when the login fails.
    QString logIn()
    {
        const QString shown =
            test::logInWithKeeper(m_session, m_keeper, id(), QStringLiteral("pw%1").arg(m_number));
        if (!shown.isEmpty())
            return shown;
        // From here on the disconnect handler in the constructor counts a lost connection as an
        // outage.
        m_keeper.setLoggedIn(true);
        m_cart = std::make_unique<CartController>(m_session, m_prompts, todayClock());
        m_cart->startUp(1);
        m_cart->loadFirstCart();
        // Faults the cart showed while starting up fail the login.
        return m_prompts.takeFaults();
    }

    // Runs the query described by m_search and leaves the rows in the session's dsDB, where
    // addToCart reads them. An empty list counts as a fault, so the word and the category given on
    // the command line must match something.
    QString query(const QString &text)
    {
        const LoginState &state = m_session.state();
        const QueryOutcome outcome = OpenProductQuery(
            [this](const QString &sql, ClientDataSet &dataset) { m_session.RunSql(sql, dataset); },
            state.BuyerCd, QString::number(state.PriceLevel), m_session.dsDB(), QString(), text, QString(),
            catalogueFlags(state, QDate::currentDate()), m_search);
        // A failure without a message gets a text of its own, as an empty one would pass for
        // success.
        if (outcome.failed)
            return outcome.error.isEmpty() ? QStringLiteral("the query failed") : outcome.error;
        return m_session.dsDB().recordCount() > 0 ? QString() : QStringLiteral("no rows");
    }

    QString search()
    {
        // Starts from an empty state, because after the first round m_search still holds the
        // category mode and codes of the step before.
        m_search = {};
        m_search.words = QStringList{m_settings.word};
        m_search.rememberedWords = m_search.words;
        return query(m_settings.word);
    }

    QString category()
    {
        m_search = {};
        m_search.CategoryMode = true;
        m_search.SelectedDbrCd = m_settings.major;
        m_search.SelectedJbrCd = m_settings.middle;
        return query(QString());
    }

    // One product of the last category list, a different one for each shop and round, as a card's cart
    // icon hands it over.
    QString addToCart()
    {
        ClientDataSet &rows = m_session.dsDB();
        // Also keeps the remainder below from dividing by zero.
        if (rows.recordCount() == 0)
            return QStringLiteral("nothing listed to add");
        rows.first();
        // Shop 3 on its first call with 50 rows skips (21 + 0) % 50 = 21 rows and takes the 22nd,
        // on its next call the 23rd. m_rounds grows with every call that gets this far, tries
        // after a fault and the final cart included.
        for (int skip = (m_number * 7 + m_rounds++) % rows.recordCount(); skip > 0; --skip)
            rows.next();
        const CatalogueRow row = CatalogueRow::fromDataset(rows);
        // The quantity runs from 1 to 5 by shop number; shop 7 adds 1 + 7 % 5 = 3.
        const CartController::AddResult added = m_cart->AddProductToCart(row, 1 + m_number % 5, false);
        const QString faults = m_prompts.takeFaults();
        if (!faults.isEmpty())
            return faults;
        return added == CartController::AddResult::NotAdded ? QStringLiteral("not added") : QString();
    }

    QString placeOrder()
    {
        // Read before the order is placed, so that the record holds what the shop asked for,
        // whatever the order leaves in the grid.
        const QString lines = cartLinesText(m_cart->grid());
        const CartController::OrderResult result = m_cart->lbBJClick();
        const QString faults = m_prompts.takeFaults();
        // The result decides, not the boxes: an order that went through with a warning counts as
        // placed.
        if (result != CartController::OrderResult::Ordered)
            return faults.isEmpty() ? QStringLiteral("not ordered") : faults;
        // verify reads these fields by position: customer, order number, lines.
        m_record.line({QStringLiteral("order"), m_session.state().BuyerCd, m_cart->lastOrderNo(), lines});
        return {};
    }

    QString listOrders()
    {
        const QDate today = QDate::currentDate();
        // Searches today only, which is enough for an order placed moments ago in the same round.
        const QList<VoucherRow> rows = searchOrderVouchers(m_session, {today, today});
        for (const VoucherRow &row : rows) {
            if (row.value(jprow::JPNO) == m_cart->lastOrderNo())
                return {};
        }
        return QStringLiteral("the order just placed is not listed");
    }

    // The rows are thrown away; the step measures the reading of one month and fails only by an
    // exception.
    QString openLedger()
    {
        const QDate today = QDate::currentDate();
        (void)readVoucherLedger(m_session, m_session.state().BuyerCd, {today.addMonths(-1), today});
        return {};
    }

    const Settings &m_settings;
    int m_number;
    Record &m_record;
    // Set by the main thread while shops run, hence atomic.
    const std::atomic<bool> &m_stop;
    // Declared before the keeper, which is built on it; members are destroyed in reverse order, so
    // the keeper goes first.
    ClientSession m_session;
    ConnectionKeeper m_keeper;
    ShopPrompts m_prompts;
    // Empty until logIn has succeeded.
    std::unique_ptr<CartController> m_cart;
    CatalogueSearchState m_search;
    QElapsedTimer m_outage;
    int m_rounds = 0;
};

// The second field of statm is the number of resident pages. With pages of 4096 bytes each counts
// 4 KiB, so 25000 pages give 100000. 0 where the file cannot be opened.
qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// The program folder every shop of this process reads: the gateway's port, and the second one the
// keeper turns to when the first goes away.
void writeSettings(const QStringList &ports)
{
    // Each port is encoded by itself and the results are joined with commas, so the commas stay
    // readable as separators.
    QStringList fields;
    for (const QString &port : ports)
        fields.append(EncodePassword(port));
    QDir().mkpath(ProgramFolder::path() + QStringLiteral("temp"));
    WriteIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort, fields.join(u','));
}

// Runs the shops; once all have finished their work and sit logged in, says "idle" on standard output
// and keeps them so until the stop file exists or the time limit is reached.
int runShops(const Settings &settings)
{
    // Must come before the first thread starts, since the shops take their ports from this file.
    writeSettings(settings.ports);
    Record record(settings.out);
    // This flag, the counter and the record are used by the threads through references, so
    // runShops may not return while a thread is running.
    std::atomic<bool> stop = false;
    std::atomic<int> settled = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    QElapsedTimer clock;
    clock.start();
    for (int n = settings.first; n < settings.first + settings.count; ++n) {
        // n is captured by value because the loop changes it while threads start. The shop lives
        // inside the function so that it is built, used and destroyed on its own thread.
        threads.emplace_back(QThread::create([&, n] {
            Shop shop(settings, n, record, stop);
            shop.run();
            // Counts shops that are done, whether they succeeded or gave up; failures show in the
            // error records.
            ++settled;
            // Logged in and idle, the keeper still watching, as a shop's program between clicks.
            (void)waitFor([&] { return stop.load(); }, settings.timeLimitSeconds * 1000, 250);
        }));
        threads.back()->start();
    }
    const auto limitMs = qint64(settings.timeLimitSeconds) * 1000;
    (void)waitFor([&] { return settled == settings.count; }, int(limitMs));
    const qint64 workMs = clock.elapsed();
    // Memory is taken while the shops are still logged in, so it shows what the connected shops
    // hold.
    record.line({QStringLiteral("run"), QString::number(settings.count), QString::number(workMs),
                 QString::number(residentKiB())});
    // Comes before "idle" is printed, so whoever waits for that word can read the work records.
    // Outage records may still follow.
    record.flush();
    std::cout << "idle " << settled << ' ' << workMs << std::endl;
    (void)waitFor([&] { return QFile::exists(settings.stopFile); },
                  int(std::max<qint64>(1000, limitMs - clock.elapsed())), 200);
    // Each idle shop looks at this flag every 250 ms and then leaves its thread function, which
    // destroys its session.
    stop = true;
    for (auto &thread : threads) {
        if (!thread->wait(QDeadlineTimer(30000))) {
            std::cerr << "a shop did not stop\n";
            record.flush();
            // Destroying a QThread that still runs ends the program with a fatal error, so the
            // process leaves without destructors, after flushing the record by hand.
            _exit(3);
        }
    }
    // 0 says that every shop settled, not that every step worked; 2 that some had not settled by
    // now.
    return settled == settings.count ? 0 : 2;
}

// The records of every file given, as fields.
QList<QStringList> readRecords(const QStringList &files)
{
    QList<QStringList> records;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString());
        // Undoes Record::line: the last character, the line break, is cut off and the tabs part
        // the fields.
        while (!file.atEnd())
            records.append(QString::fromUtf8(file.readLine()).chopped(1).split(u'\t'));
    }
    return records;
}

// Takes a copy because it sorts. The index is size * percent / 100, rounded down: of 10 values p50
// is the sixth smallest and p99 the tenth. The upper bound matters for 100 percent, which would
// point past the end.
qint64 percentile(QList<qint64> values, int percent)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, values.size() * percent / 100));
}

// One table row: shops, errors, work time, steps a second, p50/p99 of every step, outages.
QString reportRow(const QList<QStringList> &records, const QString &setup)
{
    QHash<QString, QList<qint64>> times;
    QList<qint64> back;
    int shops = 0;
    int errors = 0;
    int retried = 0;
    int steps = 0;
    qint64 workMs = 0;
    QStringList faults;
    for (const QStringList &r : records) {
        if (r.at(0) == u"step") {
            times[r.at(1)].append(r.at(2).toLongLong());
            retried += r.at(3).toInt() > 0;
            ++steps;
        } else if (r.at(0) == u"error") {
            ++errors;
            // Only the first three faults, cut to 120 characters. They go to standard error, so
            // the row on standard output can be pasted as it is.
            if (faults.size() < 3)
                faults.append(r.at(2) + u": " + r.at(3).left(120));
        } else if (r.at(0) == u"back") {
            back.append(r.at(2).toLongLong());
        } else if (r.at(0) == u"run") {
            // Files come from processes that ran side by side, so shops add up while the longest
            // work time stands for all. Two files with 50 shops each and 60000 and 62000 ms give
            // 100 shops and 62000 ms.
            shops += r.at(1).toInt();
            workMs = std::max(workMs, r.at(2).toLongLong());
        }
    }
    // The rate covers completed steps only: 3100 steps in 62000 ms are 50 a second.
    QString row = QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                      .arg(setup)
                      .arg(shops)
                      .arg(errors)
                      .arg(workMs / 1000.0, 0, 'f', 1)
                      .arg(workMs > 0 ? steps * 1000.0 / workMs : 0.0, 0, 'f', 0);
    for (const QString &name : stepNames)
        row += QStringLiteral(" %1 / %2 |")
                   .arg(percentile(times.value(name), 50))
                   .arg(percentile(times.value(name), 99));
    row += back.isEmpty() ? QStringLiteral(" - |")
                          : QStringLiteral(" %1 shops, max %2 s, %3 steps retried |")
                                .arg(back.size())
                                .arg(*std::max_element(back.begin(), back.end()) / 1000.0, 0, 'f', 1)
                                .arg(retried);
    if (!faults.isEmpty())
        std::cerr << "first errors: " << faults.join(QStringLiteral(" | ")).toStdString() << '\n';
    return row;
}

// Rows of a maintenance query as "a|b|c" texts.
QStringList rowsOf(ClientSession &session, const QString &sql)
{
    ClientDataSet rows;
    session.RunSql(sql, rows);
    QStringList texts;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList fields;
        // Values are trimmed so that padding of fixed-width columns does not upset the comparisons
        // in verify.
        for (int column = 0; column < rows.fieldCount(); ++column)
            fields.append(rows.text(rows.fieldName(column)).trimmed());
        texts.append(fields.join(u'|'));
    }
    return texts;
}

// The part after the last hyphen: "20240105-01000-00012" gives 12. A part that is no number gives
// 0.
qint64 serialOf(const QString &jpno)
{
    return jpno.section(u'-', -1).toLongLong();
}

// Checks what the shops reported against the database, through the gateway's maintenance login.
// Prints one line; true when every check holds.
bool verify(const QList<QStringList> &records, const QString &maintenancePassword)
{
    ClientSession session;
    ConnectionKeeper keeper(session);
    const QString shown = test::logInWithKeeper(session, keeper, QStringLiteral("sys"), maintenancePassword);
    if (!shown.isEmpty())
        throw std::runtime_error("maintenance login failed: " + shown.toStdString());
    QHash<QString, QString> reportedOrders; // number -> customer|lines
    QHash<QString, QString> reportedCarts;
    QStringList problems;
    for (const QStringList &r : records) {
        if (r.at(0) == u"order") {
            // Two shops given the same number would otherwise vanish here, since the second insert
            // replaces the first.
            if (reportedOrders.contains(r.at(2)))
                problems.append(QStringLiteral("order %1 reported twice").arg(r.at(2)));
            reportedOrders.insert(r.at(2), r.at(1) + u'|' + r.at(3));
        } else if (r.at(0) == u"cart") {
            // A cart number may be reported again; the last report is the one that counts.
            reportedCarts.insert(r.at(2), r.at(1) + u'|' + r.at(3));
        }
    }
    // Every order and cart of the load shops with its lines, in line order, and whose the lines are.
    const QString loadShops =
        QStringLiteral("(SELECT BUYERCD FROM BAS_MCBUYER WHERE MALLID STARTING WITH 'load')");
    // Voucher number to "customer|kind", for orders and carts alike.
    QHash<QString, QString> storedHeads;
    for (const QString &row :
         rowsOf(session, QStringLiteral("SELECT JPNO, BUYERCD, SJGB FROM SAL_SJINFO WHERE "
                                        "BUYERCD IN ") +
                             loadShops)) {
        const QStringList f = row.split(u'|');
        storedHeads.insert(f.at(0), f.at(1) + u'|' + f.at(2));
    }
    // The query sorts by JPSEQ, so the lines of a voucher are appended in the order the shop's
    // grid is expected to have.
    QHash<QString, QStringList> storedLines;
    for (const QString &row :
         rowsOf(session, QStringLiteral("SELECT d.JPNO, d.BUYERCD, d.PDCODE, d.SEQNO, d.QTY FROM "
                                        "SAL_SJDETAIL d WHERE d.JPNO IN (SELECT JPNO FROM "
                                        "SAL_SJINFO WHERE BUYERCD IN ") +
                             loadShops + QStringLiteral(") ORDER BY d.JPNO, d.JPSEQ"))) {
        const QStringList f = row.split(u'|');
        const QString head = storedHeads.value(f.at(0)).section(u'|', 0, 0);
        if (f.at(1) != head)
            problems.append(QStringLiteral("a line of %1 belongs to %2").arg(f.at(0), f.at(1)));
        // The quantity is written without decimals to match the cart's own text: a stored 3.00
        // becomes "3".
        storedLines[f.at(0)].append(f.at(2) + u'/' + f.at(3) + u'/' +
                                    QString::number(f.at(4).toDouble(), 'f', 0));
    }
    int orders = 0;
    int carts = 0;
    for (auto it = storedHeads.cbegin(); it != storedHeads.cend(); ++it) {
        const QString customer = it.value().section(u'|', 0, 0);
        const QString lines = storedLines.value(it.key()).join(u';');
        const bool isCart = it.value().section(u'|', 1) == u"CART";
        // Orders and carts go through the same checks, each against its own reports.
        const QHash<QString, QString> &reported = isCart ? reportedCarts : reportedOrders;
        (isCart ? carts : orders) += 1;
        // A cart number carries its customer's code, so a cart kept under another shop is found
        // even when nobody reported it.
        if (isCart && !it.key().startsWith(QStringLiteral("00000000-") + customer + u'-'))
            problems.append(QStringLiteral("cart %1 stored under %2").arg(it.key(), customer));
        // Only orders are held to this; a stored cart without a report is accepted, as shops save
        // carts that they never write down.
        if (!isCart && !reported.contains(it.key()))
            problems.append(
                QStringLiteral("order %1 of %2 stored but never reported placed").arg(it.key(), customer));
        else if (reported.contains(it.key()) && reported.value(it.key()) != customer + u'|' + lines)
            problems.append(QStringLiteral("%1 holds %2|%3, the shop reported %4")
                                .arg(it.key(), customer, lines, reported.value(it.key())));
    }
    // The other direction: the loop above sees only what is stored, so an order that was lost
    // would go unnoticed there.
    for (auto it = reportedOrders.cbegin(); it != reportedOrders.cend(); ++it) {
        if (!storedHeads.contains(it.key()))
            problems.append(QStringLiteral("order %1 reported placed but not stored").arg(it.key()));
    }
    for (auto it = reportedCarts.cbegin(); it != reportedCarts.cend(); ++it) {
        if (!storedHeads.contains(it.key()))
            problems.append(QStringLiteral("cart %1 saved but not stored").arg(it.key()));
    }
    // Looks at all vouchers, not just those of the load shops.
    const QStringList shared = rowsOf(
        session, QStringLiteral("SELECT JPNO, COUNT(*) FROM SAL_SJINFO GROUP BY JPNO HAVING COUNT(*) > 1"));
    if (!shared.isEmpty())
        problems.append(QStringLiteral("%1 numbers held by more than one order").arg(shared.size()));
    // The day's order counter against the highest serial stored under its key, by any shop.
    QString counters;
    const QString key = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-01000");
    // No counter row gives an empty text, which counts as 0 below and so agrees with a day that
    // has no numbers stored.
    const QString counter =
        rowsOf(session, QStringLiteral("SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND "
                                       "IRNOGB = '%1'")
                            .arg(key))
            .value(0);
    qint64 highest = 0;
    for (const QString &jpno :
         rowsOf(session, QStringLiteral("SELECT JPNO FROM SAL_SJINFO WHERE JPNO STARTING WITH "
                                        "'%1-'")
                             .arg(key)))
        highest = std::max(highest, serialOf(jpno));
    counters = QStringLiteral("counter %1 %2, highest number stored %3").arg(key, counter).arg(highest);
    if (counter.toLongLong() != highest)
        problems.append(counters);
    std::cout << "verified: " << reportedOrders.size() << " orders reported placed, " << orders
              << " stored for the load shops; " << reportedCarts.size() << " carts saved, " << carts
              << " stored; " << shared.size() << " shared numbers; " << counters.toStdString() << "; "
              << (problems.isEmpty() ? "all checks hold"
                                     : QString::number(problems.size()).toStdString() + " problems")
              << '\n';
    // At most 20 are printed; the summary line gives the full number.
    for (const QString &problem : problems.mid(0, 20))
        std::cerr << "  " << problem.toStdString() << '\n';
    return problems.isEmpty();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.setApplicationDescription(QStringLiteral(
        "Shops through the client's logic; --report FILES... or --verify FILES... read what they wrote."));
    for (const char *name :
         {"folder", "ports", "first", "count", "sources", "word", "major", "middle", "loop-seconds",
          "time-limit", "out", "stop-file", "setup", "maintenance-password"})
        parser.addOption({QLatin1StringView(name), QLatin1StringView(name), QStringLiteral("value")});
    parser.addOption({QStringLiteral("login-only"), QStringLiteral("Shops only log in and stay idle.")});
    parser.addOption({QStringLiteral("report"), QStringLiteral("Write the table row of the files.")});
    parser.addOption({QStringLiteral("verify"), QStringLiteral("Check the files against the database.")});
    parser.process(app);
    // An option that was not given yields an empty text, and toInt turns that into 0; hence the
    // lower bounds further down.
    const auto v = [&](const char *name) { return parser.value(QLatin1StringView(name)); };
    // Set before anything else, because the settings are written to and read from this folder.
    ProgramFolder::setPath(v("folder"));
    try {
        if (parser.isSet(QStringLiteral("report"))) {
            std::cout << reportRow(readRecords(parser.positionalArguments()), v("setup")).toStdString()
                      << '\n';
            return 0;
        }
        if (parser.isSet(QStringLiteral("verify"))) {
            // The maintenance session finds the gateway through the same settings file as the
            // shops, so it is written first.
            writeSettings(v("ports").split(u','));
            return verify(readRecords(parser.positionalArguments()), v("maintenance-password")) ? 0 : 1;
        }
        Settings s;
        s.ports = v("ports").split(u',');
        s.first = v("first").toInt();
        s.count = v("count").toInt();
        s.sources = std::max(1, v("sources").toInt());
        s.word = v("word");
        s.major = v("major");
        s.middle = v("middle");
        s.loopSeconds = v("loop-seconds").toInt();
        s.loginOnly = parser.isSet(QStringLiteral("login-only"));
        s.timeLimitSeconds = std::max(10, v("time-limit").toInt());
        s.out = v("out");
        s.stopFile = v("stop-file");
        return runShops(s);
    } catch (const std::exception &error) {
        // Failures to open files or to log in for maintenance end here with code 1, which --verify
        // also returns when a check does not hold.
        std::cerr << "bench_load: " << error.what() << '\n';
        return 1;
    }
}
