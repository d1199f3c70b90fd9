#include "print/report/xlsxexport.h"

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

qint64 snapped(qreal mm)
{
    return qRound64(mm / Grid);
}

QList<qint64> edges(const QSet<qint64> &set)
{
    QList<qint64> sorted(set.cbegin(), set.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

int indexOf(const QList<qint64> &sorted, qreal mm)
{
    return int(std::lower_bound(sorted.cbegin(), sorted.cend(), snapped(mm)) - sorted.cbegin());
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
        for (int r = 0; r + 1 < rows.size(); ++r)
            worksheet_set_row(m_sheet, m_firstRow + r, (rows[r + 1] - rows[r]) * Grid * PointsPerMm, nullptr);
        for (const PreparedText &text : page.texts())
            writeText(text, rows);
        m_firstRow += qMax(1, int(rows.size()) - 1);
    }

    void writeText(const PreparedText &text, const QList<qint64> &rows)
    {
        const int r0 = m_firstRow + indexOf(rows, text.bounds.top());
        const int r1 =
            m_firstRow + qMax(indexOf(rows, text.bounds.top()), indexOf(rows, text.bounds.bottom()) - 1);
        const int c0 = indexOf(m_columns, text.bounds.left());
        const int c1 = qMax(c0, indexOf(m_columns, text.bounds.right()) - 1);
        if (!claim(r0, c0, r1, c1))
            return;
        lxw_format *format = formatFor(text);
        if (r1 > r0 || c1 > c0)
            worksheet_merge_range(m_sheet, r0, c0, r1, c1, "", format);
        if (!text.number.isEmpty())
            worksheet_write_number(m_sheet, r0, c0, text.number.toDouble(), format);
        else
            worksheet_write_string(m_sheet, r0, c0, text.text.toUtf8().constData(), format);
    }

    // Overlapping texts cannot share cells: the first one printed keeps them.
    bool claim(int r0, int c0, int r1, int c1)
    {
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                if (m_used.contains({r, c}))
                    return false;
            }
        }
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c)
                m_used.insert({r, c});
        }
        return true;
    }

    lxw_format *formatFor(const PreparedText &text)
    {
        const QString numberFormat =
            text.number.isEmpty() ? QString() : ValueFormat::spreadsheetFormat(text.numberFormat);
        const QString key = QString::number(int(text.hAlign)) + (text.bold ? u'b' : u'n') + numberFormat;
        if (lxw_format *known = m_formats.value(key))
            return known;
        lxw_format *format = workbook_add_format(m_book);
        format_set_align(format, text.hAlign == HAlign::Right    ? LXW_ALIGN_RIGHT
                                 : text.hAlign == HAlign::Center ? LXW_ALIGN_CENTER
                                                                 : LXW_ALIGN_LEFT);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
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
    QSet<std::pair<int, int>> m_used;
    QHash<QString, lxw_format *> m_formats; // owned by the workbook
};

} // namespace

bool XlsxExport::write(const PreparedDocument &document, const QString &fileName, QString *error)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(fileName).constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("cannot create ") + fileName;
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    Sheet(book, sheet).write(document);
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR && error)
        *error = QString::fromUtf8(lxw_strerror(result));
    return result == LXW_NO_ERROR;
}

} // namespace kestrel::report
