#include "util/codepage949.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kestrel {

namespace {
constexpr const char codecName[] = "windows-949";

QStringEncoder encoder()
{
    return QStringEncoder(codecName, QStringConverter::Flag::Stateless);
}

// Bytes of one character (a surrogate pair counts as one) in code page 949: 1 or 2, "?" being 1.
qsizetype byteWidth(QStringEncoder &encoder, QStringView character)
{
    return QByteArray(encoder.encode(character)).size();
}

// Whether the last byte is a lead byte missing its trail byte. Trail bytes (0x41-0xFE) overlap the lead
// bytes (0x81-0xFE), so only a scan from the start tells which byte is which.
bool endsInCutCharacter(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size())
        i += quint8(bytes[i]) >= 0x81 && quint8(bytes[i]) != 0xFF ? 2 : 1;
    return i > bytes.size();
}
} // namespace

QByteArray toCp949(QStringView text)
{
    QStringEncoder toBytes = encoder();
    return toBytes.encode(text);
}

QString fromCp949(QByteArrayView bytes)
{
    QStringDecoder toText(codecName, QStringConverter::Flag::Stateless);
    QString text = toText.decode(bytes);
    // The converter drops such a byte silently; show that something was there.
    if (endsInCutCharacter(bytes))
        text += QChar::ReplacementCharacter;
    return text;
}

QString LeftBytesMbcs(QStringView text, int count)
{
    QStringEncoder toBytes = encoder();
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype chars = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        bytes += byteWidth(toBytes, text.mid(end, chars));
        if (bytes > count)
            break;
        end += chars;
    }
    return text.first(end).toString();
}

} // namespace kestrel
