/*
 * Builds the client's main window and runs it from login to exit. The constructor only creates
 * widgets and wiring; FormCreate() then runs the login, and the first show after it calls
 * FormShow(), which loads the first content. Top-bar clicks arrive through eventFilter() and open
 * dialogs or child windows, while the body switches between the product page and the MDI area. Two
 * timers drive the clock and the housekeeping. The flags m_loggedIn, m_shown and m_closing gate
 * the event handlers, so moving a step of login, show or close past a flag changes which events
 * are acted on.
 */
#include "app/tfrmmain.h"

#include "account/tregrcform.h"
#include "app/cartbuttons.h"
#include "app/internetstate.h"
#include "app/mainstatusbar.h"
#include "app/windowbar.h"
#include "catalogue/cataloguebrowser.h"
#include "catalogue/categorymenu.h"
#include "cart/cartdialogs.h"
#include "app/maincart.h"
#include "config/programfolder.h"
#include "config/scrambler.h"
#include "config/settings.h"
#include "ledger/tmcwjjform.h"
#include "ledger/tmcwjssform.h"
#include "ledger/tsjjpform.h"
#include "notice/noticecontrols.h"
#include "platform/imemode.h"
#include "platform/lockkeys.h"
#include "connection/loginmessages.h"
#include "connection/requestguard.h"
#include "connection/tlogform.h"
#include "config/windowfonts.h"
#include "util/machine.h"
#include "widgets/teadlgutils.h"
#include "config/unitpricesettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace kestrel {

namespace {
constexpr QSize designSize(1048, 699);
constexpr QSize minimumTrackingSize(980, 740);
constexpr int topHeight = 104;
constexpr int leftWidth = 130;
constexpr int pageStripHeight = 48;
constexpr int linksTop = 81;
constexpr int linksRightMargin = 30;
constexpr int smallScreenWidth = 1280;
constexpr int clockIntervalMs = 1000;
constexpr int housekeepingIntervalMs = 10000;

QString exitQuestion() { return QStringLiteral("프로그램을 종료하시겠습니까?"); }
QString exitCaption() { return QStringLiteral("종료확인"); }
QString offlineText() { return QStringLiteral("인터넷 연결 확인"); }


// A plain child widget does not paint its own background, so the white palette colour shows only
// together with autoFillBackground.
QWidget *whitePanel(const char *name, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1StringView(name));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}
} // namespace

// The build steps depend on each other: buildBody() lays out the panel made by buildTopPanel(),
// buildHiddenControls() needs the central widget set by buildBody(), and buildCatalogue() collects
// controls from all of them. The cart must exist before connectCatalogueToCart() and the F4
// shortcut refer to it.
TfrmMain::TfrmMain(BusinessClock::Clock clock, QWidget *parent)
    : QMainWindow(parent), m_keeper(m_session), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(QStringLiteral("Kestrel"));
    resize(designSize);
    setMinimumSize(minimumTrackingSize);
    // Both a confirmed exit and a cancelled repeat login end through this callable; exit(0) makes
    // the running event loop return 0.
    m_endProgram = [] { QCoreApplication::exit(0); };
    buildTopPanel();
    buildBody();
    buildHiddenControls();
    buildBars();
    buildCatalogue();
    m_cart = new MainCart(*this);
    connectCatalogueToCart();
    auto *quickOrder = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(quickOrder, &QShortcut::activated, m_cart, &MainCart::quickOrderClick);
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // Only the intervals are set here. afterLogin() starts both timers, so neither ticks during
    // the first login.
    m_timer1.setInterval(clockIntervalMs);
    m_tmrReSYS.setObjectName(QStringLiteral("tmrReSYS"));
    m_tmrReSYS.setInterval(housekeepingIntervalMs);
    connect(&m_timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    connect(&m_tmrReSYS, &QTimer::timeout, this, &TfrmMain::tmrReSYSTimer);
    connect(&m_keeper, &ConnectionKeeper::disconnectNotice, this, &TfrmMain::showDisconnectNotice);
    // Queued: the login dialog it opens must not run inside the keeper's reconnect.
    connect(&m_keeper, &ConnectionKeeper::loginRefused, this, &TfrmMain::loginAgainAfterRefusal,
            Qt::QueuedConnection);
}

TfrmMain::~TfrmMain()
{
    // Set first, so that handlers which test m_closing ignore events that arrive during
    // destruction.
    m_closing = true;
    qApp->removeEventFilter(this);
    // Child windows still open die with the work area, after the panels they would bring back.
    disconnect(m_windowBar, nullptr, this, nullptr);
}

