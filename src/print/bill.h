#pragma once

#include "print/rowvalues.h"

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

// The bill's options (section CGSSETUP) and the values the dialog adds.
struct BillOptions
{
    static inline const QString PlainForm = QStringLiteral("A4일반");

    QString printer;
    QString form = PlainForm; // PRTJR
    bool GGJPrt = false, PrtBuyerCD = false, MISUPrt = false, DEPTPrt = false, DatePrt = false;
    bool Preview = false, Property = false, PRTFoot = false;
    int copies = 1;
    QStringList foot; // txtFoot
    int year = 2000, month = 1, day = 1;
    QString msg1, msg2; // txtMsg1, txtMsg2

    static BillOptions load();
    // One key written as its control changes: a flag, SelectPRT, or Foot with the message lines.
    void saveOption(QStringView key) const;
};

// The bill lines as the ledger prepares them: one record per ticked ledger row.
namespace BillLines {
QStringList fields(); // ILJA, JPNO, JPNY, SALEAMT, BPAMT, DC, IG, HMSAMT
std::unique_ptr<report::TableDataSet> create();
} // namespace BillLines

// Who is billed for which period, as the ledger hands it over.
struct BillRequest
{
    QString buyerCd;
    QString buyerGroup = QStringLiteral("MC"); // "MC" sales customer, "MI" vendor
    QString kindCode;                          // "41" reads the vendor table directly
    QString firstDate, lastDate;
    qint64 previousReceivable = 0;
    report::TableDataSet *lines = nullptr;
};

namespace BillSql {
QString customer(const QString &buyerCd, const QString &group, const QString &kindCode);
} // namespace BillSql

struct BillData
{
    BillRequest request;
    RowValues customer;
    const LoginState *state = nullptr;
    QStringList footerLines;
};

void buildBill(report::Report &report, const BillData &data, const BillOptions &options);

} // namespace kestrel::print
