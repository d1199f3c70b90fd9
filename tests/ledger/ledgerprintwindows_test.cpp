// The print buttons of both purchase ledgers on a real shop session, offscreen: the rows shown go to
// the ledger printer without a dialog (a printer of the test's own writing PDFs read back with
// poppler), or into a preview window with the export names.
#include "ledgertesting.h"

#include "config/settings.h"
#include "config/settingskeys.h"
#include "ledger/tmcwjjform.h"
#include "ledger/tmcwjssform.h"
#include "print/printtesting.h"
#include "print/report/reportpreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

const Period february{QDate(2024, 2, 1), QDate(2024, 2, 29)};
const Period februaryToMarch{QDate(2024, 2, 1), QDate(2024, 3, 31)};
// Serves both as the printer named in the settings and as the only one the fake port lists, so the
// form finds its configured printer.
const QString LedgerPrinter = QStringLiteral("원장프린터");

// Records every print job and writes it as a PDF.
struct RecordingPrinter
{
    // What the form asked for, kept beside the file that resulted: the printer name and dialog
    // flag cannot be read back from a PDF.
    struct Job
    {
        QString printer;
        bool dialog;
        QString file;
    };
    QString folder;
    QList<Job> jobs;

    // Hands the form two callbacks in place of the real printing system: one lists printers, the
    // other renders a job. The second captures this, so the recorder must outlive every form
    // holding the port and must not move. Here it is a fixture member, while the forms are locals
    // of the test bodies.
    print::PrinterPort port()
    {
        return {
            [] { return QStringList{LedgerPrinter}; },
            [this](const report::PreparedDocument &document, const report::PrintOptions &options, QWidget *) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                // The number is taken before the job is appended, so the first file is
                // ledgerjob0.pdf and a second print does not overwrite it.
                const QString file = folder + QStringLiteral("/ledgerjob%1.pdf").arg(jobs.size());
                printer.setOutputFileName(file);
                jobs.append({options.printerName, options.showDialog, file});
                // Rendering goes through the real ReportPrinter, so the PDF shows the layout the
                // program itself produces.
                return report::ReportPrinter::print(document, printer);
            }};
    }
};

class LedgerPrintWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shop.start(test::ledgerFixtureSql(), QStringLiteral("shop2"), QStringLiteral("Abc")));
        // The setting has to be written before a form prints, since it is where the expected
        // printer name comes from.
        WriteIni(ini::EnvironmentIni, ini::section::SYSSETUP, ini::key::MCBasePrt, LedgerPrinter);
        ASSERT_TRUE(m_jobs.isValid());
        m_printer.folder = m_jobs.path();
    }

    // Brings a form to the state just before printing: fake printer connected, window exposed,
    // period and print layout chosen, rows loaded by F1. In these tests layout 0 prints upright, 1
    // prints landscape and 3 prints landscape without the separate payment columns. With search
    // false the grid stays empty.
    template <class Form>
    std::unique_ptr<Form> open(const Period &period, int orientation, bool search = true)
    {
        // A fixed date is passed instead of the current one, so runs on different days start from
        // the same form.
        auto form = std::make_unique<Form>(m_shop.session(), QDate(2024, 3, 15));
        // Connected before any key is sent, so that no job can reach a real printer.
        form->setPrinterPort(m_printer.port());
        form->resize(1400, 600);
        form->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns the form.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->setPeriod(period);
        // The word template is needed because the type of form depends on the template parameter;
        // without it the compiler would read the < as a comparison.
        form->template findChild<QComboBox *>(QStringLiteral("cbPrtGB"))->setCurrentIndex(orientation);
        if (search)
            QTest::keyClick(form->grid()->view(), Qt::Key_F1);
        return form;
    }

    test::ShopSession m_shop;
    QTemporaryDir m_jobs; // test cases run side by side: each writes its jobs into its own folder
    RecordingPrinter m_printer;
};

TEST_F(LedgerPrintWindowTest, F12PrintsTheVoucherLedgerOnTheLedgerPrinterWithoutDialog)
{
    const auto form = open<TMCWJJForm>(february, 0);
    // The opening row and three vouchers. The positions below count on this: totals follow the
    // last row, so another row would move them.
    ASSERT_EQ(form->model()->rowCount(), 4);
    QTest::keyClick(form->grid()->view(), Qt::Key_F12);
    ASSERT_EQ(m_printer.jobs.size(), 1);
    const auto &job = m_printer.jobs.first();
    EXPECT_EQ(job.printer, LedgerPrinter);
    EXPECT_FALSE(job.dialog);
    EXPECT_EQ(test::pdfPageCount(job.file), 1);
    // Rectangles are in millimetres from the page corner. Rows are 6 mm apart starting at 42.5, so
    // row i is read at 42.5 + 6 * i.
    EXPECT_EQ(test::pdfTextIn(job.file, 0, QRectF(70, 13, 70, 10)), QStringLiteral("구매 원장(전표)"));
    EXPECT_EQ(test::pdfTextIn(job.file, 0, QRectF(10, 24, 100, 6)),
              QStringLiteral("거래처 : (C0002)다라서점"));
    EXPECT_EQ(test::pdfTextIn(job.file, 0, QRectF(10, 31, 100, 6)),
              QStringLiteral("기 간 : 2024-02-01 ~ 2024-02-29"));
    // The sale of February 5: card 20,000, discount 1,000 + rounding 500, a tax invoice.
    EXPECT_EQ(test::pdfTextIn(job.file, 0, QRectF(9, 48.5, 191, 5)),
              QStringLiteral("20240205-01000-00001 판매 80,000 20,000 1,500 20,000 194,000 발행"));
    // Four rows below the 42 mm header: the totals, then the supplier's name.
    EXPECT_EQ(test::pdfTextIn(job.file, 0, QRectF(9, 66.5, 191, 5)),
              QStringLiteral("합 계 80,000 12,000 30,000 20,000 1,500 50,000 152,000"));
    EXPECT_EQ(test::pdfTextIn(job.file, 0, QRectF(132, 73, 68, 6)), QStringLiteral("한빛문구유통"));
}

