// The transaction statement's options and statements.
#include "print/statement.h"

#include "config/settingskeys.h"
#include "print/printsettings.h"
#include "connection/sqlgateway.h"
#include "util/text.h"

namespace kestrel::print {

namespace key = ini::key;

namespace {

const QStringView Section = ini::section::GRMSSSETUP;

// The one table behind load, saveOption and saveAll: a flag listed here is read and written
// without further code. PrtYB is left out on purpose of the table's use, since load reads it
// separately and neither save method writes it.
const QList<FlagKey<StatementOptions>> &flagKeys()
{
    using O = StatementOptions;
    static const QList<FlagKey<O>> keys = {
        {key::GGJPrt, &O::GGJPrt},           {key::DJPrt, &O::DJPrt},
        {key::PMCDPrt, &O::PMCDPrt},         {key::PMSort, &O::PMSort},
        {key::SBJAMTPrt, &O::SBJAMTPrt},     {key::GGPrt, &O::GGPrt},
        {key::PrtBar, &O::PrtBar, true},     {key::MSGPrt, &O::MSGPrt},
        {key::DG, &O::DG},                   {key::PrtTotalAMT, &O::PrtTotalAMT},
        {key::PrtAmtTax, &O::PrtAmtTax},     {key::PrtHMSAMT, &O::PrtHMSAMT},
        {key::PrtA4DGMSAMT, &O::PrtA4DGMSAMT}, {key::DWCGAMTPrt, &O::DWCGAMTPrt},
        {key::DatePrt, &O::DatePrt},         {key::JPNOPrt, &O::JPNOPrt},
        {key::UIDTime, &O::UIDTime},         {key::PrtSUJ, &O::PrtSUJ},
        {key::PrtBuyerCD, &O::PrtBuyerCD},   {key::PrtAddress, &O::PrtAddress},
        {key::DEPTPrt, &O::DEPTPrt},         {key::Preview, &O::Preview},
        {key::Property, &O::Property, true}, {key::PRTFoot, &O::PRTFoot, true},
    };
    return keys;
}

// The alias brings its own dot: BUYERCD and TAXGB with "a." give "a.BUYERCD, a.TAXGB".
QString joined(const QStringList &columns, const QString &alias)
{
    QStringList out;
    for (const QString &c : columns)
        out.append(alias + c);
    return out.join(QStringLiteral(", "));
}

// Sum of DIJA on the customer's latest balance day among the rows matching dayCondition.
QString latestBalance(const QString &buyer, const QString &dayCondition, const QString &alias)
{
    const QString kinds = QStringLiteral(" AND JAGB IN ('MC', 'CA')");
    // The inner query finds the newest SALEDT that passes dayCondition, and the outer one adds up
    // the MC and CA rows of that day. The result is at most one row per customer, so the join
    // cannot multiply the customer row. An empty dayCondition takes the newest day of all.
    return QStringLiteral(" LEFT JOIN (SELECT j.BUYERCD, j.SALEDT, SUM(j.DIJA) AS DIJA FROM SAL_JAINFO j"
                          " JOIN (SELECT BUYERCD, MAX(SALEDT) AS SALEDT FROM SAL_JAINFO WHERE BUYERCD = %1%2%3"
                          " GROUP BY BUYERCD) x ON x.BUYERCD = j.BUYERCD AND x.SALEDT = j.SALEDT"
                          " WHERE j.JAGB IN ('MC', 'CA') GROUP BY j.BUYERCD, j.SALEDT) %4 ON %4.BUYERCD = a.BUYERCD")
        .arg(buyer, dayCondition, kinds, alias);
}

// The sums of the day's or month's balance rows.
QString movements(const QString &buyer, const QString &dayCondition, const QString &alias)
{
    // Grouping by customer keeps this to one row, and without matching rows the LEFT JOIN yields
    // nulls that customer turns into 0. The values go in through a single arg call, which does not
    // scan inserted text again, so the % of a LIKE pattern in dayCondition stays as it is.
    return QStringLiteral(" LEFT JOIN (SELECT BUYERCD, SUM(PMIAMT1) AS PMIAMT1, SUM(BPAMT1) AS BPAMT1,"
                          " SUM(IGTOTAMT) AS IGTOTAMT, SUM(DCAMT) AS DCAMT, SUM(CUTAMT) AS CUTAMT FROM SAL_JAINFO"
                          " WHERE BUYERCD = %1 AND %2 AND JAGB IN ('MC', 'CA') GROUP BY BUYERCD) %3"
                          " ON %3.BUYERCD = a.BUYERCD")
        .arg(buyer, dayCondition, alias);
}

// A LEFT JOIN, so that a customer whose code has no entry in the group still comes back, only
// without the name. Each use needs its own alias because the same table is joined several times.
QString codeName(const QString &group, const QString &column, const QString &alias)
{
    return QStringLiteral(" LEFT JOIN SYS_CDMaster %3 ON %3.CDGRP = '%1' AND %3.CDCD = a.%2").arg(group, column, alias);
}

} // namespace

// The order has to match the values of StatementLayout, because load turns a position into the
// enum and the save methods turn the enum into a position. The texts themselves are what the
// settings store, so changing one makes a stored choice unknown.
QStringList StatementOptions::layoutNames()
{
    return {QStringLiteral("A4백지"), QStringLiteral("A4백지(상하 각 12줄)"), QStringLiteral("A4백지(상하 각 18줄)")};
}

StatementOptions StatementOptions::load()
{
    StatementOptions o;
    o.printer = savedPrinter(Section);
    // An unknown or missing name gives -1 from indexOf, which qMax lifts to 0, the plain layout.
    o.layout = StatementLayout(qMax(0, layoutNames().indexOf(readOption(Section, key::PRTJR))));
    readFlags(Section, flagKeys(), o);
    o.PrtYB = readOptionFlag(Section, key::PrtYB, false);
    o.YBUP = readShift(Section, key::YBUP);
    o.YBLeft = readShift(Section, key::YBLeft);
    bool ok = false;
    const int copies = readOption(Section, key::PrtCount).toInt(&ok);
    // Text that is no number, zero and negative values all become one copy: "3" gives 3, while
    // "0", "-2" and "abc" give 1.
    o.copies = ok && copies > 0 ? copies : 1;
    o.foot = readFooterLines(Section);
    return o;
}

void StatementOptions::saveOption(QStringView optionKey) const
{
    if (optionKey == key::SelectPRT)
        writeOption(Section, key::SelectPRT, printer);
    else if (optionKey == key::PRTJR)
        writeOption(Section, key::PRTJR, layoutNames().at(int(layout)));
    else if (optionKey == key::PrtCount)
        writeOption(Section, key::PrtCount, QString::number(copies));
    else if (optionKey == key::Foot)
        writeFooterLines(Section, foot);
    // Runs after the branches above as well; their keys are not in the table, so nothing is
    // written twice. A key known to neither part writes nothing.
    for (const FlagKey<StatementOptions> &k : flagKeys()) {
        if (k.key == optionKey)
            writeOptionFlag(Section, k.key, this->*k.flag);
    }
}

// Leaves out PrtYB, YBUP and YBLeft, which load only reads, and the date and the two messages,
// which belong to the single run.
void StatementOptions::saveAll() const
{
    writeOption(Section, key::SelectPRT, printer);
    writeOption(Section, key::PRTJR, layoutNames().at(int(layout)));
    writeFlags(Section, flagKeys(), *this);
    writeOption(Section, key::PrtCount, QString::number(copies));
    // An empty footer keeps the stored lines here, whereas saveOption with the Foot key writes the
    // empty list too.
    if (!foot.isEmpty())
        writeFooterLines(Section, foot);
}

// Only switching on touches the other flag; switching off leaves it alone, so both can be off
// together.
void StatementOptions::setPrtBar(bool on)
{
    PrtBar = on;
    if (on)
        SBJAMTPrt = false;
}

void StatementOptions::setSBJAMTPrt(bool on)
{
    SBJAMTPrt = on;
    if (on)
        PrtBar = false;
}

void StatementOptions::setPrtBuyerCD(bool on)
{
    // Has an effect only when both would be on: with PrtSUJ set, on = true clears it and on =
    // false leaves it true. With PrtSUJ clear nothing happens to it. setPrtSUJ mirrors this.
    if (PrtSUJ)
        PrtSUJ = !on;
    PrtBuyerCD = on;
}

void StatementOptions::setPrtSUJ(bool on)
{
    if (PrtBuyerCD)
        PrtBuyerCD = !on;
    PrtSUJ = on;
}

// Gives one UPDATE per voucher, joined by line breaks, so that storeMessages can send the whole
// list in one call. An empty list gives an empty text, which storeMessages rules out beforehand.
QString StatementSql::messages(const QStringList &voucherNos, const QString &msg1, const QString &msg2)
{
    QStringList statements;
    for (const QString &no : voucherNos) {
        statements.append(QStringLiteral("UPDATE SAL_SALEMASTER SET GRMSSMSG1 = ") + SqlQuote(trimBlanks(msg1)) +
                          QStringLiteral(", GRMSSMSG2 = ") + SqlQuote(trimBlanks(msg2)) +
                          QStringLiteral(" WHERE JPNO = ") + SqlQuote(no));
    }
    return statements.join(QStringLiteral("\r\n"));
}

QString StatementSql::header(const QString &voucherNo)
{
    return QStringLiteral("Select * From SAL_SALEMASTER where JPNO = ") + SqlQuote(voucherNo);
}

QString StatementSql::lines(const QString &voucherNo, bool byName, bool withSpec, const QString &table)
{
    // Appends the specification to the product name inside the same column, so the layouts read
    // ProdGG either way: name "Bolt" with GYUKUK "M8" gives "Bolt/M8", and an empty or null GYUKUK
    // adds no slash.
    const QString spec = withSpec ? QStringLiteral(" || CASE WHEN COALESCE(GYUKUK, '') <> '' THEN '/' || GYUKUK "
                                                   "ELSE '' END")
                                  : QString();
    return QStringLiteral("SELECT JPSEQ, DANWE, QTY, DANGA1, GGGAMT, TAXAMT, TOTALAMT, TAXGB, TAXMJ, BARCODE, SBJAMT, "
                          "COALESCE(ProdNM, '')") +
           spec + QStringLiteral(" AS ProdGG FROM ") + table + QStringLiteral(" WHERE JPNO = ") + SqlQuote(voucherNo) +
           (byName ? QStringLiteral(" ORDER BY PRODNM") : QStringLiteral(" ORDER BY JPSEQ"));
}

QString StatementSql::customer(const QString &buyerCd, const QString &date)
{
    // The names are prefixed with "a." below because the joined balance queries also return a
    // BUYERCD, which would be ambiguous without it.
    static const QStringList columns = {
        QStringLiteral("BUYERCD"),  QStringLiteral("BUYERGB"),  QStringLiteral("BUYERNM"),   QStringLiteral("BUYNMTAX"),
        QStringLiteral("DEPTNM"),   QStringLiteral("KUKGACD"),  QStringLiteral("PAYDW"),     QStringLiteral("USEGB"),
        QStringLiteral("SUJDRNO"),  QStringLiteral("BIDRNO"),   QStringLiteral("DPJNM"),     QStringLiteral("UPTAE"),
        QStringLiteral("JONGMOK"),  QStringLiteral("TELNO"),    QStringLiteral("FAXNO"),     QStringLiteral("ZIPCODE"),
        QStringLiteral("ADDRUP"),   QStringLiteral("ADDRDN"),   QStringLiteral("DPJMNO"),    QStringLiteral("DPJHDP"),
        QStringLiteral("DPJEMAIL"), QStringLiteral("DDJNM"),    QStringLiteral("DDJTELNO"),  QStringLiteral("DDJHDP"),
        QStringLiteral("DDJEMAIL"), QStringLiteral("SALEDGGB"), QStringLiteral("TAXGB"),     QStringLiteral("LASTDGGB"),
        QStringLiteral("MONTHTAX"), QStringLiteral("SALESTOP"), QStringLiteral("COSCD"),     QStringLiteral("CARNO"),
        QStringLiteral("GJBBUB"),   QStringLiteral("GJSIJUM"),  QStringLiteral("GJDAY"),     QStringLiteral("YHGG"),
        QStringLiteral("SUGUMYUL"), QStringLiteral("CURRMISU"), QStringLiteral("NEWDRDT"),   QStringLiteral("CJCGDT"),
        QStringLiteral("CJIGUMDT"), QStringLiteral("ETAXEMAIL"), QStringLiteral("MALLID"),   QStringLiteral("MALLPW"),
        QStringLiteral("SBJID"),    QStringLiteral("SBJPW"),    QStringLiteral("BIGO01"),    QStringLiteral("BIGO02"),
        QStringLiteral("MEMO01"),   QStringLiteral("CRTID"),    QStringLiteral("CRTDT"),     QStringLiteral("MODID"),
        QStringLiteral("MODDT")};
    const QString buyer = SqlQuote(buyerCd);
    // The date has to be yyyy-mm-dd, since the month is cut out by position: "2024-05-17" gives
    // month "2024-05", first day "2024-05-01" and the pattern "2024-05%".
    const QString month = date.left(7);
    const QString firstDay = month + QStringLiteral("-01");
    // Five balance joins feed the amounts: jw is the last balance before the month, ji the last
    // before the voucher day, dw the newest one, mo the month's sums and dy the day's sums.
    // DWIGAMT includes DCAMT and CUTAMT but DIIGAMT does not: with IGTOTAMT 100, DCAMT 5 and
    // CUTAMT 2 the month shows 107 and the day 100. buildTotals relies on that, as it subtracts
    // DIIGAMT and DIHIAMT separately.
    return QStringLiteral("SELECT ") + joined(columns, QStringLiteral("a.")) +
           QStringLiteral(", COALESCE(a.ADDRUP, '') || ' ' || COALESCE(a.ADDRDN, '') AS Address,"
                          " COALESCE(cs.COSNM, '') AS COSCDNM, COALESCE(c1.CDNM, '') AS BUYERGBNM,"
                          " COALESCE(c2.CDNM, '') AS TAXGBNM, COALESCE(c3.CDNM, '') AS GJBBUBNM,"
                          " COALESCE(c4.CDNM, '') AS SALEDGGBNM,"
                          " COALESCE(jw.DIJA, 0) AS JWMSAMT, COALESCE(ji.DIJA, 0) AS JIMSAMT,"
                          " COALESCE(dw.DIJA, 0) AS DWJAAMT, COALESCE(dw.SALEDT, '') AS CGGRDT,"
                          " COALESCE(mo.PMIAMT1, 0) AS DWMCAMT, COALESCE(mo.BPAMT1, 0) AS DWBPAMT,"
                          " COALESCE(mo.DCAMT, 0) + COALESCE(mo.CUTAMT, 0) AS DWHIAMT,"
                          " COALESCE(mo.IGTOTAMT, 0) + COALESCE(mo.DCAMT, 0) + COALESCE(mo.CUTAMT, 0) AS DWIGAMT,"
                          " COALESCE(dy.PMIAMT1, 0) AS DIMCAMT, COALESCE(dy.BPAMT1, 0) AS DIBPAMT,"
                          " COALESCE(dy.IGTOTAMT, 0) AS DIIGAMT,"
                          " COALESCE(dy.DCAMT, 0) + COALESCE(dy.CUTAMT, 0) AS DIHIAMT"
                          " FROM BAS_MCBuyer a"
                          " LEFT JOIN BAS_COSInfo cs ON cs.MIMCGB = 'MC' AND cs.COSCD = a.COSCD") +
           codeName(QStringLiteral("SS21"), QStringLiteral("BUYERGB"), QStringLiteral("c1")) +
           codeName(QStringLiteral("SS25"), QStringLiteral("TAXGB"), QStringLiteral("c2")) +
           codeName(QStringLiteral("SB11"), QStringLiteral("GJBBUB"), QStringLiteral("c3")) +
           codeName(QStringLiteral("SA01"), QStringLiteral("SALEDGGB"), QStringLiteral("c4")) +
           latestBalance(buyer, QStringLiteral(" AND SALEDT < ") + SqlQuote(firstDay), QStringLiteral("jw")) +
           latestBalance(buyer, QStringLiteral(" AND SALEDT < ") + SqlQuote(date), QStringLiteral("ji")) +
           latestBalance(buyer, QString(), QStringLiteral("dw")) +
           movements(buyer, QStringLiteral("SALEDT LIKE ") + SqlQuote(month + u'%'), QStringLiteral("mo")) +
           movements(buyer, QStringLiteral("SALEDT = ") + SqlQuote(date), QStringLiteral("dy")) +
           QStringLiteral(" WHERE a.BUYERCD = ") + buyer;
}

QString StatementSql::printCounter(const QString &voucherNo, int storedCount)
{
    // The bound is applied before adding one: 0 gives 1, 254 gives 255, and 255 or 300 gives 256.
    // A negative count starts again at 1.
    return QStringLiteral("UPDATE SAL_SALEMASTER Set PRTCNT = ") + QString::number(qBound(0, storedCount, 255) + 1) +
           QStringLiteral(" Where JPNO = ") + SqlQuote(voucherNo);
}

bool writesStatementMessages(int voucherCount, const QString &msg1, const QString &msg2)
{
    // A single voucher is written even with empty texts, which is how its messages can be erased.
    // For several, one text that is more than blanks is enough, and then both columns are
    // overwritten in all of them.
    return voucherCount == 1 || !trimBlanks(msg1).isEmpty() || !trimBlanks(msg2).isEmpty();
}

} // namespace kestrel::print
