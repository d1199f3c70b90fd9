/*
 * Turns text into its stored form in three stages: code page 949 bytes, an XOR with a running
 * state, then hexadecimal digits. Decoding undoes the stages in reverse order and stops early on
 * bad digits. Both directions restart from the same state on each call, so nothing is shared
 * between calls.
 */
#include "config/scrambler.h"

#include "util/codepage949.h"

namespace kestrel {

namespace {
// Ours, fixed for every stored value; installers write values with the kestrel-cipher tool, which uses
// the same three.
constexpr quint16 startKey = 0x5A3C;
constexpr quint16 multiplier = 0xB7E5;
constexpr quint16 addend = 0x3D19;

quint16 nextState(quint16 state, quint8 cipher)
{
    // Widening keeps the arithmetic unsigned: the largest product, 65790 * 47077, exceeds a signed
    // int but fits 32 bits. The cast then keeps the low 16 bits.
    return quint16((quint32(state) + cipher) * multiplier + addend);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}
} // namespace

QByteArray scrambleBytes(QByteArrayView plain)
{
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    quint16 state = startKey;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Traced for "AA": 0x41 ^ 0x5A gives 0x1B and the state becomes 0x3DEC, so the second 0x41
        // gives 0x41 ^ 0x3D = 0x7C.
        const quint8 c = quint8(plain[i]) ^ quint8(state >> 8);
        state = nextState(state, c);
        cipher[i] = char(c);
    }
    return cipher;
}

QByteArray unscrambleBytes(QByteArrayView cipher)
{
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    quint16 state = startKey;
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const quint8 c = quint8(cipher[i]);
        plain[i] = char(c ^ quint8(state >> 8));
        state = nextState(state, c);
    }
    return plain;
}

QString EncodePassword(QStringView plain)
{
    return StrToHexText(scrambleBytes(toCp949(plain)));
}

QString DecodePassword(QStringView scrambled)
{
    // A trailing odd digit is dropped (HexTextToStr ignores it); the pairs before it still count.
    bool ok = false;
    const QByteArray cipher = HexTextToStr(scrambled, &ok);
    if (!ok)
        return {};
    return fromCp949(unscrambleBytes(cipher));
}

QString StrToHexText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

QByteArray HexTextToStr(QStringView text, bool *ok)
{
    // Halving rounds down, so "1B7" allots one byte and 2 * i + 1 stays inside the text.
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            if (ok)
                *ok = false;
            return {};
        }
        bytes[i] = char(high * 16 + low);
    }
    if (ok)
        *ok = true;
    return bytes;
}

} // namespace kestrel