void TfrmMain::buildTopPanel()
{
    m_pnTop = whitePanel("pnTop", this);
    m_pnTop->setFixedHeight(topHeight);
    m_imgLogo = named(new QLabel(m_pnTop), "imgLogo");
    m_imgLogo->setGeometry(5, 8, 113, 89);
    m_imgLogo->setScaledContents(true);
    m_txtInput = named(new QLineEdit(QStringLiteral("상품"), m_pnTop), "txtInput");
    m_txtInput->setGeometry(125, 10, 263, 30);
    QFont inputFont(QStringLiteral("맑은 고딕"));
    inputFont.setPixelSize(17);
    m_txtInput->setFont(inputFont);
    auto *find = named(new QLabel(m_pnTop), "lmgFind");
    find->setGeometry(390, 5, 40, 40);
    m_cbFindIN = named(new QCheckBox(QStringLiteral("결과내 검색"), m_pnTop), "cbFindIN");
    m_cbFindIN->setGeometry(125, 48, 110, 22);
    m_cbFindIN->setChecked(true);
    m_lbFindNM = named(new QListWidget(m_pnTop), "lbFindNM");
    m_lbFindNM->setGeometry(240, 44, 148, 34);
    m_lbFindNM->setToolTip(QStringLiteral("검색어 목록"));
    auto *eventLink = named(new QLabel(QStringLiteral("<a href=\"event\">행사상품</a>"), m_pnTop), "lbEventLink");
    eventLink->setGeometry(392, 50, 74, 22);
    eventLink->setToolTip(QStringLiteral("오늘의 행사상품으로 돌아가기"));
    buildCartControls();
    buildLinks();
}

void TfrmMain::buildCartControls()
{
    m_btnAdd = named(new QPushButton(QStringLiteral("장바구니 추가"), m_pnTop), "btnAdd");
    m_btnAdd->setGeometry(470, 8, 100, 26);
    m_btnDel = named(new QPushButton(QStringLiteral("장바구니 삭제"), m_pnTop), "btnDel");
    m_btnDel->setGeometry(470, 40, 100, 26);
    constexpr int lefts[] = {574, 596, 618, 640, 662};
    constexpr int tops[] = {5, 29, 53};
    // The carts fill rows of five: button 7 has i = 6, so it takes lefts[1] = 596 and tops[1] =
    // 29. The arrays hold 15 places, so maxCarts must not exceed 15 without another row.
    for (int i = 0; i < CartButtonState::maxCarts; ++i) {
        auto *button = new QPushButton(QString::number(i + 1), m_pnTop);
        button->setObjectName(QStringLiteral("btnCart") + QString::number(i + 1));
        button->setGeometry(lefts[i % 5], tops[i / 5], 23, 25);
        button->setCheckable(true);
        // Auto-exclusive buttons with the same parent form one group, so checking one cart
        // unchecks the others without a button group.
        button->setAutoExclusive(true);
        button->setVisible(i == 0);
        button->setChecked(i == 0);
        m_cartButtons.append(button);
    }
    m_lbMisu = named(new QLabel(m_pnTop), "lbMisu");
    m_lbMisu->setStyleSheet(QStringLiteral("color: navy"));
    m_lbMisu->resize(340, 18);
    m_lbMisu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_gbCart = named(new QGroupBox(QStringLiteral("장바구니"), m_pnTop), "gbCart");
    m_gbCart->resize(324, 69);
    const char *amountNames[] = {"lbGGG", "txtSMNoTax", "lbTax", "txtHG"};
    const char16_t *amountCaptions[] = {u"공급가", u"면세", u"부가세", u"합계"};
    // The amounts form a two by two grid, filled row by row. For i = 3 the caption lands at 168,
    // 42 and the amount field at 218, 42.
    for (int i = 0; i < 4; ++i) {
        auto *caption = new QLabel(QString::fromUtf16(amountCaptions[i]), m_gbCart);
        caption->setGeometry(8 + (i % 2) * 160, 18 + (i / 2) * 24, 50, 22);
        auto *amount = named(new QLabel(m_gbCart), amountNames[i]);
        amount->setGeometry(58 + (i % 2) * 160, 18 + (i / 2) * 24, 96, 22);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
}

// The top-bar links in their order, each with what a click on it does.
const TfrmMain::Link TfrmMain::s_links[] = {
    {"lbInfo", u"정보변경", &TfrmMain::lbInfoClick},
    {"lbCart", u"장바구니", &TfrmMain::lbCartClick},
    {"lbBJ", u"발주하기", &TfrmMain::lbBJClick},
    {"lbQuick", u"빠른주문", &TfrmMain::lbQuickClick},
    {"lbBJNY", u"발주내역", &TfrmMain::lbBJNYClick},
    {"lbMCWJJ", u"건별구매내역", &TfrmMain::lbMCWJJClick},
    {"lbMCWJSS", u"상세구매내역", &TfrmMain::lbMCWJSSClick},
    {"lbEnd", u"종료하기", &TfrmMain::lbEndClick},
};

// Labels have no click signal, so each one is entered in m_linkClicks with its handler and
// eventFilter() looks it up there. A new link needs only a new row in s_links, since layoutLinks()
// measures whatever is in the lists.
void TfrmMain::buildLinks()
{
    for (const Link &spec : s_links) {
        auto *label = named(new QLabel(QString::fromUtf16(spec.caption), m_pnTop), spec.name);
        label->adjustSize();
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        m_links.append(label);
        m_linkClicks.insert(label, spec.click);
    }
    // Counting from 1 gives one separator fewer than there are links: eight links get lbS1 to
    // lbS7. layoutLinks() relies on this to end the row with a link.
    for (int i = 1; i < int(std::size(s_links)); ++i) {
        auto *separator = new QLabel(QStringLiteral(" | "), m_pnTop);
        separator->setObjectName(QStringLiteral("lbS") + QString::number(i));
        separator->adjustSize();
        m_separators.append(separator);
    }
    link(QStringLiteral("lbQuick"))->setToolTip(QStringLiteral("F4"));
}

void TfrmMain::lbCartClick()
{
    m_cart->lbCartClick();
}

void TfrmMain::lbBJClick()
{
    m_cart->lbBJClick();
}

void TfrmMain::lbQuickClick()
{
    m_cart->quickOrderClick();
}

void TfrmMain::lbMCWJSSClick()
{
    openDetailLedger();
}

void TfrmMain::lbEndClick()
{
    CloseActiveWindow(CloseOrigin::EndLabel);
}

// Returns null for an unknown name. buildLinks() uses the result for lbQuick unchecked, so that
// name must stay in s_links.
QLabel *TfrmMain::link(const QString &name) const
{
    for (QLabel *label : m_links) {
        if (label->objectName() == name)
            return label;
    }
    return nullptr;
}

// The stacked widget holds two pages, the product area and the MDI area. prepareChildWindow() and
// restoreProductArea() switch between them and also hide or show the left panel, which sits
// outside the stack.
void TfrmMain::buildBody()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pnTop);
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setSpacing(0);
    m_pnLeft = whitePanel("pnLeft", central);
    m_pnLeft->setFixedWidth(leftWidth);
    auto *leftLayout = new QVBoxLayout(m_pnLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_amDBR = named(new QListWidget(m_pnLeft), "amDBR");
    m_amDBR->setFrameShape(QFrame::NoFrame);
    leftLayout->addWidget(m_amDBR);
    m_body = named(new QStackedWidget(central), "body");
    m_pnRight = whitePanel("pnRight", m_body);
    auto *rightLayout = new QVBoxLayout(m_pnRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_sbBody = named(new QScrollArea(m_pnRight), "sbBody");
    m_sbBody->setFrameShape(QFrame::NoFrame);
    m_sbBody->setWidget(named(whitePanel("sbBodyContents", m_sbBody), "sbBodyContents"));
    m_sbBody->setWidgetResizable(true);
    m_pnPage = whitePanel("pnPage", m_pnRight);
    m_pnPage->setFixedHeight(pageStripHeight);
    rightLayout->addWidget(m_sbBody, 1);
    rightLayout->addWidget(m_pnPage);
    m_mdiArea = named(new QMdiArea(m_body), "mdiArea");
    m_body->addWidget(m_pnRight);
    m_body->addWidget(m_mdiArea);
    bodyRow->addWidget(m_pnLeft);
    bodyRow->addWidget(m_body, 1);
    layout->addLayout(bodyRow, 1);
    setCentralWidget(central);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // Qt also sends this signal with a null window when no subwindow is active any more, and
        // then there is nothing to mark.
        if (sub)
            MarkActiveWindow(sub);
    });
}

