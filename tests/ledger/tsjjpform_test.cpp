// The order voucher search window on a real shop session, driven with keys offscreen.
#include "ledgertesting.h"

#include "app/clienttesting.h"
#include "ledger/tgiganform.h"
#include "ledger/tsjjpform.h"
#include "ledger/voucherlistmodel.h"
#include "print/printtesting.h"
#include "print/tprintsjoptionform.h"

#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using namespace test::orders;

// Gives each test a fresh shop session, a loaded cart and a visible search form, with 2024-02-01
// as the working date. The tests press keys on the voucher grid and then read back the period,
// list, panel and buttons. Vouchers Y and B belong to the working date and A to 2024-01-31, so a
// test that needs A must change the period first.
class TSJJPFormTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends the set-up, and gtest then skips the test body, so no test runs
    // with a null form.
    void SetUp() override
    {
        ASSERT_TRUE(m_shop.start(test::orderFixtureSql()));
        ASSERT_TRUE(QDir().mkpath(m_shop.programFolder() + QStringLiteral("temp")));
        m_cart = std::make_unique<CartController>(m_shop.session(), m_prompts,
                                                  test::fixedCartClock(QDate(2024, 2, 1)));
        m_cart->startUp(1);
        m_cart->loadFirstCart();
        // The form takes the session, the cart and the prompts by reference, so the three have to
        // exist first. The date passed here equals the cart's fixed clock.
        m_form = std::make_unique<TSJJPForm>(m_shop.session(), *m_cart, m_prompts, QDate(2024, 2, 1));
        m_form->resize(1100, 700);
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // Reads the numbers from the list's rows in list order, so the comparisons check the sorting
    // as well as the content.
    QStringList listed() const
    {
        QStringList numbers;
        for (const VoucherRow &row : m_form->voucherList()->rows())
            numbers.append(row.value(jprow::JPNO));
        return numbers;
    }

    // Sends the key to the grid rather than to the window, so shortcuts such as F1 or F10 have to
    // work while the grid has the focus.
    void key(int key)
    {
        m_form->grdJPView()->setFocus();
        QTest::keyClick(m_form->grdJPView(), Qt::Key(key));
    }

    // Members are destroyed in reverse order: the form goes first, then the cart, and the prompts
    // and the session they were built on go last. Keep this order when adding members.
    test::ShopSession m_shop;
    test::ScriptedPrompts m_prompts;
    std::unique_ptr<CartController> m_cart;
    std::unique_ptr<TSJJPForm> m_form;
};

TEST_F(TSJJPFormTest, FirstSearchListsTheWorkingDateOnly)
{
    // No key has been pressed yet, so this list comes from the search the form runs by itself.
    EXPECT_EQ(listed(), (QStringList{Y, B}));
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("발주서 전표검색 (기간: 2024-02-01 ~ 2024-02-01)"));
    EXPECT_EQ(m_form->grdJPView()->currentIndex().row(), 1) << "the last row is focused";
    // The footer adds up the listed vouchers: 3,300 for Y and 2,200 for B make 5,500.
    EXPECT_EQ(m_form->jpGrid()->footerText(jprow::TOTALAMT), QStringLiteral("5,500"));
    for (const char *name : {"btnCopy", "btnModify", "btnDelete", "btnJPNY", "btnGJS"})
        EXPECT_TRUE(m_form->button(QLatin1String(name))->isEnabled()) << name;
    // Shown columns: number, time, description, total, message, VAT mode, approval, status.
    EXPECT_FALSE(m_form->grdJPView()->isColumnHidden(jprow::TOTALAMT));
    EXPECT_TRUE(m_form->grdJPView()->isColumnHidden(jprow::OKGB));
    // A hidden band gets a suffix, so one comparison covers caption, order and visibility.
    QStringList bands;
    for (const GridBand &band : m_form->jpGrid()->bands())
        bands.append(band.caption + (band.visible ? QString() : QStringLiteral(" hidden")));
    EXPECT_EQ(bands, (QStringList{QStringLiteral("전표정보"), QStringLiteral("거래처 hidden"),
                                  QStringLiteral("금액정보"), QStringLiteral("설정정보")}));
    EXPECT_EQ(m_form->jpGrid()->bands().first().fixed, GridBand::Fixed::Left);
    EXPECT_TRUE(m_form->grdJPView()->isColumnHidden(jprow::BUYERNM));
    EXPECT_EQ(m_form->voucherList()->data(m_form->voucherList()->index(0, jprow::TOTALAMT)).toString(),
              QStringLiteral("3,300"));
}

