/*
 * Builds the frame that the ledger windows derive from and runs their common actions. The
 * constructor lays out the period boxes, the search button, the grid and a floating waiting panel;
 * a subclass adds its own controls with addButton and supplies search(), the export name and the
 * export columns. Reads go through reading(), which blocks the window until they end. Key presses
 * on the watched child widgets arrive in eventFilter, which turns them into button clicks or
 * closes the window.
 */
#include "ledger/ledgerwindow.h"

#include "config/programfolder.h"
#include "ledger/periodmenu.h"
#include "ledger/tgiganform.h"
#include "platform/imemode.h"
#include "print/ledgerprintoutput.h"
#include "connection/clientsession.h"
#include "connection/sqlgateway.h"
#include "widgets/teadlgutils.h"
#include "widgets/flowlayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrel {

// MM is the month and mm the minutes; hh counts 24 hours here. 5 March 2024, 14:07:09 gives
// "240305_140709".
QString exportTimeStamp(const QDateTime &now)
{
    return now.toString(QStringLiteral("yyMMdd_hhmmss"));
}

LedgerWindow::LedgerWindow(ClientSession &session, const QString &caption, const QDate &workingDate,
                           LedgerModel *model, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_model(model)
    , m_chooseFile([this](const QString &proposed) {
        return QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("엑셀(*.xlsx)"));
    })
    , m_openFile([](const QString &fileName) { QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); })
    , m_printer(print::PrinterPort::system())
{
    setWindowTitle(caption);
    // The window takes ownership of the model, so the caller must not delete it.
    model->setParent(this);
    auto *layout = new QVBoxLayout(this);
    m_toolbar = new FlowLayout;
    layout->addLayout(m_toolbar);
    QPushButton *btnGG = makePeriodButton(this);
    m_from = makePeriodDateBox("deMarginFrom", this);
    m_to = makePeriodDateBox("deMarginTo", this);
    m_from->setDate(workingDate);
    m_to->setDate(workingDate);
    m_from->installEventFilter(this);
    m_to->installEventFilter(this);
    m_toolbar->addWidget(btnGG);
    m_toolbar->addWidget(m_from);
    m_toolbar->addWidget(new QLabel(QStringLiteral("부터"), this));
    m_toolbar->addWidget(m_to);
    m_toolbar->addWidget(new QLabel(QStringLiteral("까지"), this));
    // The working date is captured by value, so the presets keep the date the window was opened
    // with.
    m_menu = new PeriodMenu(
        btnGG, m_from, m_to, int(periodPresetItems().size()), [workingDate] { return workingDate; }, this);
    QPushButton *find = addButton("btnMarginFind", QStringLiteral("조회\n[F1]"), Qt::Key_F1);
    // The lambda calls search() at click time, when the subclass is fully built, so its override
    // runs.
    connect(find, &QPushButton::clicked, this, [this] { search(); });
    connect(m_menu, &PeriodMenu::presetApplied, find, [find] { find->setFocus(); });

    m_txtCode = new QLineEdit(this);
    m_txtCode->setObjectName(QStringLiteral("txtCode"));
    m_txtName = new QLineEdit(this);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    // Both boxes start hidden and outside the layout. printLedger takes the customer code and name
    // of its heading from them, so they matter even when not shown.
    for (QLineEdit *box : {m_txtCode, m_txtName}) {
        box->setReadOnly(true);
        box->hide();
    }

    m_lbSaved = new QLabel(this);
    m_lbSaved->setObjectName(QStringLiteral("lbSaved"));
    m_lbSaved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lbSaved->hide();
    layout->addWidget(m_lbSaved);

    m_grid = new BandedGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(model);
    m_grid->view()->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    // Not added to the layout, so it can float above the grid; reading() sizes and places it.
    m_pnWait = new QLabel(QStringLiteral("자료를 읽고 있는 중입니다. 잠시 기다려 주세요."), this);
    m_pnWait->setObjectName(QStringLiteral("pnWait"));
    m_pnWait->setFrameShape(QFrame::Panel);
    m_pnWait->setAutoFillBackground(true);
    m_pnWait->setAlignment(Qt::AlignCenter);
    m_pnWait->hide();
    SetImeMode(this, true);
}

// Registers the button under its object name for button() and, unless key is 0, under its shortcut
// for eventFilter. A second button with the same key takes the shortcut over from the first.
QPushButton *LedgerWindow::addButton(const char *name, const QString &caption, int key)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->installEventFilter(this);
    m_toolbar->addWidget(button);
    m_buttons.append(button);
    if (key)
        m_keys.insert(key, button);
    return button;
}

