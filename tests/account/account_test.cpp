// The customer record and password windows against a real database.
#include "account/customerrecord.h"
#include "account/tpassform.h"
#include "account/tregrcform.h"
#include "app/clienttesting.h"
#include "connection/clientsession.h"
#include "support/shoplogin.h"
#include "support/testgateway.h"
#include "util/variants.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::ModalWatcher;

// Runs each test against its own gateway. The watcher answers modal boxes while a test is blocked
// inside them and records them, so a test can check afterwards that a save raised no message, or
// exactly the expected one.
class AccountTest : public ::testing::Test
{
protected:
    void start(const QStringList &setupSql = {})
    {
        // The backoff of 1 keeps the delay after a refused login short for the password test,
        // which logs in again straight after a refusal. A failed ASSERT_TRUE leaves only start(),
        // not the test that called it.
        ASSERT_TRUE(m_gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, setupSql}))
            << m_gateway.errorString().toStdString();
    }
    // Rows read by a maintenance session, which sees what shops see blanked; one text per row,
    // values joined by "|", NULL as "<null>".
    QStringList rows(const QString &sql) { return test::maintenanceRows(m_gateway, sql); }
    // Needs a logged-in session, because the customer code comes from its state. The row is read
    // into dsDB and the window is filled from there, so changes made to the database after this
    // call do not show in the window.
    void openRecord(TRegGRCForm &window, ClientSession &session)
    {
        session.RunSql(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE BUYERCD = ") +
                           SqlQuote(session.state().BuyerCd),
                       session.dsDB());
        window.load(session.dsDB());
    }

    test::ProgramFolderFixture m_folder;
    test::TestGateway m_gateway;
    ModalWatcher m_watcher;
};

