#pragma once

#include "print/quotation.h"
#include "print/voucherdocument.h"
#include "connection/clientdataset.h"

namespace kestrel {
class ClientSession;
}

namespace kestrel::print {

// The quotation run: the messages into the listed vouchers and quotations, the footer message, then
// each voucher's header and lines, from the sales voucher or, where its number is empty, from the
// quotation.
class QuotationPrint
{
public:
    explicit QuotationPrint(ClientSession &session, const QImage &stamp = QImage())
        : m_session(session)
        , m_stamp(stamp)
    {}

    // With several vouchers and both messages empty nothing is written, so the vouchers and
    // quotations keep the messages they have.
    void storeMessages(const QStringList &voucherNos, const QStringList &quotationNos, const QString &msg1,
                       const QString &msg2);
    // voucherNos and quotationNos entry for entry.
    VoucherDocument compose(const QStringList &voucherNos, const QStringList &quotationNos,
                            const QuotationOptions &options, const VoucherErrorSink &error);
    // The export name: the title and, when there is one, the customer name, each one safe file-name part.
    static QString exportName(const QuotationOptions &options);

private:
    bool composeOne(const QString &voucherNo, const QString &quotationNo, const QuotationOptions &options,
                    const QStringList &footer, VoucherDocument &result, const VoucherErrorSink &error);

    ClientSession &m_session;
    QImage m_stamp;
    ClientDataSet m_lines; // dsDB2
    ClientDataSet m_small; // dsSM
};

} // namespace kestrel::print
