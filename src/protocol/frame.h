#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QList>
#include <QString>

class QCborStreamReader;

namespace kestrel::protocol {

struct Answer;
struct Column;

// A frame on the wire: 4-byte big-endian payload length, one flag byte, the payload.
// The payload is one CBOR map; with the compressed flag it is a zstd frame holding that map.
constexpr int frameHeaderSize = 5;
constexpr quint8 flagCompressed = 0x01;
constexpr qsizetype compressAbove = 1024;
constexpr qsizetype defaultMaxFrame = 64 * 1024 * 1024;
// Containers within containers: an answer's cells sit at depth 6 (map, results, result, rows, row, tagged
// decimal), so this leaves room.
constexpr int maxMessageNesting = 16;

QByteArray encodeFrame(const QCborMap &message);
// The frame of a message already written as CBOR (an answer whose rows were written as they came).
QByteArray encodeFrameOf(const QByteArray &cbor);

// Moving past one CBOR item without building it: Done when the reader stands behind it, TooDeep when
// it has containers within containers more than `maxDepth` levels down, Malformed when its bytes are
// no valid CBOR (the reader's lastError() says why).
enum class SkipResult { Done, TooDeep, Malformed };
SkipResult skipItem(QCborStreamReader &reader, int maxDepth);

// One frame as it came, not yet decoded: whoever decodes it pays for it (see decodeFrame).
struct RawFrame
{
    quint8 flags = 0;
    QByteArray payload;
};

// The message of a raw frame; a compressed payload may not grow beyond maxSize. False with *error
// when the payload is no valid message.
bool decodeFrame(const RawFrame &frame, qsizetype maxSize, QCborMap *message, QString *error);
// The CBOR of a raw frame, decompressed when it came compressed (to at most maxSize bytes). False
// with *error when the compressed payload is bad.
bool framePayload(const RawFrame &frame, qsizetype maxSize, QByteArray *cbor, QString *error);

// Collects bytes from a stream and hands out whole messages. After an error the stream is
// unusable: the peer must close the connection.
class FrameReader
{
public:
    enum class Status { NeedMore, Message, Error };

    explicit FrameReader(qsizetype maxFrame = defaultMaxFrame)
        : m_maxFrame(maxFrame)
    {}

    // The largest frame accepted from now on, and whether compressed frames are (a peer that has
    // not logged in gets small, plain frames only: decoding costs nothing before it is known).
    void setLimits(qsizetype maxFrame, bool compressedAllowed)
    {
        m_maxFrame = maxFrame;
        m_compressedAllowed = compressedAllowed;
    }
    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    Status next(QCborMap *message);
    // Like next(), with the rows of an answer decoded into typed cells (see decodeAnswer).
    Status nextAnswer(Answer *answer, const QList<Column> *fetchColumns);
    // Like next(), but hands out the frame undecoded (Status::Message when one is whole).
    Status nextFrame(RawFrame *frame);
    QString errorString() const { return m_error; }
    qsizetype buffered() const { return m_buffer.size(); }

private:
    Status fail(const QString &error);

    QByteArray m_buffer;
    qsizetype m_maxFrame;
    bool m_compressedAllowed = true;
    QString m_error;
};

} // namespace kestrel::protocol
