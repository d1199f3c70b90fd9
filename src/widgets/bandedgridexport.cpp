/*
 * Writes the columns of the visible bands to a spreadsheet: band captions in the first row, column
 * captions in the second, the model's rows below. The column list taken from the bands fixes the
 * order in the sheet, and the widths gathered while captions and cells are written are applied at
 * the end. The file is put together when the workbook is closed, so the result of closing decides
 * success. Helpers for text width and for file names can also be called from outside.
 */
#include "widgets/bandedgridexport.h"

#include "platform/wholefile.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace kestrel {

namespace {
// Ranges counted as two places wide, among them Hangul, CJK and fullwidth forms.
bool isWide(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
}

struct WorkbookCloser
{
    // Runs only when the workbook was not released, as when an exception leaves writeWorkbook();
    // closing also frees it.
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

QList<int> shownColumns(const QList<GridBand> &bands)
{
    // A column's place in this list is its column in the sheet, so writeBands() must skip the same
    // bands.
    QList<int> columns;
    for (const GridBand &band : bands) {
        if (band.visible)
            columns += band.columns;
    }
    return columns;
}

std::optional<lxw_datetime> dateOf(const QVariant &value)
{
    const QDate date = QDate::fromString(value.toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return lxw_datetime{date.year(), date.month(), date.day(), 0, 0, 0.0};
}

std::optional<double> numberOf(const QVariant &value)
{
    bool ok = false;
    // "1,234.50" is read as 1234.5; empty text does not convert, and writeCell() then leaves the
    // cell out.
    const double number = value.toString().remove(u',').trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}
} // namespace

int spreadsheetTextWidth(const QString &text)
{
    int width = 0;
    // Two Hangul syllables and two digits give 6. A character outside the basic plane is two
    // QChars of 1 each and so also counts 2.
    for (const QChar c : text)
        width += isWide(c) ? 2 : 1;
    return width;
}

QString safeFileNameComponent(const QString &text)
{
    static const QRegularExpression forbidden(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1F]"));
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString name = text.trimmed();
    name.replace(forbidden, QStringLiteral("_"));
    // The order matters: ".." becomes "_." and then "_", and "NUL ." is first cut to "NUL", which
    // the device check then turns into "_NUL".
    while (name.startsWith(u'.'))
        name.replace(0, 1, u'_');
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    if (device.match(name).hasMatch())
        name.prepend(u'_');
    return name.isEmpty() ? QStringLiteral("_") : name;
}

namespace {
// One sheet of a workbook being written: the formats of its cells and the widths its texts need.
class SheetWriter
{
public:
    // The workbook owns the sheet and the formats, so this object must not be used after it is
    // closed. No column gets narrower than the starting width.
    SheetWriter(lxw_workbook *workbook, const QList<int> &columns)
        : m_sheet(workbook_add_worksheet(workbook, nullptr))
        , m_header(workbook_add_format(workbook))
        , m_amount(workbook_add_format(workbook))
        , m_day(workbook_add_format(workbook))
        , m_columns(columns)
        , m_widths(columns.size(), 4)
    {
        format_set_bold(m_header);
        format_set_align(m_header, LXW_ALIGN_CENTER);
        format_set_border(m_header, LXW_BORDER_THIN);
        format_set_num_format(m_amount, "#,##0");
        format_set_num_format(m_day, "yyyy-mm-dd");
    }

    void writeBands(const QList<GridBand> &bands)
    {
        lxw_col_t first = 0;
        for (const GridBand &band : bands) {
            if (!band.visible || band.columns.isEmpty())
                continue;
            const QByteArray caption = band.caption.toUtf8();
            const lxw_col_t last = lxw_col_t(first + band.columns.size() - 1);
            // The library refuses to merge a single cell. Visible bands of three columns and one
            // column take cells 0 to 2 and cell 3.
            if (last > first)
                worksheet_merge_range(m_sheet, 0, first, 0, last, caption.constData(), m_header);
            else
                worksheet_write_string(m_sheet, 0, first, caption.constData(), m_header);
            first = lxw_col_t(last + 1);
        }
    }

    void writeCaptions(const QAbstractItemModel &model)
    {
        for (int i = 0; i < m_columns.size(); ++i) {
            const QString caption = model.headerData(m_columns.at(i), Qt::Horizontal).toString();
            worksheet_write_string(m_sheet, 1, lxw_col_t(i), caption.toUtf8().constData(), m_header);
            m_widths[i] = std::max(m_widths[i], spreadsheetTextWidth(caption));
        }
    }

    void writeRows(const QAbstractItemModel &model, const ExportColumns &kinds)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int i = 0; i < m_columns.size(); ++i)
                writeCell(lxw_row_t(row + 2), lxw_col_t(i),
                          model.data(model.index(row, m_columns.at(i)), Qt::DisplayRole), kinds);
        }
        // Set only now that every cell has had its say in its column's width; the 2 added is a
        // margin.
        for (int i = 0; i < m_columns.size(); ++i)
            worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), m_widths.at(i) + 2, nullptr);
    }

private:
    void writeCell(lxw_row_t row, lxw_col_t i, const QVariant &value, const ExportColumns &kinds)
    {
        const QString text = value.toString();
        m_widths[i] = std::max(m_widths[i], spreadsheetTextWidth(text));
        const int column = m_columns.at(i);
        // Only columns named in kinds are converted, and a value that does not convert falls back
        // to its text. A number wins over a date; empty text writes no cell.
        const std::optional<double> number = kinds.numbers.contains(column) ? numberOf(value) : std::nullopt;
        std::optional<lxw_datetime> date = kinds.dates.contains(column) ? dateOf(value) : std::nullopt;
        if (number)
            worksheet_write_number(m_sheet, row, i, *number, m_amount);
        else if (date)
            worksheet_write_datetime(m_sheet, row, i, &*date, m_day);
        else if (!text.isEmpty())
            worksheet_write_string(m_sheet, row, i, text.toUtf8().constData(), nullptr);
    }

    lxw_worksheet *m_sheet;
    lxw_format *m_header;
    lxw_format *m_amount;
    lxw_format *m_day;
    QList<int> m_columns;
    QList<int> m_widths;
};
} // namespace

namespace {
bool writeWorkbook(const QAbstractItemModel &model, const QList<GridBand> &bands, const ExportColumns &kinds,
                   const QString &fileName, QString *error)
{
    const QByteArray path = fileName.toUtf8();
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(path.constData()));
    if (!workbook) {
        if (error)
            *error = QStringLiteral("cannot create ") + fileName;
        return false;
    }
    SheetWriter sheet(workbook.get(), shownColumns(bands));
    sheet.writeBands(bands);
    sheet.writeCaptions(model);
    sheet.writeRows(model, kinds);
    // Closing writes the file, so a failed write shows here. It frees the workbook in either case,
    // and release() keeps the closer from closing it a second time.
    const lxw_error result = workbook_close(workbook.release());
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}
} // namespace

// The workbook goes to the path writeWholeFile() hands over, not straight to fileName.
bool exportGridToXlsx(const QAbstractItemModel &model, const QList<GridBand> &bands,
                      const ExportColumns &kinds, const QString &fileName, QString *error)
{
    // A full disk leaves no part of a workbook where the shop would open it.
    return writeWholeFile(
        fileName, [&](const QString &path) { return writeWorkbook(model, bands, kinds, path, error); },
        error);
}

} // namespace kestrel
