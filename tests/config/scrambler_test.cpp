/*
 * Checks the cipher behind EncodePassword and DecodePassword from three sides: round trips, fixed
 * cipher texts and a separate command line tool. The text path runs from a QString to code page
 * 949 bytes, through the cipher, and out as pairs of hex digits; decoding goes the other way.
 * Round trips alone would still pass if both directions changed together, so the fixed values are
 * what protect text that is already stored.
 */
#include "config/scrambler.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

using namespace kestrel;

namespace {

// Callers pass a generator with a fixed seed, so a failing size or position shows up again on the
// next run.
QByteArray randomBytes(QRandomGenerator &random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

TEST(Scrambler, EveryValueOfUpTo255BytesComesBack)
{
    QRandomGenerator random(949);
    for (int size = 0; size <= 255; ++size) {
        SCOPED_TRACE(size);
        const QByteArray plain = randomBytes(random, size);
        const QByteArray cipher = scrambleBytes(plain);
        // The cipher adds no header or padding: plain and cipher bytes correspond index by index,
        // which the later tests rely on.
        ASSERT_EQ(cipher.size(), size);
        EXPECT_EQ(unscrambleBytes(cipher), plain);
        const QString hex = StrToHexText(cipher);
        // Size 0 gives empty text, which the pattern accepts as zero pairs. Lower-case digits
        // would fail here, although reading accepts them.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2})*$")).match(hex).hasMatch());
        EXPECT_EQ(HexTextToStr(hex), cipher);
    }
}

TEST(Scrambler, TextValuesComeBackThroughTheHexForm)
{
    // The last value is 127 × 2 + 1 = 255 bytes in code page 949, the longest length that the byte
    // test covers.
    const QString values[] = {QString(), QStringLiteral("55200,55201"), QStringLiteral("gateway.example.kr"),
                              QStringLiteral("비밀번호똠1234"), QString(127, QChar(u'한')) + u'x'};
    for (const QString &plain : values) {
        SCOPED_TRACE(plain.left(20).toStdString());
        const QString scrambled = EncodePassword(plain);
        EXPECT_EQ(scrambled.size() % 2, 0);
        EXPECT_EQ(DecodePassword(scrambled), plain);
        EXPECT_EQ(DecodePassword(scrambled.toLower()), plain);
    }
}

TEST(Scrambler, FirstCipherByteIsThePlainByteUnderTheStartKey)
{
    // The same key byte, the high byte of our start key 5A3C, for every first plain byte.
    const quint8 key = 0x5A;
    // For example 0x41 ^ 0x5A = 0x1B, which is also the fixed cipher text of "A" further down.
    for (int p = 0; p < 256; ++p)
        EXPECT_EQ(quint8(scrambleBytes(QByteArray(1, char(p))).at(0)), quint8(p ^ key)) << p;
}

TEST(Scrambler, ChangingOneByteKeepsTheCipherBytesBeforeIt)
{
    QRandomGenerator random(55200);
    const QByteArray plain = randomBytes(random, 40);
    const QByteArray cipher = scrambleBytes(plain);
    for (int at : {0, 1, 17, 39}) {
        SCOPED_TRACE(at);
        QByteArray changed = plain;
        // XOR with a non-zero value always yields a different byte. The key byte at this place
        // depends only on what came before, so the cipher byte must differ too.
        changed[at] = char(changed[at] ^ 0x5A);
        const QByteArray other = scrambleBytes(changed);
        EXPECT_EQ(other.left(at), cipher.left(at));
        EXPECT_NE(other.at(at), cipher.at(at));
    }
}

TEST(Scrambler, HexTextToStrReadsPairs)
{
    const struct
    {
        const char16_t *text;
        bool ok;
        QByteArray bytes;
    } cases[] = {
        {u"", true, QByteArray()},
        {u"00FF7f", true, QByteArray::fromHex("00ff7f")},
        {u"4a4B", true, QByteArray("JK")},
        // A trailing odd character is ignored.
        {u"414", true, QByteArray("A")},
        {u"4G", false, QByteArray()},
        {u"41 42", false, QByteArray()},
        {u"가나", false, QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // Starts as the opposite of the expected result, so a call that leaves the flag alone
        // fails the check.
        bool ok = !c.ok;
        EXPECT_EQ(HexTextToStr(QStringView(c.text), &ok), c.bytes);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(StrToHexText(QByteArray::fromHex("00ff7f10")), u"00FF7F10");
}

TEST(Scrambler, KnownValuesHaveTheirFixedCipherText)
{
    // Written out once from the algorithm and our three constants (start key 5A3C, multiplier B7E5,
    // addend 3D19), with the code page 949 bytes of the Hangul value; values stored by installations
    // must keep deciphering, so these never change.
    const struct
    {
        const char16_t *plain;
        const char *cp949;
        const char16_t *scrambled;
    } cases[] = {
        {u"", "", u""},
        {u"A", "41", u"1B"},
        {u"pass1", "7061737331", u"2A65AE0F13"},
        {u"55200,55201", "35353230302C3535323031", u"6FA0C19902917DFD72586D"},
        {u"gateway.example.kr", "676174657761792E6578616D706C652E6B72",
         u"3DCB9C36E41B2B9FFE50DF301782DDC4FBCB"},
        {u"비밀번호똠1234", "BAF1B9D0B9F8C8A38C6331323334", u"E0304826DF4B2ACC1E0B0BD18034"},
    };
    for (const auto &c : cases) {
        const QString plain = QString::fromUtf16(c.plain);
        SCOPED_TRACE(plain.toStdString());
        const QByteArray bytes = QByteArray::fromHex(c.cp949);
        // The first check feeds the bytes in directly, the next one goes through the text
        // conversion. If only the second fails, the code page step is at fault and not the cipher.
        EXPECT_EQ(StrToHexText(scrambleBytes(bytes)), QString::fromUtf16(c.scrambled));
        EXPECT_EQ(EncodePassword(plain), QString::fromUtf16(c.scrambled));
        EXPECT_EQ(DecodePassword(QString::fromUtf16(c.scrambled)), plain);
    }
    // Zero bytes leave the key bytes themselves visible: 5A, 7F, 13, 64. With FF the second key
    // byte is A0 ^ FF = 5F instead of 7F, so the key depends on the data before it and not just on
    // the position.
    EXPECT_EQ(StrToHexText(scrambleBytes(QByteArray(4, '\0'))), u"5A7F1364");
    EXPECT_EQ(StrToHexText(scrambleBytes(QByteArray(4, '\xFF'))), u"A5A0525A");
}

TEST(Scrambler, AnOddDigitIsDroppedAndNonHexTextDeciphersToEmpty)
{
    // Digits are taken in pairs from the left: 2A65AE0F1 leaves 2A 65 AE 0F, which is "pass". One
    // bad pair empties the whole result, so no partly deciphered value gets through.
    const struct
    {
        const char16_t *scrambled;
        const char16_t *plain;
    } cases[] = {
        {u"2A65AE0F13", u"pass1"},
        {u"2A65AE0F1", u"pass"},
        {u"2A65AE0F13F", u"pass1"},
        {u"2a65ae0f13", u"pass1"},
        {u"1", u""},
        {u"XYZW2A65AE0F13", u""},
        {u"2A65  AE0F13", u""},
        {u"10.0.0.1", u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.scrambled).toStdString());
        EXPECT_EQ(DecodePassword(QString::fromUtf16(c.scrambled)), QString::fromUtf16(c.plain));
    }
}

// Runs the tool to its end and hands back the process, whose buffered output and exit code the
// caller then reads.
std::unique_ptr<QProcess> runCipher(const QStringList &arguments, const QByteArray &input = {})
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(KESTREL_CIPHER_PATH), arguments);
    process->write(input);
    // Gives the tool an end of input, so a run that reads standard input does not wait for more.
    process->closeWriteChannel();
    process->waitForFinished(10000);
    return process;
}

TEST(Scrambler, CipherToolWritesWhatTheProgramReads)
{
    const QString values[] = {QStringLiteral("55200"), QStringLiteral("kestrel.local"),
                              QStringLiteral("비밀똠")};
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        const auto encode = runCipher({value});
        ASSERT_EQ(encode->exitCode(), 0);
        const QString scrambled = QString::fromUtf8(encode->readAllStandardOutput()).trimmed();
        EXPECT_EQ(DecodePassword(scrambled), value);

        // Without arguments the value comes from standard input. The line end must not become part
        // of it, or the cipher text would be longer than the one from the argument.
        const auto fromInput = runCipher({}, value.toUtf8() + '\n');
        EXPECT_EQ(QString::fromUtf8(fromInput->readAllStandardOutput()).trimmed(), scrambled);

        const auto decode = runCipher({QStringLiteral("-d"), scrambled});
        EXPECT_EQ(QString::fromUtf8(decode->readAllStandardOutput()).trimmed(), value);
    }
    const auto known = runCipher({QStringLiteral("pass1")});
    EXPECT_EQ(QString::fromUtf8(known->readAllStandardOutput()).trimmed(), u"2A65AE0F13");
    // Text that is not hex must give a failing exit code and no output, so a script cannot take an
    // empty line for a value.
    const auto damaged = runCipher({QStringLiteral("--decode"), QStringLiteral("XYZ1")});
    EXPECT_EQ(damaged->exitCode(), 1);
    EXPECT_TRUE(damaged->readAllStandardOutput().isEmpty());
}

} // namespace
