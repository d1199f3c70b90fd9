// The two print option dialogs on a real shop session: options from and to their keys, the
// statement's exclusions, the keys, the message rules, preview, print through a stand-in printer
// that writes PDF files, and the exported PDF read back.
#include "fakeprinter.h"
#include "printtesting.h"

#include "app/clienttesting.h"
#include "config/settings.h"
#include "print/report/reportpreview.h"
#include "print/tprintmsoptionform.h"
#include "print/tprintsjoptionform.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel::print {
namespace {

namespace key = ini::key;
using test::pdfPageCount;
using test::pdfWords;

// Keys shared by the seed rows and the tests' lookups. The lists handed to the dialogs hold these
// same strings, so a changed number has to change in one place only.
const QString Order1 = QStringLiteral("20240305-01000-00001");
const QString Order2 = QStringLiteral("20240305-01000-00002");
const QString Sale1 = QStringLiteral("20240305-02000-00001");
const QString Sale2 = QStringLiteral("20240305-02000-00002");
// Gets a header row but no detail row, which is what makes the dialog report it and skip it.
const QString SaleWithoutLines = QStringLiteral("20240305-02000-00003");
using test::FakePrinter;
using test::Office;
using test::Store;

// Builds the seed SQL the tests' expected values rest on. With one detail line, a voucher fills
// one page, so two vouchers give two pages. The message texts and the PRTCNT start values are
// asserted on later, so changing them here breaks those tests.
QStringList fixture()
{
    QStringList sql;
    for (const QString &no : {Order1, Order2}) {
        // The stored message is the one OrderMessageRules expects to survive when the box is left
        // untouched. The amounts agree with each other: 12000 plus 1200 tax is 13200.
        sql.append(QStringLiteral(
                       "INSERT INTO SAL_SJINFO (JPNO, ILJA, SIGAN, SJGB, BUYERCD, BUYERNM, GGGAMT, TAXAMT, "
                       "TOTALAMT, INFOMSG) VALUES ('%1', '2024-03-05', '10:15:20', 'ON', 'C0001', "
                       "'가나문구', 12000, 1200, 13200, '저장된 메시지');")
                       .arg(no));
        sql.append(QStringLiteral(
                       "INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, PRODNM, GYUKUK, DANWE, QTY, DANGA1, TOTALAMT, "
                       "SBJAMT, TAXMJ) VALUES ('%1', 1, '볼펜 세트', '검정', '개', 10, 1200, 12000, 1700, "
                       "'N');")
                       .arg(no));
    }
    for (const QString &no : {Sale1, Sale2}) {
        // PRTCNT starts at 4, so one output makes it 5, a second makes it 6, and a cancelled print
        // must leave it at 4.
        sql.append(
            QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, GGGAMT, "
                           "TAXAMT, TOTALAMT, DCAMT, CUTAMT, PRTCNT, GRMSSMSG1) VALUES ('%1', 'BD', "
                           "'2024-03-05', '09:30:00', 'C0001', '가나문구', 5000, 500, 5500, 0, 0, 4, "
                           "'예전 메시지');")
                .arg(no));
        sql.append(QStringLiteral(
                       "INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, DANWE, QTY, DANGA1, GGGAMT, TAXAMT, "
                       "TOTALAMT) VALUES ('%1', 1, '연필 1호', '개', 1, 5000, 5000, 500, 5500);")
                       .arg(no));
    }
    // PRTCNT starts at 2 and is expected at 3 after a run that outputs nothing.
    sql.append(QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, BUYERCD, BUYERNM, PRTCNT) "
                              "VALUES ('%1', 'BD', '2024-03-05', 'C0001', '가나문구', 2);")
                   .arg(SaleWithoutLines));
    // The rows are read later over separate connections, such as the one behind scalar(), so the
    // inserts end with a commit.
    sql.append(QStringLiteral("COMMIT;"));
    return sql;
}

// Looks for one whole word, as Poppler splits text at spaces: the product "볼펜 세트" has to be
// searched as "볼펜". Pages count from 0. An unreadable file or a page past the end yields no words
// and therefore false.
bool pdfHas(const QString &file, int page, const QString &text)
{
    const QList<test::PdfWord> words = pdfWords(file, page);
    return std::any_of(words.begin(), words.end(), [&](const test::PdfWord &w) { return w.text == text; });
}

