/*
 * Drives the message boxes of TEADlgUtils from inside their own event loop. A test first calls
 * answerBox, which queues a zero-delay timer, and then opens the box, which blocks. The timer's
 * lambda copies the open box into a Seen and answers it with a key or a click, so the blocked call
 * returns and the test can compare the result and the Seen. The order matters: a box opened with
 * no answer queued would wait for a user.
 */
#include "widgets/teadlgutils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace kestrel;

namespace {

// What the box looked like while it was open.
struct Seen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Sorted by text, because the order of the buttons in a box depends on the platform's style.
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
};

enum class Answer { Enter, Escape, ClickYes };

// Inspects the modal box once it is up, then answers it as a user would.
void answerBox(Seen &seen, Answer answer)
{
    // The lambda runs after answerBox has returned, so it holds its own copy of the answer. The
    // Seen is held by reference and must live until the box closes.
    QTimer::singleShot(0, [&seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Stops the lambda before a null box is used, when no message box is the active modal
        // widget.
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        seen.buttons.sort();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        if (answer == Answer::ClickYes)
            box->button(QMessageBox::Yes)->click();
        else
            QTest::keyClick(box, answer == Answer::Enter ? Qt::Key_Return : Qt::Key_Escape);
    });
}

// QPushButton::text() keeps the ampersand that marks the shortcut letter, so the expected texts
// carry it too.
const QString yes = QStringLiteral("예(&Y)");
const QString no = QStringLiteral("아니요(&N)");
const QString ok = QStringLiteral("확인");

TEST(TEADlgUtils, QuestionsStartOnNo)
{
    const struct
    {
        Answer answer;
        bool result;
    } cases[] = {{Answer::Enter, false}, {Answer::Escape, false}, {Answer::ClickYes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        Seen seen;
        answerBox(seen, c.answer);
        EXPECT_EQ(TEADlgUtils::ask(QStringLiteral("장바구니를 비우시겠습니까?"), QStringLiteral("장바구니")),
                  c.result);
        EXPECT_EQ(seen.title, u"장바구니");
        EXPECT_EQ(seen.text, u"장바구니를 비우시겠습니까?");
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        // The sorted order puts no before yes, since 아 comes before 예 in Unicode.
        EXPECT_EQ(seen.buttons, (QStringList{no, yes}));
        EXPECT_EQ(seen.defaultButton, no);
        EXPECT_EQ(seen.escapeButton, no);
    }
}

TEST(TEADlgUtils, BoxesShowTheirCaptionIconAndButtons)
{
    const struct
    {
        std::function<QMessageBox::StandardButton()> show;
        const char16_t *title;
        const char16_t *text;
        QMessageBox::Icon icon;
        QStringList buttons;
        QMessageBox::StandardButton result;
    } cases[] = {
        {[] {
             TEADlgUtils::error(QStringLiteral("사용자ID 또는 비밀번호가 맞지 않습니다."));
             // This case checks what the box shows; the lambda supplies Ok itself to fit the
             // common signature.
             return QMessageBox::Ok;
         },
         u"Error",
         u"사용자ID 또는 비밀번호가 맞지 않습니다.",
         QMessageBox::Critical,
         {ok},
         QMessageBox::Ok},
        {[] {
             // The CR LF in the message is expected back as a single line feed.
             return TEADlgUtils::show(
                 QStringLiteral("주문해 주셔서 대단히 감사합니다\r\n좋은 상품과 빠른 배송으로 "
                                "성원에 보답하겠습니다"),
                 QStringLiteral("감사합니다"), TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::Information);
         },
         u"감사합니다",
         u"주문해 주셔서 대단히 감사합니다\n좋은 상품과 빠른 배송으로 성원에 보답하겠습니다",
         QMessageBox::Information,
         {ok},
         QMessageBox::Ok},
        {[] {
             // Enter presses the default button, so the No expected here shows that a warning with
             // Yes and No also starts on No.
             return TEADlgUtils::show(QStringLiteral("계속 하시겠습니까?"), QStringLiteral("장바구니 삭제"),
                                      TEADlgUtils::Buttons::YesNo, TEADlgUtils::Icon::Warning);
         },
         u"장바구니 삭제",
         u"계속 하시겠습니까?",
         QMessageBox::Warning,
         {no, yes},
         QMessageBox::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.title).toStdString());
        Seen seen;
        answerBox(seen, Answer::Enter);
        EXPECT_EQ(c.show(), c.result);
        EXPECT_EQ(seen.title, QStringView(c.title));
        EXPECT_EQ(seen.text, QStringView(c.text));
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
    }
}

} // namespace
