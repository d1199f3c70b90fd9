#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace kestrel::report {

class PreparedDocument;

struct PrintOptions
{
    QString printerName; // empty: the system's default printer
    int copies = 1;
    bool showDialog = false;
};

// Printing prepared documents through QPrinter: the paper's corner is the origin (full page), each
// page keeps its own orientation.
class ReportPrinter
{
public:
    // Prints on the named printer; false when the user cancels the print dialog or printing fails
    // (a failure is told in a message box).
    static bool print(const PreparedDocument &document, const PrintOptions &options,
                      QWidget *dialogParent = nullptr);
    // Paints the document on a printer the caller has set up.
    static bool print(const PreparedDocument &document, QPrinter &printer);

private:
    static QString printFailedText(const QString &printerName);
};

} // namespace kestrel::report
