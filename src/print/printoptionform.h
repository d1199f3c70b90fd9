#pragma once

#include "print/report/reportprinter.h"

#include <QCheckBox>
#include <QDialog>
#include <QList>
#include <QSignalBlocker>
#include <QStringList>

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QGridLayout;
class QLayout;
class QListWidget;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace kestrel::report {
class ExportFilters;
class PreparedDocument;
} // namespace kestrel::report

namespace kestrel::print {

// The printer side of the option dialogs: which printers there are and how a document is printed.
// The program uses the system's; tests put a printer of their own in its place.
struct PrinterPort
{
    using PrintAction =
        std::function<bool(const report::PreparedDocument &, const report::PrintOptions &, QWidget *parent)>;

    std::function<QStringList()> printers;
    PrintAction print;

    static PrinterPort system();
};

// A check box of an option dialog and the option it shows. Options whose box also changes others
// (the statement's exclusions) name the setter that does it.
template <class Options> struct OptionBox
{
    QString name;
    QString caption;
    bool Options::*flag;
    QStringView key = {};
    void (Options::*set)(bool) = nullptr;
};

// What the print option dialogs share: printer and layout choice, the issue date boxes, copies, the
// hidden voucher list, the option boxes, the buttons, the keys (Enter next control, Esc close, F5
// print) and the output step. Each dialog adds its own options and composes its own document.
class PrintOptionForm : public QDialog
{
    Q_OBJECT

public:
    QComboBox *cbSelectPRT() const { return m_cbSelectPRT; }
    QComboBox *cbPRTJR() const { return m_cbPRTJR; }
    QSpinBox *seYear() const { return m_seYear; }
    QSpinBox *seMonth() const { return m_seMonth; }
    QSpinBox *seDay() const { return m_seDay; }
    QSpinBox *seCopy() const { return m_seCopy; }
    QListWidget *lbJPNO() const { return m_lbJPNO; }
    QPushButton *btnPrint() const { return m_btnPrint; }
    QPushButton *btnBasicEsc() const { return m_btnBasicEsc; }
    // The issue date boxes, as the caller fills them from the voucher date.
    void setDate(int year, int month, int day);
    // An option box by its control name (cbPreview, cbDatePrt, ...); null when the dialog has none.
    QCheckBox *optionBox(const QString &name) const;

protected:
    // The lines of a message box; none when it is empty.
    static QStringList boxLines(const QPlainTextEdit *box);
    // Whether `event` is `box` losing the focus after an edit; the edit then counts as written.
    static bool leftAfterEdit(QPlainTextEdit *box, const QObject *watched, const QEvent *event);

    struct Frame
    {
        QString name;
        QString caption;
        QString layoutLabel;
        QStringList layouts;
        int firstMonthDay; // the lowest month and day: 0 prints blank in some documents
        QString dateNote;
    };

    PrintOptionForm(const Frame &frame, PrinterPort port, QWidget *parent);

    QCheckBox *addOptionBox(const QString &name, const QString &caption);
    template <class Options> void addOptionBoxes(const QList<OptionBox<Options>> &boxes)
    {
        for (const OptionBox<Options> &box : boxes)
            addOptionBox(box.name, box.caption);
    }
    template <class Options> void showOptions(const QList<OptionBox<Options>> &boxes, const Options &options)
    {
        for (const OptionBox<Options> &box : boxes) {
            QCheckBox *check = optionBox(box.name);
            const QSignalBlocker blocker(check);
            check->setChecked(options.*box.flag);
        }
    }
    template <class Options> void takeOptions(const QList<OptionBox<Options>> &boxes, Options &options) const
    {
        for (const OptionBox<Options> &box : boxes)
            options.*box.flag = optionBox(box.name)->isChecked();
    }
    // A labelled row below the option boxes (the message box).
    void addRow(const QString &label, QWidget *field);

    // The saved printer when it is installed, else the first one listed.
    void selectPrinter(const QString &name);
    void selectLayout(const QString &name);
    // The first count entries of a hidden list.
    static QStringList listed(const QListWidget *list, int count);
    report::PrintOptions printOptions() const;
    // Preview (the dialog stays open for another run) or print and close with OK. False when the
    // print did not happen (an empty document, a cancelled print dialog).
    bool output(const report::PreparedDocument &document, const report::ExportFilters &filters);
    void showVoucherError(const QString &text);
    // The PDF and spreadsheet boxes (cbSavePDF, cbSaveXLS) write their files under the filters' base
    // name. True when at least one box is ticked.
    static inline const QString SavePdfBox = QStringLiteral("cbSavePDF");
    static inline const QString SaveXlsBox = QStringLiteral("cbSaveXLS");
    bool exportFiles(const report::PreparedDocument &document, const report::ExportFilters &filters);
    // Runs a step that talks to the server; a server error becomes a message box. False on error.
    bool guarded(const std::function<void()> &step);

    virtual void btnPrintClick() = 0;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *createChoices(const Frame &frame);
    QLayout *createDate(const Frame &frame);
    QLayout *createButtons();
    bool handleKey(QObject *watched, const QKeyEvent *key);

    PrinterPort m_port;
    QVBoxLayout *m_layout;
    QGridLayout *m_options;
    QComboBox *m_cbSelectPRT;
    QComboBox *m_cbPRTJR;
    QSpinBox *m_seYear;
    QSpinBox *m_seMonth;
    QSpinBox *m_seDay;
    QSpinBox *m_seCopy;
    QListWidget *m_lbJPNO;
    QPushButton *m_btnPrint;
    QPushButton *m_btnBasicEsc;
};

} // namespace kestrel::print
