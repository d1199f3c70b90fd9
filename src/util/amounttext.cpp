/*
 * Turns amounts into display text, either digits with separators or the Korean amount-in-words
 * line. FormatAmountText parses and rounds, then goes through formatThousands to groupThousands,
 * which works on text alone. AmountToKoreanWords spells the digits of the whole part and adds the
 * rounded figure, built by the same formatThousands.
 */
#include "util/amounttext.h"

#include "util/text.h"

#include <array>

namespace kestrel {

namespace {
struct WordTable
{
    // Indexed by digit minus one, as zero has no word.
    std::array<QStringView, 9> digits;
    // Within a group of four: ones, tens, hundreds, thousands.
    std::array<QStringView, 4> positions;
    // Groups of four digits: units, 10^4, 10^8, 10^12 and, beyond the printed forms' needs, 10^16, so
    // that every 64-bit amount has its words.
    std::array<QStringView, 5> groups;
};

constexpr WordTable hanjaWords{{u"壹", u"貳", u"參", u"四", u"五", u"六", u"七", u"八", u"九"},
                               {u"", u"拾", u"百", u"千"},
                               {u"", u"萬", u"億", u"兆", u"京"}};
constexpr WordTable hangulWords{{u"일", u"이", u"삼", u"사", u"오", u"육", u"칠", u"팔", u"구"},
                                {u"", u"십", u"백", u"천"},
                                {u"", u"만", u"억", u"조", u"경"}};

constexpr QChar wonSign = u'\u20A9';

// The words of a run of decimal digits; zero gives none.
QString digitsInWords(const WordTable &table, QStringView digits)
{
    QString words;
    bool groupHasDigit = false;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Rank counts places from the right. In 12345 the 1 has rank 4, so position 0 of group 1,
        // and gives 일만; the rest follows as 이천삼백사십오. Five group words allow at most 20 digits.
        const qsizetype rank = digits.size() - 1 - i;
        const int position = int(rank % 4);
        const int digit = digits[i].digitValue();
        if (digit > 0) {
            words += table.digits[digit - 1] + table.positions[position];
            groupHasDigit = true;
        }
        // A group of four zeros gets no group word: 100000000 is 일억, with no 만 after it.
        if (position == 0 && groupHasDigit) {
            words += table.groups[rank / 4];
            groupHasDigit = false;
        }
    }
    return words;
}

// The digits of the whole part, without sign: the fraction is cut, not rounded.
QStringView wholeDigits(QStringView decimalText)
{
    if (decimalText.startsWith(u'-'))
        decimalText = decimalText.sliced(1);
    const qsizetype point = decimalText.indexOf(u'.');
    // The result is a view into the caller's text, which has to outlive it.
    return point < 0 ? decimalText : decimalText.first(point);
}
} // namespace

QString formatThousands(qint64 value)
{
    return groupThousands(QString::number(value));
}

QString groupThousands(QStringView decimalText)
{
    const qsizetype signLength = decimalText.startsWith(u'-') ? 1 : 0;
    const qsizetype point = decimalText.indexOf(u'.');
    const qsizetype end = point < 0 ? decimalText.size() : point;
    QString grouped = decimalText.first(signLength).toString();
    for (qsizetype i = signLength; i < end; ++i) {
        // A comma goes where a multiple of three digits remains, except before the first digit:
        // "-123456" becomes "-123,456", not "-,123,456".
        if (i > signLength && (end - i) % 3 == 0)
            grouped += u',';
        grouped += decimalText[i];
    }
    return grouped + decimalText.sliced(end);
}

QString FormatAmountText(QStringView text)
{
    const QString trimmed = trimBlanks(text);
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    // Commas are removed from a copy, so text that does not parse keeps its own. The second trim
    // catches blanks that a removed comma uncovers, as in ", 12".
    const std::optional<Decimal> amount = Decimal::fromString(trimBlanks(QString(trimmed).remove(u',')));
    return amount ? formatThousands(amount->roundedToInteger()) : trimmed;
}

QString AmountToKoreanWords(WordsStyle style, const Decimal &amount)
{
    const WordTable &table = style == WordsStyle::Hanja ? hanjaWords : hangulWords;
    const QString text = amount.toString();
    // The words cut the fraction while the figure rounds it: 1234.56 is spelled as 1234 and shown
    // as 1,235.
    return u"一金 " + digitsInWords(table, wholeDigits(text)) + u"원 整 (" + wonSign +
           formatThousands(amount.roundedToInteger()) + u')';
}

QString AmountToKoreanWords(WordsStyle style, qint64 amount)
{
    return AmountToKoreanWords(style, Decimal::fromInteger(amount));
}

} // namespace kestrel