void TfrmMain::buildHiddenControls()
{
    QWidget *central = centralWidget();
    for (const char *name : {"pnBJ", "pnJBR"})
        named(new QWidget(central), name)->hide();
    auto *wait = named(new QLabel(QStringLiteral("자료를 읽고 있는 중입니다. 잠시 기다려 주세요."), central), "pnWait");
    wait->hide();
    // Hidden, but it holds the business date that the catalogue, the ledgers and the timestamps
    // read. Timer1Timer() moves it on when the date changes.
    m_dtSYS = named(new QDateEdit(central), "dtSYS");
    m_dtSYS->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtSYS->setDate(m_clock.businessDate());
    m_dtSYS->hide();
    m_cbDANWE = named(new QComboBox(central), "cbDANWE");
    m_cbDANWE->hide();
    m_cbTAX = named(new QComboBox(central), "cbTAX");
    // The order of the items matters, because showLoginPanels() uses TaxMode directly as the
    // index: 0 selects 없음, 1 selects 별도 and 2 selects 포함.
    m_cbTAX->addItems({QStringLiteral("없음"), QStringLiteral("별도"), QStringLiteral("포함")});
    m_cbTAX->hide();
    m_imgSUJ = named(new QLabel(central), "imgSUJ");
    m_imgSUJ->setFixedSize(70, 70);
    m_imgSUJ->setScaledContents(true);
    m_imgSUJ->hide();
    m_lbDBR = named(new QListWidget(central), "lbDBR");
    m_lbDBR->hide();
}

