#pragma once

#include "print/rowvalues.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace kestrel {
struct LoginState;
namespace report {
class Report;
class ReportDataSet;
} // namespace report
} // namespace kestrel

namespace kestrel::print {

// The quotation's column styles (cbPRTJR).
enum class QuotationStyle { NameAndSpec = 0, SeparateSpec = 1, NameOnly = 2 };

// The quotation's options (section GJSSETUP) and the values the dialog adds.
struct QuotationOptions
{
    static QStringList styleNames();

    QString printer;
    QuotationStyle style = QuotationStyle::NameAndSpec;
    bool GGJPrt = false, DEPTPrt = false, UIDTime = false, DatePrt = false, DJPrt = false, JpnoJPrt = false;
    bool SPCD = false, SBJAMTPrt = false, PMSort = false, Preview = false, Property = false, PRTFoot = false;
    int copies = 1;
    QStringList foot;     // txtFoot
    QString titleText;    // txtTitle, the last title typed
    QString headSentence; // txtHeadNY
    int year = 0, month = 0, day = 0;
    QString title;      // cbTitle
    QString buyerName;  // txtBUYERNM
    QString msg1, msg2; // txtMsg1, txtMsg2

    static QuotationOptions load();
    // One key written as its control changes: a flag, SelectPRT, PRTJR, Title, HeadNY, or Foot with
    // the message lines.
    void saveOption(QStringView key) const;
};

// The remembered titles of section GJSTITLE: COUNT entries under "0", "1", ...
QStringList loadQuotationTitles();
// Adds the trimmed text when it is not empty and no entry equals it, writing COUNT and the new entry.
bool addQuotationTitle(QStringList &titles, const QString &text);
// Removes an entry and rewrites COUNT and every entry.
void removeQuotationTitle(QStringList &titles, int index);
// The sentence under the customer name for a title: "아래와 같이 거래합니다" for a statement title,
// else "아래와 같이 " + the title without blanks and "서" + "합니다"; empty for an empty title.
QString quotationHeadSentence(const QString &title);
// The title as printed and used in export names: trimmed, blanks removed.
QString quotationTitle(const QString &text);

namespace QuotationSql {
// The messages of each listed sales voucher and quotation; empty numbers skipped.
QString messages(const QStringList &voucherNos, const QStringList &quotationNos, const QString &msg1,
                 const QString &msg2);
// From the sales voucher, or from the quotation when the voucher number is empty.
QString header(const QString &voucherNo, const QString &quotationNo);
QString lines(const QString &no, bool fromQuotation, QuotationStyle style, bool byName);
} // namespace QuotationSql

// What one voucher's quotation prints besides the options.
struct QuotationData
{
    QString voucherNo;
    RowValues header; // the voucher or quotation row with the customer's TELNO and FAXNO
    report::ReportDataSet *lines = nullptr;
    const LoginState *state = nullptr;
    QImage stamp;
    QStringList footerLines;

    bool vatSeparate() const { return header.trimmed(QStringLiteral("TAXGB")) == QLatin1String("BD"); }
};

void buildQuotation(report::Report &report, const QuotationData &data, const QuotationOptions &options);

} // namespace kestrel::print