TEST_F(TSJJPFormTest, ArrowKeysTurnThePeriodIntoSingleDays)
{
    key(Qt::Key_Right);
    EXPECT_EQ(m_form->period(), (Period{QDate(2024, 2, 2), QDate(2024, 2, 2)}));
    EXPECT_TRUE(listed().isEmpty());
    // With no vouchers the footer is blank rather than "0".
    EXPECT_EQ(m_form->jpGrid()->footerText(jprow::TOTALAMT), QString());
    for (const char *name : {"btnCopy", "btnModify", "btnDelete", "btnJPNY", "btnGJS"})
        EXPECT_FALSE(m_form->button(QLatin1String(name))->isEnabled()) << name;
    // The first Left goes from 2 February back to the 1st, the second on to 31 January, where A is
    // the one voucher.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(m_form->period(), (Period{QDate(2024, 1, 31), QDate(2024, 1, 31)}));
    EXPECT_EQ(listed(), (QStringList{A}));
}

TEST_F(TSJJPFormTest, SearchButtonProposesTheWorkingDateAndNextDayFollowsTheChosenPeriod)
{
    QList<Period> proposed;
    // The runner stands in for the modal dialog: it notes the proposed period, enters January and
    // returns true as if the user had confirmed. The cast relies on the form handing over a
    // TGiganForm.
    m_form->setPeriodDialogRunner([&proposed](QDialog &dialog) {
        auto &gigan = static_cast<TGiganForm &>(dialog);
        proposed.append(gigan.period());
        gigan.setPeriod({QDate(2024, 1, 1), QDate(2024, 1, 31)});
        return true;
    });
    key(Qt::Key_F1);
    EXPECT_EQ(listed(), (QStringList{A}));
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("발주서 전표검색 (기간: 2024-01-01 ~ 2024-01-31)"));
    key(Qt::Key_F1);
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_EQ(proposed.at(1), (Period{QDate(2024, 2, 1), QDate(2024, 2, 1)})) << "always the working date";
    // The chosen period ends on 2024-01-31, so Next gives the single day after it, 2024-02-01, and
    // not the whole of February.
    QTest::mouseClick(m_form->button(QStringLiteral("btnNext")), Qt::LeftButton);
    EXPECT_EQ(m_form->period(), (Period{QDate(2024, 2, 1), QDate(2024, 2, 1)}));
    EXPECT_EQ(listed(), (QStringList{Y, B}));
}

TEST_F(TSJJPFormTest, F2TogglesTheLinePanelAndArrowsRefreshIt)
{
    key(Qt::Key_F2);
    ASSERT_TRUE(m_form->pnNY()->isVisible());
    // The panel opens on B because the first search leaves the last row current.
    EXPECT_EQ(m_form->findChild<QLabel *>(QStringLiteral("lbHint"))->text(), B + QStringLiteral("의 내역"));
    EXPECT_EQ(m_form->findChild<QLabel *>(QStringLiteral("txtHG"))->text(), QStringLiteral("2200"));
    ASSERT_EQ(m_form->panelLines()->lineCount(), 1);
    EXPECT_EQ(m_form->panelLines()->text(0, cartpos::ProdNm), QStringLiteral("스프링 노트"));
    EXPECT_TRUE(m_form->panelLines()->picture(0).isEmpty()) << "no picture stored";

    QTest::keyClick(m_form->grdJPView(), Qt::Key_Up);
    EXPECT_EQ(m_form->findChild<QLabel *>(QStringLiteral("lbHint"))->text(), Y + QStringLiteral("의 내역"));
    EXPECT_EQ(m_form->findChild<QLabel *>(QStringLiteral("txtHG"))->text(), QStringLiteral("3300"));

    const QString picture = test::pictureFolder() + QStringLiteral("/../ledger");
    // QPixmap::save does not create folders, so the target has to exist before the picture is
    // written.
    QDir().mkpath(picture);
    EXPECT_TRUE(m_form->grab().save(picture + QStringLiteral("/tsjjpform.png")));

    key(Qt::Key_F2);
    EXPECT_FALSE(m_form->pnNY()->isVisible());
}

