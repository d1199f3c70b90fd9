/*
 * Keeps client tests running without a user. A timer in ModalWatcher looks for the active modal
 * window, also while a test is held inside that window's event loop; it records and answers a
 * message box and hands other dialogs to the test's handler. ProgramFolderFixture points the
 * program folder at a temporary directory before it writes settings there. waitFor() polls a
 * condition with the event loop running, and maintenanceRows() reads tables as text for
 * comparison.
 */
#include "app/clienttesting.h"

#include "config/programfolder.h"
#include "config/scrambler.h"
#include "config/settings.h"
#include "support/testgateway.h"
#include "util/variants.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel::test {

ModalWatcher::ModalWatcher()
{
    m_timer.setInterval(30);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

ModalWatcher::~ModalWatcher() = default;

QStringList ModalWatcher::texts() const
{
    QStringList texts;
    for (const Box &box : m_boxes)
        texts.append(box.text);
    return texts;
}

void ModalWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // QPointer entries turn null when their window dies, so a later window at the same address is
    // not taken for a handled one.
    if (!modal || m_handled.contains(modal))
        return;
    m_handled.append(modal);
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_boxes.append({box->windowTitle(), box->text()});
        QAbstractButton *button = box->button(QMessageBox::Ok);
        if (!button) {
            const QMessageBox::StandardButton answer = m_answers.isEmpty() ? QMessageBox::No : m_answers.takeFirst();
            button = box->button(answer);
        }
        // Clicked from the event loop after poll() returns; with the button as context, the click
        // is dropped if the box goes first.
        QTimer::singleShot(0, button, [button] { button->click(); });
        return;
    }
    if (m_dialogHandler)
        QTimer::singleShot(0, modal, [this, modal] { m_dialogHandler(modal); });
}

ProgramFolderFixture::ProgramFolderFixture(quint16 port)
{
    ProgramFolder::setPath(m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("temp"));
    write(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::SvrIP, QStringLiteral("127.0.0.1"));
    if (port)
        setPort(port);
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    ProgramFolder::reset();
}

QString ProgramFolderFixture::path() const
{
    return ProgramFolder::path();
}

void ProgramFolderFixture::setPort(quint16 port)
{
    write(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort, EncodePassword(QString::number(port)));
}

void ProgramFolderFixture::write(QStringView file, QStringView section, QStringView key, const QString &value)
{
    WriteIni(file, section, key, value);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QStringList maintenanceRows(TestGateway &gateway, const QString &sql)
{
    QStringList texts;
    const std::unique_ptr<protocol::GatewayClient> client =
        gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    if (!client)
        return texts;
    const protocol::ExecResult result = client->exec(sql);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    if (!result.ok || result.statements.isEmpty())
        return texts;
    // With several statements in one text, the rows of the last are returned; a missing client and
    // a failed statement both give an empty list.
    for (const QList<QVariant> &row : result.statements.last().rows) {
        QStringList values;
        for (const QVariant &value : row)
            values.append(value.isValid() ? variantText(value) : QStringLiteral("<null>"));
        texts.append(values.join(u'|'));
    }
    return texts;
}

} // namespace kestrel::test