// GoogleTest builds a new fixture object for each test, so the shop session is started anew and
// the list of recorded jobs begins empty.
class PrintOptionFormsTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a
    // logged-in session.
    void SetUp() override
    {
        ASSERT_TRUE(m_shop.start(fixture()));
        // The fake printer appends "job0.pdf" and so on straight to this text, so the folder has
        // to end with a separator. The tests that append "Excel" depend on the same thing.
        m_printer.folder = m_shop.programFolder();
    }
    // Tests that check loading call this before they build the form, so that the form finds the
    // value when it reads its options.
    static void write(QStringView section, QStringView key, const QString &value)
    {
        WriteIni(ini::EnvironmentPGMIni, section, key, value);
    }
    // Reads the file itself and not the form's widgets, so an assertion on it proves that the
    // option was saved.
    static QString stored(QStringView section, QStringView key)
    {
        return ReadIni(ini::EnvironmentPGMIni, section, key);
    }
    // Puts the numbers into both lists in the same order, with a fixed date. The port handed over
    // holds a pointer to m_printer, so the returned form must not outlive the fixture. Forms held
    // in a test's local variables satisfy this.
    std::unique_ptr<TPrintSJOptionForm> orderForm(const QStringList &nos)
    {
        auto form = std::make_unique<TPrintSJOptionForm>(m_shop.session(), nullptr, m_printer.port());
        for (const QString &no : nos) {
            form->lbJPNO()->addItem(no);
            form->lbGJJPNO()->addItem(no);
        }
        form->setDate(2024, 3, 5);
        form->show();
        return form;
    }
    // The statement dialog takes its numbers from one list and gets an additional image, here a
    // null one. The lifetime rule for the printer port is the same as in orderForm().
    std::unique_ptr<TPrintMSOptionForm> statementForm(const QStringList &nos)
    {
        auto form =
            std::make_unique<TPrintMSOptionForm>(m_shop.session(), QImage(), nullptr, m_printer.port());
        form->lbJPNO()->addItems(nos);
        form->setDate(2024, 3, 5);
        form->show();
        return form;
    }
    // Queries through a connection of its own, so it shows what reached the database and not what
    // the form still holds.
    QString sql(const QString &text) { return m_shop.scalar(text); }
    // Presses Space instead of calling setChecked(), because a key press also emits clicked(),
    // while setChecked() emits toggled() alone. It flips the present state, so the result depends
    // on what was loaded.
    static void toggle(QCheckBox *box) { QTest::keyClick(box, Qt::Key_Space); }
    // Typing any text, Hangul included, as key presses.
    static void type(QWidget *box, const QString &text)
    {
        // QTest::keyClicks() turns characters into Latin-1, which Hangul does not survive. One key
        // event without a real key code carries the whole text instead; an empty text inserts
        // nothing.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
    }
    // Runs the print button with a preview open: its page count and printer, then closes it.
    int previewPages(PrintOptionForm &form, QString *printer = nullptr, QString *exported = nullptr)
    {
        // Stays -1 if no preview appears, which keeps that case apart from a preview with no
        // pages.
        int pages = -1;
        test::ModalWatcher watcher;
        // The handler has to be in place before the key press below, because pages is read as soon
        // as that press returns. Modal widgets of another type are left alone by it.
        watcher.setDialogHandler([&](QWidget *modal) {
            auto *preview = qobject_cast<report::ReportPreview *>(modal);
            if (!preview)
                return;
            pages = preview->document().pageCount();
            if (printer)
                *printer = preview->printOptions().printerName;
            if (exported) {
                // Exports under the file name the preview itself proposes, so the caller can check
                // the folder and the naming too. An empty result list turns into an empty string.
                const QStringList files = preview->exportDocument(
                    report::ExportFormat::Pdf, preview->exportFilters().fileName(report::ExportFormat::Pdf));
                *exported = files.value(0);
            }
            // Closes the preview so that the key press that opened it can return.
            preview->accept();
        });
        QTest::keyClick(form.btnPrint(), Qt::Key_F5);
        return pages;
    }

    test::ShopSession m_shop;
    FakePrinter m_printer;
};

