#pragma once

#include "print/report/prepareddocument.h"
#include "connection/clientsession.h"
#include "support/printto.h"
#include "support/testgateway.h"

#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QVariant>
#include <QTemporaryDir>

namespace kestrel::test {

// A shop logged in to a real gateway over the fixture database plus the test's own rows, with the
// supplier record loaded as the main window loads it, and a program folder of its own.
class ShopSession
{
public:
    // False (with a test failure) when the gateway or the login fails.
    bool start(const QStringList &setupSql, const QString &login = QStringLiteral("shop1"),
               const QString &password = QStringLiteral("pass1"));
    ClientSession &session() { return m_session; }
    QString programFolder() const { return m_folder.path() + u'/'; }
    // One value of a maintenance read ("SELECT X FROM ..."), NULL as "<null>".
    QString scalar(const QString &sql);

private:
    TestGateway m_gateway;
    ClientSession m_session;
    QTemporaryDir m_folder;
};

// The texts of a prepared page inside a rectangle (mm), in print order, joined by "|".
QString textsIn(const report::PreparedPage &page, const QRectF &rect);
// Every text of a page of a PDF read back with poppler, with positions in mm: "text@left,top".
struct PdfWord
{
    QString text;
    QRectF rect; // mm
};
QList<PdfWord> pdfWords(const QString &fileName, int page);
// The PDF page's text inside a rectangle (mm): words line by line, left to right, joined by spaces.
QString pdfTextIn(const QString &fileName, int page, const QRectF &rect);
int pdfPageCount(const QString &fileName);
// How often a text search of the PDF page finds the text.
int pdfFind(const QString &fileName, int page, const QString &text);

// A cell of a workbook read back by an independent reader (openpyxl): a number or a text, and the
// cell's number format.
struct SheetCell
{
    int row = 0;
    int column = 0;
    QVariant value; // double for numbers, QString for texts
    QString numberFormat;
};
// Every non-empty cell of the first worksheet; empty (with a test failure) when the reader fails.
QList<SheetCell> readWorkbook(const QString &fileName);

// Compares a workbook with the pages it was exported from: every printed text is a text cell, every
// printed number a number cell, and the sheet holds nothing else; no text cell is a number written as
// text. Then each of the known numbers is a number cell.
void expectWorkbookMatchesPages(const QList<SheetCell> &cells, const report::PreparedDocument &document,
                                const QList<double> &knownNumbers);

// The Code 128 symbols a barcode reader (zbar) finds in a picture, sorted.
QStringList decodeBarcodes(const QImage &picture);

// Where the pictures of the layouts land for people to look at.
QString pictureFolder();

} // namespace kestrel::test
