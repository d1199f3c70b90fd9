// A cart of many lines saved and read back through the client's cart logic: one cart save (the
// deletes and every row in one request) and LoadCartLines with the pictures of all lines, on loopback
// and over a 30 ms round trip. The anchor of the save: the same request sent by the bare protocol client.
#include "cart/cartcontroller.h"
#include "cart/ordervoucher.h"
#include "config/programfolder.h"
#include "connection/clientsession.h"
#include "delayproxy.h"
#include "protocol/gatewayclient.h"
#include "support/shoplogin.h"
#include "support/testgateway.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <iostream>

using namespace kestrel;

namespace {
// Stands in for the user's dialogs in a run with nobody at the screen: a question is answered with
// no, an order message is empty, and a message box ends the measurement.
class NoPrompts : public CartPrompts
{
public:
    bool ask(const QString &, const QString &, Icon) override { return false; }
    void tell(const QString &text, const QString &, Icon) override
    {
        // A box here means the cart logic took a path the benchmark doesn't expect, so its text
        // travels in an exception instead of being lost behind a wrong figure.
        throw std::runtime_error("unexpected box: " + text.toStdString());
    }
    QString orderMessage() override { return {}; }
};

// Products P0006 ... up to the line count, next to the five of the fixture, with details.
QString productsSql(int lines)
{
    // The block counts from 6 while n is below the line count: 300 lines give P0006 to P0299, that
    // is 294 rows in each table, and a count of 6 or less adds none. The terminator is switched to
    // ^ around the block because its body holds semicolons of its own.
    return QStringLiteral(
               "SET TERM ^ ;\n"
               "EXECUTE BLOCK AS DECLARE n INTEGER = 6; DECLARE c VARCHAR(20); BEGIN\n"
               "  WHILE (n < %1) DO BEGIN\n"
               "    c = 'P' || LPAD(:n, 4, '0');\n"
               "    INSERT INTO BAS_PRODUCT (PDCODE, SEQNO, DBRCD, JBRCD, GYUKUK) VALUES (:c, 1, '001', "
               "'001001', '규격 ' || :n);\n"
               "    INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, "
               "TAXMJ, MEQTY) VALUES (:c, 1, '880' || LPAD(:n, 10, '0'), '벤치 상품 ' || :n, 1, '개', "
               "1500, 1200, 'N', 1);\n"
               "    n = :n + 1;\n"
               "  END\n"
               "END^\nSET TERM ; ^\nCOMMIT;\n")
        .arg(lines);
}

// Builds the lines with the same numbering as productsSql: for n = 42 the barcode is 880 followed
// by 0000000042 and the product code is P0042. Changing a padding width in one of the two breaks
// the match with the other.
QList<CartModel::Line> cartLines(int count)
{
    QList<CartModel::Line> lines;
    for (int n = 0; n < count; ++n) {
        // Sized to all columns up front, since the assignments below go by column position and
        // don't append.
        CartModel::Line line(cartpos::Count);
        line[cartpos::Barcode] = QStringLiteral("880%1").arg(n, 10, 10, QLatin1Char('0'));
        line[cartpos::ProdNm] = QStringLiteral("벤치 상품 %1").arg(n);
        line[cartpos::Danwe] = QStringLiteral("개");
        line[cartpos::Qty] = qint64(1 + n % 7);
        line[cartpos::UnitPrice] = QStringLiteral("1200");
        line[cartpos::ListPrice] = QStringLiteral("1500");
        line[cartpos::PriceBeforeDiscount] = QStringLiteral("1200");
        line[cartpos::PdCode] = QStringLiteral("P%1").arg(n, 4, 10, QLatin1Char('0'));
        line[cartpos::SeqNo] = 1;
        line[cartpos::BundleQty] = 1;
        lines.append(line);
    }
    return lines;
}

// Takes the list by value, so sorting leaves the caller's order alone. With an even count it
// returns the upper of the two middle values: of four times, the third smallest. The list must
// hold at least one value.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// measure fills this by position in its return statement, so the order of the fields here must
// stay in step with that list.
struct Figures
{
    qint64 saveMs;
    qint64 loadMs;
    qint64 pictureBytes;
    qint64 bareSaveMs;
};

// The request a cart save sends: the voucher's two deletes, then its header and every line.
QString cartSaveRequest(CartController &cart, const ClientSession &session, const CartClock &clock)
{
    const LoginState &state = session.state();
    VoucherHead head;
    // Slot 1 is also the one measure starts the cart with and loads from, so this request writes
    // to the voucher that the timed saves wrote.
    head.jpno = cart.cartVoucherNo(1);
    head.sjgb = QStringLiteral("CART");
    head.buyerCd = head.crtId = head.modId = state.BuyerCd;
    head.buyerNm = state.BuyerNm;
    head.posNo = state.WorkPosNo;
    head.crtDt = head.modDt = clock.timestamp();
    head.ilja = clock.date().toString(QStringLiteral("yyyy-MM-dd"));
    head.sigan = clock.time();
    head.taxMode = cart.taxMode();
    // Totals and grid are read from the cart as it stands, so the cart must still hold its lines
    // when this is called; measure calls it after the last load and not after a clear.
    head.totals = cart.totals();
    // The deletes have to come before the rows: in the other order the request would remove what
    // it had just written. Joined with line breaks, all of it goes out as one text.
    const QStringList batch =
        voucherDeletes(head.jpno, head.buyerCd) + voucherRows(head, cart.grid(), RowWrite::UpdateOrInsert);
    return batch.join(QStringLiteral("\r\n"));
}

// The same request over the protocol client alone, on a login of its own: the gateway's and the
// engine's part of a cart save with one round trip, without the client's cart logic and datasets.
qint64 bareRequestMs(quint16 port, const QString &request, int runs)
{
    protocol::GatewayClient client;
    // The login is tried only when the connection stands; either failure ends in the same
    // exception with the client's error text.
    if (!client.connectTo(QStringLiteral("127.0.0.1"), port) ||
        !client.login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok)
        throw std::runtime_error("bare login failed: " + client.errorString().toStdString());
    QList<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const protocol::ExecResult result = client.exec(request);
        // The time is taken before the result is examined, so only the exchange itself counts. A
        // refused request throws and its time is never used.
        times.append(timer.elapsed());
        if (!result.ok)
            throw std::runtime_error("bare cart save failed: " + result.error.toStdString());
    }
    return median(times);
}