void TfrmMain::buildBars()
{
    m_sbar = new MainStatusBar(this);
    setStatusBar(m_sbar);
    m_windowBar = new WindowBar(this);
    addToolBar(Qt::BottomToolBarArea, m_windowBar);
    m_hotBar = named(new QToolBar(QStringLiteral("Hot"), this), "bmToolBar2");
    m_fileBar = named(new QToolBar(QStringLiteral("File"), this), "bmToolBar3");
    addToolBar(Qt::TopToolBarArea, m_hotBar);
    addToolBar(Qt::TopToolBarArea, m_fileBar);
    connect(m_windowBar, &WindowBar::activationRequested, this, [this](QWidget *form) {
        // Child windows are registered as their QMdiSubWindow, so the cast finds them and the MDI
        // area makes them active. A form of another kind is simply shown and raised.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(form))
            m_mdiArea->setActiveSubWindow(sub);
        form->show();
        form->raise();
    });
    connect(m_windowBar, &WindowBar::emptied, this, &TfrmMain::restoreProductArea);
}

// Several controls were not kept as members and are found again by object name. findChild()
// returns null when nothing matches, so a name changed in a build method must be changed here too.
void TfrmMain::buildCatalogue()
{
    CatalogueControls controls;
    controls.window = this;
    controls.pnLeft = m_pnLeft;
    controls.pnRight = m_pnRight;
    controls.sbBody = m_sbBody;
    controls.pnPage = m_pnPage;
    controls.txtInput = m_txtInput;
    controls.lmgFind = m_pnTop->findChild<QLabel *>(QStringLiteral("lmgFind"));
    controls.cbFindIN = m_cbFindIN;
    controls.lbFindNM = m_lbFindNM;
    controls.amDBR = m_amDBR;
    controls.lbDBR = m_lbDBR;
    controls.pnJBR = centralWidget()->findChild<QWidget *>(QStringLiteral("pnJBR"));
    controls.pnWait = centralWidget()->findChild<QLabel *>(QStringLiteral("pnWait"));
    controls.lbEventLink = m_pnTop->findChild<QLabel *>(QStringLiteral("lbEventLink"));
    // The date is passed as a function rather than a value, so the catalogue gets the current
    // business date even after the day has changed.
    m_catalogue = new CatalogueBrowser(m_session, controls, [this] { return m_dtSYS->date(); }, this);
}

// Returns false when the login is cancelled, and runClient() then ends without showing the window.
// On success m_loggedIn is already true before the caller shows the window, which showEvent()
// needs in order to run FormShow().
bool TfrmMain::FormCreate(bool secondInstance)
{
    m_loggedIn = false;
    m_firstTick = true;
    m_secondInstance = secondInstance;
    // An updater delivered by the last update; a rename never replaces an existing file.
    QFile::rename(ProgramFolder::path() + QStringLiteral("temp/TLXUpdater.exe"),
                  ProgramFolder::path() + QStringLiteral("TLXUpdater.exe"));
    // A filter on the application sees the Insert key whichever widget has the focus, also inside
    // dialogs.
    qApp->installEventFilter(this);
    m_dtSYS->setDate(m_clock.businessDate());
    QFont windowFont(GetFontName(ini::fontwindow::KDesk));
    windowFont.setPointSize(GetFontSize(ini::fontwindow::KDesk));
    setFont(windowFont);
    const std::optional<LoginMemory> memory = runLogin(secondInstance);
    if (!memory)
        return false;
    m_loggedIn = true;
    m_keeper.setLoggedIn(true);
    showLoginPanels();
    afterLogin(*memory);
    return true;
}

// Fills the login dialog from the settings and runs it modally. An empty result means the dialog
// was not accepted. The first login and the one after a refused reconnect both use it, so it must
// not rely on the main window being visible.
std::optional<TfrmMain::LoginMemory> TfrmMain::runLogin(bool secondInstance)
{
    using namespace ini;
    TLogForm login(m_session, m_keeper, this);
    QString address = ReadIni(EnvironmentIni, section::SYSTEM, key::SvrIP);
    // With the Webserver flag the stored address is encoded and the server fields are hidden. This
    // case is tested first, so a second copy in this mode still uses SvrIP and not SvrIP2.
    if (readIniFlag(EnvironmentIni, section::SYSTEM, key::Webserver)) {
        login.lbSOpt()->hide();
        login.txtServerIP()->hide();
        address = DecodePassword(address);
    } else if (secondInstance) {
        const QString second = readIniNullable(EnvironmentIni, section::SYSTEM, key::SvrIP2);
        // A second copy without its own address falls back to the one of the first copy.
        if (!second.isEmpty())
            address = second;
    }
    login.txtServerIP()->setText(address);
    login.txtSWNO()->setText(ReadIni(EnvironmentIni, section::SYSTEMLogin, key::USERID));
    login.txtPASS()->setText(DecodePassword(ReadIni(EnvironmentIni, section::SYSTEMLogin, key::USERPASS)));
    login.cbID()->setChecked(readIniFlag(EnvironmentIni, section::SYSTEMLogin, key::SAVEID));
    login.cbPW()->setChecked(readIniFlag(EnvironmentIni, section::SYSTEMLogin, key::SAVEPW));
    if (login.exec() != QDialog::Accepted)
        return std::nullopt;
    // The texts are taken out here because the dialog is destroyed on return.
    return LoginMemory{login.txtSWNO()->text(), login.txtPASS()->text(), login.cbID()->isChecked(),
                       login.cbPW()->isChecked()};
}

