// The catalogue in the main window after a real login: the event products first, the category menu,
// search words, the barcode scanner path and the product detail window.
#include "cataloguetesting.h"

#include "app/clienttesting.h"
#include "app/logindriver.h"
#include "app/maincart.h"
#include "app/tfrmmain.h"
#include "catalogue/cataloguebrowser.h"
#include "catalogue/categorymenu.h"
#include "catalogue/productcard.h"
#include "catalogue/productpageview.h"
#include "catalogue/tprodssform.h"
#include "config/settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

class CatalogueWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_gateway = new test::TestGateway;
        ASSERT_TRUE(s_gateway->start(
            {{QStringLiteral("--login-backoff"), QStringLiteral("1")}, {test::catalogueSql()}}))
            << s_gateway->errorString().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_gateway;
        s_gateway = nullptr;
    }

    // Logs shop2 in and shows the main window; true when the first screen is drawn.
    bool open(TfrmMain &main)
    {
        test::writeShippedPictures(m_folder.path());
        m_folder.write(ini::EnvironmentIni, ini::section::EnvironPGM, ini::key::MultiProdPic,
                       QStringLiteral("Y"));
        test::LoginDriver driver(m_watcher, {{QStringLiteral("shop2"), QStringLiteral("Abc")}});
        if (!main.FormCreate())
            return false;
        m_watcher.setDialogHandler({});
        // The login maximizes the window on the small offscreen screen; the tests use the design size.
        main.setWindowState(Qt::WindowNoState);
        main.resize(1048, 740);
        main.show();
        return QTest::qWaitForWindowExposed(&main) && waitForPictures(main);
    }

    // The shown page's pictures and the rest of the result (after its first page) have come.
    static bool waitForPictures(TfrmMain &main)
    {
        return QTest::qWaitFor(
            [&] {
                return !main.catalogue()->pages()->picturesPending() && main.session().dsDB().isComplete();
            },
            10000);
    }

    static QStringList cardNames(TfrmMain &main)
    {
        QStringList names;
        for (ProductCard *card : main.catalogue()->pages()->cards())
            names.append(card->row().text(CatalogueRow::PRODNM));
        return names;
    }

    static QStringList listedWords(TfrmMain &main)
    {
        QStringList words;
        for (int i = 0; i < main.lbFindNM()->count(); ++i)
            words.append(main.lbFindNM()->item(i)->text());
        return words;
    }

    // Types a search into the box and presses Enter, as the keyboard or a scanner does.
    static void type(TfrmMain &main, const QString &text)
    {
        main.txtInput()->setFocus();
        QTest::keyClicks(main.txtInput(), text);
        QTest::keyClick(main.txtInput(), Qt::Key_Return);
        waitForPictures(main);
    }

    static ProductCard *cardNamed(TfrmMain &main, const QString &name)
    {
        for (ProductCard *card : main.catalogue()->pages()->cards()) {
            if (card->row().text(CatalogueRow::PRODNM) == name)
                return card;
        }
        return nullptr;
    }

    static test::TestGateway *s_gateway;
    test::ProgramFolderFixture m_folder{s_gateway ? s_gateway->port() : quint16(0)};
    test::ModalWatcher m_watcher;
};

test::TestGateway *CatalogueWindow::s_gateway = nullptr;

