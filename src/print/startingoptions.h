#pragma once

namespace kestrel::print {

// A new program folder's print settings, as a clerk expects the first documents: the statement with
// prices, amounts, its total, the supplier and the issue date, and the quotation titles "견적서" and
// "거래명세서". Keys already present are left alone, so a second set-up keeps what the shop chose.
// Returns false when the settings file cannot be written.
bool writeStartingPrintOptions();

} // namespace kestrel::print
