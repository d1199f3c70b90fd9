// The spreadsheet export of a banded grid, read back with openpyxl (python3-openpyxl), a reader we
// did not write.
#include "widgets/bandedgridexport.h"

#include "support/filesizelimit.h"
#include "support/printto.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kestrel {
namespace {

// Prints the sheet's cells (value and Python type), merged ranges and column widths as JSON.
const char *readerScript = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
cells = [[[c.value, type(c.value).__name__, c.number_format] for c in row] for row in ws.iter_rows()]
widths = {k: v.width for k, v in ws.column_dimensions.items()}
print(json.dumps({"cells": cells, "merged": sorted(str(r) for r in ws.merged_cells.ranges), "widths": widths}))
)";

// Runs the reader script in a Python process and parses the JSON it prints. When Python does not
// start, takes more than a minute or exits with an error, the failure is recorded with its error
// output and an empty object comes back, so the caller's size check fails as well.
QJsonObject readBack(const QString &fileName)
{
    QProcess python;
    // With -c, the argument after the script arrives in it as sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(readerScript), fileName});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST(GridExportTest, WritesShownBandsWithMergedCaptionsAndNumbersAsNumbers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("원장.xlsx"));
    QStandardItemModel grid(3, 4);
    grid.setHorizontalHeaderLabels({QStringLiteral("전표번호"), QStringLiteral("전표내역"),
                                    QStringLiteral("판매금액"), QStringLiteral("비고")});
    const QStringList rows[] = {
        {QStringLiteral(" "), QStringLiteral("전미수"), QStringLiteral("0"), QStringLiteral("숨김")},
        {QStringLiteral("20240205-01000-00001"), QStringLiteral("판매"), QStringLiteral("80,000"),
         QStringLiteral("x")},
        {QStringLiteral("20240215-01000-00001"), QStringLiteral("반품"), QStringLiteral("-12,000"),
         QStringLiteral("y")},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            grid.setItem(r, c, new QStandardItem(rows[r][c]));
    }
    // Columns 0 and 1 share a band, column 2 has one to itself, and column 3 is in a band that is
    // switched off. Its texts must not reach the sheet.
    const QList<GridBand> bands = {{QStringLiteral("전표정보"), {0, 1}, true},
                                   {QStringLiteral("판매"), {2}, true},
                                   {QStringLiteral("설정"), {3}, false}};
    QString error;
    // The first list names column 2, whose texts are expected back as numbers.
    ASSERT_TRUE(exportGridToXlsx(grid, bands, {{2}, {}}, file, &error)) << error.toStdString();

    const QJsonObject sheet = readBack(file);
    const QJsonArray cells = sheet.value(QStringLiteral("cells")).toArray();
    // The checks below index rows up to 4, so a sheet of another size ends the test here.
    ASSERT_EQ(cells.size(), 5) << "band row, caption row, three rows";
    // Each cell is an array of value, Python type and number format, read with at(0), at(1) and
    // at(2). Two heading rows come first, so grid row 1 is sheet row 3.
    auto cell = [&](int row, int column) { return cells.at(row).toArray().at(column).toArray(); };
    EXPECT_EQ(cells.at(0).toArray().size(), 3) << "the hidden band stays out";
    EXPECT_EQ(cell(0, 0).at(0).toString(), QStringLiteral("전표정보"));
    EXPECT_EQ(cell(0, 2).at(0).toString(), QStringLiteral("판매"));
    // A band over two columns gives one merged range, A1:B1; the band over a single column gives
    // none.
    EXPECT_EQ(sheet.value(QStringLiteral("merged")).toArray(), QJsonArray{QStringLiteral("A1:B1")});
    EXPECT_EQ(cell(1, 1).at(0).toString(), QStringLiteral("전표내역"));
    EXPECT_EQ(cell(3, 0).at(0).toString(), QStringLiteral("20240205-01000-00001"));
    // The text "80,000" loses its separator and comes back as 80000. JSON has one number type, so
    // the Python type name is compared too, and the separator survives as the format #,##0.
    EXPECT_EQ(cell(3, 2).at(0).toDouble(), 80000.0);
    EXPECT_EQ(cell(3, 2).at(1).toString(), QStringLiteral("int"));
    EXPECT_EQ(cell(3, 2).at(2).toString(), QStringLiteral("#,##0"));
    EXPECT_EQ(cell(4, 2).at(0).toDouble(), -12000.0);
    EXPECT_EQ(cell(4, 1).at(0).toString(), QStringLiteral("반품"));
    // "20240205-01000-00001" is 20 characters, padded by 2.
    EXPECT_EQ(sheet.value(QStringLiteral("widths")).toObject().value(QStringLiteral("A")).toDouble(),
              22.0 + 0.7109375);
}

