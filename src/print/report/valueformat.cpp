/*
 * Turns values into plain decimal text and formats that text by specifier or picture, working on
 * digit strings so that large or exact amounts lose nothing to binary floating point. decimalText
 * brings a value to one spelling, parse splits it into Digits, and rounded, grouped and joined
 * work on those parts. The sign is kept apart and added last, once it is known whether the rounded
 * number is zero. spreadsheetFormat translates the same two kinds of format for spreadsheets.
 */
#include "print/report/valueformat.h"

#include "protocol/decimal.h"

#include <QLocale>
#include <QRegularExpression>

#include <QStringList>
#include <algorithm>

namespace kestrel::report {

namespace {

// A decimal number split into its parts; digits only, no leading sign.
struct Digits
{
    bool negative = false;
    QString integer; // at least one digit
    QString fraction;
};

std::optional<Digits> parse(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto match = number.match(text);
    // The pattern also matches an empty string, a lone sign or a lone point, so at least one digit
    // is required here. ".5" passes and gets the integer part "0".
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        return std::nullopt;
    Digits d;
    d.negative = match.captured(1) == QLatin1String("-");
    d.integer = match.captured(2);
    d.fraction = match.captured(3);
    // Leading zeros go but one digit stays: "0012" becomes "12" and "000" becomes "0".
    while (d.integer.size() > 1 && d.integer.front() == u'0')
        d.integer.remove(0, 1);
    if (d.integer.isEmpty())
        d.integer = QStringLiteral("0");
    return d;
}

// Callers use this on rounded digits to avoid a minus before zero. An empty fraction counts as
// zero.
bool isZero(const Digits &d)
{
    const auto zero = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0'; });
    };
    return zero(d.integer) && zero(d.fraction);
}

// Adds one unit in the last place of a digit string ("199" -> "200", "99" -> "100").
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != u'9') {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        // A nine becomes zero and the carry moves on to the digit at its left.
        digits[i] = u'0';
    }
    return u'1' + digits;
}

// Rounds to a number of decimals, halves to even.
Digits rounded(const Digits &d, int decimals)
{
    Digits r = d;
    if (r.fraction.size() <= decimals) {
        r.fraction = r.fraction.leftJustified(decimals, u'0');
        return r;
    }
    // The fraction is longer than the wanted decimals here, so rest has at least one character and
    // front() is valid.
    const QString rest = r.fraction.mid(decimals);
    QString kept = r.integer + r.fraction.left(decimals);
    const bool restAfterFive = std::any_of(rest.begin() + 1, rest.end(), [](QChar c) { return c != u'0'; });
    const bool aboveHalf = rest.front() > u'5' || (rest.front() == u'5' && restAfterFive);
    const bool exactlyHalf = rest.front() == u'5' && !restAfterFive;
    const bool lastOdd = (kept.back().digitValue() % 2) == 1;
    // To no decimals, 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3.
    if (aboveHalf || (exactlyHalf && lastOdd))
        kept = incremented(kept);
    // The split is counted from the right because a carry can lengthen the number: 9.996 to two
    // decimals turns "999" into "1000", which reads as 10.00.
    r.integer = kept.left(kept.size() - decimals);
    r.fraction = kept.right(decimals);
    if (r.integer.isEmpty())
        r.integer = QStringLiteral("0");
    return r;
}

QString grouped(const QString &integer)
{
    QString out;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567"
        // gives "1,234,567".
        if (i > 0 && (integer.size() - i) % 3 == 0)
            out += u',';
        out += integer.at(i);
    }
    return out;
}

// Leaves out the sign, which each caller adds itself.
QString joined(const Digits &d, bool thousands)
{
    const QString integer = thousands ? grouped(d.integer) : d.integer;
    return d.fraction.isEmpty() ? integer : integer + u'.' + d.fraction;
}

