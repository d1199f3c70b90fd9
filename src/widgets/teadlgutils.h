#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace kestrel {

// Every prompt and error of the program: a modal message box with Korean button texts. Questions
// start on No, so that Enter alone never confirms; Escape answers No.
class TEADlgUtils
{
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Information, Question, Warning, Error };

    // Returns the button pressed: QMessageBox::Ok, Yes or No.
    static QMessageBox::StandardButton show(const QString &text, const QString &caption, Buttons buttons,
                                            Icon icon, QWidget *parent = nullptr);
    // A Yes/No question; true for Yes.
    static bool ask(const QString &text, const QString &caption, Icon icon = Icon::Question,
                    QWidget *parent = nullptr);
    // The short form: caption "Error", error icon, OK.
    static void error(const QString &text, QWidget *parent = nullptr);
    // Where documents went that were written without a file dialog: one box naming every file.
    static void tellSaved(const QStringList &fileNames, QWidget *parent = nullptr);
};

} // namespace kestrel
