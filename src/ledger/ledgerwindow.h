#pragma once

#include "ledger/ledgermodel.h"
#include "ledger/period.h"
#include "print/ledgerprint.h"
#include "print/printoptionform.h"
#include "widgets/bandedgrid.h"

#include <QWidget>

#include <functional>

class QDateEdit;

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

class ClientSession;
class FlowLayout;
class PeriodMenu;

// What the two purchase ledgers share: the period with its presets, the search button, the banded
// grid with its model, the waiting panel, the Excel export and the keys F1, F8 and Esc.
class LedgerWindow : public QWidget
{
    Q_OBJECT

public:
    QDateEdit *deMarginFrom() const { return m_from; }
    QDateEdit *deMarginTo() const { return m_to; }
    // "저장: " and the file the last export wrote; empty before one.
    QLabel *lbSaved() const { return m_lbSaved; }
    Period period() const;
    void setPeriod(const Period &period);
    PeriodMenu *pmMargin() const { return m_menu; }
    BandedGrid *grid() const { return m_grid; }
    LedgerModel *model() const { return m_model; }
    QPushButton *button(const QString &name) const;
    QLineEdit *txtCode() const { return m_txtCode; }
    QLineEdit *txtName() const { return m_txtName; }

    virtual void search() = 0;
    // The export: the proposed path goes to the chooser (a save dialog by default); the chosen file
    // is written and handed to the opener (the desktop's program by default).
    using FileChooser = std::function<QString(const QString &proposed)>;
    using FileOpener = std::function<void(const QString &fileName)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    void exportToExcel();
    // Closes the window, or its sub-window in the work area.
    void closeWindow();
    // The ledger print goes to this printer (the system's); tests put a printer of their own in place.
    void setPrinterPort(print::PrinterPort port) { m_printer = std::move(port); }

protected:
    // The width a grid column needs to show `sample` whole, in bold as the focused row draws it.
    int columnWidthFor(const QString &sample) const;
    LedgerWindow(ClientSession &session, const QString &caption, const QDate &workingDate, LedgerModel *model,
                 QWidget *parent);
    QPushButton *addButton(const char *name, const QString &caption, int key);
    // The row of buttons and boxes above the grid; it wraps where the window is narrow.
    FlowLayout *toolbar() const { return m_toolbar; }
    // Runs a read with the waiting panel shown and the search button disabled; server errors shown.
    void reading(const std::function<void()> &work);
    // The ledger print of the rows shown, in a layout of the orientation box cbPrtGB: previewed when
    // cbPreview is ticked, else printed on the ledger printer.
    void printLedger(print::LedgerPrintLayout layout, qint64 finalBalance);
    int printOrientation() const;
    virtual QString exportBaseName() const = 0;
    virtual ExportColumns exportColumns() const = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ClientSession &m_session;

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
    PeriodMenu *m_menu;
    FlowLayout *m_toolbar;
    BandedGrid *m_grid;
    LedgerModel *m_model;
    QLabel *m_pnWait;
    QLabel *m_lbSaved; // where the last export went
    QLineEdit *m_txtCode;
    QLineEdit *m_txtName;
    QList<QPushButton *> m_buttons;
    QHash<int, QPushButton *> m_keys;
    FileChooser m_chooseFile;
    FileOpener m_openFile;
    print::PrinterPort m_printer;
};

// "yymmdd_hhmmss" of the export file names.
QString exportTimeStamp(const QDateTime &now);

} // namespace kestrel
