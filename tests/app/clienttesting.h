#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace kestrel::test {

class TestGateway;

// Answers the modal windows a test provokes: message boxes are recorded and answered (OK, or the
// next queued answer for questions); any other modal dialog goes to the dialog handler once.
class ModalWatcher
{
public:
    struct Box
    {
        QString caption;
        QString text;
    };

    ModalWatcher();
    ~ModalWatcher();

    void setDialogHandler(std::function<void(QWidget *)> handler) { m_dialogHandler = std::move(handler); }
    // Answers for the next questions, in order; No when none is queued.
    void queueAnswer(QMessageBox::StandardButton answer) { m_answers.append(answer); }

    const QList<Box> &boxes() const { return m_boxes; }
    QStringList texts() const;

private:
    void poll();

    QTimer m_timer;
    QList<Box> m_boxes;
    QList<QMessageBox::StandardButton> m_answers;
    QList<QPointer<QWidget>> m_handled;
    std::function<void(QWidget *)> m_dialogHandler;
};

// A program folder in a temporary directory with Environment.ini pointing at a gateway port.
class ProgramFolderFixture
{
public:
    explicit ProgramFolderFixture(quint16 port = 0);
    ~ProgramFolderFixture();
    QString path() const;
    void setPort(quint16 port);
    // Writes one key of a settings file of the folder.
    void write(QStringView file, QStringView section, QStringView key, const QString &value);

private:
    QTemporaryDir m_dir;
};

// A message text as a message box shows it (the texts carry Windows line ends).
inline QString shown(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Waits with the event loop running until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int timeoutMs);

// Rows as a maintenance session reads them: one text per row, values joined by "|", NULL as "<null>".
QStringList maintenanceRows(TestGateway &gateway, const QString &sql);

} // namespace kestrel::test