// Checks how stored flags are read. Most boxes in the table accept a lowercase "y", but cbNoDG
// needs exactly "Y".
TEST_F(PrintOptionFormsTest, OrderOptionsLoadFromTheirKeysWithStrictAndLenientFlags)
{
    const QStringView s = ini::section::BJSSETUP;
    write(s, key::SelectPRT, Store);
    write(s, key::PRTJR, PurchaseOrderOptions::SeparateLayout);
    struct Case
    {
        QStringView key;
        QString box;
        QString value;
        bool on;
    };
    // The values probe the reading rule: "y" turns cbJpnoJPrt on but leaves cbNoDG off, while "N"
    // and an empty value leave a box off.
    const Case cases[] = {
        {key::JpnoJPrt, QStringLiteral("cbJpnoJPrt"), QStringLiteral("y"), true},
        {key::UIDTime, QStringLiteral("cbUIDTime"), QStringLiteral("Y"), true},
        {key::PMSort, QStringLiteral("cbPMSort"), QStringLiteral("N"), false},
        {key::SBJAMTPrt, QStringLiteral("cbSBJAMTPrt"), QString(), false},
        {key::NoDG, QStringLiteral("cbNoDG"), QStringLiteral("y"), false}, // exactly "Y" only
        {key::DatePrt, QStringLiteral("cbDatePrt"), QStringLiteral("y"), true},
        {key::Preview, QStringLiteral("cbPreview"), QStringLiteral("N"), false},
        {key::Property, QStringLiteral("cbProperty"), QStringLiteral("Y"), true},
    };
    for (const Case &c : cases)
        write(s, c.key, c.value);
    const auto form = orderForm({Order1});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("발주서 출력"));
    EXPECT_EQ(form->cbSelectPRT()->currentText(), Store);
    EXPECT_EQ(form->cbPRTJR()->currentText(), PurchaseOrderOptions::SeparateLayout);
    // The month box goes down to 0 here, while the statement dialog's starts at 1.
    EXPECT_EQ(form->seMonth()->minimum(), 0);
    for (const Case &c : cases)
        EXPECT_EQ(form->optionBox(c.box)->isChecked(), c.on) << c.box.toStdString();
}

// Follows the order of choice step by step. With only the base printer stored, the order form
// shows Store; once its own section names Office, that wins.
TEST_F(PrintOptionFormsTest, PrinterFallsBackToTheSupplierBasePrinter)
{
    // The base printer lives in another ini file than the dialogs' own options, so the write()
    // helper cannot be used for it.
    WriteIni(ini::EnvironmentIni, ini::section::SYSSETUP, key::BasePRT, Store);
    EXPECT_EQ(orderForm({Order1})->cbSelectPRT()->currentText(), Store);
    write(ini::section::BJSSETUP, key::SelectPRT, Office);
    EXPECT_EQ(orderForm({Order1})->cbSelectPRT()->currentText(), Office);
    // The order dialog's choice sits in its own section, so the statement dialog still falls back
    // to the base printer.
    EXPECT_EQ(statementForm({Sale1})->cbSelectPRT()->currentText(), Store);
}

