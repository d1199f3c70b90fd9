/*
 * Writes the columns of the visible bands to an xlsx file through libxlsxwriter: band captions in
 * the first row, column captions in the second, data below. Column widths are gathered while the
 * cells are written and set at the end. Helpers measure text for those widths and make a text
 * usable as a file name.
 */
#include "widgets/gridexport.h"

#include <QAbstractItemModel>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace kestrel {

namespace {
// Tests for East Asian blocks, such as the Hangul syllables U+AC00 to U+D7A3, whose characters
// take two columns.
bool isWide(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
}

// Closes the workbook if the export is left before its own workbook_close().
struct WorkbookCloser
{
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

QList<int> shownColumns(const QList<GridBand> &bands)
{
    QList<int> columns;
    for (const GridBand &band : bands) {
        if (band.visible)
            columns += band.columns;
    }
    return columns;
}

// Reads grouped text too: "1,234" gives 1234. Empty or other text gives no number, and the cell is
// then handled as text.
std::optional<double> numberOf(const QVariant &value)
{
    bool ok = false;
    const double number = value.toString().remove(u',').trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}
} // namespace

int spreadsheetTextWidth(const QString &text)
{
    int width = 0;
    // Counts UTF-16 units, so a character beyond U+FFFF has two units of width 1 and also comes to
    // 2.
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
    while (name.startsWith(u'.'))
        name.replace(0, 1, u'_');
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    // Checked after the end is trimmed, since that can leave a device name: "CON." becomes "CON"
    // and then "_CON".
    if (device.match(name).hasMatch())
        name.prepend(u'_');
    return name.isEmpty() ? QStringLiteral("_") : name;
}

bool exportGridToXlsx(const QAbstractItemModel &model, const QList<GridBand> &bands,
                      const QList<int> &numberColumns, const QString &fileName, QString *error)
{
    const QByteArray path = fileName.toUtf8();
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(path.constData()));
    if (!workbook) {
        if (error)
            *error = QStringLiteral("cannot create ") + fileName;
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), nullptr);
    lxw_format *header = workbook_add_format(workbook.get());
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format *amount = workbook_add_format(workbook.get());
    format_set_num_format(amount, "#,##0");

    const QList<int> columns = shownColumns(bands);
    QList<int> widths(columns.size(), 4);
    lxw_col_t first = 0;
    // Skips the same bands as shownColumns(), so captions stay above their columns: bands of three
    // and one columns take sheet columns 0 to 2 and 3.
    for (const GridBand &band : bands) {
        if (!band.visible || band.columns.isEmpty())
            continue;
        const QByteArray caption = band.caption.toUtf8();
        const lxw_col_t last = lxw_col_t(first + band.columns.size() - 1);
        // libxlsxwriter refuses to merge a single cell, so a band of one column is written
        // plainly.
        if (last > first)
            worksheet_merge_range(sheet, 0, first, 0, last, caption.constData(), header);
        else
            worksheet_write_string(sheet, 0, first, caption.constData(), header);
        first = lxw_col_t(last + 1);
    }
    for (int i = 0; i < columns.size(); ++i) {
        const QString caption = model.headerData(columns.at(i), Qt::Horizontal).toString();
        worksheet_write_string(sheet, 1, lxw_col_t(i), caption.toUtf8().constData(), header);
        widths[i] = std::max(widths[i], spreadsheetTextWidth(caption));
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = model.data(model.index(row, columns.at(i)), Qt::DisplayRole);
            const QString text = value.toString();
            widths[i] = std::max(widths[i], spreadsheetTextWidth(text));
            const lxw_row_t sheetRow = lxw_row_t(row + 2);
            // Conversion is limited to the number columns; elsewhere a code such as "007" keeps
            // its zeros as text.
            const std::optional<double> number =
                numberColumns.contains(columns.at(i)) ? numberOf(value) : std::nullopt;
            if (number)
                worksheet_write_number(sheet, sheetRow, lxw_col_t(i), *number, amount);
            else if (!text.isEmpty())
                worksheet_write_string(sheet, sheetRow, lxw_col_t(i), text.toUtf8().constData(), nullptr);
        }
    }
    for (int i = 0; i < columns.size(); ++i)
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), widths.at(i) + 2, nullptr);
    // The file is written on closing, so errors in writing it show up here. release() keeps the
    // closer from closing the workbook a second time.
    const lxw_error result = workbook_close(workbook.release());
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

} // namespace kestrel
