#pragma once

#include "ledger/ledgermodel.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel {

class ClientDataSet;
class ClientSession;

// What the quotation button leaves for the quotation dialog.
struct QuotationHandOff
{
    QStringList voucherNos;   // lbJPNO
    QStringList quotationNos; // lbGJJPNO, entry for entry
    QString singleVoucher;    // the voucher number when exactly one is listed
    QString msg1, msg2;       // GJMSG1/GJMSG2 of the sales voucher last read
};

// F10 of the purchase ledger by voucher: refuses payment and opening rows, reads each selected sales
// voucher, and gives every voucher without a quotation one, written in one batch per voucher. A
// voucher that already has a quotation keeps its number. Messages go to tell (text, caption).
class QuotationIssuer
{
public:
    using Tell = std::function<void(const QString &text, const QString &caption)>;
    using Clock = std::function<QString()>; // "yyyy-MM-dd hh:mm:ss" for CRTDT/MODDT

    QuotationIssuer(ClientSession &session, Clock timestamp, Tell tell);

    // Works through the selected rows in the given order; the quotation number of each row that gets
    // one is stored in the row (value 33). An empty hand-off (nothing listed) has been told already.
    QuotationHandOff issue(QList<LedgerModel::Row> &rows, const QList<int> &selected);
    // After the dialog (not cancelled): the customer name printed goes back into the one voucher.
    void writeBuyerName(const QString &voucherNo, const QString &buyerName);

    static QString refusedText();
    static QString nothingToIssueText();
    static QString cannotIssueCaption();
    // The batch that creates a quotation from a sales voucher's row and lines.
    QString quotationBatch(const QString &quotationNo, const LedgerModel::Row &row, const QString &voucherNo,
                           ClientDataSet &lines) const;

private:
    bool readVoucher(const QString &no);
    void createQuotation(LedgerModel::Row &row, const QString &no);

    ClientSession &m_session;
    Clock m_timestamp;
    Tell m_tell;
};

} // namespace kestrel
