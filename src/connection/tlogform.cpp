/*
 * Builds the frameless login dialog in code and hands the typed address, id and password to
 * m_controller. The controller is given the dialog itself at construction, and the methods from
 * setWaiting() to endProgram() show the wait, the messages and the outcome. A login that succeeds
 * closes the dialog through accept(); cancelling and ending the program both close it through
 * reject(), with m_programEnded telling them apart.
 */
#include "connection/tlogform.h"

#include "config/programfolder.h"
#include "widgets/teadlgutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrel {

namespace {
constexpr QSize formSize(408, 238);
constexpr int logoGap = 5;

// The parent owns the new widget and deletes it, so the plain pointers kept in the form need no
// cleanup.
template <typename W> W *place(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    QLabel *l = place<QLabel>(parent, name, geometry);
    l->setText(text);
    return l;
}
} // namespace

// The controls do not exist yet while m_controller is being constructed; the form's methods can
// use them only after buildControls() has run.
TLogForm::TLogForm(ClientSession &session, ConnectionKeeper &keeper, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_controller(session, keeper, *this)
{
    setObjectName(QStringLiteral("TLogForm"));
    setFixedSize(formSize);
    setStyleSheet(QStringLiteral("TLogForm { background: white; border: 1px solid #7a8ca5; }"));
    m_endProgram = [this] {
        // Set before reject(), so that whoever sees the dialog close can already tell this from a
        // plain cancel.
        m_programEnded = true;
        reject();
    };
    buildControls();
}

TLogForm::~TLogForm()
{
    // The override cursor belongs to the whole application and would outlast the form if it were
    // destroyed during a wait.
    setWaiting(false);
}

void TLogForm::buildControls()
{
    auto *image = label(this, "Image1", QString(), QRect(20, 20, 89, 89));
    // If the image cannot be loaded the pixmap is null, and the label simply stays empty.
    image->setPixmap(QPixmap(ProgramFolder::path() + QStringLiteral("ico/Logo.png"))
                         .scaled(89, 89, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_lbLogo1 = label(this, "lbLogo1", QStringLiteral("Kestrel"), QRect(120, 24, 150, 40));
    QFont logoFont = m_lbLogo1->font();
    logoFont.setPointSize(22);
    logoFont.setBold(true);
    m_lbLogo1->setFont(logoFont);
    // Replaces the 150 by 40 given above with the size the text needs in the larger font;
    // showEvent() relies on this width.
    m_lbLogo1->adjustSize();
    m_lbLogo2 = label(this, "lbLogo2", QStringLiteral("Desk"), QRect(0, 40, 60, 20));
    label(this, "cxLabel1", QStringLiteral("Selwyn System"), QRect(120, 70, 200, 18));

    m_lbSOpt = label(this, "lbSOpt", QStringLiteral("서버IP"), QRect(40, 100, 60, 22));
    m_txtServerIP = place<QLineEdit>(this, "txtServerIP", QRect(110, 100, 160, 22));
    m_txtServerIP->setText(QStringLiteral("127.0.0.1"));
    // Hidden, yet still in use: btnSelectClick() passes the text of this field to the controller.
    m_lbSOpt->hide();
    m_txtServerIP->hide();

    label(this, "Label1", QStringLiteral("아이디"), QRect(40, 128, 60, 24));
    m_txtSWNO = place<QLineEdit>(this, "txtSWNO", QRect(110, 128, 160, 24));
    m_cbID = place<QCheckBox>(this, "cbID", QRect(280, 128, 110, 24));
    m_cbID->setText(QStringLiteral("아이디 저장"));
    label(this, "Label2", QStringLiteral("패스워드"), QRect(40, 158, 60, 24));
    m_txtPASS = place<QLineEdit>(this, "txtPASS", QRect(110, 158, 160, 24));
    // Filled circles, as the password font of the original showed.
    m_txtPASS->setEchoMode(QLineEdit::Password);
    m_cbPW = place<QCheckBox>(this, "cbPW", QRect(280, 158, 110, 24));
    m_cbPW->setText(QStringLiteral("패스워드 저장"));

    m_btnSelect = place<QPushButton>(this, "btnSelect", QRect(110, 196, 90, 28));
    m_btnSelect->setText(QStringLiteral("로그인"));
    m_mrCancel = place<QPushButton>(this, "mrCancel", QRect(210, 196, 90, 28));
    m_mrCancel->setText(QStringLiteral("취소"));
    m_btnOK = place<QPushButton>(this, "btnOK", QRect(310, 196, 60, 28));
    m_btnOK->setText(QStringLiteral("OK"));
    m_btnOK->hide();

    // Buttons in a dialog are auto-default, so Enter in a text field would click one of them. Here
    // eventFilter() alone decides what Enter does.
    for (QPushButton *button : {m_btnSelect, m_mrCancel, m_btnOK})
        button->setAutoDefault(false);
    connect(m_btnSelect, &QPushButton::clicked, this, &TLogForm::btnSelectClick);
    connect(m_mrCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    m_txtSWNO->installEventFilter(this);
    m_txtPASS->installEventFilter(this);
    m_btnSelect->installEventFilter(this);
    setTabOrder(m_txtSWNO, m_txtPASS);
    setTabOrder(m_txtPASS, m_btnSelect);
}

void TLogForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Puts the second logo word right after the first, whose width depends on the font: at x 120
    // and a width of 100 it goes to 120 + 100 + 5 = 225.
    m_lbLogo2->move(m_lbLogo1->x() + m_lbLogo1->width() + logoGap, m_lbLogo2->y());
    m_txtSWNO->setFocus();
}

bool TLogForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter moves from the id to the password and then to the button. The filter is installed on
    // these three widgets only, so the last branch is the button, where Enter starts the login.
    if (watched == m_txtSWNO)
        m_txtPASS->setFocus();
    else if (watched == m_txtPASS)
        m_btnSelect->setFocus();
    else
        btnSelectClick();
    // The key is used up here, so neither the widget nor the dialog acts on it as well.
    return true;
}

void TLogForm::btnSelectClick()
{
    m_controller.start(m_txtServerIP->text(), m_txtSWNO->text(), m_txtPASS->text());
}

void TLogForm::setWaiting(bool waiting)
{
    // Override cursors are stacked. Without this test a repeated setWaiting(true) would need as
    // many restores, and a stray setWaiting(false) could remove a cursor set elsewhere.
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TLogForm::showError(const QString &text, const QString &caption)
{
    TEADlgUtils::show(text, caption, TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::Error, this);
}

void TLogForm::showNotice(const QString &text, const QString &caption)
{
    TEADlgUtils::show(text, caption, TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::None, this);
}

bool TLogForm::askInformation(const QString &text, const QString &caption)
{
    return TEADlgUtils::ask(text, caption, TEADlgUtils::Icon::Information, this);
}

void TLogForm::finishLogin()
{
    setWaiting(false);
    // click() works on the hidden button but does nothing on a disabled one, so m_btnOK must stay
    // enabled for the dialog to be accepted.
    m_btnOK->click();
}

void TLogForm::endProgram()
{
    // The wait cursor goes first, before the dialog closes.
    setWaiting(false);
    m_endProgram();
}

} // namespace kestrel
