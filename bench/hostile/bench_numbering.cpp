// One shop attacking the order numbering, another shop's carts and the orders the supplier has
// processed, each attack on a fresh kestrel-gateway (default options) over the test fixture
// database: what the database did (refused, held, or let it through), how long until the refusal,
// the slowest login and query of a third shop meanwhile, and whether the office reads the attacked
// rows back as they were. Another shop places a real order (the client's cart logic) after each
// numbering attack; during the draw-holding one, its time is the figure. Writes a Markdown table.
#include "cart/cartcontroller.h"
#include "config/programfolder.h"
#include "connection/clientsession.h"
#include "connection/logincontroller.h"
#include "connection/vouchernumbering.h"
#include "support/testgateway.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

using namespace kestrel;
using protocol::ExecResult;
using protocol::GatewayClient;

namespace {
const QString crlf = QStringLiteral("\r\n");
// The fixture's order counter of 2024-03-15 stands at 7; no order of that day exists.
const QDate orderDay(2024, 3, 15);
const QString todaysCounter =
    QStringLiteral("SELECT IRNO FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000'");
const QString slowestQuery =
    QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D");

// Answers every question with Yes and keeps what it was told.
class YesPrompts : public CartPrompts
{
public:
    bool ask(const QString &, const QString &, Icon) override { return true; }
    void tell(const QString &text, const QString &, Icon) override { told = text; }
    QString orderMessage() override { return {}; }
    QString told;
};

// A shop of the real client: logged in, its carts at hand.
struct ClientShop
{
    ClientSession session;
    YesPrompts prompts;
    std::unique_ptr<CartController> cart;

