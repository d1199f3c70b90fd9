#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

// The order message window: the message that goes with an order. It opens with the last message
// stored by OK; Enter anywhere is OK, Escape closes. The order goes on with the text in the box
// however the window closed.
class TMsgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMsgForm(QWidget *parent = nullptr);

    QLineEdit *txtInputMsg() const { return m_txtInputMsg; }
    QPushButton *btnSelect() const { return m_btnSelect; }
    // The trimmed message.
    QString message() const;

    // Shows the window modally over parent and returns its message.
    static QString ask(QWidget *parent);

private:
    void btnSelectClick();

    QLineEdit *m_txtInputMsg = nullptr;
    QPushButton *m_btnSelect = nullptr;
};

} // namespace kestrel