// Runs save and load in turn on one logged-in session and returns the medians. Login, start-up and
// filling the grid stay outside the timers.
Figures measure(quint16 port, int lines, int runs)
{
    ClientSession session;
    const QString refused =
        test::logInThroughClient(session, port, QStringLiteral("shop1"), QStringLiteral("pass1"));
    // The login helper returns the reason for a refusal; an empty text means the session is logged
    // in.
    if (!refused.isEmpty())
        throw std::runtime_error("login failed: " + refused.toStdString());
    NoPrompts prompts;
    CartClock clock;
    clock.date = [] { return QDate::currentDate(); };
    clock.time = [] { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); };
    clock.timestamp = [] {
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    CartController cart(session, prompts, clock);
    cart.startUp(1);
    const QList<CartModel::Line> filled = cartLines(lines);
    QList<qint64> saves;
    QList<qint64> loads;
    for (int run = 0; run < runs; ++run) {
        // Each run fills the grid anew, because the run before left it with the lines read back
        // from the database. The totals are refreshed afterwards since they depend on those lines.
        cart.grid().setLines(filled);
        cart.RefreshCartTotals();
        QElapsedTimer timer;
        timer.start();
        cart.SaveOrderVoucher(true);
        saves.append(timer.elapsed());
        // Emptied between the two timings, so that the line count checked below can come only from
        // LoadCartLines.
        cart.grid().clear();
        timer.restart();
        cart.LoadCartLines(cart.cartVoucherNo(1));
        loads.append(timer.elapsed());
        // A load that lost lines would look fast; the exception keeps such a figure out of the
        // table.
        if (cart.grid().lineCount() != lines)
            throw std::runtime_error("the cart did not come back whole");
    }
    const qint64 bare = bareRequestMs(port, cartSaveRequest(cart, session, clock), runs);
    qint64 bytes = 0;
    // Adds up every file lying directly in the temp folder at this moment, once after all runs and
    // whichever call of measure wrote it. It is therefore not a figure per run.
    const QDir temp(ProgramFolder::path() + QStringLiteral("temp"));
    for (const QFileInfo &file : temp.entryInfoList(QDir::Files))
        bytes += file.size();
    return {median(saves), median(loads), bytes, bare};
}
// Chained arg calls fill the lowest marker left, so their order is the order of the columns. The
// ratio divides by at least 1 ms: 90 ms against 60 gives 1.50, and a bare time of 0 doesn't divide
// by zero.
QString row(const QString &link, const Figures &f)
{
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
        .arg(link)
        .arg(f.saveMs)
        .arg(f.bareSaveMs)
        .arg(double(f.saveMs) / double(std::max<qint64>(1, f.bareSaveMs)), 0, 'f', 2)
        .arg(f.loadMs)
        .arg(f.pictureBytes);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("Cart lines."),
                                         QStringLiteral("n"), QStringLiteral("300"));
    const QCommandLineOption bytesOption(QStringLiteral("picture-bytes"),
                                         QStringLiteral("Bytes per picture."), QStringLiteral("n"),
                                         QStringLiteral("20000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per figure."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    parser.addOptions({linesOption, bytesOption, runsOption});
    parser.process(app);
    const int lines = parser.value(linesOption).toInt();
    const int pictureBytes = parser.value(bytesOption).toInt();
    const int runs = parser.value(runsOption).toInt();

    // Declared before the gateway and the measurements, so the folder with the pictures outlives
    // both and is removed when main returns.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("temp"));
    ProgramFolder::setPath(folder.path());
    test::TestGateway gateway;
    if (!gateway.start(
            {{}, {productsSql(lines), test::TestGateway::randomPicturesSql(lines, pictureBytes)}})) {
        std::cerr << gateway.errorString().toStdString() << '\n';
        return 1;
    }
    try {
        const Figures loopback = measure(gateway.port(), lines, runs);
        // The relay holds data back 15 ms in each direction, which makes the 30 ms round trip of
        // the second row. The gateway behind it is the same one.
        DelayProxy relay(gateway.port(), 15);
        const Figures delayed = measure(relay.port(), lines, runs);
        QTextStream out(stdout);
        out << "| link | cart save of " << lines
            << " lines (one request) ms | the same request, bare protocol "
            << "client ms | save / bare | LoadCartLines with " << lines
            << " pictures ms | picture bytes written |\n";
        out << "|---|---:|---:|---:|---:|---:|\n";
        out << row(QStringLiteral("loopback"), loopback) << row(QStringLiteral("30 ms round trip"), delayed);
        out << "\nPictures of " << pictureBytes << " random bytes each; " << runs << " runs per figure.\n";
        // The tail of the gateway's log goes to the error stream, so the table on standard output
        // can still be redirected by itself.
        if (qEnvironmentVariableIsSet("BENCH_CART_LOG"))
            std::cerr << gateway.log().right(6000).toStdString();
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