void TfrmMain::showLoginPanels()
{
    const LoginPanels &panels = m_session.panels();
    m_sbar->setText(MainStatusBar::Date, m_clock.datePanelText());
    m_sbar->setText(MainStatusBar::Time, m_clock.now().toString(QStringLiteral("hh:mm:ss")));
    m_sbar->setText(MainStatusBar::User, panels.user);
    m_sbar->setText(MainStatusBar::Registration, panels.registration);
    m_sbar->setText(MainStatusBar::Representative, panels.representative);
    m_sbar->setText(MainStatusBar::IpAddress, GetLocalIp());
    m_sbar->setText(MainStatusBar::Machine, GetPcName() + u' ' + GetWinUserName());
    m_cbTAX->setCurrentIndex(m_session.state().TaxMode);
}

// Runs after the first login and again when another shop logs in, so each step must bear
// repeating. Starting a running QTimer merely restarts its interval.
void TfrmMain::afterLogin(const LoginMemory &memory)
{
    // What needs no server data comes first: the clock and the reconnect watchdog must run even
    // when the data below cannot be read.
    showCartButtons();
    rememberLogin(m_session.state(), memory.loginId, memory.password, memory.saveId, memory.savePw);
    SetUnitPriceFormats(m_session.state().unitPrices);
    m_timer1.start();
    m_tmrReSYS.start();
    QScreen *screen = QGuiApplication::primaryScreen();
    // A screen 1280 wide or less gets a maximized window; one 1366 wide keeps the size set
    // earlier.
    if (screen && screen->geometry().width() <= smallScreenWidth) {
        setGeometry(screen->geometry());
        setWindowState(Qt::WindowMaximized);
    }
    // Both loads share one guard: when the categories fail with a ServerError, the stamp is not
    // loaded either, but the login still counts.
    guarded([this] {
        showCategories();
        showStamp();
    });
}

void TfrmMain::showCategories()
{
    m_categories = loadCategories(m_session);
    m_catalogue->BuildCategoryMenu(m_categories);
}

void TfrmMain::showCartButtons()
{
    m_cart->startUp(cartButtonsAtStart().count);
}

int TfrmMain::CartCount() const
{
    return m_cart->controller().CartCount();
}

// The hidden label stores the stamp until lbMCWJJClick() hands it to a new ledger. A null image
// clears the label, so the stamp of a previous shop does not remain after a change of shop.
void TfrmMain::showStamp()
{
    const QImage stamp = loadSupplierStamp(m_session);
    m_imgSUJ->setPixmap(stamp.isNull() ? QPixmap() : QPixmap::fromImage(stamp));
}

// Qt sends show events again, for example when a minimized window is restored. m_shown lets
// FormShow() run just once, and only after a login.
void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown || !m_loggedIn)
        return;
    m_shown = true;
    FormShow();
}

// Does the work that needs the final window size or a logged-in session. The links and totals are
// placed here for the first time, because resizeEvent() skips them until m_shown is set.
void TfrmMain::FormShow()
{
    LoginState &state = m_session.state();
    m_imgLogo->setPixmap(QPixmap(ProgramFolder::path() + QStringLiteral("ico/Logo.png")));
    layoutLinks();
    placeCartTotals();
    state.StockGroup = QStringLiteral("MJ");
    state.MultiProdPic = readIniFlag(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::MultiProdPic);
    m_hotBar->hide();
    m_fileBar->hide();
    RegisterNoticeControls(state, this);
    // A ServerError ends only this block. If the probe fails, the unit list is not touched, and
    // the method still goes on to the cart and the event products.
    guarded([this, &state] {
        state.Pumbun15 = probePumbun15(m_session);
        m_cbDANWE->clear();
        m_cbDANWE->addItems(loadSalesUnits(m_session));
    });
    m_cart->loadFirstCart();
    // Read before the event products are requested; tmrReSYSTimer() reads the same setting again
    // on each run.
    state.SpecSearch = readIniFlag(ini::EnvironmentIni, ini::section::SYSSETUP, ini::key::SpecSearch);
    m_catalogue->ShowEventProducts();
}

