/*
 * Logs in without a user: the constructor registers a handler with the watcher, and any TLogForm
 * the watcher hands over is filled in and clicked through the list of attempts. A growing count of
 * message boxes tells the driver that an attempt was refused. The handler captures this, so the
 * driver must exist before the dialog opens and outlive it, and setRemember has to be called
 * before then too.
 */
#pragma once

#include "app/clienttesting.h"
#include "connection/tlogform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kestrel::test {

// Types into the login dialog and presses 로그인 once per attempt; after a refused attempt the
// next one starts when the count message has been answered.
class LoginDriver
{
public:
    struct Attempt
    {
        QString id;
        QString password;
    };

    LoginDriver(ModalWatcher &watcher, QList<Attempt> attempts) : m_watcher(watcher), m_attempts(std::move(attempts))
    {
        m_watcher.setDialogHandler([this](QWidget *dialog) {
            if (auto *login = qobject_cast<TLogForm *>(dialog))
                drive(login);
        });
    }

    void setRemember(bool saveId, bool savePw)
    {
        m_saveId = saveId;
        m_savePw = savePw;
    }
    bool programEnded() const { return m_ended; }

private:
    void drive(TLogForm *login)
    {
        // Ending the program becomes a flag plus reject(), so the test process lives on and
        // programEnded() can report it.
        login->setEndProgramAction([this, login] {
            m_ended = true;
            login->reject();
        });
        login->cbID()->setChecked(m_saveId);
        login->cbPW()->setChecked(m_savePw);
        // The dialog may be deleted while the click or the wait runs events; the pointer then
        // turns null.
        QPointer<TLogForm> alive(login);
        for (const Attempt &attempt : std::as_const(m_attempts)) {
            if (!alive || !alive->isVisible())
                return;
            // Counted before the click, because the refusal may already be answered when
            // mouseClick returns.
            const qsizetype boxesBefore = m_watcher.boxes().size();
            alive->txtSWNO()->clear();
            QTest::keyClicks(alive->txtSWNO(), attempt.id);
            alive->txtPASS()->clear();
            QTest::keyClicks(alive->txtPASS(), attempt.password);
            QTest::mouseClick(alive->btnSelect(), Qt::LeftButton);
            waitFor([&] { return !alive || !alive->isVisible() || m_watcher.boxes().size() > boxesBefore; }, 20000);
        }
        // Attempts used up with the dialog still open: reject it so that its caller gets control
        // back.
        if (alive && alive->isVisible())
            alive->reject();
    }

    ModalWatcher &m_watcher;
    QList<Attempt> m_attempts;
    bool m_saveId = false;
    bool m_savePw = false;
    bool m_ended = false;
};

} // namespace kestrel::test
