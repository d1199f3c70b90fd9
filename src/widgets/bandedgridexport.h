#pragma once

// What the banded grid's export writes, kept apart from the grid's widgets: it works on a model and
// its bands, so the export is tested without windows.

#include <QList>
#include <QString>

class QAbstractItemModel;

namespace kestrel {

// A band of a banded grid: a caption over a run of model columns, in shown order. A fixed band stays
// at its edge of the grid while the other columns scroll.
struct GridBand
{
    enum class Fixed { None, Left, Right };

    QString caption;
    QList<int> columns;
    bool visible = true;
    Fixed fixed = Fixed::None;
};

// How a shown column goes into a spreadsheet: amounts as numbers in a number format.
struct GridExportColumn
{
    int column;
    bool number = false;
};

// The columns of a grid that a spreadsheet should calculate with: amounts as numbers, "yyyy-mm-dd"
// texts as dates.
struct ExportColumns
{
    QList<int> numbers;
    QList<int> dates;
};

// Writes what a banded grid shows (visible bands, their columns, every row) as an .xlsx workbook:
// the band captions merged over their columns, the column captions, the rows with amounts as
// numbers in "#,##0", dates as dates in "yyyy-mm-dd", and widths from the longest text (a Hangul
// syllable counts two). Returns false with the library's message when the file cannot be written.
bool exportGridToXlsx(const QAbstractItemModel &model, const QList<GridBand> &bands, const ExportColumns &kinds,
                      const QString &fileName, QString *error = nullptr);

// One plain file-name component from text that may hold anything (customer names): separators,
// characters Windows forbids, control characters and leading dots become "_", device names get a
// "_" in front, and the result is never empty.
QString safeFileNameComponent(const QString &text);

// The width of a text in spreadsheet characters: wide (Hangul, CJK) characters count two.
int spreadsheetTextWidth(const QString &text);

} // namespace kestrel
