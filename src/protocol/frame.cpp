/*
 * Turns messages into length-prefixed frames and back. On the way out encodeFrameOf compresses the
 * payload where that saves bytes and puts the header in front. On the way in FrameReader collects
 * bytes, nextFrame cuts whole frames off the front, and next or nextAnswer decodes them, the plain
 * map path going through framePayload and decodeFrame. A failure is kept in m_error, and the
 * reader then goes on returning Error.
 */
#include "protocol/frame.h"

#include "protocol/answerreader.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

#include <zstd.h>

namespace kestrel::protocol {

namespace {
QByteArray compress(const QByteArray &raw)
{
    // compressBound is the worst case, so compressing cannot fail for want of room; the array is
    // cut to the real size afterwards.
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(raw.size()))), Qt::Uninitialized);
    // Level 3 is zstd's default: fast enough that a busy gateway does not notice it.
    const size_t written =
        ZSTD_compress(out.data(), size_t(out.size()), raw.constData(), size_t(raw.size()), 3);
    // An empty result tells encodeFrameOf to send the payload plain.
    if (ZSTD_isError(written))
        return {};
    out.resize(qsizetype(written));
    return out;
}
// Whether no container in the CBOR item nests deeper than `maxDepth`. Malformed bytes pass here and
// are reported by the real parse.
bool nestingWithin(const QByteArray &raw, int maxDepth)
{
    QCborStreamReader reader(raw);
    return skipItem(reader, maxDepth) != SkipResult::TooDeep;
}
} // namespace

// Walks with a counter of open containers instead of recursion, so deep input uses no stack. With
// maxDepth 1, [1, [2]] gives TooDeep at the inner array, before it is entered.
SkipResult skipItem(QCborStreamReader &reader, int maxDepth)
{
    int depth = 0;
    for (;;) {
        if (reader.lastError() != QCborError::NoError)
            return SkipResult::Malformed;
        // At depth 0 the item itself is still to be read, so the end of a container is looked for
        // only inside one. Leaving a container already puts the reader behind it, so no next()
        // follows.
        if (depth > 0 && !reader.hasNext()) {
            if (!reader.leaveContainer())
                return SkipResult::Malformed;
            if (--depth == 0)
                return SkipResult::Done;
        } else if (reader.isContainer()) {
            if (++depth > maxDepth)
                return SkipResult::TooDeep;
            if (!reader.enterContainer())
                return SkipResult::Malformed;
        } else {
            // A tag moves on to its item, anything else past itself.
            const bool tag = reader.isTag();
            if (!reader.next())
                return SkipResult::Malformed;
            if (depth == 0 && !tag)
                return SkipResult::Done;
        }
    }
}

QByteArray encodeFrame(const QCborMap &message)
{
    return encodeFrameOf(message.toCborValue().toCbor());
}

QByteArray encodeFrameOf(const QByteArray &cbor)
{
    QByteArray payload = cbor;
    quint8 flags = 0;
    if (payload.size() > compressAbove) {
        QByteArray packed = compress(payload);
        // The flag is set only together with the packed bytes, as the receiver goes by the flag
        // alone.
        if (!packed.isEmpty() && packed.size() < payload.size()) {
            payload = std::move(packed);
            flags |= flagCompressed;
        }
    }
    QByteArray frame(frameHeaderSize, Qt::Uninitialized);
    // The length counts the payload without the header: 300 plain bytes give 00 00 01 2c 00 and a
    // frame of 305 bytes.
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame[4] = char(flags);
    frame.append(payload);
    return frame;
}

// Drops the buffered bytes. The text kept in m_error is the only mark of failure nextFrame looks
// at, so it must not be empty.
FrameReader::Status FrameReader::fail(const QString &error)
{
    m_error = error;
    m_buffer.clear();
    return Status::Error;
}

FrameReader::Status FrameReader::nextFrame(RawFrame *frame)
{
    if (!m_error.isEmpty())
        return Status::Error;
    if (m_buffer.size() < frameHeaderSize)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    const auto flags = quint8(m_buffer.at(4));
    // Checked on the header alone, so an oversized frame is refused before its payload is
    // collected.
    if (length == 0 || qsizetype(length) > m_maxFrame)
        return fail(QStringLiteral("bad frame length %1 (maximum %2)").arg(length).arg(m_maxFrame));
    if ((flags & ~flagCompressed) != 0)
        return fail(QStringLiteral("unknown frame flags %1").arg(flags));
    if ((flags & flagCompressed) && !m_compressedAllowed)
        return fail(QStringLiteral("compressed frames are not accepted yet"));
    if (m_buffer.size() < frameHeaderSize + qsizetype(length))
        return Status::NeedMore;
    frame->flags = flags;
    frame->payload = m_buffer.mid(frameHeaderSize, length);
    // Bytes of the following frames move to the front, so one append can be followed by several
    // successful calls.
    m_buffer.remove(0, frameHeaderSize + qsizetype(length));
    return Status::Message;
}

FrameReader::Status FrameReader::next(QCborMap *message)
{
    RawFrame frame;
    const Status status = nextFrame(&frame);
    if (status != Status::Message)
        return status;
    QString error;
    if (!decodeFrame(frame, m_maxFrame, message, &error))
        return fail(error);
    return Status::Message;
}

FrameReader::Status FrameReader::nextAnswer(Answer *answer, const QList<Column> *fetchColumns)
{
    RawFrame frame;
    const Status status = nextFrame(&frame);
    if (status != Status::Message)
        return status;
    QString error;
    if (!decodeAnswer(frame, m_maxFrame, fetchColumns, answer, &error))
        return fail(error);
    return Status::Message;
}

bool framePayload(const RawFrame &frame, qsizetype maxSize, QByteArray *cbor, QString *error)
{
    *cbor = frame.payload;
    if (!(frame.flags & flagCompressed))
        return true;
    const QByteArray &payload = frame.payload;
    // The size declared in the zstd frame is held against maxSize before any room is made for it.
    // A frame that declares no size is refused too.
    const unsigned long long size = ZSTD_getFrameContentSize(payload.constData(), size_t(payload.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > quint64(maxSize)) {
        *error = QStringLiteral("bad compressed frame");
        return false;
    }
    cbor->resize(qsizetype(size));
    const size_t got =
        ZSTD_decompress(cbor->data(), size_t(size), payload.constData(), size_t(payload.size()));
    // The output must fill exactly the declared size, otherwise part of the array would be
    // uninitialised.
    if (ZSTD_isError(got) || got != size) {
        *error = QStringLiteral("bad compressed frame");
        return false;
    }
    return true;
}

bool decodeFrame(const RawFrame &frame, qsizetype maxSize, QCborMap *message, QString *error)
{
    QByteArray raw;
    if (!framePayload(frame, maxSize, &raw, error))
        return false;
    // Thousands of nested containers in a few KiB cost a parse of a fraction of a second; no
    // message of ours nests deeper than a handful.
    if (!nestingWithin(raw, maxMessageNesting)) {
        *error = QStringLiteral("undecodable message: nested deeper than %1").arg(maxMessageNesting);
        return false;
    }
    QCborParserError parseError;
    const QCborValue value = QCborValue::fromCbor(raw, &parseError);
    // fromCbor stops after one item, so the offset shows whether bytes are left behind the map.
    if (parseError.error != QCborError::NoError || !value.isMap() || parseError.offset != raw.size()) {
        *error = QStringLiteral("undecodable message: %1").arg(parseError.errorString());
        return false;
    }
    *message = value.toMap();
    return true;
}

} // namespace kestrel::protocol
