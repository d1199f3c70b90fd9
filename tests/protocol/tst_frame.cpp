/*
 * Drives encodeFrame and FrameReader against each other, and then drives the reader alone with
 * hand-built bytes. sampleMessage supplies payloads whose size can be chosen, and rawFrame builds
 * the five-byte header, a big-endian length and a flags byte, without going through the encoder.
 * Bytes enter a reader through append, and next then answers with a message, NeedMore or Error. A
 * reader keeps its state between calls, so the order of append and next is part of what is tested.
 */
#include "protocol/frame.h"

#include <QCborArray>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace kestrel::protocol;

namespace {
// textSize counts characters, not bytes: each of these syllables takes three bytes in CBOR's UTF-8
// text, so 5000 gives about 15000 bytes before compression.
QCborMap sampleMessage(qsizetype textSize)
{
    return QCborMap{{QStringLiteral("t"), QStringLiteral("exec")},
                    {QStringLiteral("sql"), QString(textSize, u'가')},
                    {QStringLiteral("n"), 42}};
}

// The length is written as given and not derived from the payload, so a case can announce any
// value, zero included. The uninitialized five bytes are all filled: four by the length, the last
// by the flags.
QByteArray rawFrame(quint32 length, quint8 flags, const QByteArray &payload)
{
    QByteArray frame(5, Qt::Uninitialized);
    qToBigEndian(length, frame.data());
    frame[4] = char(flags);
    return frame + payload;
}
} // namespace

TEST(Frame, RoundTripsSmallAndCompressedMessagesFedByteByByte)
{
    for (const qsizetype size : {qsizetype(3), qsizetype(5000)}) {
        const QCborMap message = sampleMessage(size);
        const QByteArray frame = encodeFrame(message);
        const bool compressed = (quint8(frame.at(4)) & flagCompressed) != 0;
        EXPECT_EQ(compressed, size > 100) << "size " << size;
        if (compressed)
            EXPECT_LT(frame.size(), size); // repetitive Hangul text packs well

        FrameReader reader;
        QCborMap decoded;
        // Stops one byte short, so every proper prefix, even one that ends inside the header, has
        // to yield NeedMore and leave the reader able to go on.
        for (qsizetype i = 0; i < frame.size() - 1; ++i) {
            reader.append(frame.mid(i, 1));
            ASSERT_EQ(reader.next(&decoded), FrameReader::Status::NeedMore);
        }
        reader.append(frame.right(1));
        ASSERT_EQ(reader.next(&decoded), FrameReader::Status::Message);
        EXPECT_EQ(decoded, message);
        // NeedMore after the message shows that the frame was consumed and is not handed out
        // twice.
        EXPECT_EQ(reader.next(&decoded), FrameReader::Status::NeedMore);
    }
}

TEST(Frame, TwoFramesInOneChunkComeOutInOrder)
{
    FrameReader reader;
    // The reader has to keep what follows the first frame, as the second message comes from next
    // alone, with no further append.
    reader.append(encodeFrame(sampleMessage(1)) + encodeFrame(sampleMessage(2)));
    QCborMap first, second;
    ASSERT_EQ(reader.next(&first), FrameReader::Status::Message);
    ASSERT_EQ(reader.next(&second), FrameReader::Status::Message);
    EXPECT_EQ(first, sampleMessage(1));
    EXPECT_EQ(second, sampleMessage(2));
}

TEST(Frame, MessagesNestedAsDeepAsOursPassAndDeeperOnesAreRefused)
{
    // The map and 15 arrays within it are 16 levels, the most a message may have; a decimal (a
    // tagged array) beside them stays at level 2.
    for (const auto &[arrays, accepted] : {std::pair{15, true}, std::pair{16, false}}) {
        QCborValue value(1);
        // Each pass wraps the value in one more array. With the map, 16 passes make 17 levels, one
        // too many.
        for (int level = 0; level < arrays; ++level)
            value = QCborArray{value};
        const QCborMap sent{
            {QStringLiteral("t"), value},
            {QStringLiteral("d"), QCborValue(QCborKnownTags::Decimal, QCborArray{-2, 12345})}};
        FrameReader reader;
        reader.append(encodeFrame(sent));
        QCborMap message;
        EXPECT_EQ(reader.next(&message), accepted ? FrameReader::Status::Message : FrameReader::Status::Error)
            << arrays << ": " << reader.errorString().toStdString();
        if (accepted)
            EXPECT_TRUE(message == sent);
        else
            EXPECT_EQ(reader.errorString(), u"undecodable message: nested deeper than 16");
    }
}

TEST(Frame, MalformedFramesAreErrors)
{
    const QByteArray cbor = QCborValue(QCborMap{{QStringLiteral("t"), QStringLiteral("ping")}}).toCbor();
    QByteArray junk(64, Qt::Uninitialized);
    // The fixed seed gives the same junk on every run. fillRange counts 32-bit words, hence 64 / 4
    // = 16.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(junk.data()), junk.size() / 4);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"zero length", rawFrame(0, 0, {})},
        {"over the maximum", rawFrame(2000, 0, QByteArray(2000, 'x'))},
        {"unknown flag", rawFrame(quint32(cbor.size()), 0x80, cbor)},
        {"not CBOR", rawFrame(4, 0, QByteArray("\xff\xff\xff\xff", 4))},
        {"CBOR but not a map", rawFrame(1, 0, QByteArray("\x01", 1))},
        {"trailing bytes after the map", rawFrame(quint32(cbor.size() + 1), 0, cbor + '\x01')},
        {"compressed flag on plain bytes", rawFrame(quint32(junk.size()), flagCompressed, junk)},
        // Maps announcing 47545 entries each, nested 1000 deep: the parse alone took 0.2 s.
        {"nested maps", rawFrame(1000, 0, QByteArray(1000, '\xb9'))},
        {"nested arrays", rawFrame(1000, 0, QByteArray(1000, '\x9f'))},
    };
    for (const auto &c : cases) {
        // With a maximum of 1024 the 2000-byte case fails on its length, while the 1000-byte
        // nested cases fit and have to be refused for their content.
        FrameReader reader(1024);
        reader.append(c.bytes);
        QCborMap message;
        EXPECT_EQ(reader.next(&message), FrameReader::Status::Error) << c.name;
        EXPECT_FALSE(reader.errorString().isEmpty()) << c.name;
        // A broken stream stays broken, whatever follows.
        reader.append(encodeFrame(sampleMessage(1)));
        EXPECT_EQ(reader.next(&message), FrameReader::Status::Error) << c.name;
    }
}