TEST_F(CatalogueWindow, EventProductsFirstThenTheCategoryMenu)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    EXPECT_EQ(cardNames(main), QStringList{QStringLiteral("Event glue")});
    EXPECT_EQ(main.catalogue()->pages()->cards().first()->lbPrice()->text(), u"1,500원");

    CategoryMenu *menu = main.catalogue()->menu();
    QWidget *pnJBR = main.centralWidget()->findChild<QWidget *>(QStringLiteral("pnJBR"));
    ASSERT_EQ(main.amDBR()->count(), 5);
    EXPECT_EQ(main.amDBR()->item(2)->text(), u"Office");
    // Pointing at a major category without middle ones shows no popup.
    QTest::mouseMove(main.amDBR()->viewport(), main.amDBR()->visualItemRect(main.amDBR()->item(4)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->HotMajorIndex() == 4; }, 2000));
    EXPECT_FALSE(pnJBR->isVisible());
    QTest::mouseMove(main.amDBR()->viewport(), main.amDBR()->visualItemRect(main.amDBR()->item(2)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pnJBR->isVisible(); }, 2000));
    QListWidget *middle = menu->middleList(2);
    ASSERT_NE(middle, nullptr);
    EXPECT_TRUE(middle->isVisible());
    EXPECT_EQ(middle->item(1)->text(), u"Paper");
    EXPECT_EQ(pnJBR->x(),
              main.amDBR()->mapTo(main.centralWidget(), QPoint(0, 0)).x() + main.amDBR()->width() + 1);
    // Another major category swaps the list; the product area closes the popup.
    QTest::mouseMove(main.amDBR()->viewport(), main.amDBR()->visualItemRect(main.amDBR()->item(3)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->HotMajorIndex() == 3; }, 2000));
    EXPECT_TRUE(menu->middleList(3)->isVisible());
    EXPECT_FALSE(middle->isVisible());
    EXPECT_TRUE(pnJBR->isVisible());
    QTest::mouseMove(main.sbBody()->viewport(), QPoint(600, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pnJBR->isVisible(); }, 2000));
    EXPECT_EQ(menu->HotMajorIndex(), -1);
    QTest::mouseMove(main.amDBR()->viewport(), main.amDBR()->visualItemRect(main.amDBR()->item(2)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pnJBR->isVisible() && middle->isVisible(); }, 2000));
    // A click on a middle category lists its products.
    QTest::mouseClick(middle->viewport(), Qt::LeftButton, {},
                      middle->visualItemRect(middle->item(1)).center());
    EXPECT_TRUE(waitForPictures(main));
    EXPECT_EQ(cardNames(main), (QStringList{QStringLiteral("Copy paper"), QStringLiteral("Drawing paper"),
                                            QStringLiteral("Event glue"), QStringLiteral("Past event tape"),
                                            QStringLiteral("Sketch book"), QStringLiteral("red marker")}));
    EXPECT_TRUE(main.catalogue()->searchState().CategoryMode);
    EXPECT_EQ(main.catalogue()->searchState().SelectedJbrCd, u"003002");
    EXPECT_FALSE(main.centralWidget()->findChild<QLabel *>(QStringLiteral("pnWait"))->isVisible());
    EXPECT_FALSE(pnJBR->isVisible());

    // Within the category a search finds the word only there; without the tick the category is forgotten.
    type(main, QStringLiteral("red"));
    EXPECT_EQ(cardNames(main), QStringList{QStringLiteral("red marker")});
    // Unticking the only word brings the category's products back.
    main.lbFindNM()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.lbFindNM()->count() == 0; }, 5000));
    waitForPictures(main);
    EXPECT_EQ(cardNames(main).size(), 6);
    main.cbFindIN()->setChecked(false);
    type(main, QStringLiteral("red"));
    EXPECT_EQ(cardNames(main), (QStringList{QStringLiteral("Red Pen"), QStringLiteral("pen holder RED"),
                                            QStringLiteral("red marker")}));
    EXPECT_FALSE(main.catalogue()->searchState().CategoryMode);

    main.resize(1048, 740);
    EXPECT_TRUE(main.grab().save(test::screenshotFolder() + QStringLiteral("/mainwindow-search.png")));
}

