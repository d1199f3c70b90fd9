#pragma once

#include "account/passwordcheck.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

// "비밀번호 확인": the current password and the new one twice. OK means the change is confirmed;
// newPassword() is then the password to store.
class TPassForm : public QDialog
{
    Q_OBJECT

public:
    TPassForm(const QString &currentPassword, QWidget *parent = nullptr);

    QString newPassword() const;
    QLineEdit *txtPW() const { return m_txtPW; }
    QLineEdit *txtNewPW() const { return m_txtNewPW; }
    QLineEdit *txtNewPW2() const { return m_txtNewPW2; }
    QLabel *lbNew() const { return m_lbNew; }
    QPushButton *btnSelect() const { return m_btnSelect; }

    static QString mismatchText();
    static QString inputErrorCaption();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnSelectClick();
    void wrongCurrent();
    void newMismatch();
    void txtNewPWEnter();
    void txtNewPW2Enter();
    void enterPressed(QObject *box);

    PasswordCheck m_check;
    QLineEdit *m_txtPW;
    QLabel *m_lbNew;
    QLineEdit *m_txtNewPW;
    QLineEdit *m_txtNewPW2;
    QPushButton *m_btnSelect;
};

} // namespace kestrel
