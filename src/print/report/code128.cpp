/*
 * Encodes text with zint and converts the rectangles of its vector output into bars measured in
 * modules. Failure at any step gives nullopt, and the smart pointer frees the zint symbol on every
 * return.
 */
#include "print/report/code128.h"

#include <zint.h>

#include <memory>

namespace kestrel::report {

std::optional<Code128::Symbol> Code128::encode(const QString &data)
{
    if (data.isEmpty())
        return std::nullopt;
    const QByteArray latin1 = data.toLatin1();
    // toLatin1 replaces characters it cannot represent, so comparing the round trip refuses
    // Hangul, for example, instead of encoding substitutes.
    if (QString::fromLatin1(latin1) != data)
        return std::nullopt;
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(),
                                                                          &ZBarcode_Delete);
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(latin1.constData());
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (ZBarcode_Encode(symbol.get(), bytes, int(latin1.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->width <= 0)
        return std::nullopt;
    // The vector output's units are a fixed multiple of the module; derive it rather than assume it.
    const qreal unitsPerModule = symbol->vector->width / symbol->width;
    Symbol result;
    result.modules = symbol->width;
    // With 2 units per module, a rectangle at x = 22 and 4 wide becomes a bar starting at module
    // 11, 2 modules wide.
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        result.bars.append({rect->x / unitsPerModule, rect->width / unitsPerModule});
    return result;
}

} // namespace kestrel::report
