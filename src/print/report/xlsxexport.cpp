/*
 * Turns the positions of printed texts into a grid of cells and fills one worksheet from it. A
 * first pass over all pages collects the left and right edges of the texts, which become the
 * columns common to every page; each page then adds its own rows under those of the page before.
 * Sheet holds the state that links the pages: the column edges, the first row of the current page,
 * the cells already taken and the formats already made. XlsxExport creates the workbook around it,
 * and closing that workbook is the step whose result decides success.
 */
#include "print/report/xlsxexport.h"

#include "platform/wholefile.h"
#include "print/report/prepareddocument.h"
#include "print/report/valueformat.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <xlsxwriter.h>

namespace kestrel::report {

namespace {

// Edges closer than this share a grid line (millimetres).
constexpr qreal Grid = 0.5;
// A column of the default font holds about this many millimetres per character.
constexpr qreal MmPerCharacter = 1.9;
constexpr qreal PointsPerMm = 72.0 / 25.4;

// The number of the nearest grid line, not a length: 9.8 mm and 10.2 mm both give 20. Multiply by
// Grid to get back to millimetres.
qint64 snapped(qreal mm)
{
    return qRound64(mm / Grid);
}

QList<qint64> edges(const QSet<qint64> &set)
{
    // A QSet has no order, while indexOf searches by halves and the widths are differences of
    // neighbours, so the edges must be sorted.
    QList<qint64> sorted(set.cbegin(), set.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

int indexOf(const QList<qint64> &sorted, qreal mm)
{
    // Finds the position of an edge that was collected earlier from the same bounds; snapping it
    // the same way is what makes the match exact.
    return int(std::lower_bound(sorted.cbegin(), sorted.cend(), snapped(mm)) - sorted.cbegin());
}

// Line breaks in cells are LF; a CR would be kept as a visible "_x000D_" by spreadsheet programs.
QString cellText(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

class Sheet
{
public:
    Sheet(lxw_workbook *book, lxw_worksheet *sheet)
        : m_book(book)
        , m_sheet(sheet)
    {}

    void write(const PreparedDocument &document)
    {
        QSet<qint64> columns;
        for (const PreparedPage &page : document.pages()) {
            for (const PreparedText &text : page.texts())
                columns << snapped(text.bounds.left()) << snapped(text.bounds.right());
        }
        m_columns = edges(columns);
        for (int c = 0; c + 1 < m_columns.size(); ++c)
            worksheet_set_column(m_sheet, c, c, (m_columns[c + 1] - m_columns[c]) * Grid / MmPerCharacter,
                                 nullptr);
        // Pages can be written only now, because regionOf looks up its columns in the finished
        // m_columns.
        for (const PreparedPage &page : document.pages())
            writePage(page);
    }

private:
    void writePage(const PreparedPage &page)
    {
        QSet<qint64> rowSet;
        for (const PreparedText &text : page.texts())
            rowSet << snapped(text.bounds.top()) << snapped(text.bounds.bottom());
        const QList<qint64> rows = edges(rowSet);
        // Row heights are in points: 12 grid lines are 6 mm, or about 17 points. Gaps between
        // texts become rows too, which keeps the vertical spacing.
        for (int r = 0; r + 1 < rows.size(); ++r)
            worksheet_set_row(m_sheet, m_firstRow + r, (rows[r + 1] - rows[r]) * Grid * PointsPerMm, nullptr);
        writeTexts(page.texts(), rows);
        // Moves past the rows of this page. A page without texts has no edges and still takes one
        // row.
        m_firstRow += qMax(1, int(rows.size()) - 1);
    }

    // Zero-based sheet cells; the last row and column belong to the region.
    struct Region
    {
        int r0, c0, r1, c1;
    };

    Region regionOf(const PreparedText &text, const QList<qint64> &rows) const
    {
        const int top = indexOf(rows, text.bounds.top());
        const int c0 = indexOf(m_columns, text.bounds.left());
        // The bottom edge is where the next row starts, hence the - 1: with edges 20, 32 and 44, a
        // box from 10 mm to 16 mm has the indexes 0 and 1 and fills row 0 only. qMax keeps one
        // cell for a box that snapping has made flat.
        return {m_firstRow + top, c0, m_firstRow + qMax(top, indexOf(rows, text.bounds.bottom()) - 1),
                qMax(c0, indexOf(m_columns, text.bounds.right()) - 1)};
    }

    // Texts go to their own cells first; a text whose box overlaps an earlier one then takes the
    // nearest free cell, so that nothing printed is missing from the sheet.
    void writeTexts(const QList<PreparedText> &texts, const QList<qint64> &rows)
    {
        QList<std::pair<const PreparedText *, Region>> displaced;
        for (const PreparedText &text : texts) {
            const Region region = regionOf(text, rows);
            if (isFree(region))
                writeText(text, region);
            else
                displaced.append({&text, region});
        }
        // Four edges make three rows, so the last one is at offset 2, the size less 2.
        const int lastRow = m_firstRow + qMax(0, int(rows.size()) - 2);
        // This waits until every other text of the page has its place, so a displaced text cannot
        // take a cell that a later one needs.
        for (const auto &[text, region] : std::as_const(displaced))
            writeText(*text, nearestFreeCell(region.r0, region.c0, lastRow));
    }

    void writeText(const PreparedText &text, const Region &region)
    {
        for (int r = region.r0; r <= region.r1; ++r) {
            for (int c = region.c0; c <= region.c1; ++c)
                m_used.insert({r, c});
        }
        lxw_format *format = formatFor(text);
        // A merge needs at least two cells. It is made with an empty text, and the write below
        // then puts the real content into its top left cell.
        if (region.r1 > region.r0 || region.c1 > region.c0)
            worksheet_merge_range(m_sheet, region.r0, region.c0, region.r1, region.c1, "", format);
        if (!text.number.isEmpty())
            worksheet_write_number(m_sheet, region.r0, region.c0, text.number.toDouble(), format);
        else
            worksheet_write_string(m_sheet, region.r0, region.c0, cellText(text.text).toUtf8().constData(),
                                   format);
    }

    bool isFree(const Region &region) const
    {
        for (int r = region.r0; r <= region.r1; ++r) {
            for (int c = region.c0; c <= region.c1; ++c) {
                if (m_used.contains({r, c}))
                    return false;
            }
        }
        return true;
    }

    // Cells of the page by growing distance, the same row first, then the rows below and above.
    Region nearestFreeCell(int row, int column, int lastRow) const
    {
        // The distance is counted in rows plus columns, and right is tried before left. Distance 2
        // tries the same row two columns away, then one row and one column away, then two rows
        // away. The loop ends because columns to the right have no limit here while the used cells
        // are finite.
        for (int distance = 1;; ++distance) {
            for (int dr = 0; dr <= distance; ++dr) {
                const int dc = distance - dr;
                for (const int r : {row + dr, row - dr}) {
                    for (const int c : {column + dc, column - dc}) {
                        const Region cell{r, c, r, c};
                        if (r >= m_firstRow && r <= lastRow && c >= 0 && isFree(cell))
                            return cell;
                    }
                }
            }
        }
    }

    lxw_format *formatFor(const PreparedText &text)
    {
        const QString numberFormat =
            text.number.isEmpty() ? QString() : ValueFormat::spreadsheetFormat(text.numberFormat);
        // The key holds everything that the format below depends on. Text cells have an empty
        // number format, so they share formats whatever their display format says.
        const QString key = QString::number(int(text.hAlign)) + (text.bold ? u'b' : u'n') + numberFormat;
        if (lxw_format *known = m_formats.value(key))
            return known;
        lxw_format *format = workbook_add_format(m_book);
        format_set_align(format, text.hAlign == HAlign::Right    ? LXW_ALIGN_RIGHT
                                 : text.hAlign == HAlign::Center ? LXW_ALIGN_CENTER
                                                                 : LXW_ALIGN_LEFT);
        // Horizontal and vertical alignment are kept apart by the library, so this does not undo
        // the call above.
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        // Without wrapping, the line breaks kept by cellText would not show as separate lines.
        format_set_text_wrap(format);
        if (text.bold)
            format_set_bold(format);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        m_formats.insert(key, format);
        return format;
    }

    lxw_workbook *m_book;
    lxw_worksheet *m_sheet;
    QList<qint64> m_columns;
    int m_firstRow = 0;
    // Covers all pages, including every cell of merged regions.
    QSet<std::pair<int, int>> m_used;
    QHash<QString, lxw_format *> m_formats; // owned by the workbook
};

} // namespace

bool XlsxExport::write(const PreparedDocument &document, const QString &fileName, QString *error)
{
    QString reason;
    // The workbook goes to the path handed to the callback, which need not be fileName; the
    // message below names fileName, the one the caller knows.
    if (writeWholeFile(
            fileName, [&](const QString &path) { return writeWorkbook(document, path, &reason); }, &reason))
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1 (%2)").arg(fileName, reason);
    return false;
}

bool XlsxExport::writeWorkbook(const PreparedDocument &document, const QString &fileName, QString *error)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(fileName).constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("cannot create ") + fileName;
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    Sheet(book, sheet).write(document);
    // Closing writes the file and frees the workbook with its sheet and formats, so none of them
    // may be used after this.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR && error)
        *error = QString::fromUtf8(lxw_strerror(result));
    return result == LXW_NO_ERROR;
}

} // namespace kestrel::report
