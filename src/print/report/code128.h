#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kestrel::report {

// Code 128 symbols from zint, as bars in module units. zint picks the code sets itself (set C for
// runs of digits) and adds the check digit.
class Code128
{
public:
    struct Bar
    {
        qreal start; // modules from the symbol's left edge
        qreal width;
    };
    struct Symbol
    {
        QList<Bar> bars;
        qreal modules = 0; // the symbol's width without quiet zones
    };

    // nullopt when the data cannot be encoded (Code 128 carries Latin-1 only).
    static std::optional<Symbol> encode(const QString &data);
};

} // namespace kestrel::report
