#pragma once

#include <QString>

namespace kestrel::report {

class PreparedDocument;

// The spreadsheet filter: the texts of all pages on one worksheet, page below page. Column and row
// edges come from the texts' bounds, so each memo gets its own (merged) cell at its place; numeric
// memos are written as numbers with their display format, never as formatted text.
class XlsxExport
{
public:
    static bool write(const PreparedDocument &document, const QString &fileName, QString *error = nullptr);

private:
    static bool writeWorkbook(const PreparedDocument &document, const QString &fileName, QString *error);
};

} // namespace kestrel::report
