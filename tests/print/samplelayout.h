#pragma once

#include "print/report/report.h"
#include "print/report/tabledataset.h"

#include <memory>

namespace kestrel::report::sample {

// An order-like voucher report with the purchase order's geometry (header 77 mm, rows of 7 mm,
// footer 51.7 mm): the tests and the benchmark compose documents from it.
struct SampleOrder
{
    QString voucherNo = QStringLiteral("20240105-01000-00001");
    int pageMaxRow = 24;
};

// Lines with PRODNM, GYUKUK, DANWE, QTY, DANGA1 (exact decimal), TOTALAMT (won), SBJAMT (0 on every
// third line), TAXMJ ("Y" on every fifth line).
std::unique_ptr<TableDataSet> sampleLines(int count);
// Header memos (with "PageOfPages" from the page variables), the data band with its cells and paging events,
// the blank-row band, a footer with a page sum "PageSum", a report sum "ReportSum" and the page counter
// "MemoPage".
void buildSampleOrder(Report &report, TableDataSet *lines, const SampleOrder &order = {});

} // namespace kestrel::report::sample
