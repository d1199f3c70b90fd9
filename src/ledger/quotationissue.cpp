/*
 * Turns selected sales vouchers into quotations and collects the numbers the quotation dialog
 * needs. issue() drives it: each row is checked, its voucher is read into the session's main
 * dataset, and a row without a quotation number gets one through createQuotation(), which runs the
 * text built by quotationBatch(). The number kept in the ledger row is what links the steps, since
 * the second pass of issue() lists only rows that carry one. writeBuyerName() is a separate last
 * step, using the single voucher number that issue() handed out.
 */
#include "ledger/quotationissue.h"

#include "ledger/voucherledger.h"
#include "connection/clientdataset.h"
#include "connection/clientsession.h"
#include "connection/sqlgateway.h"
#include "connection/vouchernumbering.h"
#include "util/text.h"

namespace kestrel {

namespace {

// Text that does not parse as a Decimal becomes 0, so a blank amount still leaves a value in its
// place in the VALUES list.
QString number(const ClientDataSet &rows, QStringView name)
{
    return SqlNumber(Decimal::fromString(rows.text(name)).value_or(Decimal::fromInteger(0)));
}

QString quoted(const ClientDataSet &rows, QStringView name)
{
    return SqlQuote(rows.text(name));
}

QString errorCaption()
{
    return QStringLiteral("전표에러");
}

} // namespace

QuotationIssuer::QuotationIssuer(ClientSession &session, Clock timestamp, Tell tell)
    : m_session(session)
    , m_timestamp(std::move(timestamp))
    , m_tell(std::move(tell))
{}

QString QuotationIssuer::refusedText()
{
    return QStringLiteral("\"외상수금전표\" 또는 전미수는 견적서를 발행할 수 없습니다.\r\n확인해주세요");
}

QString QuotationIssuer::nothingToIssueText()
{
    return QStringLiteral("발행할 전표가 없습니다.\r\n확인해주세요");
}

QString QuotationIssuer::cannotIssueCaption()
{
    return QStringLiteral("발행불가");
}

// The row stays in dsMain after the call; issue() takes the two messages from there, so nothing
// else may load dsMain in between.
bool QuotationIssuer::readVoucher(const QString &no)
{
    m_session.RunSql(QStringLiteral("SELECT * FROM SAL_SALEMASTER WHERE JPNO = ") + SqlQuote(no),
                     m_session.dsMain());
    return !m_session.dsMain().isEmpty();
}

// The indexes must be valid for rows, which is changed in place. An index given twice is listed
// twice, but once its first pass has stored a number the second pass creates nothing.
QuotationHandOff QuotationIssuer::issue(QList<LedgerModel::Row> &rows, const QList<int> &selected)
{
    QuotationHandOff handOff;
    QList<int> listed;
    for (const int index : selected) {
        LedgerModel::Row &row = rows[index];
        const QString description = row.at(mcrow::JPNY).toString();
        // Payment and opening rows are recognised by their description alone. Each one is told
        // separately and the loop goes on, so a mixed selection still issues its sales vouchers.
        if (description == collectionDescription() || description == openingDescription()) {
            m_tell(refusedText(), cannotIssueCaption());
            continue;
        }
        const QString no = row.at(mcrow::JPNO).toString().trimmed();
        if (!readVoucher(no)) {
            m_tell(QStringLiteral("전표번호: ") + no +
                       QStringLiteral("\r\n해당전표가 SALEMASTER에 존재하지 않습니다"),
                   errorCaption());
            continue;
        }
        // Listed before the quotation is created, so a failed batch, already told by
        // createQuotation(), does not also bring up the message that there is nothing to issue.
        listed.append(index);
        // Overwritten on each pass: with vouchers A and B selected, the messages of B remain.
        handOff.msg1 = m_session.dsMain().text(u"GJMSG1");
        handOff.msg2 = m_session.dsMain().text(u"GJMSG2");
        if (row.at(mcrow::GJJPNO).toString().trimmed().isEmpty())
            createQuotation(row, no);
    }
    // Reached with an empty selection, or when every row was refused or not found; in the latter
    // case this message follows the ones for the rows.
    if (listed.isEmpty()) {
        m_tell(nothingToIssueText(), cannotIssueCaption());
        return handOff;
    }
    // The dialog lists the selected vouchers that have a quotation now; one whose batch failed has none.
    for (const int index : std::as_const(listed)) {
        const QString quotation = rows.at(index).at(mcrow::GJJPNO).toString().trimmed();
        if (quotation.isEmpty())
            continue;
        // Both lists grow together, which keeps entry i of one matched to entry i of the other.
        handOff.voucherNos.append(rows.at(index).at(mcrow::JPNO).toString().trimmed());
        handOff.quotationNos.append(quotation);
    }
    // Counted on the final list: two selected vouchers of which one failed still give a single
    // voucher. With several the field stays empty, and writeBuyerName() relies on that.
    if (handOff.voucherNos.size() == 1)
        handOff.singleVoucher = handOff.voucherNos.first();
    return handOff;
}

void QuotationIssuer::createQuotation(LedgerModel::Row &row, const QString &no)
{
    // A failed batch is told and leaves the row without a quotation; the next vouchers go on.
    try {
        ClientDataSet lines;
        // Sorted by JPSEQ because quotationBatch() numbers the lines in the order it meets them.
        m_session.RunSql(QStringLiteral("SELECT * FROM SAL_SALEDETAIL WHERE JPNO = ") + SqlQuote(no) +
                             QStringLiteral(" ORDER BY JPSEQ"),
                         lines);
        ClientDataSet counter;
        VoucherNumbering numbering(m_session.gateway(), counter);
        numbering.setWriter(m_session.state().WorkPosNo, m_session.state().WorkId);
        // The serial is requested with the first eight characters of the voucher number, so
        // voucher 20240305-00001-00002 passes 20240305 rather than the current date.
        const QString quotationNo = numbering.TakeSerialNo(QStringLiteral("GJJP"), no.left(8));
        ClientDataSet result;
        m_session.RunSql(quotationBatch(quotationNo, row, no, lines), result);
        // Stored only after the batch has run. An exception from any earlier step skips this line,
        // and the empty number then keeps the row out of the hand-off.
        row[mcrow::GJJPNO] = quotationNo;
    } catch (const ServerError &error) {
        m_tell(error.message(), errorCaption());
    }
}

// Builds text only and runs nothing. The header values come from the ledger row and the login, the
// line values from the given dataset, whose cursor ends up past the last line.
QString QuotationIssuer::quotationBatch(const QString &quotationNo, const LedgerModel::Row &row,
                                        const QString &voucherNo, ClientDataSet &lines) const
{
    const LoginState &s = m_session.state();
    // Read once, so the header and all lines carry the same time for creation and change.
    const QString stamp = SqlQuote(m_timestamp());
    const QString user = SqlQuote(s.UserCd);
    const QString q = SqlQuote(quotationNo);
    const auto text = [&row](int position) { return SqlQuote(row.at(position).toString()); };
    // Header amounts are taken as whole numbers, and a value that does not convert becomes 0. The
    // amounts of the lines go through Decimal instead.
    const auto amount = [&row](int position) { return SqlNumber(row.at(position).toLongLong()); };
    QStringList batch;
    // The values are matched to the columns by position only, so a column added to the list needs
    // its value at the same place. MATCHING makes an existing row with this number be updated
    // instead of duplicated.
    batch.append(
        QStringLiteral("UPDATE OR INSERT INTO SAL_GJINFO (JPNO, ILJA, SIGAN, POSNO, SWNO, BUYERCD, BUYERNM, "
                       "DEPTNM, TAXGB, GGGAMT, TAXAMT, TOTALAMT, JPNY, INFOMSG, GJMSG1, GJMSG2, GJPRTIL, "
                       "CRTID, MODID, CRTDT, MODDT) VALUES (") +
        QStringList{q,
                    text(mcrow::ILJA),
                    text(mcrow::SIGAN),
                    SqlQuote(s.WorkPosNo),
                    user,
                    SqlQuote(s.BuyerCd),
                    SqlQuote(s.BuyerNm),
                    SqlQuote(s.DeptNm),
                    text(mcrow::TAXGB),
                    amount(mcrow::GGGAMT),
                    amount(mcrow::TAXAMT),
                    amount(mcrow::TOTALAMT),
                    text(mcrow::JPNY),
                    QStringLiteral("''"),
                    QStringLiteral("''"),
                    QStringLiteral("''"),
                    QStringLiteral("''"),
                    user,
                    user,
                    stamp,
                    stamp}
            .join(QStringLiteral(", ")) +
        QStringLiteral(") MATCHING (JPNO)"));
    int n = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        ++n;
        batch.append(
            QStringLiteral(
                "UPDATE OR INSERT INTO SAL_GJDETAIL (JPNO, JPSEQ, JPGB, ILJA, SIGAN, POSNO, BUYERCD, "
                "BUYERNM, PDCODE, SEQNO, BARCODE, PRODNM, GYUKUK, MEQTY, DANWE, TAXMJ, JRGJY, INDANGA, "
                "SBJAMT, QTY, DANGA1, PMHIGB, PMHIJDG, HALINY, DCAMT, TAXGB, GGGAMT, TAXAMT, TOTALAMT, "
                "MSAMT, BPAMT, CRTID, CRTDT, MODID, MODDT) VALUES (") +
            QStringList{q,
                        SqlQuote(QString::number(n)),
                        QStringLiteral("'GJ'"),
                        text(mcrow::ILJA),
                        text(mcrow::SIGAN),
                        SqlQuote(s.WorkPosNo),
                        SqlQuote(s.BuyerCd),
                        SqlQuote(s.BuyerNm),
                        quoted(lines, u"PDCODE"),
                        number(lines, u"SEQNO"),
                        quoted(lines, u"BARCODE"),
                        quoted(lines, u"PRODNM"),
                        quoted(lines, u"GYUKUK"),
                        number(lines, u"MEQTY"),
                        quoted(lines, u"DANWE"),
                        quoted(lines, u"TAXMJ"),
                        quoted(lines, u"JRGJY"),
                        number(lines, u"INDANGA"),
                        number(lines, u"SBJAMT"),
                        number(lines, u"QTY"),
                        number(lines, u"DANGA1"),
                        quoted(lines, u"PMHIGB"),
                        number(lines, u"PMHIJDG"),
                        number(lines, u"HALINY"),
                        QStringLiteral("0"),
                        quoted(lines, u"TAXGB"),
                        number(lines, u"GGGAMT"),
                        number(lines, u"TAXAMT"),
                        number(lines, u"TOTALAMT"),
                        number(lines, u"MSAMT"),
                        QStringLiteral("0"),
                        user,
                        stamp,
                        user,
                        stamp}
                .join(QStringLiteral(", ")) +
            QStringLiteral(") MATCHING (JPNO, JPSEQ)"));
    }
    // Links the sales voucher to its quotation in the same batch that creates it.
    batch.append(QStringLiteral("UPDATE SAL_SALEMASTER SET GJJPNO = ") + q +
                 QStringLiteral(" WHERE JPNO = ") + SqlQuote(voucherNo));
    return batch.join(QStringLiteral("\r\n"));
}

// Surrounding blanks are removed from the name before it is stored. A server error is left to the
// caller.
void QuotationIssuer::writeBuyerName(const QString &voucherNo, const QString &buyerName)
{
    // With several vouchers listed no voucher is remembered and no name changes.
    if (voucherNo.isEmpty())
        return;
    ClientDataSet result;
    m_session.RunSql(QStringLiteral("UPDATE SAL_SALEMASTER SET BUYERNM = ") +
                         SqlQuote(trimBlanks(buyerName)) + QStringLiteral(" WHERE JPNO = ") +
                         SqlQuote(voucherNo),
                     result);
}

} // namespace kestrel
