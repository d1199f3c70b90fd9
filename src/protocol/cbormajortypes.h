#pragma once

#include <QtGlobal>

namespace kestrel::protocol::cbor {

// The major types of a CBOR head (RFC 8949, 3.1), shared by the answer's writer and reader.
constexpr quint8 majorUnsigned = 0;
constexpr quint8 majorNegative = 1;
constexpr quint8 majorBytes = 2;
constexpr quint8 majorText = 3;
constexpr quint8 majorArray = 4;
constexpr quint8 majorMap = 5;
constexpr quint8 majorTag = 6;
constexpr quint8 majorSimple = 7;

} // namespace kestrel::protocol::cbor
