/*
 * Writes one message into a set of vouchers and turns a list of voucher numbers into a single
 * document. For each number, compose reads the head row, then the lines, and builds a fresh report
 * that is prepared into the shared result before the next query refills both datasets.
 */
#include "print/purchaseorderprint.h"

#include "print/report/report.h"
#include "print/report/tabledataset.h"
#include "connection/clientsession.h"

namespace kestrel::print {

void PurchaseOrderPrint::storeMessage(const QStringList &voucherNos, const QString &message)
{
    const QString sql = PurchaseOrderSql::message(voucherNos, message);
    if (!sql.isEmpty())
        m_session.RunSql(sql, m_statements);
}

VoucherDocument PurchaseOrderPrint::compose(const QStringList &voucherNos, const PurchaseOrderOptions &options,
                                            const VoucherErrorSink &error)
{
    VoucherDocument result;
    result.baseName = Title;
    for (const QString &no : voucherNos) {
        ClientDataSet &head = m_session.dsMain();
        m_session.RunSql(PurchaseOrderSql::header(no), head);
        if (head.isEmpty()) {
            // A voucher without a head row or without lines is reported and skipped; the rest
            // still print.
            error(missingVoucherText(no));
            continue;
        }
        const RowValues header = RowValues::current(head);
        m_session.RunSql(PurchaseOrderSql::lines(no, options.PMSort), m_lines);
        if (m_lines.isEmpty()) {
            error(QStringLiteral("전표번호: ") + no + QStringLiteral("의 상세내역이 존재하지 않습니다"));
            continue;
        }
        // Declared before the report that points at it, so it is destroyed after it.
        const auto lines = tableOf(m_lines);
        report::Report voucher;
        buildPurchaseOrder(voucher, header, lines.get(), options, m_session.state());
        // Counts composed vouchers, not list positions: if the first of three is missing, the
        // second still clears the pages.
        voucher.prepare(result.document,
                        result.vouchers == 0 ? report::PrepareMode::ClearPages : report::PrepareMode::AppendPages);
        ++result.vouchers;
    }
    return result;
}

} // namespace kestrel::print
