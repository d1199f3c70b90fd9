// The quotation and bill buttons of the purchase ledger by voucher on a real shop session,
// offscreen: quotations created once per voucher and reused, the refusals, the customer name
// written back, and the bill lines of the ticked rows with their running balance.
#include "ledgertesting.h"

#include "app/clienttesting.h"
#include "config/settings.h"
#include "config/settingskeys.h"
#include "ledger/tmcwjjform.h"
#include "print/printtesting.h"
#include "print/report/tabledataset.h"
#include "print/tprintcgoptionform.h"
#include "print/tprintgjoptionform.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// 2024 is a leap year, so the month ends on the 29th. The bill test expects that day as its last
// date.
const Period february{QDate(2024, 2, 1), QDate(2024, 2, 29)};
const Period februaryToMarch{QDate(2024, 2, 1), QDate(2024, 3, 31)};
const QString February5 = QStringLiteral("20240205-01000-00001"); // 3 lines, 80,000

// Copies the texts out, so they can still be compared after the dialog that owns the list has
// closed.
QStringList listed(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Drives the ledger window by its keys: F1 searches, F10 makes quotations from the selected rows
// and F11 a bill from the ticked ones. A runner receives the prepared dialog and plays the user,
// so it must be set before the key is pressed. The results are then read from the dialog, the grid
// model and the database.
class LedgerHandOffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shop.start(test::ledgerFixtureSql(), QStringLiteral("shop2"), QStringLiteral("Abc")));
    }
    std::unique_ptr<TMCWJJForm> open(const Period &period)
    {
        auto form = std::make_unique<TMCWJJForm>(m_shop.session(), QDate(2024, 3, 15));
        // A fixed timestamp lets the creation time of a quotation be compared exactly.
        form->setTimestamp([] { return QStringLiteral("2024-03-15 10:20:30"); });
        form->resize(1400, 600);
        form->show();
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so do
        // not compile in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        search(*form, period);
        return form;
    }
    static void search(TMCWJJForm &form, const Period &period)
    {
        // The period has to be set before F1, which runs the search with it. The tests read the
        // rows directly after this call.
        form.setPeriod(period);
        QTest::keyClick(form.grid()->view(), Qt::Key_F1);
    }
    static void tick(TMCWJJForm &form, std::initializer_list<int> rows)
    {
        // Ticks go through the check state role of the model. They add up over several calls: rows
        // 1 and 3, then rows 0 and 2, leave all four ticked.
        for (const int row : rows)
            form.model()->setData(form.model()->index(row, mcrow::Selected), Qt::Checked, Qt::CheckStateRole);
    }
    // F10 works on the rows selected in the grid, not on the ticked ones.
    static void select(TMCWJJForm &form, std::initializer_list<int> rows)
    {
        // Unlike ticks, a selection starts afresh on each call. The Rows flag widens the one index
        // to its whole row.
        QItemSelectionModel *selection = form.grid()->view()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(form.model()->index(row, mcrow::JPNO),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString sql(const QString &text) { return m_shop.scalar(text); }

    test::ShopSession m_shop;
};

TEST_F(LedgerHandOffTest, F10TwiceCreatesOneQuotationAndReusesIt)
{
    const auto form = open(february);
    // The four rows are the opening balance, the sale of 5 February, the payment of the 10th and
    // the return of the 15th, so row 1 is the sale.
    ASSERT_EQ(form->model()->rowCount(), 4);
    select(*form, {1});
    QStringList vouchers, quotations;
    QString name;
    QList<int> date;
    // The runner stays set for both presses of F10 and writes to the locals by reference, so these
    // must outlive it. It reads the prefilled values before it changes the name.
    form->setQuotationRunner([&](QDialog &dialog) {
        auto &quotation = static_cast<print::TPrintGJOptionForm &>(dialog);
        vouchers = listed(quotation.lbJPNO());
        quotations = listed(quotation.lbGJJPNO());
        name = quotation.txtBUYERNM()->text();
        date = {quotation.seYear()->value(), quotation.seMonth()->value(), quotation.seDay()->value()};
        // The blanks around the name are deliberate: the stored name is expected without them.
        quotation.txtBUYERNM()->setText(QStringLiteral(" 다라서점 본점 "));
        quotation.accept();
    });
    QTest::keyClick(form->grid()->view(), Qt::Key_F10);
    EXPECT_EQ(vouchers, QStringList{February5});
    ASSERT_EQ(quotations.size(), 1);
    const QString quotation = quotations.first();
    // The number starts with the voucher's date, 5 February, although the working date is 15
    // March. The middle part is left unchecked.
    EXPECT_TRUE(quotation.startsWith(QStringLiteral("20240205-"))) << quotation.toStdString();
    EXPECT_TRUE(quotation.endsWith(QStringLiteral("-00001"))) << quotation.toStdString();
    EXPECT_EQ(name, QStringLiteral("다라서점"));
    EXPECT_EQ(date, (QList<int>{2024, 2, 5}));
    // The grid row carries the new number at once, before any new search.
    EXPECT_EQ(form->model()->rows().at(1).at(mcrow::GJJPNO).toString(), quotation);
    // The quotation copies the voucher: its header and its three lines numbered 1 to 3.
    const QString where = QStringLiteral(" WHERE JPNO = '%1'").arg(quotation);
    // The columns are joined into one text because the helper returns a single value. Date and
    // time come from the voucher, while the last part is the timestamp set on the window.
    EXPECT_EQ(sql(QStringLiteral(
                      "SELECT BUYERCD || '/' || ILJA || '/' || SIGAN || '/' || TOTALAMT || '/' || JPNY || "
                      "'/' || CRTDT FROM SAL_GJINFO") +
                  where),
              QStringLiteral("C0002/2024-02-05/11:00:00/80000/판매/2024-03-15 10:20:30"));
    // The inner query sorts the lines before they are joined, and the cast removes the decimals.
    // The three totals, 78,000, 1,000 and 1,000, add up to the header's 80,000.
    EXPECT_EQ(sql(QStringLiteral(
                      "SELECT LIST(JPSEQ || ':' || PRODNM || ':' || CAST(TOTALAMT AS INTEGER), ',') FROM "
                      "(SELECT JPSEQ, PRODNM, TOTALAMT FROM SAL_GJDETAIL") +
                  where + QStringLiteral(" ORDER BY JPSEQ)")),
              QStringLiteral("1:품목 1:78000,2:품목 2:1000,3:품목 3:1000"));
    // The link lives in the sales master: the quotation number stored there is what a later F10
    // finds and reuses. Accepting the dialog wrote the new customer name to the same row.
    EXPECT_EQ(sql(QStringLiteral("SELECT GJJPNO || '/' || BUYERNM FROM SAL_SALEMASTER WHERE JPNO = '%1'")
                      .arg(February5)),
              quotation + QStringLiteral("/다라서점 본점"));

    // Again, after a new search: the number comes from the voucher and no second quotation is made.
    search(*form, february);
    select(*form, {1});
    // Cleared so that the list from the first press cannot satisfy the check if the dialog fails
    // to open.
    quotations.clear();
    QTest::keyClick(form->grid()->view(), Qt::Key_F10);
    EXPECT_EQ(quotations, QStringList{quotation});
    // A second copy would show here as two headers and six lines.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SAL_GJINFO WHERE BUYERCD = 'C0002'")),
              QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SAL_GJDETAIL")), QStringLiteral("3"));
}

TEST_F(LedgerHandOffTest, F10InAWindowWithoutATimestampStampsTheWorkingDateAndTheTimeOfDay)
{
    // The window's own timestamp: the working date and the time of day.
    TMCWJJForm form(m_shop.session(), QDate(2024, 3, 15));
    form.resize(1400, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    search(form, february);
    ASSERT_EQ(form.model()->rowCount(), 4);
    select(form, {1});
    QStringList quotations;
    form.setQuotationRunner([&](QDialog &dialog) {
        quotations = listed(static_cast<print::TPrintGJOptionForm &>(dialog).lbGJJPNO());
        // The dialog is rejected, yet the quotation is found in the database below: it is created
        // before the dialog opens, and cancelling does not remove it.
        dialog.reject();
    });
    QTest::keyClick(form.grid()->view(), Qt::Key_F10);
    ASSERT_EQ(quotations.size(), 1);
    const QString created =
        sql(QStringLiteral("SELECT CRTDT FROM SAL_GJINFO WHERE JPNO = '%1'").arg(quotations.first()));
    // The time comes from the running clock, so its shape is all that is tested, while the date
    // must be the working date.
    static const QRegularExpression stamp(QStringLiteral("^2024-03-15 \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(stamp.match(created).hasMatch()) << created.toStdString();
}

TEST_F(LedgerHandOffTest, CancelledQuotationKeepsTheCustomerName)
{
    const auto form = open(february);
    select(*form, {1});
    form->setQuotationRunner([](QDialog &dialog) {
        // The name is changed before the dialog is rejected; otherwise an unchanged name in the
        // database would prove nothing.
        static_cast<print::TPrintGJOptionForm &>(dialog).txtBUYERNM()->setText(QStringLiteral("바뀐 이름"));
        dialog.reject();
    });
    QTest::keyClick(form->grid()->view(), Qt::Key_F10);
    EXPECT_EQ(sql(QStringLiteral("SELECT BUYERNM FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(February5)),
              QStringLiteral("다라서점"));
}

TEST_F(LedgerHandOffTest, PaymentsAndTheOpeningRowAreRefused)
{
    const auto form = open(februaryToMarch);
    // Rows are picked by index below, so the count and the text of row 5 are pinned down first.
    ASSERT_EQ(form->model()->rowCount(), 6);
    ASSERT_EQ(form->model()->rows().at(5).at(mcrow::JPNY).toString(), QStringLiteral("외상수금"));
    select(*form, {0, 2, 5});
    bool opened = false;
    form->setQuotationRunner([&](QDialog &) { opened = true; });
    // The message boxes appear while the key press is still being handled, so the watcher has to
    // exist before it.
    test::ModalWatcher watcher;
    QTest::keyClick(form->grid()->view(), Qt::Key_F10);
    EXPECT_FALSE(opened);
    // Message boxes show CR LF as one line break.
    const QString refused =
        QStringLiteral("\"외상수금전표\" 또는 전미수는 견적서를 발행할 수 없습니다.\n확인해주세요");
    // One box for each of the three selected rows, then a closing one because no voucher is left
    // to issue.
    ASSERT_EQ(watcher.boxes().size(), 4);
    EXPECT_EQ(watcher.boxes().at(0).text, refused);
    EXPECT_EQ(watcher.boxes().at(0).caption, QStringLiteral("발행불가"));
    // A payment with a remark is not "외상수금" itself: it is looked up and not found.
    EXPECT_EQ(watcher.boxes().at(1).text,
              QStringLiteral("전표번호: 20240210-02000-00001\n해당전표가 SALEMASTER에 존재하지 않습니다"));
    EXPECT_EQ(watcher.boxes().at(1).caption, QStringLiteral("전표에러"));
    EXPECT_EQ(watcher.boxes().at(2).text, refused);
    EXPECT_EQ(watcher.boxes().at(3).text, QStringLiteral("발행할 전표가 없습니다.\n확인해주세요"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM SAL_GJINFO")), QStringLiteral("0"));
}

TEST_F(LedgerHandOffTest, BillTakesTheTickedRowsWithTheirRunningBalance)
{
    // Written before the window opens, so the setting is in place whether it is read then or at
    // F11.
    WriteIni(ini::EnvironmentPGMIni, ini::section::CGSSETUP, ini::key::MISUPrt, QStringLiteral("Y"));
    const auto form = open(february);
    struct Seen
    {
        QString code, first, last;
        // Starts at -1, so the 0 expected later can only come from the runner.
        qint64 previous = -1;
        QStringList lines;
        QList<int> date;
    } seen;
    form->setBillRunner([&](QDialog &dialog) {
        auto &bill = static_cast<print::TPrintCGOptionForm &>(dialog);
        const print::BillRequest &r = bill.request();
        // Replaces the whole record, with empty lines and date, so a second F11 does not append to
        // the first result.
        seen = {r.buyerCd, r.firstDate, r.lastDate, r.previousReceivable, {}, {}};
        for (int i = 0; i < r.lines->recordCount(); ++i) {
            QStringList values;
            // The fields come out as date, voucher, remark, sold, returned, reduced, paid and
            // balance, joined by bars.
            for (const QString &field : print::BillLines::fields())
                values.append(r.lines->value(i, field).toString());
            seen.lines.append(values.join(u'|'));
        }
        seen.date = {bill.seYear()->value(), bill.seMonth()->value(), bill.seDay()->value()};
    });
    // The opening row not ticked: the balance starts at 0; the payment row is left out.
    tick(*form, {1, 3});
    QTest::keyClick(form->grid()->view(), Qt::Key_F11);
    EXPECT_EQ(seen.code, QStringLiteral("C0002"));
    // The bill names the searched period, not the days of its first and last ticked rows, the 5th
    // and the 15th.
    EXPECT_EQ(seen.first, QStringLiteral("2024-02-01"));
    EXPECT_EQ(seen.last, QStringLiteral("2024-02-29"));
    EXPECT_EQ(seen.previous, 0);
    // The bill is dated with the working date, whereas a quotation takes the date of its voucher.
    EXPECT_EQ(seen.date, (QList<int>{2024, 3, 15}));
    // 80,000 sold, 20,000 by card, 1,000 discount and 500 rounding: 58,500; then 12,000 back: 46,500.
    EXPECT_EQ(seen.lines,
              (QStringList{QStringLiteral("2024-02-05|20240205-01000-00001|판매|80000|0|1500|20000|58500"),
                           QStringLiteral("2024-02-15|20240215-01000-00001|반품|0|12000|0|0|46500")}));

    // Every row ticked: the balance follows the ledger's own, 135,500, then 194,000, 164,000, 152,000.
    tick(*form, {0, 2});
    QTest::keyClick(form->grid()->view(), Qt::Key_F11);
    // The ticked opening row becomes the previous receivable and no line of its own, so four ticks
    // give three lines.
    EXPECT_EQ(seen.previous, 135500);
    // From 135,500, the sale adds 80,000 less 1,500 and 20,000, giving 194,000. The payment of
    // 30,000 leaves 164,000 and the return of 12,000 leaves 152,000.
    EXPECT_EQ(
        seen.lines,
        (QStringList{QStringLiteral("2024-02-05|20240205-01000-00001|판매|80000|0|1500|20000|194000"),
                     QStringLiteral("2024-02-10|20240210-02000-00001|외상수금(1월분)|0|0|0|30000|164000"),
                     QStringLiteral("2024-02-15|20240215-01000-00001|반품|0|12000|0|0|152000")}));
    // With every row ticked, the last balance on the bill must meet the one the ledger shows in
    // its last row.
    EXPECT_EQ(form->model()->rows().at(3).at(mcrow::Balance).toLongLong(), 152000);
}

} // namespace
} // namespace kestrel
