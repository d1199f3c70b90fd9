// Feeds arbitrary CBOR to the decoders of the gateway's answers: login and exec results, columns
// and every cell type, BLOB handles and decimals included.
#include "protocol/gatewayclient.h"
#include "protocol/messages.h"
#include "protocol/values.h"

#include <QCborArray>

#include <cstddef>
#include <cstdint>

namespace {
using namespace kestrel::protocol;

// Parses the input as one CBOR value and hands it to the decoders without checking their results,
// so only a crash or a sanitizer report counts as a finding. A type left out of this list would
// never be tried.
constexpr ColumnType allTypes[] = {ColumnType::Text,  ColumnType::Integer,   ColumnType::Numeric,
                                   ColumnType::Float, ColumnType::Boolean,   ColumnType::Date,
                                   ColumnType::Time,  ColumnType::Timestamp, ColumnType::Blob};

// Pairs each cell with each type, including types that don't fit it. A value that isn't an array
// is treated as a single cell.
void decodeAnyCells(const QCborValue &value)
{
    const QCborArray cells = value.isArray() ? value.toArray() : QCborArray{value};
    for (const QCborValue &cell : cells) {
        for (ColumnType type : allTypes)
            (void)decodeCell(cell, type);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    // Malformed CBOR ends here; the decoders only receive parsed values.
    if (error.error != QCborError::NoError)
        return 0;
    if (value.isMap()) {
        const QCborMap map = value.toMap();
        (void)loginResultFromCbor(map, QString());
        (void)execResultFromCbor(map);
        (void)Column::fromCbor(map);
        (void)columnTypeFromName(map.value(key::columnType).toString());
    }
    // Maps come here too, as a cell of an unexpected kind.
    decodeAnyCells(value);
    return 0;
}