// Order options are saved when the order is printed, so the stored values are read after the
// print. The statement dialog writes its options at each change instead.
TEST_F(PrintOptionFormsTest, OrderPrintGoesToTheChosenPrinterWithCopiesAndSavesTheOptions)
{
    const auto form = orderForm({Order1, Order2});
    form->cbSelectPRT()->setCurrentText(Store);
    form->seCopy()->setValue(3);
    toggle(form->optionBox(QStringLiteral("cbPMSort")));
    // Turning cbProperty on is what makes the job ask for the printer's dialog, checked below as
    // job.dialog.
    toggle(form->optionBox(QStringLiteral("cbProperty")));
    // F5 goes to the copies box on purpose: the form has to react to the key while an input widget
    // has it, not just the button.
    QTest::keyClick(form->seCopy(), Qt::Key_F5);
    ASSERT_EQ(m_printer.jobs.size(), 1);
    const FakePrinter::Job &job = m_printer.jobs.first();
    EXPECT_EQ(job.printer, Store);
    EXPECT_EQ(job.copies, 3);
    EXPECT_TRUE(job.dialog);
    // Both orders go out as one job, one page each. Page index 1 below is therefore the second
    // order's page.
    EXPECT_EQ(pdfPageCount(job.file), 2);
    EXPECT_TRUE(pdfHas(job.file, 1, QStringLiteral("볼펜")));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const QStringView s = ini::section::BJSSETUP;
    EXPECT_EQ(stored(s, key::SelectPRT), Store);
    EXPECT_EQ(stored(s, key::PRTJR), PurchaseOrderOptions::JoinedLayout);
    EXPECT_EQ(stored(s, key::PMSort), QStringLiteral("Y"));
    EXPECT_EQ(stored(s, key::Property), QStringLiteral("Y"));
    // Boxes nobody touched are written as an explicit "N" as well.
    EXPECT_EQ(stored(s, key::SPCD), QStringLiteral("N"));
    EXPECT_EQ(stored(s, key::DJPrt), QStringLiteral("N"));
    EXPECT_EQ(stored(s, key::NoDG), QStringLiteral("N"));
}

// A preview must neither send a job to the printer port nor finish the dialog, so the user can
// still change options and print.
TEST_F(PrintOptionFormsTest, OrderPreviewShowsThePreparedPagesAndTheDialogStaysOpen)
{
    const auto form = orderForm({Order1, Order2});
    toggle(form->optionBox(QStringLiteral("cbPreview")));
    QString printer;
    EXPECT_EQ(previewPages(*form, &printer), 2);
    // No printer is stored in this test, and the form settles on Office, the first name the port
    // lists.
    EXPECT_EQ(printer, Office);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(m_printer.jobs.isEmpty());
}

TEST_F(PrintOptionFormsTest, OrderPdfBoxWritesIntoTheExcelFolder)
{
    const auto form = orderForm({Order1});
    toggle(form->optionBox(QStringLiteral("cbSavePDF")));
    // The watcher has to exist before the click, since the message about the saved file is shown
    // modally during it.
    test::ModalWatcher watcher;
    QTest::mouseClick(form->btnPrint(), Qt::LeftButton);
    // Only the start and the extension of the name are fixed here, so the file is found by
    // pattern.
    const QStringList pdfs =
        QDir(m_shop.programFolder() + QStringLiteral("Excel")).entryList({QStringLiteral("발주서_*.pdf")});
    // Stops the test here when the count is wrong, because first() on an empty list is not
    // allowed.
    ASSERT_EQ(pdfs.size(), 1);
    const QString file = m_shop.programFolder() + QStringLiteral("Excel/") + pdfs.first();
    // The shop is told where the file went.
    ASSERT_EQ(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().first().caption, QStringLiteral("저장"));
    EXPECT_EQ(watcher.boxes().first().text, QStringLiteral("다음 파일로 저장했습니다\n") + file);
    EXPECT_EQ(pdfPageCount(file), 1);
    EXPECT_TRUE(pdfHas(file, 0, QStringLiteral("볼펜")));
    EXPECT_EQ(m_printer.jobs.size(), 1); // exported and printed
}

