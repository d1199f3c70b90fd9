#pragma once

#include "app/businessclock.h"
#include "app/mainstartup.h"
#include "app/windowdocking.h"
#include "connection/clientsession.h"
#include "connection/connectionkeeper.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolBar;

namespace kestrel {

class CatalogueBrowser;
class MainCart;
class TMCWJSSForm;
class MainStatusBar;
class WindowBar;

// The main window: the shell around the catalogue, the carts and the ledgers. It owns the session
// (connection, datasets, login state), the window bar and the three timers.
//
// Child windows (the ledgers) open with openChildWindow(): they become sub-windows of the work area
// `mdiArea`, which then covers the left panel and the product area; when the last one closes, by
// any means, the left panel and the product area come back (as CloseActiveWindow describes).
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(BusinessClock::Clock clock = &QDateTime::currentDateTime, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Runs the login and the start-up after it; false when the login was cancelled or ended the
    // program. secondInstance: another copy was running when this one started.
    bool FormCreate(bool secondInstance = false);

    ClientSession &session() { return m_session; }
    ConnectionKeeper &keeper() { return m_keeper; }
    bool isLoggedIn() const { return m_loggedIn; }
    bool isClosing() const { return m_closing; }

    // Window bar routines.
    QMdiSubWindow *openChildWindow(QWidget *form);
    void RegisterChildWindow(QWidget *form);
    void UnregisterChildWindow(QWidget *form);
    void MarkActiveWindow(QWidget *form);
    void ShowWindowByCaption(const QString &caption);
    bool ActivateWindowByCaption(const QString &caption);
    enum class CloseOrigin { CloseQuery, EndLabel };
    void CloseActiveWindow(CloseOrigin origin = CloseOrigin::EndLabel);

    // The business date and the time panel: "yyyy-MM-dd hh:mm:ss".
    QString FormatDateTimeText() const;
    QDate businessDate() const { return m_clock.businessDate(); }

    // What "end the program" does after the exit question; by default the event loop ends.
    void setEndProgramAction(std::function<void()> action) { m_endProgram = std::move(action); }

    // Controls the other subsystems fill.
    MainStatusBar *SBar() const { return m_sbar; }
    WindowBar *windowBar() const { return m_windowBar; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    QWidget *pnTop() const { return m_pnTop; }
    QWidget *pnLeft() const { return m_pnLeft; }
    QWidget *pnRight() const { return m_pnRight; }
    QScrollArea *sbBody() const { return m_sbBody; }
    QWidget *pnPage() const { return m_pnPage; }
    QLineEdit *txtInput() const { return m_txtInput; }
    QCheckBox *cbFindIN() const { return m_cbFindIN; }
    QListWidget *lbFindNM() const { return m_lbFindNM; }
    QPushButton *btnAdd() const { return m_btnAdd; }
    QPushButton *btnDel() const { return m_btnDel; }
    QPushButton *cartButton(int number) const { return m_cartButtons.at(number - 1); }
    int CartCount() const;
    // The carts: controller, hidden cart grid, totals and the cart links.
    MainCart *cart() const { return m_cart; }
    QGroupBox *gbCart() const { return m_gbCart; }
    // The shop's open balance, on the links' row left of the links.
    QLabel *lbMisu() const { return m_lbMisu; }
    QComboBox *cbTAX() const { return m_cbTAX; }
    QComboBox *cbDANWE() const { return m_cbDANWE; }
    QLabel *imgSUJ() const { return m_imgSUJ; }
    QDateEdit *dtSYS() const { return m_dtSYS; }
    QListWidget *amDBR() const { return m_amDBR; }
    CatalogueBrowser *catalogue() const { return m_catalogue; }
    QLabel *link(const QString &name) const;
    const QList<MajorCategory> &categories() const { return m_categories; }
    QTimer &Timer1() { return m_timer1; }
    QTimer &tmrReSYS() { return m_tmrReSYS; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopPanel();
    void buildCartControls();
    void buildLinks();
    void buildBody();
    void buildHiddenControls();
    void buildBars();
    void buildCatalogue();
    void connectCatalogueToCart();

    // What the login dialog held when it closed with OK.
    struct LoginMemory
    {
        QString loginId;
        QString password;
        bool saveId;
        bool savePw;
    };
    std::optional<LoginMemory> runLogin(bool secondInstance);
    void showLoginPanels();
    void afterLogin(const LoginMemory &memory);
    void showCategories();
    void showCartButtons();
    void showStamp();
    void FormShow();
    void FormActivate();
    void layoutLinks();
    void placeCartTotals();

    void Timer1Timer();
    void tmrReSYSTimer();
    void updateLockKeys();
    void showDisconnectNotice();
    void loginAgainAfterRefusal();
    void startOverForAnotherShop(const LoginMemory &memory);
    void prepareChildWindow();
    void restoreProductArea();
    void onChildDestroyed(QWidget *form);
    // The top-bar links: each label with what a click on it does.
    struct Link
    {
        const char *name;
        const char16_t *caption;
        void (TfrmMain::*click)();
    };
    static const Link s_links[];
    void lbInfoClick();
    void lbCartClick();
    void lbBJClick();
    void lbQuickClick();
    void lbMCWJSSClick();
    void lbEndClick();
    // "발주내역": the order voucher search, modal over the main window.
    void lbBJNYClick();
    // "건별구매내역" and "상세구매내역": one ledger window of each caption in the work area.
    void lbMCWJJClick();
    TMCWJSSForm *openDetailLedger();
    QWidget *childWindow(const QString &caption) const;
    void placeLedger(QWidget *form);
    // Runs server work from a window event; a server error is shown, as the platform did.
    void guarded(const std::function<void()> &work);

    ClientSession m_session;
    ConnectionKeeper m_keeper;
    BusinessClock m_clock;
    WindowDocking m_docking;
    QTimer m_timer1;
    QTimer m_tmrReSYS;
    bool m_loggedIn = false;
    bool m_closing = false;
    bool m_firstTick = true;
    bool m_secondInstance = false;
    bool m_shown = false;
    bool m_insertMode = false;
    MainCart *m_cart = nullptr; // child object
    std::function<void()> m_endProgram;
    QList<MajorCategory> m_categories;

    MainStatusBar *m_sbar = nullptr;
    WindowBar *m_windowBar = nullptr;
    QToolBar *m_hotBar = nullptr;
    QToolBar *m_fileBar = nullptr;
    QWidget *m_pnTop = nullptr;
    QWidget *m_pnLeft = nullptr;
    QWidget *m_pnRight = nullptr;
    QStackedWidget *m_body = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QScrollArea *m_sbBody = nullptr;
    QWidget *m_pnPage = nullptr;
    QLabel *m_imgLogo = nullptr;
    QLineEdit *m_txtInput = nullptr;
    QCheckBox *m_cbFindIN = nullptr;
    QListWidget *m_lbFindNM = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnDel = nullptr;
    QList<QPushButton *> m_cartButtons;
    QGroupBox *m_gbCart = nullptr;
    QLabel *m_lbMisu = nullptr;
    QList<QLabel *> m_links;
    QHash<QLabel *, void (TfrmMain::*)()> m_linkClicks;
    QList<QLabel *> m_separators;
    QComboBox *m_cbTAX = nullptr;
    QComboBox *m_cbDANWE = nullptr;
    QLabel *m_imgSUJ = nullptr;
    QDateEdit *m_dtSYS = nullptr;
    QListWidget *m_amDBR = nullptr;
    QListWidget *m_lbDBR = nullptr;
    CatalogueBrowser *m_catalogue = nullptr;
};

} // namespace kestrel
