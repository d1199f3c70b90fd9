/*
 * Builds a plain-text message box, runs it modally and reports which button closed it. ask(),
 * error() and tellSaved() all go through show(), which leaves the icon to boxIcon() and the
 * buttons to addButtons(), so a change there reaches every kind of prompt.
 */
#include "widgets/teadlgutils.h"

#include <QPushButton>

namespace kestrel {

namespace {
QMessageBox::Icon boxIcon(TEADlgUtils::Icon icon)
{
    switch (icon) {
    case TEADlgUtils::Icon::Information:
        return QMessageBox::Information;
    case TEADlgUtils::Icon::Question:
        return QMessageBox::Question;
    case TEADlgUtils::Icon::Warning:
        return QMessageBox::Warning;
    case TEADlgUtils::Icon::Error:
        return QMessageBox::Critical;
    case TEADlgUtils::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void addButtons(QMessageBox &box, TEADlgUtils::Buttons buttons)
{
    if (buttons == TEADlgUtils::Buttons::Ok) {
        // setText() changes only the label; the button stays QMessageBox::Ok for standardButton()
        // in show().
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("확인"));
        return;
    }
    box.addButton(QMessageBox::Yes)->setText(QStringLiteral("예(&Y)"));
    QPushButton *no = box.addButton(QMessageBox::No);
    no->setText(QStringLiteral("아니요(&N)"));
    box.setDefaultButton(no);
    box.setEscapeButton(no);
}
} // namespace

QMessageBox::StandardButton TEADlgUtils::show(const QString &text, const QString &caption, Buttons buttons,
                                              Icon icon, QWidget *parent)
{
    // The texts carry Windows line ends.
    QMessageBox box(boxIcon(icon), caption,
                    QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::NoButton, parent);
    // Without this Qt guesses the format, and a text that looks like HTML would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    addButtons(box, buttons);
    box.exec();
    // clickedButton() is set only once exec() has returned; standardButton() turns it back into
    // the value callers compare with.
    return box.standardButton(box.clickedButton());
}

bool TEADlgUtils::ask(const QString &text, const QString &caption, Icon icon, QWidget *parent)
{
    return show(text, caption, Buttons::YesNo, icon, parent) == QMessageBox::Yes;
}

void TEADlgUtils::error(const QString &text, QWidget *parent)
{
    show(text, QStringLiteral("Error"), Buttons::Ok, Icon::Error, parent);
}

void TEADlgUtils::tellSaved(const QStringList &fileNames, QWidget *parent)
{
    show(QStringLiteral("다음 파일로 저장했습니다\r\n") + fileNames.join(QStringLiteral("\r\n")),
         QStringLiteral("저장"), Buttons::Ok, Icon::Information, parent);
}

} // namespace kestrel
