#pragma once

#include "print/purchaseorder.h"
#include "print/voucherdocument.h"
#include "connection/clientdataset.h"

namespace kestrel {
class ClientSession;
}

namespace kestrel::print {

// The purchase order run: stores the message into the vouchers, then reads each voucher and composes
// the document in list order. Server errors surface as ServerError.
class PurchaseOrderPrint
{
public:
    static inline const QString Title = QStringLiteral("발주서");

    explicit PurchaseOrderPrint(ClientSession &session) : m_session(session) {}

    void storeMessage(const QStringList &voucherNos, const QString &message);
    VoucherDocument compose(const QStringList &voucherNos, const PurchaseOrderOptions &options,
                            const VoucherErrorSink &error);

private:
    ClientSession &m_session;
    ClientDataSet m_lines; // dsDB2
    ClientDataSet m_statements;
};

} // namespace kestrel::print