TEST_F(CatalogueWindow, SearchWithinResultsAndWordRemoval)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    ASSERT_TRUE(main.cbFindIN()->isChecked());
    type(main, QStringLiteral("pen"));
    EXPECT_EQ(listedWords(main), QStringList{QStringLiteral("pen")});
    EXPECT_EQ(cardNames(main), (QStringList{QStringLiteral("Blue Pen"), QStringLiteral("Red Pen"),
                                            QStringLiteral("pen holder RED")}));
    EXPECT_TRUE(main.txtInput()->text().isEmpty());
    // The product area of a 1048-pixel window holds two cards a row.
    EXPECT_EQ(main.pnRight()->width(), 918);
    EXPECT_EQ(main.catalogue()->pages()->cards().at(1)->pos(), QPoint(350, 20));
    type(main, QStringLiteral("red"));
    EXPECT_EQ(listedWords(main), (QStringList{QStringLiteral("pen"), QStringLiteral("red")}));
    EXPECT_EQ(cardNames(main), (QStringList{QStringLiteral("Red Pen"), QStringLiteral("pen holder RED")}));

    // An Enter on an empty box changes nothing.
    const QList<ProductCard *> before = main.catalogue()->pages()->cards();
    QTest::keyClick(main.txtInput(), Qt::Key_Return);
    EXPECT_EQ(main.catalogue()->pages()->cards(), before);

    main.lbFindNM()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.lbFindNM()->count() == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardNames(main).size() == 3; }, 5000));
    EXPECT_EQ(listedWords(main), QStringList{QStringLiteral("pen")});

    // Many rows: red page buttons, the current one in red letters.
    main.cbFindIN()->setChecked(false);
    type(main, QStringLiteral("item"));
    const QList<QPushButton *> buttons = main.catalogue()->pages()->pageButtons();
    ASSERT_EQ(buttons.size(), 5); // 221 rows
    // Pressed, every button of a search result turns red.
    QTest::mousePress(buttons.last(), Qt::LeftButton);
    // (the style shades the red a little)
    const QColor pressed = buttons.last()->grab().toImage().pixelColor(8, 8);
    EXPECT_GT(pressed.red(), 200);
    EXPECT_LT(pressed.green(), 120);
    EXPECT_LT(pressed.blue(), 120);
    QTest::mouseRelease(buttons.last(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.catalogue()->pages()->currentPage() == 5; }, 5000));
}

TEST_F(CatalogueWindow, ABarcodeScannerSearchesWithoutTheMouse)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    main.cbFindIN()->setChecked(false);
    main.txtInput()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.txtInput()->hasFocus(); }, 2000));
    for (const auto &[scan, name] :
         {std::pair{"8801234500042", "스프링 노트"}, std::pair{"500035", "무지개 색연필"},
          std::pair{"8809000000300", "Sketch book"}}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(scan));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return cardNames(main) == QStringList{QString::fromUtf8(name)}; }, 5000))
            << scan;
        EXPECT_TRUE(main.txtInput()->hasFocus());
    }
}

TEST_F(CatalogueWindow, DetailWindowAmountPicturesEscapeAndCart)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    // The hand-over alone: the main window's cart stays out of this test.
    QObject::disconnect(main.catalogue(), nullptr, &main, nullptr);
    QObject::disconnect(main.catalogue(), nullptr, main.cart(), nullptr);
    QSignalSpy added(main.catalogue(), &CatalogueBrowser::addToCartRequested);
    QSignalSpy cartWindow(main.catalogue(), &CatalogueBrowser::cartWindowRequested);

    // 젤러펜 볼펜 at 1,200 for this shop: quantity 3 makes 3,600원; Escape in the quantity box closes.
    main.cbFindIN()->setChecked(false);
    type(main, QStringLiteral("PEN-05-BK"));
    ProductCard *pen = cardNamed(main, QStringLiteral("젤러펜 볼펜"));
    ASSERT_NE(pen, nullptr);
    QString amount;
    bool closedByEscape = false;
    m_watcher.setDialogHandler([&](QWidget *dialog) {
        auto *form = qobject_cast<TProdSSForm *>(dialog);
        if (!form)
            return;
        EXPECT_EQ(form->windowTitle(), u"상품상세보기");
        EXPECT_EQ(form->size(), main.size());
        form->seProd()->setFocus();
        form->seProd()->setValue(3);
        amount = form->txtAmount()->text().trimmed();
        QTest::keyClick(form->seProd(), Qt::Key_Escape);
        closedByEscape = !form->isVisible();
    });
    QTest::mouseClick(pen->lbName(), Qt::LeftButton);
    EXPECT_EQ(amount, u"3,600원");
    EXPECT_TRUE(closedByEscape);

    // Three pictures in TURN order: the first in the header, the other two below; a wide one is scaled
    // to the header's width, a narrow one keeps its size. The cart icon hands the row on.
    type(main, QStringLiteral("Sketch"));
    ProductCard *book = cardNamed(main, QStringLiteral("Sketch book"));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->picture().size(), QSize(120, 90));
    m_watcher.setDialogHandler([&](QWidget *dialog) {
        auto *form = qobject_cast<TProdSSForm *>(dialog);
        if (!form)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        EXPECT_EQ(form->imgProd()->size(), QSize(200, 150));
        EXPECT_EQ(form->header()->height(), 170);
        const QList<QLabel *> pictures = form->pictures();
        EXPECT_EQ(pictures.size(), 2);
        if (pictures.size() == 2) {
            EXPECT_EQ(pictures.at(0)->size(), QSize(80, 80));
            EXPECT_EQ(pictures.at(0)->x() + 40, form->sbProd()->widget()->width() / 2);
            EXPECT_EQ(pictures.at(1)->width(), form->header()->width());
            EXPECT_EQ(pictures.at(1)->height(), qRound(form->header()->width() / 4.0));
        }
        EXPECT_TRUE(form->grab().save(test::screenshotFolder() + QStringLiteral("/detail-window.png")));
        form->seProd()->setValue(2);
        QTest::mouseClick(form->imgCart(), Qt::LeftButton);
        main.catalogue()->goToCartFromDetail();
    });
    QTest::mouseClick(book->imgProd(), Qt::LeftButton);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).value<CatalogueRow>().text(CatalogueRow::PDCODE), u"T0030");
    EXPECT_EQ(added.at(0).at(1).toInt(), 2);
    EXPECT_TRUE(added.at(0).at(2).toBool());
    EXPECT_EQ(cartWindow.size(), 1);

    // A card's cart icon: not from the detail window; the quantity starts again at 1 after the add.
    book = cardNamed(main, QStringLiteral("Sketch book"));
    book->seQty()->setValue(5);
    QTest::mouseClick(book->imgCart(), Qt::LeftButton);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(1).at(1).toInt(), 5);
    EXPECT_FALSE(added.at(1).at(2).toBool());
    EXPECT_EQ(added.at(1).at(0).value<CatalogueRow>().picture,
              test::pngPicture(120, 90, QColor(40, 90, 200)));
    main.catalogue()->resetCardQuantity();
    EXPECT_EQ(book->seQty()->value(), 1);
}

