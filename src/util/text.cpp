/*
 * Works on views and copies only the finished result: trimming narrows two indexes, and the field
 * lookup steps from delimiter to delimiter and trims the piece it finds.
 */
#include "util/text.h"

#include <algorithm>

namespace kestrel {

namespace {
bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}
} // namespace

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString GetDelimitedField(QStringView text, QStringView delimiter, int index)
{
    if (index < 0)
        return {};
    if (delimiter.isEmpty())
        return index == 0 ? trimBlanks(text) : QString();
    qsizetype begin = 0;
    for (int field = 0; field < index; ++field) {
        const qsizetype next = text.indexOf(delimiter, begin);
        if (next < 0)
            return {};
        begin = next + delimiter.size();
    }
    const qsizetype end = text.indexOf(delimiter, begin);
    // For "a;b;c" and index 1 the loop leaves begin at 2 and end is found at 3, which gives "b".
    return trimBlanks(text.sliced(begin, (end < 0 ? text.size() : end) - begin));
}

bool singleByteOnly(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace kestrel