// Saves an edited record and checks both results of the save: the updated row in BAS_MCBUYER and
// the history row that holds the values from before the edit.
TEST_F(AccountTest, SaveWritesTheHistoryRowAndTheRecordWithItsByteLimits)
{
    start();
    ClientSession session;
    ASSERT_EQ(
        test::logInThroughClient(session, m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")),
        QString());
    // The window takes its clock as a function; a fixed time lets MODDT be compared exactly below.
    TRegGRCForm window(session, [] { return QStringLiteral("2024-03-15 10:20:30"); });
    openRecord(window, session);
    EXPECT_EQ(window.cbBUYERGB()->currentText(), u"도매거래처");
    // QLineEdit cuts a set text to its maximum length. Raising that to 60 lets all 37 characters
    // of the address into the box, so the cut to 30 checked below has to come from the save.
    window.field(QStringLiteral("txtDDJEMAIL"))->setMaxLength(60);
    window.field(QStringLiteral("txtDDJEMAIL"))
        ->setText(QStringLiteral("contact.person.of.the.shop@example.kr"));
    window.field(QStringLiteral("txtDDJNM"))->setText(QStringLiteral("김담당자님의이름이아주깁니다요"));
    QTest::mouseClick(window.btnSave(), Qt::LeftButton);
    EXPECT_TRUE(m_watcher.boxes().isEmpty()) << m_watcher.texts().join(u'\n').toStdString();
    EXPECT_EQ(window.result(), QDialog::Accepted);

    session.RunSql(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"), session.dsTemp());
    // The e-mail keeps 30 characters and the contact name 10 of its 15 syllables; the save
    // shortens overlong edits without a message.
    EXPECT_EQ(session.dsTemp().text(u"DDJEMAIL"), u"contact.person.of.the.shop@exa");
    EXPECT_EQ(session.dsTemp().text(u"DDJNM"), u"김담당자님의이름이아");
    EXPECT_EQ(session.dsTemp().text(u"MODDT"), u"2024-03-15 10:20:30");
    EXPECT_EQ(session.dsTemp().text(u"MODID"), u"C0001");
    EXPECT_EQ(session.dsTemp().text(u"BUYERGB"), u"21");

    // The snapshot holds the record as it was: no contact e-mail yet, and no password (the
    // gateway never shows it to a shop).
    EXPECT_EQ(
        rows(QStringLiteral("SELECT BUYERCD, NEWBUYERNM, UMGB, WORKGB, WORKID, WORKPOSNO, DDJEMAIL, MALLPW "
                            "FROM BAS_HISTMCBUYER")),
        QStringList{QStringLiteral("C0001|가나문구|BMCC|MODI|000|01|<null>|<null>")});
}

// The setup commits the ALTER statements before the UPDATE, since the columns accept NULL only
// once that change is committed. The edit touches just the phone number, so the other values in
// the history row must come through as they were stored.
TEST_F(AccountTest, ARetailCustomerStaysRetailAndNullValuesStayNull)
{
    // A record whose numbers are NULL: the snapshot must carry NULL, not '' (no number).
    start({QStringLiteral("ALTER TABLE BAS_MCBUYER ALTER COLUMN YHGG DROP NOT NULL;\n"
                          "ALTER TABLE BAS_MCBUYER ALTER COLUMN SUGUMYUL DROP NOT NULL;\n"
                          "COMMIT;\n"
                          "UPDATE BAS_MCBUYER SET YHGG = NULL, SUGUMYUL = NULL WHERE BUYERCD = 'C0003';\n"
                          "COMMIT;\n")});
    ClientSession session;
    ASSERT_EQ(
        test::logInThroughClient(session, m_gateway.port(), QStringLiteral("shop3"), QStringLiteral("pass3")),
        QString());
    TRegGRCForm window(session, [] { return QStringLiteral("2024-03-15 10:20:30"); });
    openRecord(window, session);
    EXPECT_EQ(window.cbBUYERGB()->currentText(), u"소매거래처");
    window.field(QStringLiteral("txtDDJTELNO"))->setText(QStringLiteral("010-1234-5678"));
    EXPECT_TRUE(window.save()) << m_watcher.texts().join(u'\n').toStdString();

    session.RunSql(QStringLiteral("SELECT BUYERGB, DDJTELNO FROM BAS_MCBUYER WHERE BUYERCD = 'C0003'"),
                   session.dsTemp());
    EXPECT_EQ(session.dsTemp().text(u"BUYERGB"), u"81");
    EXPECT_EQ(session.dsTemp().text(u"DDJTELNO"), u"010-1234-5678");
    // CURRMISU is the counterpart to the NULL columns: a stored 0 must stay 0 and not turn into
    // NULL.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT YHGG, SUGUMYUL, DEPTNM, CURRMISU FROM BAS_HISTMCBUYER WHERE BUYERCD = 'C0003'")),
              QStringList{QStringLiteral("<null>|<null>|<null>|0")});
}

// 100 characters of address, and a tax-invoice e-mail of 40 characters (the box shows 30).
const QString longAddress = QStringLiteral("경기도 용인시 수지구 포은대로 5 한빛빌딩 3층 301호 (어린이집 "
                                           "정문 옆 계단으로 올라오세요, 주차는 건물 뒤편 "
                                           "공영주차장과 인근 노상 주차장을 이용해 주십시오 감사합니다!!)");
const QString longTaxEmail = QStringLiteral("tax.invoice.office.of.a.shop1@example.kr");

// The shop is stored as wholesale (21) under a nursery's name. Enter in the name box applies the
// name rule, so the save writes 81. The address and tax e-mail are not edited and must come back
// whole, unlike the edited e-mail of the first test, which is cut to 30 characters.
TEST_F(AccountTest, ANurseryStoredAsWholesaleSavesAsRetailAndKeepsItsLongValues)
{
    // The test proves something only while these values are longer than what the window shows, so
    // their lengths are checked before they are used.
    ASSERT_EQ(longAddress.size(), 100);
    ASSERT_EQ(longTaxEmail.size(), 40);
    start({QStringLiteral("UPDATE BAS_MCBUYER SET BUYERGB = '21', ADDRUP = '%1', ETAXEMAIL = '%2' "
                          "WHERE BUYERCD = 'C0003';\nCOMMIT;\n")
               .arg(longAddress, longTaxEmail)});
    ClientSession session;
    ASSERT_EQ(
        test::logInThroughClient(session, m_gateway.port(), QStringLiteral("shop3"), QStringLiteral("pass3")),
        QString());
    TRegGRCForm window(session, [] { return QStringLiteral("2024-03-15 10:20:30"); });
    openRecord(window, session);
    window.show();
    // Loading shows the stored type even though the name says otherwise; the name rule has not run
    // yet.
    EXPECT_EQ(window.cbBUYERGB()->currentText(), u"도매거래처");
    QLineEdit *name = window.field(QStringLiteral("txtBUYERNM"));
    name->setFocus();
    // Enter alone is enough to run the rule; the name itself is left unchanged.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(window.cbBUYERGB()->currentText(), u"소매거래처");
    window.field(QStringLiteral("txtDDJTELNO"))->setText(QStringLiteral("010-9876-5432"));
    QTest::mouseClick(window.btnSave(), Qt::LeftButton);
    EXPECT_TRUE(m_watcher.boxes().isEmpty()) << m_watcher.texts().join(u'\n').toStdString();
    EXPECT_EQ(window.result(), QDialog::Accepted);

    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT BUYERGB, ADDRUP, ETAXEMAIL, DDJTELNO FROM BAS_MCBUYER WHERE BUYERCD = 'C0003'")),
              QStringList{QStringLiteral("81|") + longAddress + u'|' + longTaxEmail +
                          QStringLiteral("|010-9876-5432")});
    // The history row keeps the old type 21, while the record above already has 81.
    EXPECT_EQ(rows(QStringLiteral("SELECT BUYERGB, NEWBUYERNM FROM BAS_HISTMCBUYER WHERE BUYERCD = 'C0003'")),
              QStringList{QStringLiteral("21|마바어린이집")});
}