TEST_F(TSJJPFormTest, EnterOnAShippedOrderIsRefusedAndTheWindowStays)
{
    key(Qt::Key_Return);
    // The current voucher is B again. The refusal shows as exactly one message box, and the cart
    // keeps its 5 lines.
    ASSERT_EQ(m_prompts.boxes.size(), 1);
    EXPECT_EQ(m_prompts.boxes.first().caption, QStringLiteral("수정불가"));
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(m_cart->grid().lineCount(), 5);
}

TEST_F(TSJJPFormTest, F10CopiesTheVoucherAndCloses)
{
    // Moves to 31 January, so that the copied voucher is A; its 3 lines are what the cart holds
    // afterwards.
    key(Qt::Key_Left);
    key(Qt::Key_F10);
    EXPECT_EQ(m_form->result(), QDialog::Accepted);
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(m_cart->grid().lineCount(), 3);
    EXPECT_EQ(m_form->lastJpNo(), A);
}

TEST_F(TSJJPFormTest, PrintHandsTheSelectedVouchersToThePurchaseOrderDialog)
{
    QStringList handed;
    QString foot;
    QList<int> date;
    m_form->setPrintDialogRunner([&](QDialog &dialog) {
        auto &form = static_cast<print::TPrintSJOptionForm &>(dialog);
        for (int i = 0; i < form.lbGJJPNO()->count(); ++i)
            handed.append(form.lbGJJPNO()->item(i)->text());
        // The dialog keeps two lists of voucher numbers, which must stay equally long.
        EXPECT_EQ(form.lbJPNO()->count(), form.lbGJJPNO()->count());
        foot = form.txtFoot()->text();
        date = {form.seYear()->value(), form.seMonth()->value(), form.seDay()->value()};
    });
    key(Qt::Key_F8);
    EXPECT_EQ(handed, (QStringList{B}));
    EXPECT_EQ(foot, QStringLiteral("배송된 주문"));
    EXPECT_EQ(date, (QList<int>{2024, 2, 1}));

    m_form->grdJPView()->selectAll();
    // The runner appends to the captured list, so it is emptied before the second print.
    handed.clear();
    key(Qt::Key_F8);
    EXPECT_EQ(handed, (QStringList{Y, B}));
    EXPECT_EQ(m_form->lastJpNo(), QString()) << "several vouchers: no single one";
}

// Long captions with their keys are expected at size 9 and short ones at size 10. The short set is
// not the long one with the keys cut off: the Del button changes from "취소" to "삭제", and "취소"
// becomes the caption of the Esc button.
TEST(TSJJPFormCaptionsTest, ShortCaptionsAboveNinePoints)
{
    EXPECT_EQ(
        TSJJPForm::toolbarCaptions(9).join(u','),
        QStringLiteral(
            "전표검색[F1],이전[←],다음[→],복사[F10],수정[Ent],취소[Del],내역[F2],발주서출력[F8],닫기[Esc]"));
    EXPECT_EQ(TSJJPForm::toolbarCaptions(10).join(u','),
              QStringLiteral("검색,이전,다음,복사,수정,삭제,내역,발주서,취소"));
}

} // namespace
} // namespace kestrel