// Refreshes the supplier data when the window becomes active. The event also arrives on
// deactivation, hence the isActiveWindow() test, and m_loggedIn keeps the refresh away while a
// repeat login is open.
void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !m_loggedIn || m_closing)
        return;
    // The guard is inside the deferred function on purpose: an error raised when the work finally
    // runs could not be caught by a guard around whenIdle().
    RequestGuard::whenIdle([this] { guarded([this] { FormActivate(); }); });
}

// When loadSupplier() returns false the title stays as it was, but the gateway still receives the
// name held in the session. A ServerError skips both and is shown by the guard in changeEvent().
void TfrmMain::FormActivate()
{
    if (loadSupplier(m_session))
        setWindowTitle(mainCaption(m_session.state()));
    m_session.gateway().setUserName(m_session.state().SujNm);
}

// Measures the whole row first, then places it from left to right so that it ends linksRightMargin
// before the panel's right edge.
void TfrmMain::layoutLinks()
{
    int total = linksRightMargin;
    for (QLabel *label : std::as_const(m_links))
        total += label->width();
    for (QLabel *separator : std::as_const(m_separators))
        total += separator->width();
    // With a panel 1048 wide and 600 of labels and separators, total is 630 and the row starts at
    // 418. lbMisu, 340 wide, then goes to 62, which leaves a gap of 16 before the first link.
    int x = m_pnTop->width() - total;
    m_lbMisu->move(x - m_lbMisu->width() - 16, linksTop);
    for (int i = 0; i < m_links.size(); ++i) {
        m_links.at(i)->move(x, linksTop);
        x += m_links.at(i)->width();
        if (i < m_separators.size()) {
            m_separators.at(i)->move(x, linksTop);
            x += m_separators.at(i)->width();
        }
    }
}

void TfrmMain::placeCartTotals()
{
    m_gbCart->move(m_pnTop->width() - m_gbCart->width() - 6, 4);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Resizes before the first show are ignored, since FormShow() does the first placement.
    if (m_shown) {
        layoutLinks();
        placeCartTotals();
        m_catalogue->menu()->FormResize();
    }
}

// Lets m_docking correct the position within the screen's available area. Maximized windows are
// left alone, because moving one would work against the window manager.
void TfrmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (!m_shown || isMaximized() || !screen())
        return;
    const QPoint docked = m_docking.dock(frameGeometry(), screen()->availableGeometry());
    // move() triggers another moveEvent(). The comparison ends that chain as soon as the window is
    // at the position dock() returns.
    if (docked != frameGeometry().topLeft())
        move(docked);
}

// Runs each second. The date field and the date panel are written only when the tick reports a new
// date, and the field must follow because new ledgers and timestamps take their date from it.
void TfrmMain::Timer1Timer()
{
    if (m_closing)
        return;
    const BusinessClock::Tick tick = m_clock.tick();
    m_sbar->setText(MainStatusBar::Time, tick.timeText);
    if (tick.dateChanged) {
        m_dtSYS->setDate(m_clock.businessDate());
        m_sbar->setText(MainStatusBar::Date, m_clock.datePanelText());
    }
    if (!IsInternetConnected())
        m_sbar->setText(MainStatusBar::Machine, offlineText());
    updateLockKeys();
}

void TfrmMain::tmrReSYSTimer()
{
    if (m_closing) {
        m_tmrReSYS.stop();
        return;
    }
    // FormCreate() sets m_firstTick, so the reconnect timer is first started here about ten
    // seconds after the login and not during the start-up loads.
    if (m_firstTick)
        m_keeper.tmrConnect().start();
    WriteIni(ini::KSUpdateIni, ini::section::About, ini::key::Exp, QString());
    m_firstTick = false;
    m_session.state().SpecSearch =
        readIniFlag(ini::EnvironmentIni, ini::section::SYSSETUP, ini::key::SpecSearch);
}

void TfrmMain::updateLockKeys()
{
    const platform::LockKeyStates keys = platform::lockKeyStates();
    m_sbar->setKeyState(MainStatusBar::Caps, keys.capsLock);
    m_sbar->setKeyState(MainStatusBar::Num, keys.numLock);
    m_sbar->setKeyState(MainStatusBar::Scroll, keys.scrollLock);
    m_sbar->setKeyState(MainStatusBar::Insert, m_insertMode);
}

