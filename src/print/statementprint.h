#pragma once

#include "print/statement.h"
#include "print/voucherdocument.h"
#include "connection/clientdataset.h"

#include <QHash>

namespace kestrel {
class ClientSession;
}

namespace kestrel::print {

// The transaction statement run: messages, the footer message, each voucher's header, lines and
// customer, the layout chosen, and the print counters after output.
class StatementPrint
{
public:
    static inline const QString Title = QStringLiteral("거래명세서");

    StatementPrint(ClientSession &session, const QImage &stamp) : m_session(session), m_stamp(stamp) {}

    void storeMessages(const QStringList &voucherNos, const QString &msg1, const QString &msg2);
    VoucherDocument compose(const QStringList &voucherNos, const StatementOptions &options,
                            const VoucherErrorSink &error);
    // After output, printed or previewed: every listed voucher's counter one higher.
    void advanceCounters(const QStringList &voucherNos);

private:
    bool composeOne(const QString &no, const StatementOptions &options, const StatementData &common,
                    VoucherDocument &result, const VoucherErrorSink &error);

    ClientSession &m_session;
    QImage m_stamp;
    ClientDataSet m_lines; // dsDB2
    ClientDataSet m_small; // dsSM
    QHash<QString, int> m_counts;
};

} // namespace kestrel::print
