/*
 * Converts dataset values to text, and derives the zero test, the rounded integer and the integer
 * text from that one text. The three Var functions trim what variantText() returns, so a value is
 * judged by how it reads and not by its stored type.
 */
#include "util/variants.h"

#include "protocol/decimal.h"
#include "util/text.h"

#include <QDateTime>

namespace kestrel {

QString variantText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd");
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss");
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss");
    case QMetaType::Double:
        // Fifteen significant digits, as a floating value has always been shown.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        break;
    }
    // The id of a custom type is assigned at run time, so it cannot be a case label.
    if (value.typeId() == qMetaTypeId<Decimal>()) {
        const Decimal number = value.value<Decimal>();
        return number.isZero() ? QStringLiteral("0") : number.toString();
    }
    return value.toString();
}

bool VarIsNonZero(const QVariant &value)
{
    // A Decimal zero already reads "0" here; "0.00" can still come from a string value.
    const QString text = trimBlanks(variantText(value));
    return !(text.isEmpty() || text == u"0" || text == u"0.00");
}

qint64 VarToInt64Rounded(const QVariant &value)
{
    // 2.5 gives 2 and 3.5 gives 4.
    const std::optional<Decimal> number = Decimal::fromString(trimBlanks(variantText(value)));
    return number ? number->roundedToInteger() : 0;
}

QString VarToIntText(const QVariant &value)
{
    const QString text = trimBlanks(variantText(value));
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace kestrel