QString fromDecimal(const Decimal &value)
{
    // Negating after the conversion to unsigned is well defined even for the most negative 64-bit
    // mantissa.
    QString digits =
        QString::number(value.mantissa() < 0 ? -quint64(value.mantissa()) : quint64(value.mantissa()));
    const int scale = value.scale();
    if (scale > 0) {
        // Padding leaves a digit before the point: mantissa 5 with scale 2 becomes "005", then
        // "0.05".
        digits = digits.rightJustified(scale + 1, u'0');
        digits.insert(digits.size() - scale, u'.');
    } else if (scale < 0) {
        digits += QString(-scale, u'0');
    }
    return value.mantissa() < 0 ? u'-' + digits : digits;
}

// "%2.0n", "%.2f", "%d": Delphi-style Format specifiers.
std::optional<QString> formatSpecifier(const Digits &d, const QString &format)
{
    static const QRegularExpression spec(QStringLiteral("^%(-?)(\\d*)(?:\\.(\\d+))?([dnfDNF])$"));
    const auto match = spec.match(format);
    if (!match.hasMatch())
        return std::nullopt;
    const QChar kind = match.captured(4).front().toLower();
    // Without a precision there are two decimals; "d" has none, whatever precision is given.
    const int decimals = kind == u'd' ? 0 : (match.capturedLength(3) ? match.captured(3).toInt() : 2);
    const Digits r = rounded(d, decimals);
    QString text = joined(r, kind == u'n');
    // The sign is tested after rounding, so -0.4 under "%.0f" prints "0".
    if (r.negative && !isZero(r))
        text.prepend(u'-');
    // A missing width reads as 0. The width is a minimum that includes sign and commas, and longer
    // text is not cut.
    const int width = match.captured(2).toInt();
    return match.captured(1).isEmpty() ? text.rightJustified(width, u' ') : text.leftJustified(width, u' ');
}

// One section of a picture format: literal text around a run of '#', '0', ',' and '.'.
struct Section
{
    QString prefix;
    QString suffix;
    bool thousands = false;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    // True when the section has no digit run; prefix then holds the whole text.
    bool empty = true;
};

Section parseSection(const QString &text)
{
    // Only the first run counts, so literal text before the number cannot contain any of these
    // characters, while text after it can.
    static const QRegularExpression run(QStringLiteral("[#0,.]+"));
    Section s;
    const auto match = run.match(text);
    if (!match.hasMatch()) {
        s.prefix = text;
        return s;
    }
    s.empty = false;
    s.prefix = text.left(match.capturedStart());
    s.suffix = text.mid(match.capturedEnd());
    const QString body = match.captured();
    const qsizetype point = body.indexOf(u'.');
    const QString integer = point < 0 ? body : body.left(point);
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);
    // "#,##0.0#" gives thousands, one integer digit at least, and one to two decimals.
    s.thousands = integer.contains(u',');
    s.minInteger = int(integer.count(u'0'));
    s.minDecimals = int(fraction.count(u'0'));
    s.maxDecimals = int(fraction.count(u'0') + fraction.count(u'#'));
    return s;
}

QString applySection(const Section &s, const Digits &d)
{
    if (s.empty)
        return s.prefix;
    Digits r = rounded(d, s.maxDecimals);
    // Drops optional zeros down to the required decimals: 1234.5 under "#,##0.0#" is rounded to
    // "1234.50" and shown as "1,234.5".
    while (r.fraction.size() > s.minDecimals && r.fraction.endsWith(u'0'))
        r.fraction.chop(1);
    // Without a '0' in the integer part, a zero there prints no digit: 0.5 under "#.0" gives ".5".
    if (r.integer == QLatin1String("0") && s.minInteger == 0)
        r.integer.clear();
    else
        r.integer = r.integer.rightJustified(s.minInteger, u'0');
    const QString integer = s.thousands ? grouped(r.integer) : r.integer;
    return s.prefix + (r.fraction.isEmpty() ? integer : integer + u'.' + r.fraction) + s.suffix;
}

