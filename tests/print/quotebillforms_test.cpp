// The quotation and bill dialogs on a real shop session, offscreen: the remembered titles and the
// head sentence, the export boxes standing in for printing, printing through a stand-in printer, and
// the bill's refusal without a customer.
#include "fakeprinter.h"
#include "printtesting.h"

#include "app/clienttesting.h"
#include "config/settings.h"
#include "config/settingskeys.h"
#include "print/report/reportpreview.h"
#include "print/report/tabledataset.h"
#include "print/tprintcgoptionform.h"
#include "print/tprintgjoptionform.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel::print {
namespace {

namespace key = ini::key;
using test::FakePrinter;

// The fixture rows, the dialogs' lists and the expected page text use this one number, so a change
// here carries through to all of them.
const QString Sale = QStringLiteral("20240305-02000-00001");

// One sale with one line, consistent in its sums: 2 x 5,000 = 10,000, plus 1,000 tax = 11,000. The
// tests look for the buyer, the product and the 10,000 in the exported output. COMMIT must stay
// last, because uncommitted rows cannot be seen from another transaction.
QStringList fixture()
{
    return {
        QStringLiteral(
            "INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, GGGAMT, TAXAMT, "
            "TOTALAMT) VALUES ('%1', 'BD', '2024-03-05', '09:30:00', 'C0001', '가나문구', 10000, 1000, "
            "11000);")
            .arg(Sale),
        QStringLiteral(
            "INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, BARCODE, DANWE, QTY, DANGA1, GGGAMT, TAXAMT, "
            "TOTALAMT) VALUES ('%1', 1, '연필', '8801234500011', '개', 2, 5000, 10000, 1000, 11000);")
            .arg(Sale),
        QStringLiteral("COMMIT;"),
    };
}

class QuoteBillFormsTest : public ::testing::Test
{
protected:
    // The shop has to start first, since the printer's folder is taken from it. A failed ASSERT
    // here keeps the test body from running without a login.
    void SetUp() override
    {
        ASSERT_TRUE(m_shop.start(fixture()));
        // This is the program folder itself, not its Excel subfolder, which is the one
        // exportedFiles() lists.
        m_printer.folder = m_shop.programFolder();
    }
    // Reads the settings back instead of asking a widget, so an expectation on it proves that the
    // dialog wrote the value.
    static QString stored(QStringView section, QStringView k)
    {
        return ReadIni(ini::EnvironmentPGMIni, section, k);
    }
    // Tests call this before they build the dialog, so that the dialog finds the value when it
    // loads its settings.
    static void write(QStringView section, QStringView k, const QString &value)
    {
        WriteIni(ini::EnvironmentPGMIni, section, k, value);
    }
    // Sets by hand what the dialog needs to know of the sale: its number, the buyer's name and the
    // date. The caller owns the dialog, which goes away before the session it was built on.
    std::unique_ptr<TPrintGJOptionForm> quotationForm()
    {
        auto form =
            std::make_unique<TPrintGJOptionForm>(m_shop.session(), QImage(), nullptr, m_printer.port());
        form->lbJPNO()->addItem(Sale);
        // Each of the two lists gets one entry, so row 0 pairs the sale with an empty quotation
        // number.
        form->lbGJJPNO()->addItem(QString());
        form->txtBUYERNM()->setText(QStringLiteral("가나문구"));
        form->setDate(2024, 3, 5);
        form->show();
        // ASSERT macros return without a value and so cannot be used in a function that returns
        // the dialog; a window that never appears is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // Makes a bill of as many equal lines as asked for. An empty buyerCd gives the request without
    // a customer.
    std::unique_ptr<TPrintCGOptionForm> billForm(const QString &buyerCd, int lines)
    {
        auto form = std::make_unique<TPrintCGOptionForm>(m_shop.session(), nullptr, m_printer.port());
        auto table = BillLines::create();
        // Only the first amount is set, 1,000 on each line, so a running balance after n lines is
        // n x 1,000.
        for (int i = 0; i < lines; ++i)
            table->appendRow({QStringLiteral("2024-03-02"), Sale, QStringLiteral("판매"), qint64(1000),
                              qint64(0), qint64(0), qint64(0), qint64(0)});
        BillRequest request;
        request.buyerCd = buyerCd;
        request.firstDate = QStringLiteral("2024-03-01");
        request.lastDate = QStringLiteral("2024-03-31");
        // The table is moved into the dialog, so `table` is empty from here on.
        form->setBill(request, std::move(table));
        form->setDate(2024, 4, 1);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // Enters the title as a user would, through key events, so that the dialog's own handling of
    // Return runs; setting the text directly would bypass it.
    static void typeTitle(TPrintGJOptionForm &form, const QString &text)
    {
        QLineEdit *edit = form.cbTitle()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Hangul syllables have no key code of their own, so the whole text travels in one click
        // of an unknown key.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Returns bare file names. A folder that does not exist also gives an empty list, so a test
    // expecting no export passes whether or not the folder was created.
    QStringList exportedFiles(const QString &pattern) const
    {
        return QDir(m_shop.programFolder() + QStringLiteral("Excel")).entryList({pattern}, QDir::Files);
    }

    // Members are destroyed in reverse order, so the shop and its temporary folder outlast the
    // printer and the watcher.
    test::ShopSession m_shop;
    FakePrinter m_printer;
    test::ModalWatcher m_watcher;
};

// Follows the stored list through three steps: a known title leaves it at 2, a new one is added as
// entry 2, and deleting entry 0 moves the others down.
TEST_F(QuoteBillFormsTest, TitleListAddsOnlyNewTitlesAndDeletes)
{
    const QStringView t = ini::section::GJSTITLE;
    write(t, key::COUNT, QStringLiteral("2"));
    write(t, u"0", QStringLiteral("견적서"));
    write(t, u"1", QStringLiteral("거래명세서"));
    auto form = quotationForm();
    EXPECT_EQ(form->cbTitle()->currentText(), QStringLiteral("견적서"));
    EXPECT_EQ(form->txtHeadNY()->text(), QStringLiteral("아래와 같이 견적합니다"));

    typeTitle(*form, QStringLiteral("거래명세서"));
    EXPECT_EQ(form->cbTitle()->count(), 2);
    EXPECT_EQ(stored(t, key::COUNT), QStringLiteral("2"));
    // The head sentence follows the title's leading word: 거래명세서 gives 거래합니다, as 견적서 gave 견적합니다.
    EXPECT_EQ(form->txtHeadNY()->text(), QStringLiteral("아래와 같이 거래합니다"));

    typeTitle(*form, QStringLiteral("납품서"));
    EXPECT_EQ(form->cbTitle()->count(), 3);
    EXPECT_EQ(stored(t, key::COUNT), QStringLiteral("3"));
    EXPECT_EQ(stored(t, u"2"), QStringLiteral("납품서"));
    EXPECT_EQ(form->txtHeadNY()->text(), QStringLiteral("아래와 같이 납품합니다"));

    // The stored keys are positions, so they must be renumbered after a deletion: 거래명세서 moves from
    // 1 to 0 and 납품서 from 2 to 1.
    form->cbTitle()->setCurrentIndex(0);
    form->cbTitle()->lineEdit()->setFocus();
    QTest::keyClick(form->cbTitle()->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(form->cbTitle()->count(), 2);
    EXPECT_EQ(stored(t, key::COUNT), QStringLiteral("2"));
    EXPECT_EQ(stored(t, u"0"), QStringLiteral("거래명세서"));
    EXPECT_EQ(stored(t, u"1"), QStringLiteral("납품서"));
}

// The title is typed with spaces between its syllables; the file name and the head sentence must
// come out without them.
TEST_F(QuoteBillFormsTest, PdfBoxWithoutPreviewWritesAFileAndPrintsNothing)
{
    auto form = quotationForm();
    typeTitle(*form, QStringLiteral("견 적 서"));
    QTest::keyClick(form->optionBox(QStringLiteral("cbSavePDF")), Qt::Key_Space);
    ASSERT_TRUE(form->optionBox(QStringLiteral("cbSavePDF"))->isChecked());
    // Counted beforehand, so that a box shown earlier does not disturb the check for exactly one
    // new box.
    const qsizetype boxesBefore = m_watcher.boxes().size();
    // The key event is handled before keyClick() returns, so the result and the file can be
    // checked straight away.
    QTest::keyClick(form->btnPrint(), Qt::Key_F5);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(m_printer.jobs.isEmpty());
    const QStringList files = exportedFiles(QStringLiteral("*.pdf"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("견적서_가나문구_"))) << files.first().toStdString();
    const QString file = m_shop.programFolder() + QStringLiteral("Excel/") + files.first();
    EXPECT_EQ(test::pdfPageCount(file), 1);
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(10, 44, 74, 7)), QStringLiteral("가나문구"));
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(10, 55, 90, 5)), QStringLiteral("아래와 같이 견적합니다"));
    ASSERT_EQ(m_watcher.boxes().size(), boxesBefore + 1);
    EXPECT_EQ(m_watcher.boxes().last().text, QStringLiteral("다음 파일로 저장했습니다\n") + file);
}

TEST_F(QuoteBillFormsTest, SpreadsheetBoxWritesAWorkbookAndPrintsNothing)
{
    auto form = quotationForm();
    typeTitle(*form, QStringLiteral("견적서"));
    QTest::keyClick(form->optionBox(QStringLiteral("cbSaveXLS")), Qt::Key_Space);
    QTest::keyClick(form->btnPrint(), Qt::Key_F5);
    EXPECT_TRUE(m_printer.jobs.isEmpty());
    const QStringList files = exportedFiles(QStringLiteral("*.xlsx"));
    ASSERT_EQ(files.size(), 1);
    const QList<test::SheetCell> cells =
        test::readWorkbook(m_shop.programFolder() + QStringLiteral("Excel/") + files.first());
    // Numbers are read back as double and texts as QString, and Qt 6 converts only between numeric
    // types when it compares variants. A text cell "10000" therefore does not match 10000.0.
    const auto has = [&cells](const QVariant &value) {
        return std::any_of(cells.begin(), cells.end(),
                           [&](const test::SheetCell &c) { return c.value == value; });
    };
    EXPECT_TRUE(has(QStringLiteral("가나문구")));
    EXPECT_TRUE(has(QStringLiteral("연필")));
    EXPECT_TRUE(has(10000.0)) << "the amount is a number";
}

TEST_F(QuoteBillFormsTest, WithoutExportBoxesTheQuotationIsPrintedAndOptionsAreKept)
{
    auto form = quotationForm();
    QTest::keyClick(form->optionBox(QStringLiteral("cbJpnoJPrt")), Qt::Key_Space);
    // Checked before printing: the option is stored as soon as its box is toggled.
    EXPECT_EQ(stored(ini::section::GJSSETUP, key::JpnoJPrt), QStringLiteral("Y"));
    form->cbSelectPRT()->setCurrentText(test::Store);
    QTest::keyClick(form->btnPrint(), Qt::Key_F5);
    ASSERT_EQ(m_printer.jobs.size(), 1);
    EXPECT_EQ(m_printer.jobs.first().printer, test::Store);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(exportedFiles(QStringLiteral("*")).isEmpty());
    // The sale number appears on the page because the box switched on above asks for it.
    EXPECT_EQ(test::pdfTextIn(m_printer.jobs.first().file, 0, QRectF(140, 21, 60, 6)),
              QStringLiteral("전표번호 : ") + Sale);
}

TEST_F(QuoteBillFormsTest, BillWithoutCustomerDoesNothingAndWithOnePrints)
{
    auto none = billForm(QString(), 3);
    QTest::keyClick(none->btnPrint(), Qt::Key_F5);
    EXPECT_TRUE(m_printer.jobs.isEmpty());
    // The refusal leaves the dialog open instead of closing it with a result.
    EXPECT_TRUE(none->isVisible());

    // The first page takes 26 lines, so 27 are the fewest that need a second page. The last row's
    // top lies at 97 + 25 x 5 = 222 mm.
    auto form = billForm(QStringLiteral("C0001"), 27);
    QTest::keyClick(form->optionBox(QStringLiteral("cbMisu")), Qt::Key_Space);
    EXPECT_EQ(stored(ini::section::CGSSETUP, key::MISUPrt), QStringLiteral("Y"));
    QTest::keyClick(form->btnPrint(), Qt::Key_F5);
    ASSERT_EQ(m_printer.jobs.size(), 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(test::pdfPageCount(m_printer.jobs.first().file), 2);
    // The receivable column of the last line on the first page: 26 x 1,000.
    EXPECT_EQ(test::pdfTextIn(m_printer.jobs.first().file, 0, QRectF(175, 97 + 25 * 5, 20, 5)),
              QStringLiteral("26,000"));
}

TEST_F(QuoteBillFormsTest, PreviewShowsTheDocumentAndKeepsTheDialogOpen)
{
    auto quotation = quotationForm();
    auto bill = billForm(QStringLiteral("C0001"), 27);
    // The casts give both pointers one type, without which the braced list cannot be deduced.
    for (PrintOptionForm *form :
         {static_cast<PrintOptionForm *>(quotation.get()), static_cast<PrintOptionForm *>(bill.get())}) {
        QTest::keyClick(form->optionBox(QStringLiteral("cbPreview")), Qt::Key_Space);
        // Stays -1 if no preview opens, so a missing preview cannot pass for a page count.
        int pages = -1;
        test::ModalWatcher watcher;
        // Must be set before F5, because the preview is modal and the key click returns only after
        // this handler has accepted it.
        watcher.setDialogHandler([&pages](QWidget *modal) {
            if (auto *preview = qobject_cast<report::ReportPreview *>(modal)) {
                pages = preview->document().pageCount();
                preview->accept();
            }
        });
        QTest::keyClick(form->btnPrint(), Qt::Key_F5);
        EXPECT_EQ(pages, form == bill.get() ? 2 : 1) << form->objectName().toStdString();
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_TRUE(m_printer.jobs.isEmpty());
}

TEST_F(QuoteBillFormsTest, BillOffersOnlyThePlainForm)
{
    // Stores a form that the dialog does not offer; it must fall back to its single entry instead
    // of adding or showing the stored one.
    write(ini::section::CGSSETUP, key::PRTJR, QStringLiteral("A4확인증"));
    auto form = billForm(QStringLiteral("C0001"), 1);
    EXPECT_EQ(form->cbPRTJR()->count(), 1);
    EXPECT_EQ(form->cbPRTJR()->currentText(), QStringLiteral("A4일반"));
}

} // namespace
} // namespace kestrel::print
