/*
 * Shows the shop's own customer record, lets it edit the contact fields, and saves the record or a
 * new password. open() fetches the row into the session's shared dataset, and load() copies what
 * the window needs, since later requests use that dataset too. A save compares the editable boxes
 * with the texts they first showed, lays the differences over the stored values and hands the
 * statement to SaveBuyerHistory(). The password change takes its own path through TPassForm and
 * updates the session's LoginState afterwards.
 */
#include "account/tregrcform.h"

#include "account/tpassform.h"
#include "config/settingskeys.h"
#include "platform/imemode.h"
#include "connection/clientsession.h"
#include "config/windowfonts.h"
#include "widgets/teadlgutils.h"
#include "util/text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

TRegGRCForm::TRegGRCForm(ClientSession &session, std::function<QString()> nowText, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_nowText(std::move(nowText))
{
    setObjectName(QStringLiteral("TRegGRCForm"));
    setWindowTitle(QStringLiteral("정보수정"));
    QFont windowFont(GetFontName(ini::fontwindow::CustomerRecord));
    windowFont.setPointSize(GetFontSize(ini::fontwindow::CustomerRecord));
    setFont(windowFont);
    auto *layout = new QVBoxLayout(this);
    // The hidden top panel of the fuller registration window keeps the customer type.
    m_cbBUYERGB = new QComboBox(this);
    m_cbBUYERGB->setObjectName(QStringLiteral("cbBUYERGB"));
    // The entries must keep the order of CustomerType, because the code casts between the index
    // and the enum: index 1, 소매거래처, is Retail.
    m_cbBUYERGB->addItems({QStringLiteral("도매거래처"), QStringLiteral("소매거래처"),
                           QStringLiteral("상품매입처"), QStringLiteral("일반고객")});
    m_cbBUYERGB->hide();
    // Creates the panel pnMI that findChild() looks up below, so it has to run before that.
    buildFields();
    auto *buttons = new QHBoxLayout;
    m_btnChgPW = new QPushButton(QStringLiteral("패스워드 변경"), this);
    m_btnChgPW->setObjectName(QStringLiteral("btnChgPW"));
    m_btnSave = new QPushButton(QStringLiteral("저장[F12]"), this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    auto *esc = new QPushButton(QStringLiteral("취소[Esc]"), this);
    esc->setObjectName(QStringLiteral("btnEsc"));
    for (QPushButton *button : {m_btnChgPW, m_btnSave, esc}) {
        // Enter in a box belongs to the event filter, which moves to the next field; it should not
        // press a button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addWidget(findChild<QWidget *>(QStringLiteral("pnMI")));
    layout->addLayout(buttons);
    connect(m_btnChgPW, &QPushButton::clicked, this, &TRegGRCForm::btnChgPWClick);
    // Closes the window after a completed save; otherwise it stays open with the edits intact.
    connect(m_btnSave, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(esc, &QPushButton::clicked, this, &QDialog::reject);
}

void TRegGRCForm::buildFields()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnMI"));
    auto *form = new QFormLayout(panel);
    // Fields that are not shown get a box too, only hidden, so load() and changedValues() can go
    // through the whole table without special cases.
    for (const CustomerField &spec : customerFields()) {
        auto *box = new QLineEdit(panel);
        box->setObjectName(QLatin1StringView(spec.control));
        box->setToolTip(QString::fromUtf16(spec.hint));
        if (spec.maxLength > 0)
            box->setMaxLength(spec.maxLength);
        box->setReadOnly(!spec.editable);
        // The key of the record is disabled on top of being read-only, so it takes no focus.
        box->setEnabled(QLatin1StringView(spec.column) != u"BUYERCD");
        // Read back in eventFilter() when the box gets the focus.
        box->setProperty("hangulInput", spec.hangulInput);
        box->installEventFilter(this);
        m_fields.insert(box->objectName(), box);
        if (spec.shown)
            form->addRow(QString::fromUtf16(spec.hint), box);
        else
            box->hide();
    }
    m_txtBUYERNM = m_fields.value(QStringLiteral("txtBUYERNM"));
    // The tax invoice e-mail comes first in the tab order.
    QWidget *previous = m_fields.value(QStringLiteral("txtETAXEMAIL"));
    // Links each box to the one before it. Enter follows the same order, since eventFilter() calls
    // focusNextChild().
    for (const char *next : {"txtDDJNM", "txtDDJTELNO", "txtDDJEMAIL", "txtDDJHDP"}) {
        QWidget *box = m_fields.value(QLatin1StringView(next));
        setTabOrder(previous, box);
        previous = box;
    }
}

void TRegGRCForm::open(ClientSession &session, std::function<QString()> nowText, QWidget *parent)
{
    ClientDataSet &dsDB = session.dsDB();
    session.RunSql(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE BUYERCD = ") +
                       SqlQuote(session.state().BuyerCd),
                   dsDB);
    // Without a row for this BuyerCd no window opens.
    if (dsDB.isEmpty())
        return;
    TRegGRCForm window(session, std::move(nowText), parent);
    window.load(dsDB);
    window.exec();
}

void TRegGRCForm::load(const ClientDataSet &row)
{
    m_stored = customerValues(row);
    m_shownTexts.clear();
    for (const CustomerField &spec : customerFields()) {
        QLineEdit *box = m_fields.value(QLatin1StringView(spec.control));
        // If a stored mail address has 40 characters, txtETAXEMAIL shows 30 of them. Those 30 are
        // remembered below, and while they stay untouched a save writes all 40 back from m_stored.
        box->setText(m_stored.value(QLatin1StringView(spec.column)));
        // A box may show less than is stored (its length limit); what it showed tells an edit apart.
        m_shownTexts.insert(box->objectName(), box->text());
    }
    // customerValues() does not carry BUYERGB, so it is kept apart for savedTypeCode(), which
    // needs the original code.
    m_storedBuyerGb = row.text(u"BUYERGB");
    m_cbBUYERGB->setCurrentIndex(int(customerTypeOf(m_storedBuyerGb)));
    m_fields.value(QStringLiteral("txtETAXEMAIL"))->setFocus();
}

CustomerValues TRegGRCForm::changedValues() const
{
    CustomerValues changed;
    for (const CustomerField &spec : customerFields()) {
        const QLineEdit *box = m_fields.value(QLatin1StringView(spec.control));
        // Text that was edited and then put back compares equal and is no change. An emptied box
        // is one, and saves an empty text.
        if (spec.editable && box->text() != m_shownTexts.value(box->objectName()))
            changed.insert(QLatin1StringView(spec.column), box->text());
    }
    return changed;
}

QString TRegGRCForm::nameMissingText()
{
    return QStringLiteral("거래처명을 입력하세요");
}

QString TRegGRCForm::saveErrorCaption()
{
    return QStringLiteral("저장에러");
}

bool TRegGRCForm::save()
{
    // The name is checked here and goes into the history as the new name; the record statement
    // itself writes the stored BUYERNM.
    const QString name = trimBlanks(m_txtBUYERNM->text());
    if (name.isEmpty()) {
        TEADlgUtils::show(nameMissingText(), saveErrorCaption(), TEADlgUtils::Buttons::Ok,
                          TEADlgUtils::Icon::Error, this);
        m_txtBUYERNM->setFocus();
        return false;
    }
    try {
        const QString code = trimBlanks(m_stored.value(QStringLiteral("BUYERCD")));
        const auto type = CustomerType(m_cbBUYERGB->currentIndex());
        // m_stored and m_shownTexts stay as loaded after a save, so a second save in the same
        // window starts from the loaded record again. Text put back after an F12 save therefore
        // writes the loaded value once more.
        const QString record =
            customerSaveStatement(m_stored, changedValues(), savedTypeCode(m_storedBuyerGb, type),
                                  m_session.state().UserCd, m_nowText());
        // The result can be false without an exception; the window then stays open as it does
        // after an error.
        return SaveBuyerHistory(m_session, QStringLiteral("BAS_MCBUYER"), code, name, record);
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
        return false;
    }
}

void TRegGRCForm::btnChgPWClick()
{
    LoginState &state = m_session.state();
    TPassForm pass(state.LoginPw, this);
    if (pass.exec() != QDialog::Accepted)
        return;
    try {
        m_session.RunSql(passwordChangeStatement(state.BuyerCd, pass.newPassword()), m_session.dsDB());
        // Reached only if RunSql() did not throw, so a refused change leaves the old password in
        // the session. The next TPassForm compares against this value.
        state.LoginPw = pass.newPassword();
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
    }
}

bool TRegGRCForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // txtDDJNM is left out: entering it keeps the input mode as it is, and its hangulInput value
    // is not used.
    if (box && event->type() == QEvent::FocusIn && box != m_fields.value(QStringLiteral("txtDDJNM")))
        SetImeMode(box, box->property("hangulInput").toBool());
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The selector is hidden, so after load() this is the place where the type can change.
            // It has to read the name box before the focus moves on.
            if (box == m_txtBUYERNM)
                m_cbBUYERGB->setCurrentIndex(
                    int(customerTypeAfterName(box->text(), CustomerType(m_cbBUYERGB->currentIndex()))));
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TRegGRCForm::keyPressEvent(QKeyEvent *event)
{
    // F12 saves and leaves the window open, whereas the save button closes it on success. Other
    // keys go on to QDialog, where Esc rejects the window.
    if (event->key() == Qt::Key_F12) {
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kestrel
