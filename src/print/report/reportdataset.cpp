/*
 * Gives the abstract data set interface its one out-of-line definition, the destructor.
 */
#include "print/report/reportdataset.h"

namespace kestrel::report {

ReportDataSet::~ReportDataSet() = default;

} // namespace kestrel::report