// Sees the events of the whole application once FormCreate() has installed it, so it must pass on
// what it does not handle. Only a click on a link is consumed; the Insert key is noted and still
// reaches its widget.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A key event that a widget ignores travels on to its parents and passes this filter each
    // time. Accepting only the focus widget makes one press toggle m_insertMode once.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert &&
        watched == QApplication::focusWidget()) {
        m_insertMode = !m_insertMode;
        updateLockKeys();
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->parent() == m_pnTop) {
        // Other children of the top panel, such as the search field or a separator, are not in the
        // table and give a null handler, so their events go on unchanged.
        const auto click = m_linkClicks.value(qobject_cast<QLabel *>(watched));
        if (click && static_cast<QWidget *>(watched)->isEnabled()) {
            (this->*click)();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The prompts must exist before the form, which takes them in its constructor, and are then moved
// onto the form so that their dialogs belong to it and not to the main window behind it. exec()
// blocks, so both locals last as long as the dialog.
void TfrmMain::lbBJNYClick()
{
    DialogCartPrompts prompts(this);
    TSJJPForm form(m_session, m_cart->controller(), prompts, m_dtSYS->date(), this);
    prompts.setParent(&form);
    form.setGeometry(QRect(geometry().topLeft() + QPoint(10, 120), size()));
    form.exec();
}

// Searches by the title of the inner form, not of the subwindow around it. A match is also made
// active, so callers need only stop when the result is not null; this is what keeps each ledger to
// one window.
QWidget *TfrmMain::childWindow(const QString &caption) const
{
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        if (sub->widget() && sub->widget()->windowTitle() == caption) {
            m_mdiArea->setActiveSubWindow(sub);
            return sub->widget();
        }
    }
    return nullptr;
}

void TfrmMain::placeLedger(QWidget *form)
{
    QMdiSubWindow *sub = openChildWindow(form);
    sub->setGeometry(0, 0, m_pnTop->width() - 5, m_pnLeft->height() - 5);
}

// The MDI area is brought up before the search, so an already open ledger becomes visible as well
// as active.
void TfrmMain::lbMCWJJClick()
{
    prepareChildWindow();
    if (childWindow(TMCWJJForm::caption()))
        return;
    auto *form = new TMCWJJForm(m_session, m_dtSYS->date());
    form->setTimestamp([this] { return FormatDateTimeText(); });
    form->setSupplierStamp(m_imgSUJ->pixmap().toImage());
    // The opener goes through openDetailLedger(), so choosing another item reuses an open detail
    // window and only changes what it shows.
    form->setDetailOpener([this](const QString &code, const QString &name, const Period &period) {
        openDetailLedger()->showFor(code, name, period);
    });
    placeLedger(form);
}

// Returns the open detail ledger or makes a new one, and does not return null. The link ignores
// the result, while the purchase ledger calls showFor() on it.
TMCWJSSForm *TfrmMain::openDetailLedger()
{
    prepareChildWindow();
    if (auto *open = qobject_cast<TMCWJSSForm *>(childWindow(TMCWJSSForm::caption())))
        return open;
    auto *form = new TMCWJSSForm(m_session, m_dtSYS->date());
    form->setCart(m_cart->controller(), m_cart->prompts());
    placeLedger(form);
    return form;
}

void TfrmMain::lbInfoClick()
{
    guarded([this] { TRegGRCForm::open(m_session, [this] { return FormatDateTimeText(); }, this); });
}

// Joins the business date with the time on the status bar, so the time is that of the last clock
// tick and not read anew.
QString TfrmMain::FormatDateTimeText() const
{
    return m_dtSYS->date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + m_sbar->text(MainStatusBar::Time);
}

void TfrmMain::showDisconnectNotice()
{
    if (m_closing)
        return;
    TEADlgUtils::show(loginmsg::disconnected(), loginmsg::disconnectedCaption(), TEADlgUtils::Buttons::Ok,
                      TEADlgUtils::Icon::Error, this);
}

// Handles a reconnect that the server refused. m_loggedIn is cleared before the message appears,
// so that activating the window does not start a supplier request while no login is valid.
void TfrmMain::loginAgainAfterRefusal()
{
    if (m_closing)
        return;
    m_loggedIn = false;
    TEADlgUtils::show(loginmsg::reloginRefused(), loginmsg::disconnectedCaption(), TEADlgUtils::Buttons::Ok,
                      TEADlgUtils::Icon::Error, this);
    // Must be read before runLogin(), because a successful login may put another shop into the
    // session. The comparison below decides between keeping the open windows and starting over.
    const QString previousShop = m_session.state().BuyerCd;
    const std::optional<LoginMemory> memory = runLogin(m_secondInstance);
    if (!memory) {
        // Cancelled, or the third refusal: the program ends as after a cancelled first login.
        m_timer1.stop();
        m_closing = true;
        m_endProgram();
        return;
    }
    m_loggedIn = true;
    m_keeper.setLoggedIn(true);
    showLoginPanels();
    if (m_session.state().BuyerCd == previousShop)
        rememberLogin(m_session.state(), memory->loginId, memory->password, memory->saveId, memory->savePw);
    else
        startOverForAnotherShop(*memory);
}

// The order matters: the old windows go first, then afterLogin() loads the new shop's categories
// and stamp, and only then are the cart and the event products shown. FormShow() does not run
// again, so the last two calls repeat that part of it.
void TfrmMain::startOverForAnotherShop(const LoginMemory &memory)
{
    // Nothing of the previous shop may stay on screen: its windows, cart lines and prices. Its
    // carts are safe on the server.
    m_mdiArea->closeAllSubWindows();
    restoreProductArea();
    afterLogin(memory);
    m_cart->loadFirstCart();
    m_catalogue->ShowEventProducts();
}

// Wraps the form in a subwindow that is deleted when closed, so callers must not keep the form
// pointer beyond that. The subwindow, not the form, is registered, because the window bar hands it
// back for activation.
QMdiSubWindow *TfrmMain::openChildWindow(QWidget *form)
{
    prepareChildWindow();
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(form->windowTitle());
    RegisterChildWindow(sub);
    sub->show();
    m_mdiArea->setActiveSubWindow(sub);
    return sub;
}

void TfrmMain::prepareChildWindow()
{
    m_pnLeft->hide();
    m_body->setCurrentWidget(m_mdiArea);
}

// Undoes prepareChildWindow() and empties the search field. It runs when the window bar reports
// that it is empty, and directly from two other places, so it must be harmless to call twice.
void TfrmMain::restoreProductArea()
{
    m_pnLeft->show();
    m_body->setCurrentWidget(m_pnRight);
    SetImeMode(m_txtInput, true);
    m_txtInput->clear();
}

void TfrmMain::RegisterChildWindow(QWidget *form)
{
    m_windowBar->RegisterChildWindow(form);
}

void TfrmMain::UnregisterChildWindow(QWidget *form)
{
    m_windowBar->UnregisterChildWindow(form);
}

void TfrmMain::MarkActiveWindow(QWidget *form)
{
    m_windowBar->MarkActiveWindow(form);
}

void TfrmMain::ShowWindowByCaption(const QString &caption)
{
    m_windowBar->ShowWindowByCaption(caption);
}

bool TfrmMain::ActivateWindowByCaption(const QString &caption)
{
    return m_windowBar->ActivateWindowByCaption(caption);
}

// Deals with one child window at a time and asks about ending the program only when
// closeFirstPressed() returns false. With a window open, the end link therefore closes that window
// and leaves the program running.
void TfrmMain::CloseActiveWindow(CloseOrigin origin)
{
    if (m_windowBar->closeFirstPressed()) {
        if (m_windowBar->buttonCount() == 0)
            restoreProductArea();
        // The end link has stopped no timers, so it can return here. A close request from
        // closeEvent() has, and must go on to the restart below.
        if (origin == CloseOrigin::EndLabel)
            return;
    } else if (TEADlgUtils::ask(exitQuestion(), exitCaption(), TEADlgUtils::Icon::Question, this)) {
        m_timer1.stop();
        m_keeper.tmrConnect().stop();
        m_closing = true;
        m_endProgram();
        return;
    }
    // Reached when a child window was closed or the user declined to exit. Clearing m_closing is
    // how closeEvent() learns that the main window stays open.
    m_closing = false;
    if (m_loggedIn) {
        m_timer1.start();
        m_keeper.tmrConnect().start();
    }
}

// Stops the timers and sets m_closing before asking, so that timer handlers do nothing behind the
// question. CloseActiveWindow() then clears the flag unless the exit was confirmed, and the flag
// decides whether the event is accepted. If a child window was closed instead, the event is
// refused and the timers run again.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Already on the way out, so a further close request is accepted without a second question.
    if (m_closing) {
        event->accept();
        return;
    }
    m_timer1.stop();
    m_keeper.tmrConnect().stop();
    m_closing = true;
    CloseActiveWindow(CloseOrigin::CloseQuery);
    event->setAccepted(m_closing);
    if (m_closing) {
        m_timer1.stop();
        qApp->removeEventFilter(this);
    }
}

