/*
 * Prints quotations into one document from two lists matched by position: a voucher number or,
 * where that is empty, a quotation number. compose settles the footer and the export name once,
 * then hands each pair to composeOne, which queries the header and the lines, builds a report and
 * adds its pages to the shared result. Header queries land in the session's main data set and
 * replace what it held. compose does not call storeMessages, so new messages have to be stored
 * before it runs.
 */
#include "print/quotationprint.h"

#include "print/basicmessage.h"
#include "print/printsettings.h"
#include "print/report/report.h"
#include "print/report/tabledataset.h"
#include "print/statement.h"
#include "connection/clientsession.h"
#include "util/text.h"

namespace kestrel::print {

void QuotationPrint::storeMessages(const QStringList &voucherNos, const QStringList &quotationNos,
                                   const QString &msg1, const QString &msg2)
{
    // The longer list gives the number of documents, since either list may be the shorter one.
    if (!writesStatementMessages(int(qMax(voucherNos.size(), quotationNos.size())), msg1, msg2))
        return;
    const QString sql = QuotationSql::messages(voucherNos, quotationNos, msg1, msg2);
    if (!sql.isEmpty())
        m_session.RunSql(sql, m_small);
}

QString QuotationPrint::exportName(const QuotationOptions &options)
{
    const QString title = fileNameComponent(quotationTitle(options.title));
    const QString buyer = fileNameComponent(trimBlanks(options.buyerName));
    return buyer.isEmpty() ? title : title + u'_' + buyer;
}

VoucherDocument QuotationPrint::compose(const QStringList &voucherNos, const QStringList &quotationNos,
                                        const QuotationOptions &options, const VoucherErrorSink &error)
{
    const QStringList footer =
        options.PRTFoot ? options.foot : readBasicMessage(m_session, QStringLiteral("MG13"));
    VoucherDocument result;
    result.baseName = exportName(options);
    // value(i) yields an empty string past a list's end, so the lists may differ in length: with 2
    // vouchers and 3 quotations, index 2 prints from the quotation. The result of composeOne is
    // ignored, so one failed entry does not stop the rest.
    for (int i = 0; i < qMax(voucherNos.size(), quotationNos.size()); ++i)
        composeOne(voucherNos.value(i), quotationNos.value(i), options, footer, result, error);
    return result;
}

bool QuotationPrint::composeOne(const QString &voucherNo, const QString &quotationNo,
                                const QuotationOptions &options, const QStringList &footer,
                                VoucherDocument &result, const VoucherErrorSink &error)
{
    // When both numbers are given the voucher wins for the number, the lines and the error texts.
    const bool fromQuotation = voucherNo.isEmpty();
    const QString no = fromQuotation ? quotationNo : voucherNo;
    // A pair with neither number is skipped without an error message.
    if (no.isEmpty())
        return false;
    ClientDataSet &head = m_session.dsMain();
    m_session.RunSql(QuotationSql::header(voucherNo, quotationNo), head);
    if (head.isEmpty()) {
        error(missingVoucherText(no));
        return false;
    }
    QuotationData data;
    data.voucherNo = no;
    data.header = RowValues::current(head);
    data.state = &m_session.state();
    data.stamp = m_stamp;
    data.footerLines = footer;
    m_session.RunSql(QuotationSql::lines(no, fromQuotation, options.style, options.PMSort), m_lines);
    if (m_lines.isEmpty()) {
        error(QStringLiteral("전표번호: ") + no + QStringLiteral("의 상세내역이 존재하지 않습니다"));
        return false;
    }
    // data.lines only borrows the table, so this owner has to live until prepare has run.
    const auto lines = tableOf(m_lines);
    data.lines = lines.get();
    report::Report voucher;
    buildQuotation(voucher, data, options);
    // The count of composed vouchers decides, not the list index: if entry 0 has no header, entry
    // 1 still clears the document and later ones append.
    voucher.prepare(result.document, result.vouchers == 0 ? report::PrepareMode::ClearPages
                                                          : report::PrepareMode::AppendPages);
    ++result.vouchers;
    return true;
}

} // namespace kestrel::print
