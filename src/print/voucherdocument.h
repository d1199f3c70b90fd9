#pragma once

#include "print/report/prepareddocument.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrel::print {

// Caption of the message boxes about a missing voucher or one without lines.
inline const QString VoucherErrorCaption = QStringLiteral("전표에러");
// Shows a voucher error (the dialogs show a message box; tests collect the texts).
using VoucherErrorSink = std::function<void(const QString &text)>;

inline QString missingVoucherText(const QString &no)
{
    return QStringLiteral("전표번호: ") + no + QStringLiteral("가 존재하지 않습니다");
}

// The document of the listed vouchers and the export name it suggests.
struct VoucherDocument
{
    report::PreparedDocument document;
    // Title and, for the statement, the customer's name, for the export base name.
    QString baseName;
    int vouchers = 0; // vouchers composed
};

} // namespace kestrel::print
