// From Enter in the search box (or a category click) to the first page of cards drawn with their
// pictures, through the client's own catalogue over a real gateway, on loopback and over a delayed
// link; beside the time the database engine needs for the same statement.
#include "../gateway/delayproxy.h"
#include "app/mainstartup.h"
#include "catalogue/cataloguebrowser.h"
#include "catalogue/productcard.h"
#include "catalogue/productpageview.h"
#include "config/programfolder.h"
#include "connection/clientsession.h"
#include "gateway/firebird.h"
#include "support/shoplogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <unistd.h>

using namespace kestrel;
namespace fb = kestrel::gateway::fb;

namespace {
// Empty words are what marks a category case: firstPage, the page-drawing figure and the memory
// measurement in main all decide by that.
struct Case
{
    QString name;
    QString words; // a search, or empty for the category
    QString major; // the category click
    QString middle;
};

// Filled once in main and then passed by reference; ClientRun keeps that reference, so the object
// must outlive each client.
struct Settings
{
    quint16 gatewayPort = 0;
    QString login;
    QString password;
    QString database; // a copy of the gateway's data for the engine's own timing
    int runs = 3;
    int delay = 15;
    QList<Case> cases;
};

// The second field of statm counts resident pages, so it is multiplied by the page size in KiB:
// 25600 pages of 4096 bytes are 102400 KiB. Where the file can't be opened the result is 0 and the
// benchmark goes on.
qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Sorts its own copy; an empty list gives 0 and an even count the upper middle value.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The main window's product area and search controls, without the rest of the window.
class Harness
{
public:
    // Every widget gets a parent below window, so destroying window frees them all and the
    // pointers in controls own nothing.
    Harness()
    {
        window.resize(1048, 740);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        controls.window = &window;
        controls.pnLeft = new QWidget(&window);
        controls.pnLeft->setFixedWidth(130);
        controls.amDBR = new QListWidget(controls.pnLeft);
        // This list, the panel and the wait label below are children of the window but not in its
        // layout. They are hidden, so they take no room from the product area.
        controls.lbDBR = new QListWidget(&window);
        controls.lbDBR->hide();
        controls.pnJBR = new QWidget(&window);
        controls.pnJBR->hide();
        controls.pnWait = new QLabel(&window);
        controls.pnWait->hide();
        controls.txtInput = new QLineEdit(controls.pnLeft);
        controls.cbFindIN = new QCheckBox(controls.pnLeft);
        controls.lbFindNM = new QListWidget(controls.pnLeft);
        controls.pnRight = new QWidget(&window);
        auto *right = new QVBoxLayout(controls.pnRight);
        right->setContentsMargins(0, 0, 0, 0);
        controls.sbBody = new QScrollArea(controls.pnRight);
        controls.sbBody->setWidget(new QWidget);
        // The inner widget follows the width of the scroll area, so the space for cards comes from
        // the window size set above.
        controls.sbBody->setWidgetResizable(true);
        controls.pnPage = new QWidget(controls.pnRight);
        controls.pnPage->setFixedHeight(48);
        right->addWidget(controls.sbBody, 1);
        right->addWidget(controls.pnPage);
        row->addWidget(controls.pnLeft);
        row->addWidget(controls.pnRight, 1);
        // Shown even though nobody looks at it, since repaint does nothing on a hidden widget and
        // the painting is part of the figures.
        window.show();
    }

    QWidget window;
    CatalogueControls controls;
};

// One complete client: its own session, window and browser. measureClient makes a new one for each
// run, so a run can't start with the result or the cards of the one before.
class ClientRun
{
public:
    ClientRun(const Settings &settings, quint16 port)
        : m_settings(settings)
    {
        const QString refused = test::logInThroughClient(m_session, port, settings.login, settings.password);
        if (!refused.isEmpty())
            throw std::runtime_error("login failed: " + refused.toStdString());
        // State and probe are settled before the browser is created. The probe needs the logged-in
        // session, so it can't move above the login.
        m_session.state().MultiProdPic = true;
        m_session.state().Pumbun15 = probePumbun15(m_session);
        m_browser = std::make_unique<CatalogueBrowser>(m_session, m_harness.controls,
                                                       [] { return QDate::currentDate(); });
        m_harness.controls.cbFindIN->setChecked(false);
    }

