/*
 * Copies client text character by character, replacing what could break or reorder a log line with
 * a visible code.
 */
#include "gateway/logtext.h"

namespace kestrel::gateway {

QString loggable(QStringView text, qsizetype maxLength)
{
    QString out;
    for (qsizetype i = 0; i < text.size() && out.size() < maxLength; ++i) {
        const QChar c = text.at(i);
        const auto category = c.category();
        const bool control = category == QChar::Other_Control || category == QChar::Other_Format ||
                             category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
                             category == QChar::Other_Surrogate;
        if (control)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (out.size() >= maxLength && text.size() > maxLength)
        out += QStringLiteral("...");
    return out;
}

} // namespace kestrel::gateway