TEST_F(CatalogueWindow, ACardsCartIconPutsTheProductIntoTheMainCart)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    main.cbFindIN()->setChecked(false);
    type(main, QStringLiteral("Sketch"));
    ProductCard *book = cardNamed(main, QStringLiteral("Sketch book"));
    ASSERT_NE(book, nullptr);
    CartModel &grid = main.cart()->controller().grid();
    const int linesBefore = grid.lineCount();

    // The watcher answers No to "see the cart?", so the window stays on the cards.
    book->seQty()->setValue(4);
    QTest::mouseClick(book->imgCart(), Qt::LeftButton);
    ASSERT_EQ(grid.lineCount(), linesBefore + 1);
    EXPECT_EQ(grid.value(linesBefore, cartpos::PdCode).toString(), u"T0030");
    EXPECT_EQ(grid.value(linesBefore, cartpos::Qty).toLongLong(), 4);
    EXPECT_EQ(book->seQty()->value(), 1);
    ASSERT_FALSE(m_watcher.boxes().isEmpty());
    EXPECT_EQ(m_watcher.boxes().last().caption, u"장바구니로 이동");
}

TEST_F(CatalogueWindow, TheStripCountsProductsAnEmptySearchSaysSoAndTheEventLinkGoesBack)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    ProductPageView *pages = main.catalogue()->pages();
    EXPECT_TRUE(pages->lbResultCount()->isVisible());
    EXPECT_EQ(pages->lbResultCount()->text(), u"1개");
    type(main, QStringLiteral("pen"));
    EXPECT_EQ(pages->lbResultCount()->text(), u"3개");
    EXPECT_FALSE(pages->lbNoResult()->isVisible());

    type(main, QStringLiteral("zzzz"));
    EXPECT_TRUE(pages->cards().isEmpty());
    EXPECT_TRUE(pages->lbNoResult()->isVisible());
    EXPECT_EQ(pages->lbNoResult()->text(), u"검색 결과가 없습니다");
    EXPECT_FALSE(pages->lbResultCount()->isVisible());

    auto *link = main.findChild<QLabel *>(QStringLiteral("lbEventLink"));
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return cardNames(main) == QStringList{QStringLiteral("Event glue")}; }, 5000));
    EXPECT_EQ(main.lbFindNM()->count(), 0);
    EXPECT_FALSE(pages->lbNoResult()->isVisible());
    EXPECT_EQ(pages->lbResultCount()->text(), u"1개");
}

