#pragma once

#include "print/rowvalues.h"

#include <QString>
#include <QStringList>

namespace kestrel {
struct LoginState;
namespace report {
class Report;
class ReportDataSet;
} // namespace report
} // namespace kestrel

namespace kestrel::print {

// The purchase order's options (section BJSSETUP) and the values the dialog adds.
struct PurchaseOrderOptions
{
    static inline const QString JoinedLayout = QStringLiteral("품명(규격)");
    static inline const QString SeparateLayout = QStringLiteral("품명,규격별도");

    QString printer;
    QString columnLayout = JoinedLayout; // PRTJR
    bool JpnoJPrt = false;
    bool UIDTime = false;
    bool PMSort = false;
    bool SBJAMTPrt = false;
    bool NoDG = false;
    bool DatePrt = false;
    bool Preview = false;
    bool Property = false;
    bool PrtYB = false;
    qreal YBUP = 0;
    qreal YBLeft = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int copies = 1;

    bool separateSpec() const { return columnLayout == SeparateLayout; }

    static PurchaseOrderOptions load();
    // The keys written when printing starts (SPCD and DJPrt always "N").
    void save() const;
};

// Statements of the purchase order print.
namespace PurchaseOrderSql {
// One UPDATE of INFOMSG per voucher, lines joined by CR LF; empty numbers skipped.
QString message(const QStringList &voucherNos, const QString &message);
QString header(const QString &voucherNo);
QString lines(const QString &voucherNo, bool byName);
} // namespace PurchaseOrderSql

// Whether the message box is written into the vouchers: always for one voucher; with several only
// when the box holds text or the user changed it, so an untouched empty box keeps their messages.
bool writesOrderMessage(int voucherCount, const QString &message, bool edited);

// "2024 년  03 월  05 일"; a month or day of 0 is left blank.
QString orderIssueDate(int year, int month, int day);
// A registration number as 3-2-5 digits, whatever dashes it was stored with.
QString registrationNo(const QString &stored);

// The party box on the right of the order and the quotation (105..200 x 27..61): the ordering shop
// on the order, the supplier on the quotation. Without on only the labels and rules print.
struct PartyBox
{
    QString label; // the vertical caption
    QString registrationNo, telNo, faxNo, name, owner, address, uptae, jongmok;
    qreal nameSize = 10;
    bool nameBold = false;
    bool on = true;
};
class MemoPen;
void buildPartyBox(const MemoPen &pen, const PartyBox &box);
// The footer's supply, VAT and total grid (140..200 x 7..25).
void buildAmountGrid(const MemoPen &pen, qint64 supply, qint64 tax, qint64 total);
// A remarks cell without a field keeps no "면세품임" from the line before.
void clearRemarksEachRow(report::Report &report);

// Builds one voucher's purchase order into an empty report over its lines (PRODNM, GYUKUK, DANWE,
// QTY, DANGA1, TOTALAMT, SBJAMT, TAXMJ); header is the voucher row joined to the customer.
void buildPurchaseOrder(report::Report &report, const RowValues &header, report::ReportDataSet *lines,
                        const PurchaseOrderOptions &options, const LoginState &state);

} // namespace kestrel::print