QPushButton *LedgerWindow::button(const QString &name) const
{
    // An unknown name gives null, which callers must expect. reading() does not check for it and
    // relies on the constructor having added btnMarginFind.
    for (QPushButton *button : m_buttons) {
        if (button->objectName() == name)
            return button;
    }
    return nullptr;
}

Period LedgerWindow::period() const
{
    return {m_from->date(), m_to->date()};
}

void LedgerWindow::setPeriod(const Period &period)
{
    m_from->setDate(period.from);
    m_to->setDate(period.to);
}

void LedgerWindow::reading(const std::function<void()> &work)
{
    QPushButton *find = button(QStringLiteral("btnMarginFind"));
    find->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pnWait->adjustSize();
    m_pnWait->resize(m_pnWait->width() + 40, m_pnWait->height() + 30);
    // Both rectangles are in this window's coordinates. A grid centred at (400, 300) and a panel
    // of 200 by 60, whose own centre is (99, 29), put the panel at (301, 271).
    m_pnWait->move(m_grid->geometry().center() - m_pnWait->rect().center());
    m_pnWait->show();
    m_pnWait->raise();
    // Paints at once: work() holds up the event loop, so an ordinary update would not appear until
    // the read was over.
    m_pnWait->repaint();
    try {
        work();
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
    }
    m_pnWait->hide();
    find->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void LedgerWindow::exportToExcel()
{
    // Joined without a separator, so the program folder's path has to end in one.
    const QString folder = ProgramFolder::path() + QStringLiteral("Excel");
    QDir().mkpath(folder);
    const QString proposed = QDir(folder).filePath(
        safeFileNameComponent(exportBaseName() + u'_' + exportTimeStamp(QDateTime::currentDateTime())) +
        QStringLiteral(".xlsx"));
    QString chosen = m_chooseFile(proposed);
    // An empty name means the choice was cancelled; nothing is written and the label keeps its
    // text.
    if (chosen.isEmpty())
        return;
    // "report" becomes "report.xlsx", while "report.XLSX" stays as it is.
    if (!chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".xlsx");
    QString error;
    if (!m_grid->exportToXlsx(exportColumns(), chosen, &error)) {
        TEADlgUtils::error(QStringLiteral("엑셀 파일을 저장하지 못했습니다\r\n") + QDir::toNativeSeparators(chosen) +
                               QStringLiteral("\r\n(") + error + u')',
                           this);
        return;
    }
    m_lbSaved->setText(QStringLiteral("저장: ") + QDir::toNativeSeparators(chosen));
    m_lbSaved->show();
    m_openFile(chosen);
}

void LedgerWindow::closeWindow()
{
    // Inside the work area the sub-window is the parent and has to be closed itself, so that its
    // frame goes too.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

int LedgerWindow::printOrientation() const
{
    // The subclass must have created cbPrtGB, as the result of the lookup is used unchecked;
    // printLedger needs cbPreview in the same way.
    return findChild<QComboBox *>(QStringLiteral("cbPrtGB"))->currentIndex();
}

void LedgerWindow::printLedger(print::LedgerPrintLayout layout, qint64 finalBalance)
{
    const Period shown = period();
    print::LedgerPrintRequest request;
    request.layout = layout;
    request.rows = m_model->rows();
    request.finalBalance = finalBalance;
    request.head = {m_txtCode->text().trimmed(), m_txtName->text().trimmed(), shown.from, shown.to,
                    m_session.state().SujNm,     QDateTime::currentDateTime()};
    request.preview = findChild<QCheckBox *>(QStringLiteral("cbPreview"))->isChecked();
    print::printLedger(request, m_printer, this);
}

bool LedgerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Plain Alt combinations pass through to Qt's own handling, such as button mnemonics.
        // Other modifiers are not looked at, so Ctrl+F1 acts like F1.
        if (key->modifiers() == Qt::AltModifier)
            return QWidget::eventFilter(watched, event);
        if (key->key() == Qt::Key_Escape) {
            closeWindow();
            return true;
        }
        QPushButton *target = m_keys.value(key->key());
        if (target) {
            // The key is swallowed even when its button is disabled, so F1 during a read neither
            // searches again nor reaches the grid.
            if (target->isEnabled())
                target->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int LedgerWindow::columnWidthFor(const QString &sample) const
{
    const QTableView *view = m_grid->view();
    QFont bold = view->font();
    bold.setBold(true);
    // A cell's text sits within the focus frame's margin on each side, and the grid line takes one more.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // With a bold text of 60 pixels and a frame margin of 2, margin is 3 and the width 60 + 6 + 2
    // = 68.
    return QFontMetrics(bold).horizontalAdvance(sample) + 2 * margin + 2;
}

} // namespace kestrel
