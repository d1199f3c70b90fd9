/*
 * Builds the common body of the print option dialogs and carries a composed document to the
 * preview, the printer or export files. The constructor stacks four blocks with the buttons last;
 * a derived dialog then adds option boxes and labelled rows, and the boxes are later looked up by
 * object name. Printers are reached only through the PrinterPort handed in. Showing the dialog
 * puts an event filter on its focusable controls, and F5 and the print button both end in
 * btnPrintClick, the one step left to the derived dialog.
 */
#include "print/printoptionform.h"

#include "print/printsettings.h"
#include "print/report/exportfilters.h"
#include "print/report/prepareddocument.h"
#include "print/report/reportpreview.h"
#include "print/voucherdocument.h"
#include "connection/sqlgateway.h"
#include "widgets/teadlgutils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrel::print {

namespace {

constexpr int OptionColumns = 2;

// The box starts at its minimum, so until setDate is called the date reads 2000 with the lowest
// month and day the frame allows, and the copies start at 1.
QSpinBox *spinBox(const QString &name, int minimum, int maximum, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(minimum);
    return box;
}

// The widgets of a layout in reading order, nested layouts included.
void collectWidgets(const QLayout *layout, QList<QWidget *> &widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget())
            widgets.append(item->widget());
        else if (item->layout())
            collectWidgets(item->layout(), widgets);
    }
}

} // namespace

PrinterPort PrinterPort::system()
{
    return {installedPrinters,
            [](const report::PreparedDocument &document, const report::PrintOptions &options,
               QWidget *parent) { return report::ReportPrinter::print(document, options, parent); }};
}

PrintOptionForm::PrintOptionForm(const Frame &frame, PrinterPort port, QWidget *parent)
    : QDialog(parent)
    , m_port(std::move(port))
    , m_layout(new QVBoxLayout(this))
    , m_options(new QGridLayout)
    , m_cbSelectPRT(new QComboBox(this))
    , m_cbPRTJR(new QComboBox(this))
    , m_seYear(spinBox(QStringLiteral("seYear"), 2000, 2100, this))
    , m_seMonth(spinBox(QStringLiteral("seMonth"), frame.firstMonthDay, 12, this))
    , m_seDay(spinBox(QStringLiteral("seDay"), frame.firstMonthDay, 31, this))
    , m_seCopy(spinBox(QStringLiteral("seCopy"), 1, 999, this))
    , m_lbJPNO(new QListWidget(this))
    , m_btnPrint(new QPushButton(QStringLiteral("출력[F5]"), this))
    , m_btnBasicEsc(new QPushButton(QStringLiteral("취소[Esc]"), this))
{
    setObjectName(frame.name);
    setWindowTitle(frame.caption);
    m_lbJPNO->setObjectName(QStringLiteral("lbJPNO"));
    m_lbJPNO->hide();
    // The order here is the order on screen and, through showEvent, that of the Enter key. The
    // button row has to stay the last item, because addRow inserts just before it.
    m_layout->addLayout(createChoices(frame));
    m_layout->addLayout(m_options);
    m_layout->addLayout(createDate(frame));
    m_layout->addLayout(createButtons());
    m_cbSelectPRT->addItems(m_port.printers());
}

