#pragma once

namespace kestrel::report {
class Report;
}

namespace kestrel::print {

struct StatementData;
struct StatementOptions;

// The statement printed twice on one sheet: the receiver's copy in blue above, the supplier's copy
// in red below a cut line. The lower copy's lines are a fixed grid in the page footer that the rows
// of the upper copy fill as they print; it is cleared at every page break. The layout (12 or 18
// lines) comes from the options, and the 18-line one is shifted by YBUP and YBLeft.
void buildTwoCopyStatement(report::Report &report, const StatementData &data, const StatementOptions &options);

} // namespace kestrel::print
