/*
 * Composes the statements of a list of vouchers into one document and maintains their stored
 * messages and print counters. compose takes the vouchers one by one through composeOne, which
 * queries header, lines and customer, builds a separate report and adds its pages to the shared
 * result. The counts read on the way stay in m_counts until advanceCounters writes them back one
 * higher, so compose has to run first.
 */
#include "print/statementprint.h"

#include "print/basicmessage.h"
#include "print/printsettings.h"
#include "print/report/report.h"
#include "print/report/tabledataset.h"
#include "print/twocopystatement.h"
#include "connection/clientsession.h"
#include "util/text.h"

namespace kestrel::print {

void StatementPrint::storeMessages(const QStringList &voucherNos, const QString &msg1, const QString &msg2)
{
    if (voucherNos.isEmpty() || !writesStatementMessages(int(voucherNos.size()), msg1, msg2))
        return;
    m_session.RunSql(StatementSql::messages(voucherNos, msg1, msg2), m_small);
}

VoucherDocument StatementPrint::compose(const QStringList &voucherNos, const StatementOptions &options,
                                        const VoucherErrorSink &error)
{
    StatementData common;
    common.state = &m_session.state();
    common.stamp = m_stamp;
    common.footerLines = options.PRTFoot ? options.foot : readBasicMessage(m_session, QStringLiteral("MG12"));
    common.oneLineMessage = common.footerLines.join(QStringLiteral(" / "));
    VoucherDocument result;
    QString shop;
    for (const QString &no : voucherNos) {
        // composeOne ends with the customer query, so m_small still holds that customer's row
        // here. The last voucher that succeeds supplies the shop name; a skipped one leaves the
        // earlier name.
        if (composeOne(no, options, common, result, error))
            shop = fileNameComponent(RowValues::current(m_small).text(QStringLiteral("BUYERNM")));
    }
    result.baseName = shop.isEmpty() ? Title : Title + u'_' + shop;
    return result;
}

bool StatementPrint::composeOne(const QString &no, const StatementOptions &options, const StatementData &common,
                                VoucherDocument &result, const VoucherErrorSink &error)
{
    const bool plain = options.layout == StatementLayout::Plain;
    ClientDataSet &head = m_session.dsMain();
    m_session.RunSql(StatementSql::header(no), head);
    if (head.isEmpty()) {
        error(missingVoucherText(no));
        return false;
    }
    StatementData data = common;
    data.voucherNo = no;
    data.header = RowValues::current(head);
    m_counts.insert(no, qMin(255, int(data.header.amount(QStringLiteral("PRTCNT")))));
    m_session.RunSql(StatementSql::lines(no, options.PMSort, options.GGPrt), m_lines);
    if (m_lines.isEmpty()) {
        error(QStringLiteral("전표번호: ") + no +
              (plain ? QStringLiteral("의 상세내역이 존재하지 않습니다") : QStringLiteral("의 상세내역이 없습니다")));
        return false;
    }
    // data.lines is a bare pointer, so this owner has to live until prepare has read the rows.
    const auto lines = tableOf(m_lines);
    data.lines = lines.get();
    m_session.RunSql(StatementSql::customer(data.header.text(QStringLiteral("BUYERCD")),
                                            data.header.text(QStringLiteral("ILJA"))),
                     m_small);
    data.customer = RowValues::current(m_small);
    report::Report voucher;
    if (plain)
        buildPlainStatement(voucher, data, options);
    else
        buildTwoCopyStatement(voucher, data, options);
    // The number of successes picks the mode, not the list position: if the first voucher is
    // skipped, the second still clears the document.
    voucher.prepare(result.document,
                    result.vouchers == 0 ? report::PrepareMode::ClearPages : report::PrepareMode::AppendPages);
    ++result.vouchers;
    return true;
}

void StatementPrint::advanceCounters(const QStringList &voucherNos)
{
    for (const QString &no : voucherNos) {
        m_session.RunSql(StatementSql::printCounter(no, m_counts.value(no)), m_small);
        // Keeps step with the row just written, so another output without composing goes on from
        // there: 3 writes 4, then 5. At 255 the count stays and 256 is written again.
        m_counts[no] = qMin(255, m_counts.value(no) + 1);
    }
}

} // namespace kestrel::print