// Whether the box was edited decides what is stored, not just what it contains. Left empty and
// untouched, two orders keep their messages; typed into and then erased, both messages become
// empty. Typed text is stored without its outer spaces.
TEST_F(PrintOptionFormsTest, OrderMessageRules)
{
    struct Case
    {
        const char *name;
        QStringList vouchers;
        QString callerText; // what the caller puts into the box
        // No value means the box is never touched; an empty string means something was typed and
        // then erased.
        std::optional<QString> typed;
        QString expected;
    };
    const Case cases[] = {
        {"untouched empty box keeps both messages",
         {Order1, Order2},
         QString(),
         std::nullopt,
         QStringLiteral("저장된 메시지")},
        {"typed text goes into both",
         {Order1, Order2},
         QString(),
         QStringLiteral(" 오전 배송 "),
         QStringLiteral("오전 배송")},
        {"typed then erased empties both", {Order1, Order2}, QString(), QString(), QString()},
        {"one voucher keeps its own message",
         {Order1},
         QStringLiteral("저장된 메시지"),
         std::nullopt,
         QStringLiteral("저장된 메시지")},
        {"one voucher's message cleared", {Order1}, QStringLiteral("저장된 메시지"), QString(), QString()},
    };
    for (const Case &c : cases) {
        // Puts the same message back before each case, because the case before may have changed or
        // emptied it.
        m_shop.session().RunSql(
            QStringLiteral("UPDATE SAL_SJINFO SET INFOMSG = '저장된 메시지' WHERE BUYERCD = 'C0001'"),
            m_shop.session().dsDB());
        const auto form = orderForm(c.vouchers);
        // setText() does not emit textEdited(), so this stands for text supplied by the caller and
        // not for typing.
        form->txtFoot()->setText(c.callerText);
        if (c.typed) {
            // Types a character and deletes everything again, so that even an empty typed text
            // counts as an edit and the caller's text is gone before the new one goes in.
            QTest::keyClicks(form->txtFoot(), QStringLiteral("x"));
            form->txtFoot()->selectAll();
            QTest::keyClick(form->txtFoot(), Qt::Key_Delete);
            type(form->txtFoot(), *c.typed);
        }
        QTest::keyClick(form->txtFoot(), Qt::Key_F5);
        for (const QString &no : c.vouchers) {
            const QString message =
                sql(QStringLiteral("SELECT INFOMSG FROM SAL_SJINFO WHERE JPNO = '%1'").arg(no));
            EXPECT_EQ(message, c.expected) << c.name;
        }
        ASSERT_FALSE(m_printer.jobs.isEmpty());
        // The footer box prints what the voucher now holds.
        if (!c.expected.isEmpty()) {
            // Compares the first word only, because the PDF is searched word by word: "오전 배송" is
            // looked up as "오전". The jobs add up over the cases, so the last one belongs to this
            // case.
            EXPECT_TRUE(pdfHas(m_printer.jobs.last().file, 0, c.expected.section(u' ', 0, 0))) << c.name;
        }
    }
}

