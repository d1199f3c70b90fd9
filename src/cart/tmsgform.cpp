/*
 * Asks for a one-line order message, offering the text stored under BJMSG as the starting value.
 * ask() runs the dialog and returns the trimmed text, while btnSelectClick also stores it for the
 * next time.
 */
#include "cart/tmsgform.h"

#include "config/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrel {

TMsgForm::TMsgForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TMsgForm"));
    setWindowTitle(QStringLiteral("발주서 메시지 입력"));
    setFixedSize(563, 82);
    auto *caption = new QLabel(QStringLiteral("메시지"), this);
    caption->setGeometry(10, 14, 50, 24);
    m_txtInputMsg = new QLineEdit(this);
    m_txtInputMsg->setObjectName(QStringLiteral("txtInputMsg"));
    m_txtInputMsg->setGeometry(66, 14, 478, 24);
    m_txtInputMsg->setText(ReadIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::BJMSG));
    m_btnSelect = new QPushButton(QStringLiteral("확인"), this);
    m_btnSelect->setObjectName(QStringLiteral("btnSelect"));
    m_btnSelect->setGeometry(384, 48, 75, 26);
    // Enter in the text field presses this button, so the message can be confirmed from the
    // keyboard.
    m_btnSelect->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
    cancel->setObjectName(QStringLiteral("mrCancel"));
    cancel->setGeometry(466, 48, 78, 26);
    cancel->hide();
    auto *print = new QLabel(QStringLiteral(" 인쇄하시겠습니까?"), this);
    print->setGeometry(10, 50, 150, 22);
    print->hide();
    connect(m_btnSelect, &QPushButton::clicked, this, &TMsgForm::btnSelectClick);
}

QString TMsgForm::message() const
{
    return m_txtInputMsg->text().trimmed();
}

// The trimmed text is stored, so the next dialog starts without the outer spaces.
void TMsgForm::btnSelectClick()
{
    WriteIni(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::BJMSG, message());
    accept();
}

// The text is returned whichever way the dialog closes; only the button stores it. It is read
// before the form goes out of scope.
QString TMsgForm::ask(QWidget *parent)
{
    TMsgForm form(parent);
    form.exec();
    return form.message();
}

} // namespace kestrel
