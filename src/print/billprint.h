#pragma once

#include "print/bill.h"
#include "print/voucherdocument.h"
#include "connection/clientdataset.h"

namespace kestrel {
class ClientSession;
}

namespace kestrel::print {

// The bill run: the customer record, the footer message and the one report over the bill lines.
class BillPrint
{
public:
    static inline const QString Title = QStringLiteral("청구서");

    explicit BillPrint(ClientSession &session)
        : m_session(session)
    {}

    // Nothing (an empty document) without a customer code.
    VoucherDocument compose(const BillRequest &request, const BillOptions &options);

private:
    ClientSession &m_session;
    ClientDataSet m_small; // dsSM
};

} // namespace kestrel::print