QString formatPicture(const Digits &d, const QString &format)
{
    const QStringList sections = format.split(u';');
    const Section first = parseSection(sections.front());
    // Zero is judged after rounding to the first section's decimals. Under "#,##0;(#,##0);-", 0.4
    // therefore prints "-", while -5 prints "(5)".
    const bool zero = isZero(rounded(d, first.maxDecimals));
    if (zero && sections.size() >= 3)
        return applySection(parseSection(sections.at(2)), d);
    if (d.negative && !zero && sections.size() >= 2)
        return applySection(parseSection(sections.at(1)), d);
    const QString text = applySection(first, d);
    // The negative section above shows the sign through its own literals; a format without one
    // gets a minus in front of the prefix.
    return d.negative && !zero ? u'-' + text : text;
}

QString spreadsheetSection(const QString &text)
{
    const Section s = parseSection(text);
    if (s.empty)
        return text.isEmpty() ? QString() : u'"' + text + u'"';
    // Any grouped section becomes "#,##0"; others get at least one '0', so "#.0#" becomes "0.0#".
    QString number = s.thousands ? QStringLiteral("#,##0") : QString(qMax(1, s.minInteger), u'0');
    if (s.maxDecimals > 0)
        number += u'.' + QString(s.minDecimals, u'0') + QString(s.maxDecimals - s.minDecimals, u'#');
    const auto literal = [](const QString &l) { return l.isEmpty() ? QString() : u'"' + l + u'"'; };
    return literal(s.prefix) + number + literal(s.suffix);
}

} // namespace

std::optional<QString> ValueFormat::decimalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return fromDecimal(value.value<Decimal>());
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Plain notation is needed because parse does not accept an exponent; the shortest form
        // turns 0.1 into "0.1" without binary residue.
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return std::nullopt;
    default:
        break;
    }
    // Text typed with thousands separators counts as a number: " 1,234.50 " becomes "1234.50".
    const QString text = value.toString().trimmed().remove(u',');
    const auto digits = parse(text);
    if (!digits)
        return std::nullopt;
    return (digits->negative ? QStringLiteral("-") : QString()) + joined(*digits, false);
}

std::optional<qint64> ValueFormat::wholeNumber(const QVariant &value)
{
    const auto text = decimalText(value);
    if (!text)
        return std::nullopt;
    const Digits r = rounded(*parse(*text), 0);
    bool ok = false;
    // The magnitude is converted without its sign, so a number beyond the qint64 maximum gives no
    // result, and neither does the lowest negative qint64.
    const qint64 magnitude = r.integer.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return r.negative ? -magnitude : magnitude;
}

QString ValueFormat::format(const QVariant &value, const QString &format)
{
    const auto text = decimalText(value);
    // Text keeps its own spelling ("0012" stays a code, not a number) when no format asks otherwise.
    if (!text || (format.isEmpty() && value.metaType() == QMetaType::fromType<QString>()))
        return value.toString();
    if (format.isEmpty())
        return *text;
    const Digits d = *parse(*text);
    // A specifier that formatSpecifier does not recognise falls back to the value's own text.
    if (format.startsWith(u'%'))
        return formatSpecifier(d, format).value_or(value.toString());
    return formatPicture(d, format);
}

QString ValueFormat::spreadsheetFormat(const QString &format)
{
    static const QRegularExpression spec(QStringLiteral("^%-?\\d*(?:\\.(\\d+))?([dnfDNF])$"));
    const auto match = spec.match(format);
    if (match.hasMatch()) {
        const QChar kind = match.captured(2).front().toLower();
        // The decimals follow the same defaults as formatSpecifier, but width and left alignment
        // are dropped: "%2.0n" becomes "#,##0" and "%.2f" becomes "0.00".
        const int decimals = kind == u'd' ? 0 : (match.capturedLength(1) ? match.captured(1).toInt() : 2);
        const QString fraction = decimals > 0 ? u'.' + QString(decimals, u'0') : QString();
        return (kind == u'n' ? QStringLiteral("#,##0") : QStringLiteral("0")) + fraction;
    }
    if (format.isEmpty())
        return QStringLiteral("General");
    QStringList sections = format.split(u';');
    for (QString &section : sections)
        section = spreadsheetSection(section);
    return sections.join(u';');
}

} // namespace kestrel::report
