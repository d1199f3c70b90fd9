#pragma once

#include "connection/logincontroller.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

class ClientSession;
class ConnectionKeeper;

// The login dialog: ID, password, the remember boxes and the hidden address field. The login
// itself is LoginController's; the dialog shows its messages and closes with OK on success.
class TLogForm : public QDialog, private LoginUi
{
    Q_OBJECT

public:
    TLogForm(ClientSession &session, ConnectionKeeper &keeper, QWidget *parent = nullptr);
    ~TLogForm() override;

    QLineEdit *txtServerIP() const { return m_txtServerIP; }
    QLabel *lbSOpt() const { return m_lbSOpt; }
    QLineEdit *txtSWNO() const { return m_txtSWNO; }
    QLineEdit *txtPASS() const { return m_txtPASS; }
    QCheckBox *cbID() const { return m_cbID; }
    QCheckBox *cbPW() const { return m_cbPW; }
    QPushButton *btnSelect() const { return m_btnSelect; }
    LoginController &controller() { return m_controller; }

    // What the third refused login does; by default the dialog closes and the program ends as after
    // a cancelled login.
    void setEndProgramAction(std::function<void()> action) { m_endProgram = std::move(action); }
    bool programEnded() const { return m_programEnded; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void btnSelectClick();

    void setWaiting(bool waiting) override;
    void showError(const QString &text, const QString &caption) override;
    void showNotice(const QString &text, const QString &caption) override;
    bool askInformation(const QString &text, const QString &caption) override;
    void finishLogin() override;
    void endProgram() override;

    LoginController m_controller;
    QLabel *m_lbSOpt = nullptr;
    QLineEdit *m_txtServerIP = nullptr;
    QLineEdit *m_txtSWNO = nullptr;
    QLineEdit *m_txtPASS = nullptr;
    QCheckBox *m_cbID = nullptr;
    QCheckBox *m_cbPW = nullptr;
    QPushButton *m_btnSelect = nullptr;
    QPushButton *m_mrCancel = nullptr;
    QPushButton *m_btnOK = nullptr;
    QLabel *m_lbLogo1 = nullptr;
    QLabel *m_lbLogo2 = nullptr;
    bool m_waiting = false;
    bool m_programEnded = false;
    std::function<void()> m_endProgram;
};

} // namespace kestrel