    // Milliseconds from the search (or click) to the first page drawn with its pictures.
    qint64 firstPage(const Case &c)
    {
        QElapsedTimer timer;
        timer.start();
        // The timer already runs here, so the statement, its transfer, the cards and the pictures
        // all fall into the figure; login and window construction don't.
        if (c.words.isEmpty()) {
            m_browser->CategoryListClick(c.major, c.middle);
        } else {
            m_harness.controls.txtInput->setText(c.words);
            m_browser->Search();
        }
        waitForPictures();
        // repaint paints at once, where update would only queue the painting and leave it out of
        // the time.
        m_harness.window.repaint();
        const qint64 ms = timer.elapsed();
        // The rest of a large result follows the first page; the figures below need all of it.
        if (!QTest::qWaitFor([this] { return m_session.dsDB().isComplete(); }, 60000))
            throw std::runtime_error("the rest of the result did not come within 60 s");
        return ms;
    }

    // Milliseconds to build and paint the cards of page 1 (before the pictures arrive).
    qint64 drawPage()
    {
        QElapsedTimer timer;
        timer.start();
        // Called after firstPage, so the rows are already on the client and only building and
        // painting is timed.
        m_browser->pages()->ShowProductPage(1);
        m_harness.window.repaint();
        const qint64 ms = timer.elapsed();
        // Waits after the time is taken, so that pictures still on their way don't run into the
        // next step.
        waitForPictures();
        return ms;
    }

    // Resident memory after pages 1, the middle one and the last, paging through the whole result.
    QList<qint64> pageThrough()
    {
        // Rounds up to whole pages of 50: 120 rows give 169 / 50 = 3 pages. No rows give no pages
        // and an empty list.
        const int pages = (m_session.dsDB().recordCount() + 49) / 50;
        QList<qint64> memory;
        for (int page = 1; page <= pages; ++page) {
            m_browser->pages()->ShowProductPage(page);
            waitForPictures();
            m_harness.window.repaint();
            // Ten pages yield figures for 1, 5 and 10. With three pages the middle one is page 1
            // again, so only two figures come back, as each page is recorded once.
            if (page == 1 || page == pages / 2 || page == pages)
                memory.append(residentKiB());
        }
        return memory;
    }

    int rows() { return m_session.dsDB().recordCount(); }
    QString lastStatement() { return m_session.dsDB().sql(); }
    int cards() const { return int(m_browser->pages()->cards().size()); }

private:
    void waitForPictures()
    {
        // With nothing pending the signal wouldn't come, and the loop below would sit until its
        // timer ran out.
        if (!m_browser->pages()->picturesPending())
            return;
        QEventLoop wait;
        QObject::connect(m_browser->pages(), &ProductPageView::picturesShown, &wait, &QEventLoop::quit);
        // Bounds the wait to 60 s. The loop is the timer's context object, so a timer left over
        // after an early quit is dropped when the loop goes out of scope.
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        wait.exec();
    }