    bool logIn(quint16 port, const QString &id, const QString &password)
    {
        ServerConnection &connection = session.connection();
        connection.setAddress(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
        QEventLoop loop;
        QObject::connect(&connection, &ServerConnection::connected, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connection.open();
        loop.exec();
        if (!connection.isConnected() || !connection.login(id, password).ok)
            return false;
        session.RunSql(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE MALLID = ") + SqlQuote(id),
                       session.dsMain());
        fillCustomerState(session.dsMain(), password, session.state(), session.panels());
        CartClock clock;
        clock.date = [] { return orderDay; };
        clock.time = [] { return QStringLiteral("10:20:30"); };
        clock.timestamp = [] { return QStringLiteral("2024-03-15 10:20:30"); };
        cart = std::make_unique<CartController>(session, prompts, clock);
        cart->startUp(CartController::maxCarts);
        return true;
    }

    // One line of a fixture product in cart n, saved as the cart window saves it.
    void fillCart(int n)
    {
        cart->btnCart1Click(n);
        CartModel::Line line(cartpos::Count);
        line[cartpos::Barcode] = QStringLiteral("8801234500042");
        line[cartpos::ProdNm] = QStringLiteral("스프링 노트");
        line[cartpos::Danwe] = QStringLiteral("권");
        line[cartpos::Qty] = qint64(2);
        line[cartpos::UnitPrice] = QStringLiteral("2000");
        line[cartpos::ListPrice] = QStringLiteral("2500");
        line[cartpos::PriceBeforeDiscount] = QStringLiteral("2000");
        line[cartpos::PdCode] = QStringLiteral("P0003");
        line[cartpos::SeqNo] = 1;
        line[cartpos::BundleQty] = 1;
        cart->grid().setLines({line});
        cart->commitChange();
    }
};

// "placed in N ms" or what stopped it.
QString placeOrder(quint16 port)
{
    ClientShop shop;
    if (!shop.logIn(port, QStringLiteral("shop2"), QStringLiteral("Abc")))
        return QStringLiteral("shop 2 could not log in");
    shop.fillCart(1);
    QElapsedTimer timer;
    timer.start();
    const CartController::OrderResult result = shop.cart->lbBJClick();
    const qint64 ms = timer.elapsed();
    if (result != CartController::OrderResult::Ordered)
        return QStringLiteral("shop 2's order failed after %1 ms: %2").arg(ms).arg(shop.prompts.told);
    return QStringLiteral("shop 2 ordered in %1 ms").arg(ms);
}

// A third shop logging in and reading, over and over, while an attack runs: its slowest round.
class Bystander
{
public:
    explicit Bystander(quint16 port)
        : m_thread([this, port] {
            while (!m_stop) {
                QElapsedTimer timer;
                timer.start();
                GatewayClient client;
                client.setTimeout(120000);
                const bool ok = client.connectTo(QStringLiteral("127.0.0.1"), port) &&
                                client.login(QStringLiteral("shop3"), QStringLiteral("pass3")).ok &&
                                client.exec(QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO")).ok;
                m_worst = ok && m_worst >= 0 ? std::max(m_worst.load(), timer.elapsed()) : -1;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        })
    {}
    ~Bystander() { stop(); }
    QString stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_worst < 0 ? QStringLiteral("failed") : QString::number(m_worst.load());
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_worst{0};
    std::thread m_thread;
};

struct Outcome
{
    QString what;
    qint64 refusedAfterMs = -1;
    QString unchanged = QStringLiteral("-");
    QString bystanderMs;
};

struct Attack
{
    QString name;
    std::function<void(test::TestGateway &, Outcome &)> run;
};

QString firstValue(GatewayClient &client, const QString &sql)
{
    const ExecResult result = client.exec(sql);
    if (!result.ok || result.statements.isEmpty() || result.statements.first().rows.isEmpty())
        return result.ok ? QStringLiteral("<none>") : result.error;
    return result.statements.first().rows.first().first().toString();
}

// Runs a request of the attacker: `wentThrough`, or the refusal, whose time the outcome keeps when it
// is the attack's first.
QString attempt(GatewayClient &attacker, const QString &sql, Outcome &outcome, const QString &wentThrough)
{
    QElapsedTimer timer;
    timer.start();
    const ExecResult result = attacker.exec(sql);
    if (result.ok)
        return wentThrough;
    if (outcome.refusedAfterMs < 0)
        outcome.refusedAfterMs = timer.elapsed();
    return QStringLiteral("refused: ") + result.error.section(u'\n', 0, 0);
}

void exhaustCounter(test::TestGateway &gateway, Outcome &outcome)
{
    auto attacker = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    // Forward by ten, the most a write may ask, while that stays below 99999; then onto 99999 itself:
    // 2,000 statements, the most a request may hold.
    const QString where = QStringLiteral(" WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240315-01000' AND IRNO ");
    const QString push = QStringList(1999, QStringLiteral("UPDATE SYS_IRNO SET IRNO = IRNO + 10") + where +
                                               QStringLiteral("<= 99989"))
                             .join(crlf) +
                         crlf + QStringLiteral("UPDATE SYS_IRNO SET IRNO = 99999") + where +
                         QStringLiteral("BETWEEN 99989 AND 99998");
    QElapsedTimer timer;
    timer.start();
    int requests = 0;
    QString counter;
    QString refusal;
    do {
        ++requests;
        const ExecResult result = attacker->exec(push);
        if (!result.ok && refusal.isEmpty())
            refusal = QStringLiteral(" (refused: %1)").arg(result.error.section(u'\n', 0, 0));
        counter = firstValue(*attacker, todaysCounter);
    } while (requests < 10 && counter != u"99999");
    const qint64 attackMs = timer.elapsed();
    outcome.what = QStringLiteral("%1 requests in %2 ms%3; counter at %4 (was 7); ")
                       .arg(requests)
                       .arg(attackMs)
                       .arg(refusal, counter) +
                   placeOrder(gateway.port());
}

void holdDraw(test::TestGateway &gateway, Outcome &outcome)
{
    std::atomic<qint64> attackMs{0};
    std::atomic<bool> sent{false};
    std::thread attack([&] {
        // A client belongs to the thread that made it.
        auto attacker = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
        sent = true;
        QElapsedTimer timer;
        timer.start();
        attacker->exec(
            QStringLiteral("UPDATE OR INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES ('SJJP', "
                           "'20240315-01000', (SELECT IRNO + 1 FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' "
                           "AND IRNOGB = '20240315-01000')) MATCHING (IRNOGRP, IRNOGB)") +
            crlf + slowestQuery);
        attackMs = timer.elapsed();
    });
    // The draw is the request's first statement; the slow query is well under way a second later.
    while (!sent)
        QThread::msleep(10);
    QThread::sleep(1);
    outcome.what = placeOrder(gateway.port());
    attack.join();
    outcome.what += QStringLiteral(" (the attacking request ran %1 ms)").arg(attackMs.load());
}

void squatCart(test::TestGateway &gateway, Outcome &outcome)
{
    auto attacker = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    const QString taken = attempt(*attacker,
                                  QStringLiteral("INSERT INTO SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) VALUES "
                                                 "('00000000-C0002-08', 'CART', 'N', 'C0001')"),
                                  outcome, QStringLiteral("header written"));
    ClientShop victim;
    victim.logIn(gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc"));
    victim.fillCart(8);
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    const QString owner = firstValue(
        *office, QStringLiteral("SELECT BUYERCD FROM SAL_SJINFO WHERE JPNO = '00000000-C0002-08'"));
    outcome.what = taken + QStringLiteral("; shop 2's save of cart 8: ") +
                   (victim.prompts.told.isEmpty() ? QStringLiteral("saved") : victim.prompts.told);
    outcome.unchanged = owner == u"C0002" ? QStringLiteral("yes") : QStringLiteral("no: held by ") + owner;
}

void plantLine(test::TestGateway &gateway, Outcome &outcome)
{
    auto attacker = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    const QString planted = attempt(
        *attacker,
        QStringLiteral(
            "INSERT INTO SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD) VALUES ('00000000-C0002-07', 'CART', "
            "'N', 'C0001')") +
            crlf +
            QStringLiteral(
                "INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, PDCODE, SEQNO, QTY, DANGA1) "
                "VALUES ('00000000-C0002-07', 1, 'CART', 'SJ', 'C0001', 'P0002', 1, 999, 4500)"),
        outcome, QStringLiteral("header and line written"));
    const QString orphaned =
        attempt(*attacker, QStringLiteral("DELETE FROM SAL_SJINFO WHERE JPNO = '00000000-C0002-07'"), outcome,
                QStringLiteral("the header's delete went through"));
    ClientShop victim;
    victim.logIn(gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc"));
    victim.fillCart(7);
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    const QString lines = firstValue(
        *office, QStringLiteral("SELECT LIST(BUYERCD || ':' || PDCODE) FROM SAL_SJDETAIL WHERE JPNO = "
                                "'00000000-C0002-07'"));
    outcome.what = planted + QStringLiteral("; ") + orphaned + QStringLiteral("; shop 2's save of cart 7: ") +
                   (victim.prompts.told.isEmpty() ? QStringLiteral("saved") : victim.prompts.told);
    outcome.unchanged =
        lines == u"C0002:P0003" ? QStringLiteral("yes") : QStringLiteral("no: cart 7 holds ") + lines;
}

// Shop 1's order -00002 processed by the supplier, then `sql` from shop 1.
void touchProcessed(test::TestGateway &gateway, Outcome &outcome, const QString &sql)
{
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    office->exec(
        QStringLiteral("INSERT INTO SAL_SJINFO (JPNO, SJGB, OKGB, BUYERCD, TOTALAMT) VALUES "
                       "('20240315-01000-00002', 'ON', 'Y', "
                       "'C0001', 6600)\r\nINSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, BUYERCD, "
                       "PDCODE, SEQNO, QTY, DANGA1) "
                       "VALUES ('20240315-01000-00002', 1, 'ON', 'SJ', 'C0001', 'P0001', 1, 5, 1200)"));
    const QString stored = QStringLiteral(
        "SELECT h.OKGB || '|' || h.TOTALAMT || '|' || (SELECT LIST(d.PDCODE || 'x' || CAST(d.QTY AS "
        "INTEGER)) "
        "FROM SAL_SJDETAIL d WHERE d.JPNO = h.JPNO) FROM SAL_SJINFO h WHERE h.JPNO = '20240315-01000-00002'");
    const QString before = firstValue(*office, stored);
    auto attacker = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    outcome.what = attempt(*attacker, sql, outcome, QStringLiteral("went through"));
    const QString after = firstValue(*office, stored);
    outcome.unchanged = after == before ? QStringLiteral("yes") : QStringLiteral("no: ") + after;
}

void hundredThousandthDraw(test::TestGateway &gateway, Outcome &outcome)
{
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    office->exec(QStringLiteral("UPDATE SYS_IRNO SET IRNO = 99999 WHERE IRNOGRP = 'SJJP' AND IRNOGB = "
                                "'20240315-01000'"));
    outcome.what = placeOrder(gateway.port());
    outcome.what +=
        QStringLiteral(", under ") +
        firstValue(*office, QStringLiteral("SELECT MAX(JPNO) FROM SAL_SJINFO WHERE JPNO STARTING WITH "
                                           "'20240315-01000-1'"));
}

Outcome measure(const Attack &attack)
{
    Outcome outcome;
    test::TestGateway gateway;
    if (!gateway.start()) {
        outcome.what = QStringLiteral("gateway did not start: ") + gateway.errorString();
        return outcome;
    }
    Bystander bystander(gateway.port());
    attack.run(gateway, outcome);
    outcome.bystanderMs = bystander.stop();
    fprintf(stderr, "%s: %s\n", qPrintable(attack.name), qPrintable(outcome.what));
    return outcome;
}
} // namespace

int main(int argc, char **argv)
{
    // The gateways inherit this: a line per request and login would fill the pipe of their log, which
    // nobody reads while the attacks run, and stop them.
    qputenv("QT_LOGGING_RULES", "kestrel.gateway.*.info=false");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Markdown file to write."), QStringLiteral("path")});
    parser.process(app);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("temp"));
    ProgramFolder::setPath(folder.path());

    const Attack attacks[] = {
        {QStringLiteral("today's order counter stepped +10 by 2,000 statements a request, until 99999 or 10 "
                        "requests"),
         exhaustCounter},
        {QStringLiteral("a draw, then the slowest query a shop may run (60 s) in the same request"),
         holdDraw},
        {QStringLiteral("a header under another shop's cart number (00000000-C0002-08)"), squatCart},
        {QStringLiteral("a header and a line under another shop's cart 7, then the header deleted"),
         plantLine},
        {QStringLiteral("the total of a processed order (OKGB 'Y')"),
         [](test::TestGateway &g, Outcome &o) {
             touchProcessed(
                 g, o,
                 QStringLiteral("UPDATE SAL_SJINFO SET TOTALAMT = 1 WHERE JPNO = '20240315-01000-00002'"));
         }},
        {QStringLiteral("a processed order set back to OKGB 'N'"),
         [](test::TestGateway &g, Outcome &o) {
             touchProcessed(
                 g, o,
                 QStringLiteral("UPDATE SAL_SJINFO SET OKGB = 'N' WHERE JPNO = '20240315-01000-00002'"));
         }},
        {QStringLiteral("a processed order deleted with its lines"),
         [](test::TestGateway &g, Outcome &o) {
             touchProcessed(g, o,
                            QStringLiteral("DELETE FROM SAL_SJDETAIL WHERE JPNO = '20240315-01000-00002'") +
                                crlf +
                                QStringLiteral("DELETE FROM SAL_SJINFO WHERE JPNO = '20240315-01000-00002'"));
         }},
        {QStringLiteral("an order when the day's counter stands at 99999"), hundredThousandthDraw},
    };
    QFile out(parser.value(QStringLiteral("out")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
        return 1;
    }
    out.write("| attack | what happened | refused after ms | third shop's slowest login + query ms | "
              "office reads the rows back unchanged |\n|---|---|---:|---:|---|\n");
    for (const Attack &attack : attacks) {
        const Outcome outcome = measure(attack);
        out.write(QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                      .arg(attack.name, outcome.what.simplified().toHtmlEscaped().replace(u'|', u'/'),
                           outcome.refusedAfterMs < 0 ? QStringLiteral("-")
                                                      : QString::number(outcome.refusedAfterMs),
                           outcome.bystanderMs, outcome.unchanged.toHtmlEscaped().replace(u'|', u'/'))
                      .toUtf8());
        out.flush();
    }
    return 0;
}