TEST_F(CatalogueWindow, ALargeResultShowsItsFirstPageBeforeTheRestArrives)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    main.cbFindIN()->setChecked(false);
    ProductPageView *pages = main.catalogue()->pages();
    QSignalSpy shown(main.catalogue(), &CatalogueBrowser::resultShown);
    main.txtInput()->setFocus();
    QTest::keyClicks(main.txtInput(), QStringLiteral("item"));
    QTest::keyClick(main.txtInput(), Qt::Key_Return);

    // Enter has returned: the first 50 of the 221 rows came in the first answer and are cards.
    ClientDataSet &dsDB = main.session().dsDB();
    EXPECT_EQ(dsDB.recordCount(), 50);
    EXPECT_FALSE(dsDB.isComplete());
    EXPECT_EQ(pages->cards().size(), 50);
    EXPECT_TRUE(pages->pageButtons().isEmpty());
    EXPECT_FALSE(pages->lbResultCount()->isVisible());
    EXPECT_EQ(shown.size(), 0);

    // The pictures of page 1, then the rest: the page buttons and the count follow.
    ASSERT_TRUE(waitForPictures(main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 5000));
    EXPECT_EQ(shown.first().first().toInt(), 221);
    EXPECT_EQ(dsDB.recordCount(), 221);
    EXPECT_EQ(pages->lbResultCount()->text(), u"221개");
    const QList<QPushButton *> buttons = pages->pageButtons();
    ASSERT_EQ(buttons.size(), 5);
    EXPECT_TRUE(buttons.first()->property("current").toBool());
    EXPECT_FALSE(buttons.at(1)->property("current").toBool());
    EXPECT_EQ(pages->cards().size(), 50);
    for (ProductCard *card : pages->cards())
        EXPECT_TRUE(card->hasPicture()) << card->row().text(CatalogueRow::PRODNM).toStdString();

    // The last page reads rows that came with the rest.
    QTest::mouseClick(buttons.last(), Qt::LeftButton);
    ASSERT_TRUE(waitForPictures(main));
    EXPECT_EQ(pages->cards().size(), 21);
    EXPECT_EQ(pages->cards().last()->recordNumber(), 221);

    // A result that fits one page is whole at once.
    type(main, QStringLiteral("pen"));
    EXPECT_TRUE(dsDB.isComplete());
    EXPECT_LT(dsDB.recordCount(), 50);
}

TEST_F(CatalogueWindow, CardsReflowWhenTheWindowIsResized)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    main.cbFindIN()->setChecked(false);
    type(main, QStringLiteral("item"));
    ProductPageView *pages = main.catalogue()->pages();
    EXPECT_EQ(pages->lbResultCount()->text(), u"221개");
    ASSERT_EQ(pages->cards().size(), 50);
    // Two cards a row at the design size ...
    EXPECT_EQ(pages->cards().at(2)->pos(), QPoint(100, 180));
    // ... four once the product area is 1,270 pixels wide, without asking the server again.
    main.resize(1400, 740);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.pnRight()->width() == 1270; }, 5000))
        << main.pnRight()->width();
    EXPECT_EQ(pages->cards().at(2)->pos(), QPoint(600, 20));
    EXPECT_EQ(pages->cards().at(4)->pos(), QPoint(100, 180));
    EXPECT_EQ(pages->cards().size(), 50);
}

TEST_F(CatalogueWindow, ASearchThatCannotReachTheServerSaysSo)
{
    TfrmMain main;
    ASSERT_TRUE(open(main));
    QLabel *status = main.catalogue()->lbSearchStatus();
    type(main, QStringLiteral("pen"));
    EXPECT_FALSE(status->isVisible());
    s_gateway->stop();
    type(main, QStringLiteral("red"));
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("검색하지 못했습니다: ")))
        << status->text().toStdString();
    EXPECT_TRUE(main.catalogue()->pages()->cards().isEmpty());
    ASSERT_TRUE(s_gateway->restart());
}

} // namespace
} // namespace kestrel