    const Settings &m_settings;
    Harness m_harness;
    ClientSession m_session;
    // Declared last so that it is destroyed first, while the session and the widgets it was given
    // still exist.
    std::unique_ptr<CatalogueBrowser> m_browser;
};

// The engine's own time for a statement: prepare, run and fetch every row; then read the first 50
// pictures, as the first page does.
struct EngineTime
{
    qint64 statementMs = 0;
    // Counted from the same start as statementMs, so it contains that time and isn't an addition
    // to it.
    qint64 withPicturesMs = 0;
};

EngineTime runOnce(fb::Attachment &attachment, const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    fb::Transaction transaction(attachment, fb::Transaction::Kind::ReadSnapshot);
    fb::Statement statement(attachment, transaction, sql);
    const fb::Metadata output = statement.outputMetadata();
    // Borrowed from output, which has to stay alive for as long as the offsets are asked for and
    // the cursor runs.
    Firebird::IMessageMetadata *meta = output.get();
    using Firebird::ThrowStatusWrapper;
    const unsigned length =
        fb::call([&](ThrowStatusWrapper *status) { return meta->getMessageLength(status); });
    // The picture is taken from the last column of the statement. A statement that ends in another
    // column would have its bytes read as a blob id.
    const unsigned last = fb::call([&](ThrowStatusWrapper *status) { return meta->getCount(status); }) - 1;
    const unsigned pictureOffset =
        fb::call([&](ThrowStatusWrapper *status) { return meta->getOffset(status, last); });
    const unsigned pictureNull =
        fb::call([&](ThrowStatusWrapper *status) { return meta->getNullOffset(status, last); });
    // Holds a single row in the message layout and is overwritten by each fetch, which is why the
    // ids are copied into pictures.
    QByteArray buffer(qsizetype(length), 0);
    fb::ResultSet cursor(statement, transaction, nullptr, nullptr, meta);
    std::vector<ISC_QUAD> pictures;
    while (cursor.fetchNext(buffer.data())) {
        // A null indicator of 0 means the row has a picture. The limit counts pictures and not
        // rows, so rows without one are passed over and later rows fill the 50. Fetching goes on
        // after that, because the figure covers the whole result.
        if (pictures.size() < 50 && *reinterpret_cast<const short *>(buffer.constData() + pictureNull) == 0)
            pictures.push_back(*reinterpret_cast<const ISC_QUAD *>(buffer.constData() + pictureOffset));
    }
    EngineTime time;
    time.statementMs = timer.elapsed();
    // Reads the blobs in the transaction that fetched their ids, which has to stay open until
    // here.
    for (const ISC_QUAD &id : pictures)
        fb::readBlob(attachment, transaction, id);
    time.withPicturesMs = timer.elapsed();
    return time;
}

// The engine's own time with a warm cache, as the gateway's engine has it: the median of `runs` runs
// after one that fills the cache.
EngineTime engineTime(const QString &database, const QString &sql, int runs)
{
    // Stays open across all runs, so that what the first run brought into the cache serves the
    // timed ones; the result of that first run is dropped.
    fb::Attachment attachment({database, QStringLiteral("SYSDBA"), QString(), QString()});
    runOnce(attachment, sql);
    QList<qint64> statement;
    QList<qint64> withPictures;
    for (int run = 0; run < runs; ++run) {
        const EngineTime time = runOnce(attachment, sql);
        statement.append(time.statementMs);
        withPictures.append(time.withPicturesMs);
    }
    return {median(statement), median(withPictures)};
}

// Two calls of measureClient fill one Result. Its name carries the statement text between the
// first call and main, which then puts the case's name there.
struct Result
{
    QString name;
    int rows = 0;
    int cards = 0;
    qint64 loopbackMs = 0;
    qint64 delayedMs = 0;
    qint64 drawMs = 0;
    EngineTime engine;
};

QList<qint64> measureClient(const Settings &s, quint16 port, const Case &c, Result &result, bool withDraw)
{
    QList<qint64> times;
    QList<qint64> draws;
    for (int run = 0; run < s.runs; ++run) {
        // Logging in happens in this constructor, before firstPage starts its timer.
        ClientRun client(s, port);
        times.append(client.firstPage(c));
        result.rows = client.rows();
        result.cards = client.cards();
        if (withDraw)
            draws.append(client.drawPage());
        // The statement is kept only while the name is empty, so the later call over the delayed
        // link leaves the case's name alone.
        if (run == 0 && result.name.isEmpty())
            result.name = client.lastStatement();
    }
    if (withDraw)
        result.drawMs = median(draws);
    return times;
}
} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, which reads it to choose the platform plugin. A
    // value from the environment takes precedence.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    for (const char *name : {"gateway-port", "login", "password", "database", "runs", "delay", "case", "out"})
        parser.addOption({QLatin1StringView(name), QLatin1StringView(name), QStringLiteral("value")});
    parser.process(app);
    const auto v = [&](const char *name) { return parser.value(QLatin1StringView(name)); };
    Settings s;
    s.gatewayPort = quint16(v("gateway-port").toUInt());
    s.login = v("login");
    s.password = v("password");
    s.database = v("database");
    // A missing or unreadable number converts to 0; at least one run is needed to have a result
    // and a statement for the engine.
    s.runs = std::max(1, v("runs").toInt());
    s.delay = v("delay").isEmpty() ? 15 : v("delay").toInt();
    // --case "name=words" or "name=@major/middle", repeated.
    for (const QString &spec : parser.values(QStringLiteral("case"))) {
        // Splits at the first equals sign only, so search words may contain more of them.
        // "tea=@01/02" gives the name tea, major 01 and middle 02; without a slash the middle code
        // stays empty.
        const QString name = spec.section(u'=', 0, 0);
        const QString value = spec.section(u'=', 1);
        if (value.startsWith(u'@'))
            s.cases.append({name, {}, value.mid(1).section(u'/', 0, 0), value.mid(1).section(u'/', 1)});
        else
            s.cases.append({name, value, {}, {}});
    }
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path() + u'/');
    // The report is collected here and printed at the end, so a failed run leaves no half table on
    // standard output.
    QString report;
    QTextStream out(&report);
    try {
        DelayProxy delayed(s.gatewayPort, s.delay);
        out << "| case | rows | cards | engine: statement ms | engine: + 50 pictures ms | client, loopback "
               "ms | "
               "client over "
            << 2 * s.delay
            << " ms ms | client / engine (loopback) |\n|---|---:|---:|---:|---:|---:|---:|---:|\n";
        QString statements;
        // Remains -1 in the report when no case is a category click.
        qint64 drawMs = -1;
        for (const Case &c : std::as_const(s.cases)) {
            Result result;
            // True for each category case, not for one found by size. With several of them the
            // page-drawing figure is that of the last.
            const bool largest = c.words.isEmpty();
            // This call has to come first: it brings back the statement in result.name, which the
            // engine timing below repeats.
            const qint64 loopback = median(measureClient(s, s.gatewayPort, c, result, largest));
            const QString sql = result.name;
            result.name = c.name;
            const qint64 overLink = median(measureClient(s, delayed.port(), c, result, false));
            const EngineTime engine = engineTime(s.database, sql, s.runs);
            if (largest)
                drawMs = result.drawMs;
            out << "| " << c.name << " | " << result.rows << " | " << result.cards << " | "
                << engine.statementMs << " | " << engine.withPicturesMs << " | " << loopback << " | "
                << overLink << " | "
                << QString::number(double(loopback) / double(std::max<qint64>(1, engine.withPicturesMs)), 'f',
                                   2)
                << " |\n";
            // Only the last 160 characters are reported, as the text at the bottom of the report
            // says.
            statements += QStringLiteral("- %1: `%2`\n").arg(c.name, sql.right(160));
            QTextStream(stderr) << c.name << " done\n";
        }
        out << "\nOne page of 50 cards built and painted (largest category, before its pictures): " << drawMs
            << " ms.\n";
        // Memory while paging through the largest result, page by page with its pictures.
        for (const Case &c : std::as_const(s.cases)) {
            if (!c.words.isEmpty())
                continue;
            // A fresh client for the memory figures; firstPage must run before pageThrough, which
            // takes its page count from the finished result.
            ClientRun client(s, s.gatewayPort);
            client.firstPage(c);
            const QList<qint64> memory = client.pageThrough();
            out << "\nResident memory paging through " << client.rows() << " rows of " << c.name
                << " (first, middle, last page): ";
            for (qint64 kib : memory)
                out << kib / 1024 << " MiB ";
            out << '\n';
        }
        out << "\nThe last statement of each case (its end):\n\n" << statements;
    } catch (const fb::Error &error) {
        QTextStream(stderr) << "bench failed: " << error.message() << '\n';
        return 1;
    } catch (const std::exception &error) {
        QTextStream(stderr) << "bench failed: " << error.what() << '\n';
        return 1;
    }
    QTextStream(stdout) << report;
    if (!v("out").isEmpty()) {
        QFile file(v("out"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(report.toUtf8());
    }
    // Comes after the measurements, when the attachment in engineTime has already gone out of
    // scope.
    fb::shutdownEngine();
    return 0;
}
