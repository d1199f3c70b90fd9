#include "print/billprint.h"

#include "print/basicmessage.h"
#include "print/printsettings.h"
#include "print/report/report.h"
#include "connection/clientsession.h"

namespace kestrel::print {

VoucherDocument BillPrint::compose(const BillRequest &request, const BillOptions &options)
{
    VoucherDocument result;
    // A blank code or missing lines returns the default result before the session is used.
    if (request.buyerCd.trimmed().isEmpty() || !request.lines)
        return result;
    BillData data;
    data.request = request;
    data.state = &m_session.state();
    data.footerLines = options.PRTFoot ? options.foot : readBasicMessage(m_session, QStringLiteral("MG14"));
    m_session.RunSql(BillSql::customer(request.buyerCd, request.buyerGroup, request.kindCode), m_small);
    data.customer = RowValues::current(m_small);
    const QString name = fileNameComponent(data.customer.trimmed(QStringLiteral("BUYERNM")));
    // Without a usable customer name the title alone names the document.
    result.baseName = name.isEmpty() ? Title : Title + u'_' + name;
    report::Report bill;
    buildBill(bill, data, options);
    bill.prepare(result.document, report::PrepareMode::ClearPages);
    result.vouchers = 1;
    return result;
}

} // namespace kestrel::print
