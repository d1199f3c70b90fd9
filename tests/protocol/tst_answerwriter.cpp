// Answers written piece by piece: the bytes a QCborMap or QCborArray of the same values gives.
#include "protocol/answerwriter.h"
#include "protocol/values.h"

#include <QCborArray>
#include <QCborMap>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace kestrel::protocol;

namespace {
// Runs the calls on a fresh writer and returns what they wrote. The bytes are turned into a
// QByteArray of their own because the writer ends with this function.
QByteArray written(const std::function<void(CborWriter &)> &write)
{
    CborWriter writer;
    write(writer);
    return writer.bytes().toByteArray();
}
} // namespace

TEST(AnswerWriter, WritesTheShortestFormsAsKnownBytes)
{
    // Numbers up to 23 fit in the first byte, and larger ones take 1, 2, 4 or 8 bytes more. A
    // negative n is stored as -1 - n, so -1000 carries 999, or 03 e7. The decimal 12.50 is the tag
    // c4, an array of two, 21 for exponent -2 and 1250 as 04 e2. Doubles are not shortened: 1.5
    // takes all eight bytes.
    const struct
    {
        const char *what;
        std::function<void(CborWriter &)> write;
        // Byte strings that contain a zero need their length given, since a QByteArray made from a
        // bare literal ends at the first zero.
        QByteArray bytes;
    } cases[] = {
        {"0", [](CborWriter &w) { w.append(qint64(0)); }, QByteArray("\x00", 1)},
        {"23", [](CborWriter &w) { w.append(qint64(23)); }, QByteArray("\x17")},
        {"24", [](CborWriter &w) { w.append(qint64(24)); }, QByteArray("\x18\x18")},
        {"1000", [](CborWriter &w) { w.append(qint64(1000)); }, QByteArray("\x19\x03\xe8")},
        {"70000", [](CborWriter &w) { w.append(qint64(70000)); }, QByteArray("\x1a\x00\x01\x11\x70", 5)},
        {"2^32", [](CborWriter &w) { w.append(qint64(1) << 32); },
         QByteArray("\x1b\x00\x00\x00\x01\x00\x00\x00\x00", 9)},
        {"-1", [](CborWriter &w) { w.append(qint64(-1)); }, QByteArray("\x20")},
        {"-1000", [](CborWriter &w) { w.append(qint64(-1000)); }, QByteArray("\x39\x03\xe7")},
        {"smallest", [](CborWriter &w) { w.append(std::numeric_limits<qint64>::min()); },
         QByteArray("\x3b\x7f\xff\xff\xff\xff\xff\xff\xff")},
        {"false", [](CborWriter &w) { w.append(false); }, QByteArray("\xf4")},
        {"true", [](CborWriter &w) { w.append(true); }, QByteArray("\xf5")},
        {"null", [](CborWriter &w) { w.appendNull(); }, QByteArray("\xf6")},
        {"1.5", [](CborWriter &w) { w.append(1.5); }, QByteArray("\xfb\x3f\xf8\x00\x00\x00\x00\x00\x00", 9)},
        {"text", [](CborWriter &w) { w.append(QStringView(u"가a")); }, QByteArray("\x64\xea\xb0\x80\x61")},
        {"empty text", [](CborWriter &w) { w.append(QStringView()); }, QByteArray("\x60")},
        {"bytes", [](CborWriter &w) { w.appendBytes("ab"); }, QByteArray("\x42\x61\x62")},
        {"12.50", [](CborWriter &w) { w.appendDecimal(1250, 2); }, QByteArray("\xc4\x82\x21\x19\x04\xe2")},
        {"array of 3", [](CborWriter &w) { w.startArray(3); }, QByteArray("\x83")},
        {"array of 300", [](CborWriter &w) { w.startArray(300); }, QByteArray("\x99\x01\x2c")},
    };
    // Compared as hex text, so a failure prints bytes that can be read.
    for (const auto &c : cases)
        EXPECT_EQ(written(c.write).toHex().toStdString(), c.bytes.toHex().toStdString()) << c.what;
}