// Return and the keypad's Enter both move the focus on to the next field, and Escape rejects the
// dialog without printing.
TEST_F(PrintOptionFormsTest, KeysMoveOnCloseAndPrint)
{
    const auto form = orderForm({Order1});
    form->activateWindow();
    // focusWidget() gives a usable answer only while a window of the program is active, so the
    // test waits for that first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->cbSelectPRT()->setFocus();
    QTest::keyClick(form->cbSelectPRT(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->cbPRTJR());
    QTest::keyClick(form->cbPRTJR(), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), form->optionBox(QStringLiteral("cbJpnoJPrt")));
    QTest::keyClick(form->optionBox(QStringLiteral("cbJpnoJPrt")), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(m_printer.jobs.isEmpty());
    EXPECT_EQ(form->btnPrint()->text(), QStringLiteral("출력[F5]"));
    EXPECT_EQ(form->btnBasicEsc()->text(), QStringLiteral("취소[Esc]"));
}

// The missing number comes first in the list, which shows that the run goes on after reporting it.
// The one job then holds a single page, for Order2.
TEST_F(PrintOptionFormsTest, MissingVoucherIsShownAndTheOthersPrint)
{
    const QString missing = QStringLiteral("20240101-01000-09999");
    const auto form = orderForm({missing, Order2});
    test::ModalWatcher watcher;
    QTest::mouseClick(form->btnPrint(), Qt::LeftButton);
    ASSERT_EQ(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().first().caption, QStringLiteral("전표에러"));
    EXPECT_EQ(watcher.boxes().first().text,
              QStringLiteral("전표번호: ") + missing + QStringLiteral("가 존재하지 않습니다"));
    ASSERT_EQ(m_printer.jobs.size(), 1);
    EXPECT_EQ(pdfPageCount(m_printer.jobs.first().file), 1);
}

TEST_F(PrintOptionFormsTest, StatementOptionsLoadAndEachChangeIsWrittenAtOnce)
{
    const QStringView s = ini::section::GRMSSSETUP;
    // The layout is stored by its name, not by its position, so the name at index 2 has to come
    // back as index 2.
    write(s, key::PRTJR, StatementOptions::layoutNames().at(2));
    write(s, key::PrtCount, QStringLiteral("2"));
    write(s, key::GGJPrt, QStringLiteral("y"));
    write(s, key::PrtBar, QStringLiteral("y")); // exactly "Y" only
    const auto form = statementForm({Sale1});
    form->activateWindow();
    // The focus steps at the end of this test need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("거래명세서 출력"));
    EXPECT_EQ(form->cbPRTJR()->currentIndex(), 2);
    EXPECT_EQ(form->seCopy()->value(), 2);
    EXPECT_EQ(form->seMonth()->minimum(), 1);
    EXPECT_TRUE(form->optionBox(QStringLiteral("cbGGJPrt"))->isChecked());
    EXPECT_FALSE(form->optionBox(QStringLiteral("cbPrtBar"))->isChecked());

    // No print is started in this test, so a stored value can only come from the change itself.
    toggle(form->optionBox(QStringLiteral("cbDG")));
    EXPECT_EQ(stored(s, key::DG), QStringLiteral("Y"));
    toggle(form->optionBox(QStringLiteral("cbGGJPrt")));
    EXPECT_EQ(stored(s, key::GGJPrt), QStringLiteral("N"));
    form->cbPRTJR()->setCurrentIndex(1);
    EXPECT_EQ(stored(s, key::PRTJR), StatementOptions::layoutNames().at(1));
    form->cbSelectPRT()->setCurrentText(Store);
    EXPECT_EQ(stored(s, key::SelectPRT), Store);
    // The copy count is checked after the box is left. It needs the focus first, so that Return
    // has something to move away from.
    form->seCopy()->setFocus();
    form->seCopy()->setValue(4);
    QTest::keyClick(form->seCopy(), Qt::Key_Return); // leaves the box
    EXPECT_EQ(stored(s, key::PrtCount), QStringLiteral("4"));
}

// There are two pairs with different rules. Barcode and consumer price exclude each other but may
// both be off. Of buyer code and registration number, exactly one is ticked after a click in these
// cases.
TEST_F(PrintOptionFormsTest, StatementExclusions)
{
    struct Case
    {
        const char *name;
        QStringList ticked; // at load
        QString click;
        QStringList expected; // ticked afterwards
    };
    const QString bar = QStringLiteral("cbPrtBar"), sbj = QStringLiteral("cbSBJAMTPrt");
    const QString code = QStringLiteral("cbPrtBuyerCD"), suj = QStringLiteral("cbPrtSUJ");
    const Case cases[] = {
        {"barcode clears consumer price", {sbj}, bar, {bar}},
        {"consumer price clears barcode", {bar}, sbj, {sbj}},
        {"unticking barcode leaves consumer price off", {bar}, bar, {}},
        {"code clears registration number", {suj}, code, {code}},
        {"registration number clears code", {code}, suj, {suj}},
        {"unticking code ticks the registration number", {code, suj}, code, {suj}},
        {"unticking the number ticks the code", {code, suj}, suj, {code}},
        {"code alone", {}, code, {code}},
    };
    // This list and the keys list below belong together by index, so a box added to one needs its
    // key at the same place in the other.
    const QStringList all = {bar, sbj, code, suj};
    const QStringList keys = {QStringLiteral("PrtBar"), QStringLiteral("SBJAMTPrt"),
                              QStringLiteral("PrtBuyerCD"), QStringLiteral("PrtSUJ")};
    for (const Case &c : cases) {
        // Writes all four keys for each case, because the clicks of the case before were saved to
        // the same file.
        for (int i = 0; i < all.size(); ++i)
            write(ini::section::GRMSSSETUP, keys.at(i),
                  c.ticked.contains(all.at(i)) ? QStringLiteral("Y") : QStringLiteral("N"));
        const auto form = statementForm({Sale1});
        for (const QString &box : all)
            ASSERT_EQ(form->optionBox(box)->isChecked(), c.ticked.contains(box))
                << c.name << " (loading excludes nothing)";
        toggle(form->optionBox(c.click));
        for (int i = 0; i < all.size(); ++i) {
            const bool on = c.expected.contains(all.at(i));
            EXPECT_EQ(form->optionBox(all.at(i))->isChecked(), on)
                << c.name << ' ' << all.at(i).toStdString();
            // Checks the file for all four boxes, so a box cleared by the rule and not by the
            // click has to be saved too. For the first case this means PrtBar is "Y" and SBJAMTPrt
            // is "N".
            EXPECT_EQ(stored(ini::section::GRMSSSETUP, keys.at(i)),
                      on ? QStringLiteral("Y") : QStringLiteral("N"))
                << c.name;
        }
    }
}

// In the statement dialog a preview counts as an output: it raises PRTCNT for both vouchers,
// although nothing goes to the printer.
TEST_F(PrintOptionFormsTest, StatementPreviewExportsIntoTheExcelFolderAndAdvancesCounters)
{
    const auto form = statementForm({Sale1, Sale2});
    toggle(form->optionBox(QStringLiteral("cbPreview")));
    QString exported;
    EXPECT_EQ(previewPages(*form, nullptr, &exported), 2);
    // The name carries the customer's name; what follows the last underscore is not checked.
    EXPECT_TRUE(exported.startsWith(m_shop.programFolder() + QStringLiteral("Excel/거래명세서_가나문구_")))
        << exported.toStdString();
    EXPECT_EQ(pdfPageCount(exported), 2);
    EXPECT_TRUE(pdfHas(exported, 0, QStringLiteral("거래명세서")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(sql(QStringLiteral("SELECT PRTCNT FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(Sale2)),
              QStringLiteral("5"));
    // The form is still open with cbPreview ticked, so a second preview raises the counter again,
    // from 5 to 6.
    previewPages(*form);
    EXPECT_EQ(sql(QStringLiteral("SELECT PRTCNT FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(Sale1)),
              QStringLiteral("6"));
}

TEST_F(PrintOptionFormsTest, StatementCountersMoveForAnEmptyDocumentButNotForACancelledPrint)
{
    const QString count = QStringLiteral("SELECT PRTCNT FROM SAL_SALEMASTER WHERE JPNO = '%1'");
    {
        // The only voucher has no lines: it is reported and skipped, nothing is output, and its
        // counter still moves.
        const auto form = statementForm({SaleWithoutLines});
        test::ModalWatcher watcher;
        QTest::keyClick(form->optionBox(QStringLiteral("cbDG")), Qt::Key_F5);
        ASSERT_EQ(watcher.boxes().size(), 1);
        EXPECT_EQ(watcher.boxes().first().text,
                  QStringLiteral("전표번호: ") + SaleWithoutLines + QStringLiteral("의 상세내역이 존재하지 않습니다"));
        EXPECT_TRUE(m_printer.jobs.isEmpty());
        EXPECT_EQ(sql(count.arg(SaleWithoutLines)), QStringLiteral("3"));
    }
    // The fake port records the job before it returns false, so one job is expected below although
    // no PDF was written.
    m_printer.cancelDialog = true;
    const auto form = statementForm({Sale1});
    toggle(form->optionBox(QStringLiteral("cbProperty")));
    QTest::keyClick(form->optionBox(QStringLiteral("cbDG")), Qt::Key_F5);
    ASSERT_EQ(m_printer.jobs.size(), 1);
    EXPECT_TRUE(m_printer.jobs.first().dialog);
    EXPECT_TRUE(form->isVisible());
    // The failed print leaves the counter at its seeded 4 and, as checked above, the dialog open
    // for another try.
    EXPECT_EQ(sql(count.arg(Sale1)), QStringLiteral("4"));
}

TEST_F(PrintOptionFormsTest, StatementPrintUsesCopiesAndTheOwnFooterMessage)
{
    const QStringView s = ini::section::GRMSSSETUP;
    write(s, key::PrtCount, QStringLiteral("2"));
    write(s, key::PRTFoot, QStringLiteral("Y"));
    // Foot holds the number of footer lines, and the lines themselves are stored under the keys
    // "0" and "1". The box shows them joined by a line break.
    write(s, key::Foot, QStringLiteral("2"));
    write(s, QStringLiteral("0"), QStringLiteral("입금계좌 국민은행"));
    write(s, QStringLiteral("1"), QStringLiteral("감사합니다"));
    const auto form = statementForm({Sale1, Sale2});
    EXPECT_EQ(form->txtFoot()->toPlainText(), QStringLiteral("입금계좌 국민은행\n감사합니다"));
    QTest::keyClick(form->optionBox(QStringLiteral("cbDG")), Qt::Key_F5);
    ASSERT_EQ(m_printer.jobs.size(), 1);
    EXPECT_EQ(m_printer.jobs.first().copies, 2);
    EXPECT_EQ(m_printer.jobs.first().printer, Office);
    // Two pages stand for two vouchers. The copies do not add pages, because the fake printer only
    // records their number.
    EXPECT_EQ(pdfPageCount(m_printer.jobs.first().file), 2);
    EXPECT_TRUE(pdfHas(m_printer.jobs.first().file, 1, QStringLiteral("감사합니다")));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Several vouchers with empty hidden messages keep the stored ones; the counters move on.
    EXPECT_EQ(sql(QStringLiteral("SELECT GRMSSMSG1 FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(Sale1)),
              QStringLiteral("예전 메시지"));
    EXPECT_EQ(sql(QStringLiteral("SELECT PRTCNT FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(Sale2)),
              QStringLiteral("5"));
}

TEST_F(PrintOptionFormsTest, StatementFooterLinesAreWrittenWhenTheEditedBoxIsLeft)
{
    const QStringView s = ini::section::GRMSSSETUP;
    // "two" is not a number, so the box has to load empty even though a line is stored under "0".
    write(s, key::Foot, QStringLiteral("two"));
    write(s, QStringLiteral("0"), QStringLiteral("남은 줄"));
    {
        const auto form = statementForm({Sale1});
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(form->txtFoot()->toPlainText().isEmpty());
        form->txtFoot()->setFocus();
        QTest::keyClick(form->txtFoot(), Qt::Key_Return); // untouched: leaving writes nothing
        EXPECT_EQ(stored(s, key::Foot), QStringLiteral("two"));
        form->txtFoot()->setFocus();
        type(form->txtFoot(), QStringLiteral("첫 줄"));
        // Ctrl+Return starts a new line inside the box, while Return alone leaves it and so
        // triggers the saving.
        QTest::keyClick(form->txtFoot(), Qt::Key_Return, Qt::ControlModifier);
        type(form->txtFoot(), QStringLiteral("둘째 줄"));
        EXPECT_EQ(QApplication::focusWidget(), form->txtFoot());
        QTest::keyClick(form->txtFoot(), Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), form->txtFoot());
    }
    // The unreadable count is replaced by the real number of lines, and the leftover line under
    // "0" is overwritten.
    EXPECT_EQ(stored(s, key::Foot), QStringLiteral("2"));
    EXPECT_EQ(stored(s, QStringLiteral("0")), QStringLiteral("첫 줄"));
    EXPECT_EQ(stored(s, QStringLiteral("1")), QStringLiteral("둘째 줄"));
}

// With a single voucher the message boxes belong to that voucher, so their text replaces the
// stored message, without its outer spaces. With several vouchers, empty boxes leave the stored
// messages as they are.
TEST_F(PrintOptionFormsTest, StatementOneVoucherMessagesAreStored)
{
    const auto form = statementForm({Sale1});
    form->txtMsg1()->setText(QStringLiteral("  월말 정산  "));
    form->txtMsg2()->setText(QString());
    QTest::mouseClick(form->btnPrint(), Qt::LeftButton);
    EXPECT_EQ(sql(QStringLiteral("SELECT GRMSSMSG1 FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(Sale1)),
              QStringLiteral("월말 정산"));
    ASSERT_EQ(m_printer.jobs.size(), 1);
    EXPECT_TRUE(pdfHas(m_printer.jobs.first().file, 0, QStringLiteral("정산")));
}

} // namespace
} // namespace kestrel::print
