/*
 * Asks for the current password once and the new one twice, and accepts only when PasswordCheck
 * gives the verdict Ok. An event filter on the three boxes drives the flow: entering a
 * new-password box checks the current password first, and Enter moves on to the next box or, in
 * the last one, confirms. Trouble with the new password shows in the label above its box, a wrong
 * current password in a message box. Nothing is stored here: the caller reads newPassword() after
 * exec(), while the dialog object still exists.
 */
#include "account/tpassform.h"

#include "widgets/teadlgutils.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kestrel {

namespace {
QString enterNewText() { return QStringLiteral("새로운 비밀번호를 입력하세요"); }
QString newMismatchText() { return QStringLiteral("패스워드가 일치하지 않습니다"); }
QString onceMoreText() { return QStringLiteral("한번 더 동일하게 입력해 주세요"); }

QLineEdit *passwordBox(const char *name, const QRect &geometry, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setGeometry(geometry);
    box->setEchoMode(QLineEdit::Password);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

// Focus that comes back from a message box or another window is no new entry into a box.
bool isEntry(const QFocusEvent *event)
{
    // A closing message box gives the focus back with ActiveWindowFocusReason; counted as an
    // entry, that would start the check again and could repeat the same message.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}
} // namespace

TPassForm::TPassForm(const QString &currentPassword, QWidget *parent) : QDialog(parent), m_check(currentPassword)
{
    setObjectName(QStringLiteral("TPassForm"));
    setWindowTitle(QStringLiteral("비밀번호 확인"));
    setFixedSize(324, 210);
    auto *prompt = new QLabel(QStringLiteral("비밀번호를 입력하세요"), this);
    prompt->setObjectName(QStringLiteral("lbSOpt"));
    prompt->setGeometry(20, 12, 284, 22);
    m_txtPW = passwordBox("txtPW", QRect(20, 36, 284, 26), this);
    m_lbNew = new QLabel(enterNewText(), this);
    m_lbNew->setObjectName(QStringLiteral("lbNew"));
    m_lbNew->setGeometry(20, 72, 284, 22);
    m_txtNewPW = passwordBox("txtNewPW", QRect(20, 96, 284, 26), this);
    m_txtNewPW2 = passwordBox("txtNewPW2", QRect(20, 128, 284, 26), this);
    m_btnSelect = new QPushButton(QStringLiteral("확인"), this);
    m_btnSelect->setObjectName(QStringLiteral("btnSelect"));
    m_btnSelect->setGeometry(80, 170, 80, 28);
    auto *exit = new QPushButton(QStringLiteral("취소"), this);
    exit->setObjectName(QStringLiteral("btnExit"));
    exit->setGeometry(170, 170, 80, 28);
    // Enter could otherwise click an auto-default button of the dialog; enterPressed() decides
    // what the key does in the boxes.
    for (QPushButton *button : {m_btnSelect, exit})
        button->setAutoDefault(false);
    connect(m_btnSelect, &QPushButton::clicked, this, &TPassForm::btnSelectClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit *box : {m_txtPW, m_txtNewPW, m_txtNewPW2})
        box->installEventFilter(this);
    m_txtPW->setFocus();
}

QString TPassForm::mismatchText()
{
    return QStringLiteral("비밀번호가 일치하지 않습니다");
}

QString TPassForm::inputErrorCaption()
{
    return QStringLiteral("입력 오류");
}

QString TPassForm::newPassword() const
{
    return PasswordCheck::newPassword(m_txtNewPW->text());
}

void TPassForm::wrongCurrent()
{
    TEADlgUtils::show(mismatchText(), inputErrorCaption(), TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::None, this);
    // txtPW has no check on entry, so moving the focus there does not bring the message up again.
    m_txtPW->setFocus();
}

void TPassForm::newMismatch()
{
    m_lbNew->setText(newMismatchText());
    m_txtNewPW->clear();
    m_txtNewPW2->clear();
    // Coming from another box, this counts as an entry, so txtNewPWEnter() runs next and checks
    // the current password as well.
    m_txtNewPW->setFocus();
}

void TPassForm::btnSelectClick()
{
    // Only Ok closes the dialog; the other verdicts leave it open with the focus on the box to
    // correct.
    switch (m_check.check(m_txtPW->text(), m_txtNewPW->text(), m_txtNewPW2->text())) {
    case PasswordCheck::Verdict::WrongCurrent:
        wrongCurrent();
        return;
    case PasswordCheck::Verdict::NewMismatch:
        newMismatch();
        return;
    case PasswordCheck::Verdict::NewEmpty:
        m_lbNew->setText(enterNewText());
        m_txtNewPW->setFocus();
        return;
    case PasswordCheck::Verdict::Ok:
        accept();
        return;
    }
}

void TPassForm::txtNewPWEnter()
{
    // Stricter than the OK button, which trims: if the password is "abc", a typed "abc " is turned
    // back here.
    if (!m_check.currentMatchesAsTyped(m_txtPW->text()))
        wrongCurrent();
}

void TPassForm::txtNewPW2Enter()
{
    if (!m_check.currentMatchesAsTyped(m_txtPW->text())) {
        wrongCurrent();
    } else if (!PasswordCheck::newPassword(m_txtNewPW->text()).isEmpty()) {
        m_lbNew->setText(onceMoreText());
        // An earlier repeat is emptied on entry, so the second text is typed anew after the first
        // may have changed.
        m_txtNewPW2->clear();
    } else {
        m_lbNew->setText(enterNewText());
        // With no usable first password there is nothing to repeat yet, so the focus goes back.
        m_txtNewPW->setFocus();
    }
}

void TPassForm::enterPressed(QObject *box)
{
    if (box == m_txtPW) {
        m_txtNewPW->setFocus();
    } else if (box == m_txtNewPW) {
        m_txtNewPW2->setFocus();
    } else if (m_txtNewPW->text() != m_txtNewPW2->text()) {
        // The two texts are compared as typed, so "abc" and "abc " already count as a mismatch
        // here.
        newMismatch();
    } else if (m_check.currentMatchesAsTyped(m_txtPW->text())) {
        btnSelectClick();
    }
}

bool TPassForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only schedules the checks and lets the focus event go on to the box. With the
    // dialog as the timer's context, a pending check is dropped if the dialog is destroyed first.
    if (event->type() == QEvent::FocusIn && isEntry(static_cast<QFocusEvent *>(event))) {
        // After the focus has settled: the checks may show a message box and move the focus.
        if (watched == m_txtNewPW)
            QTimer::singleShot(0, this, &TPassForm::txtNewPWEnter);
        else if (watched == m_txtNewPW2)
            QTimer::singleShot(0, this, &TPassForm::txtNewPW2Enter);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterPressed(watched);
            // The key is consumed, so neither the box nor the dialog acts on it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kestrel