// The save must be all or nothing: when the database refuses the update of the record, the history
// row that belongs to it must not remain either.
TEST_F(AccountTest, ASaveTheGuardsRefuseLeavesNoHistoryRow)
{
    start({QStringLiteral("UPDATE BAS_MCBUYER SET BUYERGB = '21' WHERE BUYERCD = 'C0003';\nCOMMIT;\n")});
    ClientSession session;
    ASSERT_EQ(
        test::logInThroughClient(session, m_gateway.port(), QStringLiteral("shop3"), QStringLiteral("pass3")),
        QString());
    TRegGRCForm window(session, [] { return QStringLiteral("2024-03-15 10:20:30"); });
    openRecord(window, session);
    window.show();
    // While the window is open the supplier renames the shop: its name no longer makes it retail.
    EXPECT_EQ(rows(QStringLiteral("UPDATE BAS_MCBUYER SET BUYERNM = '마바문구' WHERE BUYERCD = 'C0003' "
                                  "RETURNING BUYERNM")),
              QStringList{QStringLiteral("마바문구")});
    // The window still holds the nursery name it loaded, so Enter switches the selector to retail.
    // The save then asks for a change from 21 to 81, which the new stored name no longer
    // justifies.
    QLineEdit *name = window.field(QStringLiteral("txtBUYERNM"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(window.save());
    ASSERT_EQ(m_watcher.boxes().size(), 1);
    EXPECT_EQ(m_watcher.boxes().at(0).caption, u"Error");
    // The message has to name the refused column; the rest of its wording is left open.
    EXPECT_TRUE(m_watcher.boxes().at(0).text.contains(QStringLiteral("BUYERGB")))
        << m_watcher.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BAS_HISTMCBUYER WHERE BUYERCD = 'C0003'")),
              QStringList{QStringLiteral("0")});
    // The supplier's new name survives too: the refused save put neither its old name nor its type
    // into the record.
    EXPECT_EQ(rows(QStringLiteral("SELECT BUYERGB, BUYERNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0003'")),
              QStringList{QStringLiteral("21|마바문구")});
}

// Checks the rules for the customer type without a window or a database: the type that follows
// from a name, the type a stored code stands for, and the code a save writes back.
TEST(CustomerType, NamesOfSchoolsAndNurseriesMakeARetailCustomer)
{
    const struct
    {
        const char16_t *name;
        CustomerType expected;
    } cases[] = {
        {u"  해맑은어린이집 ", CustomerType::Retail},
        {u"수학학원", CustomerType::Retail},
        {u"별빛유치원", CustomerType::Retail},
        {u"가나문구", CustomerType::Wholesale},
    };
    // Each case starts from Wholesale, so the first three names must change the type and the last
    // must leave it alone. The blanks around the first name must not hide the match.
    for (const auto &c : cases)
        EXPECT_EQ(customerTypeAfterName(QString::fromUtf16(c.name), CustomerType::Wholesale), c.expected);
    EXPECT_EQ(customerTypeOf(QStringLiteral("81")), CustomerType::Retail);
    EXPECT_EQ(customerTypeOf(QStringLiteral("21")), CustomerType::Wholesale);
    EXPECT_EQ(customerTypeCode(CustomerType::Retail), u"81");

    // A save keeps any stored code the selector did not change, and writes 21/81 otherwise.
    const struct
    {
        const char *stored;
        CustomerType shown;
        const char *written;
    } codes[] = {{"22", CustomerType::Wholesale, "22"}, {" 11 ", CustomerType::Wholesale, "11"},
                 {"81", CustomerType::Retail, "81"},    {"31", CustomerType::Retail, "81"},
                 {"81", CustomerType::Wholesale, "21"}, {"", CustomerType::Wholesale, "21"}};
    // "22" shown as wholesale is unchanged and stays "22", and " 11 " is kept without its blanks.
    // "31" shown as retail counts as a change and becomes "81". An empty code has nothing to keep,
    // so wholesale writes "21".
    for (const auto &c : codes)
        EXPECT_EQ(savedTypeCode(QString::fromLatin1(c.stored), c.shown), QString::fromLatin1(c.written))
            << c.stored;
}

TEST_F(AccountTest, AShopOfAnotherKindKeepsItsKindWhenItSaves)
{
    // Kinds other than 21 and 81 exist in suppliers' data; the guards refuse any change of kind.
    start({QStringLiteral(
        "UPDATE BAS_MCBUYER SET BUYERGB = '22', KUKGACD = 'KOR', PAYDW = 'KRW' WHERE BUYERCD = 'C0001';\n"
        "COMMIT;\n")});
    ClientSession session;
    ASSERT_EQ(
        test::logInThroughClient(session, m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")),
        QString());
    TRegGRCForm window(session, [] { return QStringLiteral("2024-03-15 10:20:30"); });
    openRecord(window, session);
    // Only the contact name is edited and Enter is not pressed in the name box, so the selector
    // stays as loaded and the save has to write 22 back, not 21.
    window.field(QStringLiteral("txtDDJNM"))->setText(QStringLiteral("김담당"));
    EXPECT_TRUE(window.save()) << m_watcher.texts().join(u'\n').toStdString();
    session.RunSql(QStringLiteral("SELECT BUYERGB, DDJNM FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"),
                   session.dsTemp());
    EXPECT_EQ(session.dsTemp().text(u"BUYERGB"), u"22");
    EXPECT_EQ(session.dsTemp().text(u"DDJNM"), u"김담당");
}

// Follows the name box and an e-mail box through the window's events: focus sets the input hint,
// Enter sets the customer type, and an empty name stops the save with a message.
TEST_F(AccountTest, EnterInTheNameBoxAppliesTheTypeRule)
{
    start();
    ClientSession session;
    ASSERT_EQ(
        test::logInThroughClient(session, m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")),
        QString());
    TRegGRCForm window(session, [] { return QStringLiteral("2024-03-15 10:20:30"); });
    openRecord(window, session);
    window.show();
    window.activateWindow();
    // Entering an e-mail box asks that box, which the input method reads, for alphanumeric input.
    QLineEdit *mail = window.field(QStringLiteral("txtDDJEMAIL"));
    mail->setFocus();
    // Focus arrives through the event loop, so the hint can be checked only after the box really
    // has it.
    ASSERT_TRUE(test::waitFor([&] { return mail->hasFocus(); }, 5000));
    EXPECT_TRUE(mail->inputMethodHints().testFlag(Qt::ImhPreferLatin));
    EXPECT_FALSE(window.inputMethodHints().testFlag(Qt::ImhPreferLatin));
    QLineEdit *name = window.field(QStringLiteral("txtBUYERNM"));
    name->setText(QStringLiteral("가나어린이집"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(window.cbBUYERGB()->currentText(), u"소매거래처");
    // The selector keeps its type here; the missing name alone must bring up the box.
    name->clear();
    QTest::mouseClick(window.btnSave(), Qt::LeftButton);
    ASSERT_EQ(m_watcher.boxes().size(), 1);
    EXPECT_EQ(m_watcher.boxes().at(0).text, TRegGRCForm::nameMissingText());
    EXPECT_EQ(m_watcher.boxes().at(0).caption, TRegGRCForm::saveErrorCaption());
}

// Changes the password through both windows, then logs in over new connections, so the result is
// judged by what the gateway accepts and not only by the session's own state.
TEST_F(AccountTest, TheChangedPasswordIsTheOneTheNextLoginNeeds)
{
    start();
    ClientSession session;
    ASSERT_EQ(
        test::logInThroughClient(session, m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")),
        QString());
    TRegGRCForm window(session, [] { return QStringLiteral("2024-03-15 10:20:30"); });
    openRecord(window, session);
    // Must be set before the click on btnChgPW: that click returns only when the password window
    // has closed, so the handler fills in and confirms the window from inside its event loop.
    m_watcher.setDialogHandler([](QWidget *dialog) {
        auto *pass = qobject_cast<TPassForm *>(dialog);
        if (!pass)
            return;
        QTest::keyClicks(pass->txtPW(), QStringLiteral("pass1"));
        pass->txtNewPW()->setText(QStringLiteral(" new-pass "));
        pass->txtNewPW2()->setText(QStringLiteral(" new-pass "));
        QTest::mouseClick(pass->btnSelect(), Qt::LeftButton);
    });
    QTest::mouseClick(window.btnChgPW(), Qt::LeftButton);
    EXPECT_TRUE(m_watcher.boxes().isEmpty()) << m_watcher.texts().join(u'\n').toStdString();
    // The blanks typed around the new password are gone, and the session holds the new one without
    // another login.
    EXPECT_EQ(session.state().LoginPw, u"new-pass");

    // Each attempt uses its own connection, so the refusal of the old password cannot affect the
    // login with the new one. On each, hello() comes before login().
    protocol::GatewayClient old;
    ASSERT_TRUE(old.connectTo(QStringLiteral("127.0.0.1"), m_gateway.port()));
    ASSERT_TRUE(old.hello(QStringLiteral("test"), QStringLiteral("shop1")));
    EXPECT_FALSE(old.login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
    protocol::GatewayClient fresh;
    ASSERT_TRUE(fresh.connectTo(QStringLiteral("127.0.0.1"), m_gateway.port()));
    ASSERT_TRUE(fresh.hello(QStringLiteral("test"), QStringLiteral("shop1")));
    EXPECT_TRUE(fresh.login(QStringLiteral("shop1"), QStringLiteral("new-pass")).ok);
}

// Drives the password window alone, given the current password directly, so no gateway is needed.
// The one window is used for all attempts, which shows that a refused attempt leaves it open and
// usable.
TEST(PasswordWindow, ChecksTheCurrentPasswordAndTheNewOnes)
{
    ModalWatcher watcher;
    TPassForm pass(QStringLiteral("pass1"));
    pass.show();
    // A wrong current password: the message, and the window stays open.
    pass.txtPW()->setText(QStringLiteral("pass2"));
    QTest::mouseClick(pass.btnSelect(), Qt::LeftButton);
    ASSERT_EQ(watcher.boxes().size(), 1);
    EXPECT_EQ(watcher.boxes().at(0).text, u"비밀번호가 일치하지 않습니다");
    EXPECT_EQ(watcher.boxes().at(0).caption, u"입력 오류");
    EXPECT_TRUE(pass.isVisible());
    // Trailing blank: the OK button trims.
    pass.txtPW()->setText(QStringLiteral("pass1 "));
    pass.txtNewPW()->setText(QStringLiteral("a"));
    pass.txtNewPW2()->setText(QStringLiteral("b"));
    QTest::mouseClick(pass.btnSelect(), Qt::LeftButton);
    // Unlike a wrong current password, which raises a message box, problems with the new one are
    // reported in the window's own label. Both boxes are emptied so that the pair is typed afresh.
    EXPECT_EQ(pass.lbNew()->text(), u"패스워드가 일치하지 않습니다");
    EXPECT_TRUE(pass.txtNewPW()->text().isEmpty());
    EXPECT_TRUE(pass.txtNewPW2()->text().isEmpty());
    // An empty new password is refused.
    pass.txtNewPW()->setText(QStringLiteral("  "));
    pass.txtNewPW2()->setText(QStringLiteral("  "));
    QTest::mouseClick(pass.btnSelect(), Qt::LeftButton);
    // Two equal texts of blanks match each other but are empty once trimmed, so they get the
    // message for a missing password.
    EXPECT_EQ(pass.lbNew()->text(), u"새로운 비밀번호를 입력하세요");
    EXPECT_TRUE(pass.isVisible());
    pass.txtNewPW()->setText(QStringLiteral("x1"));
    pass.txtNewPW2()->setText(QStringLiteral("x1"));
    QTest::mouseClick(pass.btnSelect(), Qt::LeftButton);
    // The current password was not typed again after the two refusals, so this also shows that
    // they leave its box filled.
    EXPECT_EQ(pass.result(), QDialog::Accepted);
    EXPECT_EQ(pass.newPassword(), u"x1");
    // Still the single box from the wrong current password; none of the later attempts opened
    // another.
    EXPECT_EQ(watcher.boxes().size(), 1);
}

} // namespace
} // namespace kestrel