TEST_F(LedgerPrintWindowTest, VoucherLedgerWithoutPaymentsPrintsSixColumnsInLandscape)
{
    const auto form = open<TMCWJJForm>(february, 3);
    // Goes through the button instead of F12; both must lead to one job.
    form->button(QStringLiteral("btnPrint"))->click();
    ASSERT_EQ(m_printer.jobs.size(), 1);
    const QString file = m_printer.jobs.first().file;
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(120, 13, 70, 10)), QStringLiteral("구매 원장(전표)"));
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(15, 36.5, 266, 5)),
              QStringLiteral("전표번호 내 역 판매 반품 입금 잔액"));
    // The discount has no column in this layout but still counts in the balance: the printed
    // amounts alone would give 153,500, and the 1,500 of discount brings it to 152,000.
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(15, 66.5, 266, 5)),
              QStringLiteral("합 계 80,000 12,000 50,000 152,000"));
}

TEST_F(LedgerPrintWindowTest, DetailLedgerPrintButtonPrintsTheLinesInLandscape)
{
    const auto form = open<TMCWJSSForm>(februaryToMarch, 1);
    ASSERT_EQ(form->model()->rowCount(), 9);
    QPushButton *print = form->button(QStringLiteral("btnPrint"));
    ASSERT_TRUE(print->isEnabled());
    print->click();
    ASSERT_EQ(m_printer.jobs.size(), 1);
    const QString file = m_printer.jobs.first().file;
    EXPECT_EQ(m_printer.jobs.first().printer, LedgerPrinter);
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(120, 13, 70, 10)), QStringLiteral("구매 상세 내역"));
    // Sales 80,000 + 40,000; payments 20,000 + 30,000 + 15,000 + 2,000 + 25,000; discount 1,000 + 500;
    // returns 12,000; nine rows below the header.
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(15, 96.5, 267, 5)),
              QStringLiteral("합 계 120,000 92,000 1,500 12,000 150,000"));
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(210, 103, 68, 6)), QStringLiteral("한빛문구유통"));
    // F9 prints too.
    QTest::keyClick(form->grid()->view(), Qt::Key_F9);
    EXPECT_EQ(m_printer.jobs.size(), 2);
}

TEST_F(LedgerPrintWindowTest, AnEmptyGridPrintsHeadingsAndTotalsOnly)
{
    // Skipping the search leaves even the opening row out, so the balance total is 0 and not
    // 135,500.
    const auto form = open<TMCWJJForm>(february, 0, false);
    ASSERT_EQ(form->model()->rowCount(), 0);
    QTest::keyClick(form->grid()->view(), Qt::Key_F12);
    ASSERT_EQ(m_printer.jobs.size(), 1);
    const QString file = m_printer.jobs.first().file;
    EXPECT_EQ(test::pdfPageCount(file), 1);
    // Without rows the totals move up to 42.5, where the first row would otherwise stand.
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(9, 42.5, 191, 5)), QStringLiteral("합 계 0 0 0 0 0 0 0"));
}

TEST_F(LedgerPrintWindowTest, PreviewShowsThePrintWithTheExportNamesAndPrintsNothing)
{
    const auto form = open<TMCWJJForm>(february, 1);
    form->findChild<QCheckBox *>(QStringLiteral("cbPreview"))->setChecked(true);
    // The slash cannot stay in a file name and must come out as an underscore. The name is changed
    // after the search, so the export name has to follow the field as it stands when printing.
    form->txtName()->setText(QStringLiteral("다라/서점"));
    QTest::keyClick(form->grid()->view(), Qt::Key_F12);
    report::ReportPreview *preview = nullptr;
    // Retries while events are processed, until the preview exists as a child of the form and is
    // visible. On a timeout the macro leaves the test, so preview is not null below.
    QTRY_VERIFY((preview = form->findChild<report::ReportPreview *>()) && preview->isVisible());
    EXPECT_TRUE(m_printer.jobs.isEmpty());
    EXPECT_EQ(preview->document().pageCount(), 1);
    EXPECT_EQ(preview->document().page(0).orientation(), QPageLayout::Landscape);
    // The preview keeps the options a direct print would have used, although nothing has been
    // printed yet.
    EXPECT_EQ(preview->printOptions().printerName, LedgerPrinter);
    EXPECT_FALSE(preview->printOptions().showDialog);
    const QString base = preview->exportFilters().baseName();
    EXPECT_TRUE(base.startsWith(m_shop.programFolder() + QStringLiteral("Excel/다라_서점_구매원장_")))
        << base.toStdString();
    // The name ends in eight digits and six digits. Only this shape is checked, because the value
    // changes from run to run.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("_\\d{8}_\\d{6}$")).match(base).hasMatch())
        << base.toStdString();
    preview->close();
    // Closing must also destroy the preview or detach it from the form, which may happen only once
    // events run, hence the retry. The preview pointer must not be used after this.
    QTRY_VERIFY(!form->findChild<report::ReportPreview *>());
}

} // namespace
} // namespace kestrel