TEST(GridExportTest, UnwritableFileIsReported)
{
    QStandardItemModel grid(1, 1);
    QString error;
    // A missing folder fails for every user, also for root, whom a permission would not stop.
    EXPECT_FALSE(exportGridToXlsx(grid, {{QStringLiteral("a"), {0}, true}}, {},
                                  QStringLiteral("/nonexistent-folder/x.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A folder that cannot take the workbook (the disk full, or no write permission): the export says so,
// leaves no part of a workbook, and an older file of the name stays as it was.
void expectFailureLeavesTheOldFile(const QString &folder,
                                   const std::function<bool(const QString &, QString *)> &exportTo)
{
    const QString file = QDir(folder).filePath(QStringLiteral("원장_20240105.xlsx"));
    QFile older(file);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("the export of yesterday");
    // Closed before the export starts, so the old content is on disk before any limit or
    // permission applies.
    older.close();
    QString error;
    EXPECT_FALSE(exportTo(file, &error));
    EXPECT_FALSE(error.isEmpty());
    // Hidden entries are listed too, so a temporary file left beside the workbook would make the
    // list differ.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("원장_20240105.xlsx")});
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("the export of yesterday"));
}

// Fills 600 cells with different texts, from 거래 0-0 to 거래 199-2, so the workbook has real content
// to write when the disk or folder refuses it.
bool exportSomeRows(const QString &file, QString *error)
{
    QStandardItemModel grid(200, 3);
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column)
            grid.setItem(row, column, new QStandardItem(QStringLiteral("거래 %1-%2").arg(row).arg(column)));
    }
    return exportGridToXlsx(grid, {{QStringLiteral("원장"), {0, 1, 2}, true}}, {}, file, error);
}

TEST(GridExportTest, AFullDiskIsReportedAndLeavesNoPartOfAWorkbook)
{
    QTemporaryDir folder;
    expectFailureLeavesTheOldFile(folder.path(), [](const QString &file, QString *error) {
        // The limit is created inside the lambda, after the helper has written the older file, and
        // its object lives just as long as the export.
        const test::FileSizeLimit full(2048);
        EXPECT_TRUE(full.active());
        return exportSomeRows(file, error);
    });
}

TEST(GridExportTest, AReadOnlyFolderIsReportedAndLeavesTheOldFile)
{
    if (test::writesIgnorePermissions())
        GTEST_SKIP() << "this process writes into read-only folders (root); the full disk covers the writes";
    QTemporaryDir folder;
    expectFailureLeavesTheOldFile(folder.path(), [&folder](const QString &file, QString *error) {
        // Write permission is taken away once the older file exists and given back before
        // returning, because QTemporaryDir cannot delete the file inside a read-only folder.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool written = exportSomeRows(file, error);
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return written;
    });
}

struct NameCase
{
    const char16_t *text;
    const char16_t *expected;
};

TEST(GridExportTest, CustomerNamesBecomeOneSafeFileNameComponent)
{
    // Separators, reserved characters and tabs each become one underscore, and a leading dot does
    // too: ../../etc/passwd turns into .._.._etc_passwd and then _._.._etc_passwd. Windows device
    // names get an underscore in front, in either case and also with an extension. Dots and spaces
    // at the end are dropped, and an empty name becomes a single underscore.
    const NameCase cases[] = {
        {u"다라서점", u"다라서점"},
        {u"../../etc/passwd", u"_._.._etc_passwd"},
        {u"a\\b:c*d?e\"f<g>h|i", u"a_b_c_d_e_f_g_h_i"},
        {u"CON", u"_CON"},
        {u"lpt1.txt", u"_lpt1.txt"},
        {u"", u"_"},
        {u"끝점. ", u"끝점"},
        {u"탭\t문자", u"탭_문자"},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(safeFileNameComponent(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(GridExportTest, HangulCountsTwiceInWidths)
{
    // Four Hangul syllables count 4 x 2 = 8, while the six characters of JPNO 1, space included,
    // count 6.
    EXPECT_EQ(spreadsheetTextWidth(QStringLiteral("전표번호")), 8);
    EXPECT_EQ(spreadsheetTextWidth(QStringLiteral("JPNO 1")), 6);
}

} // namespace
} // namespace kestrel