QLayout *PrintOptionForm::createChoices(const Frame &frame)
{
    auto *grid = new QGridLayout;
    m_cbSelectPRT->setObjectName(QStringLiteral("cbSelectPRT"));
    m_cbPRTJR->setObjectName(QStringLiteral("cbPRTJR"));
    m_cbPRTJR->addItems(frame.layouts);
    grid->addWidget(new QLabel(QStringLiteral("프린터 선택"), this), 0, 0);
    grid->addWidget(m_cbSelectPRT, 0, 1);
    grid->addWidget(new QLabel(frame.layoutLabel, this), 1, 0);
    grid->addWidget(m_cbPRTJR, 1, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

QLayout *PrintOptionForm::createDate(const Frame &frame)
{
    auto *grid = new QGridLayout;
    int column = 0;
    // Three pairs of box and unit take two columns each, so column ends at 6 and the note below
    // spans the whole date row.
    for (const auto &[spin, unit] :
         {std::pair{m_seYear, QStringLiteral("년")}, std::pair{m_seMonth, QStringLiteral("월")},
          std::pair{m_seDay, QStringLiteral("일")}}) {
        grid->addWidget(spin, 0, column++);
        grid->addWidget(new QLabel(unit, this), 0, column++);
    }
    if (!frame.dateNote.isEmpty())
        grid->addWidget(new QLabel(frame.dateNote, this), 1, 0, 1, column);
    grid->addWidget(new QLabel(QStringLiteral("인쇄매수"), this), 2, 0);
    grid->addWidget(m_seCopy, 2, 1);
    return grid;
}

QLayout *PrintOptionForm::createButtons()
{
    auto *row = new QHBoxLayout;
    m_btnPrint->setObjectName(QStringLiteral("btnPrint"));
    m_btnBasicEsc->setObjectName(QStringLiteral("btnBasicEsc"));
    row->addStretch(1);
    for (QPushButton *button : {m_btnPrint, m_btnBasicEsc}) {
        // A QDialog lets auto-default buttons take the Enter key; here Enter moves to the next
        // control, so neither button may claim it.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    connect(m_btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(m_btnBasicEsc, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

QCheckBox *PrintOptionForm::optionBox(const QString &name) const
{
    // The search goes by object name alone, so a name passed to addOptionBox has to be unique in
    // the dialog.
    return findChild<QCheckBox *>(name);
}

QCheckBox *PrintOptionForm::addOptionBox(const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(name);
    // The count before adding is the index of the new box, and rows fill from the left: the third
    // box has index 2 and lands in row 1, column 0.
    const int index = m_options->count();
    m_options->addWidget(box, index / OptionColumns, index % OptionColumns);
    return box;
}

void PrintOptionForm::addRow(const QString &label, QWidget *field)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this), 0, Qt::AlignTop);
    row->addWidget(field, 1);
    // Index count - 1 is the place of the button row, which moves down. The first added row takes
    // index 3, the next index 4, so rows keep the order of the calls.
    m_layout->insertLayout(m_layout->count() - 1, row);
}

void PrintOptionForm::selectPrinter(const QString &name)
{
    const int index = m_cbSelectPRT->findText(name);
    if (index >= 0)
        m_cbSelectPRT->setCurrentIndex(index);
}

void PrintOptionForm::selectLayout(const QString &name)
{
    m_cbPRTJR->setCurrentIndex(qMax(0, m_cbPRTJR->findText(name)));
}

void PrintOptionForm::setDate(int year, int month, int day)
{
    m_seYear->setValue(year);
    m_seMonth->setValue(month);
    m_seDay->setValue(day);
}

QStringList PrintOptionForm::listed(const QListWidget *list, int count)
{
    QStringList texts;
    for (int i = 0; i < qMin(count, list->count()); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

report::PrintOptions PrintOptionForm::printOptions() const
{
    const QCheckBox *property = optionBox(QStringLiteral("cbProperty"));
    return {m_cbSelectPRT->currentText(), m_seCopy->value(), property && property->isChecked()};
}

bool PrintOptionForm::output(const report::PreparedDocument &document, const report::ExportFilters &filters)
{
    if (document.isEmpty())
        return false;
    // A dialog that calls output must have added cbPreview, unlike cbProperty, which may be
    // absent.
    if (optionBox(QStringLiteral("cbPreview"))->isChecked()) {
        // exec blocks until the preview is closed, so document only has to live through this call.
        // accept is not called, which keeps the dialog open.
        report::ReportPreview preview(document, this);
        preview.setPrintOptions(printOptions());
        preview.setExportFilters(filters);
        preview.exec();
        return true;
    }
    if (!m_port.print(document, printOptions(), this))
        return false;
    accept();
    return true;
}

bool PrintOptionForm::exportFiles(const report::PreparedDocument &document,
                                  const report::ExportFilters &filters)
{
    bool ticked = false;
    QStringList written;
    for (const auto &[box, format] : {std::pair{SavePdfBox, report::ExportFormat::Pdf},
                                      std::pair{SaveXlsBox, report::ExportFormat::Spreadsheet}}) {
        if (!optionBox(box) || !optionBox(box)->isChecked())
            continue;
        // Set before the empty check: the result tells whether a box was ticked, not whether a
        // file was written.
        ticked = true;
        if (document.isEmpty())
            continue;
        QString error;
        const QStringList files = filters.exportDocument(document, format, &error);
        // No files means the export failed. The error is shown and the loop goes on, so a failed
        // PDF does not stop the spreadsheet.
        if (files.isEmpty())
            TEADlgUtils::error(error, this);
        written += files;
    }
    if (!written.isEmpty())
        TEADlgUtils::tellSaved(written, this);
    return ticked;
}

void PrintOptionForm::showVoucherError(const QString &text)
{
    TEADlgUtils::show(text, VoucherErrorCaption, TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::Error, this);
}

bool PrintOptionForm::guarded(const std::function<void()> &step)
{
    // Only ServerError becomes a message; other exceptions pass on to the caller. What the step
    // did before the throw is not undone.
    try {
        step();
        return true;
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
        return false;
    }
}

void PrintOptionForm::showEvent(QShowEvent *event)
{
    // Enter walks the controls as they are laid out, whatever order the dialogs created them in.
    QList<QWidget *> widgets;
    // Done at show time because derived dialogs add their boxes and rows after this constructor
    // has run. A later show does not double the filters, since Qt keeps a filter object once per
    // watched object.
    collectWidgets(m_layout, widgets);
    QWidget *previous = nullptr;
    for (QWidget *control : std::as_const(widgets)) {
        if (!(control->focusPolicy() & Qt::TabFocus))
            continue;
        control->installEventFilter(this);
        // A compound control such as a spin box has inner widgets that may receive the key press,
        // so they are filtered too.
        for (QWidget *part : control->findChildren<QWidget *>())
            part->installEventFilter(this);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    QDialog::showEvent(event);
}

bool PrintOptionForm::handleKey(QObject *watched, const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_F5:
        btnPrintClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter is how a line break gets into the multi-line message box.
        if (auto *memo = qobject_cast<QPlainTextEdit *>(watched);
            memo && key->modifiers() & Qt::ControlModifier)
            memo->insertPlainText(QStringLiteral("\n"));
        else
            focusNextChild();
        return true;
    default:
        return false;
    }
}

bool PrintOptionForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

QStringList PrintOptionForm::boxLines(const QPlainTextEdit *box)
{
    const QString text = box->toPlainText();
    // Splitting an empty string would give one empty line, so that case is taken out. A trailing
    // break still counts: "a\n" gives "a" and an empty line.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

bool PrintOptionForm::leftAfterEdit(QPlainTextEdit *box, const QObject *watched, const QEvent *event)
{
    if (watched != box || event->type() != QEvent::FocusOut || !box->document()->isModified())
        return false;
    // Clearing the flag makes the edit count once; leaving the box again without typing gives
    // false.
    box->document()->setModified(false);
    return true;
}

} // namespace kestrel::print
