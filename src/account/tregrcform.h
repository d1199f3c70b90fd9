#pragma once

#include "account/customerrecord.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrel {

class ClientSession;

// "정보수정": the shop's own customer record. The contact fields are editable; the others are
// written back exactly as read. Saving writes the history snapshot and the record in one request.
class TRegGRCForm : public QDialog
{
    Q_OBJECT

public:
    // nowText: the main window's date and time for MODDT.
    TRegGRCForm(ClientSession &session, std::function<QString()> nowText, QWidget *parent = nullptr);

    // `lbInfoClick`: reads the record of the logged-in customer and shows the window; nothing when
    // there is no such record.
    static void open(ClientSession &session, std::function<QString()> nowText, QWidget *parent);

    void load(const ClientDataSet &row);
    QLineEdit *field(const QString &control) const { return m_fields.value(control); }
    QComboBox *cbBUYERGB() const { return m_cbBUYERGB; }
    QPushButton *btnSave() const { return m_btnSave; }
    QPushButton *btnChgPW() const { return m_btnChgPW; }
    // Saves without closing (F12); false when nothing was written.
    bool save();

    static QString nameMissingText();
    static QString saveErrorCaption();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildFields();
    // The editable fields whose text differs from what the window showed after loading.
    CustomerValues changedValues() const;
    void btnChgPWClick();

    ClientSession &m_session;
    std::function<QString()> m_nowText;
    QHash<QString, QLineEdit *> m_fields;
    QLineEdit *m_txtBUYERNM = nullptr;
    QComboBox *m_cbBUYERGB = nullptr;
    QString m_storedBuyerGb;
    CustomerValues m_stored;
    QHash<QString, QString> m_shownTexts; // control name → text shown after loading
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnChgPW = nullptr;
};

} // namespace kestrel
