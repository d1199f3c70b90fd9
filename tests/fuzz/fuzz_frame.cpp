// Feeds arbitrary bytes to the frame reader the gateway reads every client with. The first byte
// picks the limits (before or after a login) and where the stream is cut in two, as the network
// hands bytes over in pieces of any size.
#include "protocol/frame.h"
#include "protocol/messages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kestrel::protocol;
    if (size < 1)
        return 0;
    const bool loggedIn = data[0] & 0x01;
    FrameReader reader;
    // After a login the limit stays small here so that a lying length cannot make the fuzzer
    // itself run out of memory; the code path is the same as with the gateway's 64 MiB.
    reader.setLimits(loggedIn ? 1024 * 1024 : 4096, loggedIn);
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = stream.isEmpty() ? 0 : (data[0] >> 1) % (stream.size() + 1);
    for (const QByteArray &piece : {stream.left(cut), stream.mid(cut)}) {
        reader.append(piece);
        for (;;) {
            QCborMap message;
            const FrameReader::Status status = reader.next(&message);
            if (status != FrameReader::Status::Message)
                break;
            // What the gateway reads from every message first.
            (void)message.value(key::type).toString();
            (void)message.value(key::id).toInteger();
        }
    }
    return 0;
}