TEST(AnswerWriter, WritesWhatQtWritesForTheSameValues)
{
    // 300 characters of three bytes each: the length written must be the 900 bytes of UTF-8, not
    // the 300 units of the QString.
    const QString longText(300, u'각');
    // Longer than 65535, so the length itself takes four bytes.
    const QByteArray longBytes(70000, 'x');
    // The values sit at edges: -24 is the last negative that fits in the first byte, and -0.0 must
    // keep its sign. The writer's calls below have to follow the same order.
    const QCborArray expected{0,
                              -24,
                              std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::min(),
                              -0.0,
                              std::numeric_limits<double>::infinity(),
                              longText,
                              QStringLiteral("Grüße"),
                              longBytes,
                              encodeDecimal(-123456789012345, 4),
                              encodeDecimal(5, 0),
                              encodeBlobHandle(77),
                              QCborValue(QCborValue::Null),
                              true};
    const QByteArray bytes = written([&](CborWriter &w) {
        // The count comes from the expected array. A value added on one side only makes the bytes
        // differ.
        w.startArray(quint64(expected.size()));
        w.append(qint64(0));
        w.append(qint64(-24));
        w.append(std::numeric_limits<qint64>::max());
        w.append(std::numeric_limits<qint64>::min());
        w.append(-0.0);
        w.append(std::numeric_limits<double>::infinity());
        w.append(QStringView(longText));
        w.append(QStringView(u"Grüße"));
        w.appendBytes(longBytes);
        w.appendDecimal(-123456789012345, 4);
        w.appendDecimal(5, 0);
        w.append(encodeBlobHandle(77));
        w.appendNull();
        w.append(true);
    });
    EXPECT_EQ(bytes, QCborValue(expected).toCbor());
}

TEST(AnswerWriter, AMessageOfEncodedPiecesIsTheMessageOfTheTree)
{
    EncodedArray rows;
    QCborArray treeRows;
    // 30 rows, more than the 23 that an array's first byte can count, so the count takes a second
    // byte: 98 1e.
    for (qint64 i = 0; i < 30; ++i) {
        rows.writer().startArray(2);
        rows.writer().append(i);
        rows.writer().append(QStringView(u"행"));
        // Marks the row as finished. EncodedArray counts these calls, not the values written, so
        // there must be one for every row, after its last value.
        rows.itemWritten();
        treeRows.append(QCborArray{i, QStringLiteral("행")});
    }
    EXPECT_EQ(rows.count(), 30);
    EncodedMap result;
    result.insert(QLatin1StringView("columns"), QCborArray{QStringLiteral("a")});
    result.insert(QLatin1StringView("affected"), 30);
    // Puts in bytes that are already CBOR as the value itself. They must be exactly one complete
    // item, or the map around them would no longer decode.
    result.insertCbor(QLatin1StringView("rows"), rows.toCbor());
    EncodedMap message;
    message.insert(QLatin1StringView("t"), QStringLiteral("exec"));
    // Joins encoded pieces into one array. The empty map beside the result shows that a piece
    // without entries still counts as an item.
    message.insertCbor(QLatin1StringView("results"), cborArrayOf({result.toCbor(), EncodedMap().toCbor()}));

    const QCborMap treeResult{{QStringLiteral("columns"), QCborArray{QStringLiteral("a")}},
                              {QStringLiteral("affected"), 30},
                              {QStringLiteral("rows"), treeRows}};
    const QCborMap tree{{QStringLiteral("t"), QStringLiteral("exec")},
                        {QStringLiteral("results"), QCborArray{treeResult, QCborMap()}}};
    // The bytes can only be equal if the keys were inserted in the same order on both sides.
    EXPECT_EQ(message.toCbor(), tree.toCborValue().toCbor());
}
