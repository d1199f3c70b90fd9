#pragma once

#include "print/rowvalues.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace kestrel {
struct LoginState;
namespace report {
class Report;
class TableDataSet;
} // namespace report
} // namespace kestrel

namespace kestrel::print {

enum class StatementLayout { Plain = 0, Copies12 = 1, Copies18 = 2 };

// The transaction statement's options (section GRMSSSETUP) and the values the dialog adds.
struct StatementOptions
{
    static QStringList layoutNames();

    QString printer;
    StatementLayout layout = StatementLayout::Plain;
    bool GGJPrt = false, DJPrt = false, PMCDPrt = false, PMSort = false, SBJAMTPrt = false, GGPrt = false;
    bool PrtBar = false, MSGPrt = false, DG = false, PrtTotalAMT = false, PrtAmtTax = false;
    bool PrtHMSAMT = false, PrtA4DGMSAMT = false, DWCGAMTPrt = false, DatePrt = false, JPNOPrt = false;
    bool UIDTime = false, PrtSUJ = false, PrtBuyerCD = false, PrtAddress = false, DEPTPrt = false;
    bool Preview = false, Property = false, PRTFoot = false, PrtYB = false;
    qreal YBUP = 0;
    qreal YBLeft = 0;
    int copies = 1;
    QStringList foot; // txtFoot
    int year = 2000, month = 1, day = 1;
    QString msg1, msg2; // txtMsg1, txtMsg2

    static StatementOptions load();
    // One key written as its control changes: a flag, SelectPRT, PRTJR, PrtCount, or Foot with the
    // message lines.
    void saveOption(QStringView key) const;
    void saveAll() const;

    // cbPrtBar and cbSBJAMTPrt exclude each other.
    void setPrtBar(bool on);
    void setSBJAMTPrt(bool on);
    // While cbPrtSUJ is ticked a change of cbPrtBuyerCD sets it to the opposite, and the reverse.
    void setPrtBuyerCD(bool on);
    void setPrtSUJ(bool on);
};

namespace StatementSql {
// The messages of each voucher: a plain UPDATE, so an unknown number changes no row.
QString messages(const QStringList &voucherNos, const QString &msg1, const QString &msg2);
QString header(const QString &voucherNo);
QString lines(const QString &voucherNo, bool byName, bool withSpec,
              const QString &table = QStringLiteral("SAL_SALEDETAIL"));
// The customer with course, code names and receivables on the voucher date (yyyy-mm-dd).
QString customer(const QString &buyerCd, const QString &date);
// The print count is written back one higher; stored counts of 255 and more give 256.
QString printCounter(const QString &voucherNo, int storedCount);
} // namespace StatementSql

// With several vouchers and both hidden message edits empty the vouchers keep their messages.
bool writesStatementMessages(int voucherCount, const QString &msg1, const QString &msg2);

// What a statement layout prints besides the options: the voucher, its lines and customer row, the
// supplier and the footer message.
struct StatementData
{
    QString voucherNo;
    RowValues header;   // SAL_SALEMASTER
    RowValues customer; // empty without a customer row
    report::TableDataSet *lines = nullptr;
    const LoginState *state = nullptr;
    QImage stamp;
    QStringList footerLines; // the message lines (plain layout)
    QString oneLineMessage;  // the " / "-joined message (two-copy layouts)

    bool vatSeparate() const { return header.trimmed(QStringLiteral("TAXGB")) == QLatin1String("BD"); }
    // GGGAMT when VAT is separate, else TOTALAMT.
    QString amountField() const;
};

// The issue date "yyyy-mm-dd" of the date boxes.
QString statementIssueDate(const StatementOptions &options);

void buildPlainStatement(report::Report &report, const StatementData &data, const StatementOptions &options);

} // namespace kestrel::print