// A card's or the detail window's cart icon puts the product into the current cart.
void TfrmMain::connectCatalogueToCart()
{
    connect(m_catalogue, &CatalogueBrowser::addToCartRequested, this,
            [this](const CatalogueRow &row, int quantity, bool fromDetail) {
                guarded([&] {
                    const auto result = m_cart->controller().AddProductToCart(row, quantity, fromDetail);
                    if (result == CartController::AddResult::NotAdded)
                        return;
                    // After a successful add, a card gets its quantity reset, while the detail
                    // window moves to the cart only for AddedGoToCart. NotAdded has returned
                    // above, so the entered quantity stays for another try.
                    if (!fromDetail)
                        m_catalogue->resetCardQuantity();
                    else if (result == CartController::AddResult::AddedGoToCart)
                        m_catalogue->goToCartFromDetail();
                });
            });
    connect(m_catalogue, &CatalogueBrowser::cartWindowRequested, m_cart, &MainCart::lbCartClick);
}

// Runs the work at once, so callers may capture locals by reference. A ServerError becomes a
// message and the rest of that work is skipped, with changes already made left in place; other
// exceptions pass through to the caller.
void TfrmMain::guarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const ServerError &error) {
        TEADlgUtils::error(error.message(), this);
    }
}

} // namespace kestrel
