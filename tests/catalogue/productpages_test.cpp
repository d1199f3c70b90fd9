// Product pages: the layout arithmetic, the cards and the page buttons over a real result.
#include "cataloguetesting.h"

#include "catalogue/productcard.h"
#include "catalogue/productpages.h"
#include "catalogue/productpageview.h"
#include "catalogue/tprodssform.h"
#include "config/programfolder.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using productpages::cardPositions;
using productpages::pageButtonLayout;

TEST(ProductPageLayout, CardsPerRowAndTheirPlaces)
{
    EXPECT_EQ(productpages::cardsPerRow(1000), 3);
    // Cards start at x = 100 and step 250 across and 160 down, which leaves 10 pixels between
    // cards of 240 by 150. A fourth card in the row would start at 850 and run to 1090, past the
    // width of 1000, so index 3 opens the second row at (100, 180).
    EXPECT_EQ(cardPositions(4, 1000), (QList<QPoint>{{100, 20}, {350, 20}, {600, 20}, {100, 180}}));
    // Narrower than 450: every card starts a new row.
    EXPECT_EQ(productpages::cardsPerRow(449), 1);
    EXPECT_EQ(cardPositions(3, 449), (QList<QPoint>{{100, 20}, {100, 180}, {100, 340}}));
    // No card fits into a width of 100, yet the answer stays at one, so a division by the number
    // of cards per row can't meet a zero.
    EXPECT_EQ(productpages::cardsPerRow(100), 1);
}

TEST(ProductPageLayout, PageButtons)
{
    // A page holds 50 rows. Fifty rows need no second page and get no buttons at all, 51 get two,
    // and 120 round up to three.
    EXPECT_TRUE(pageButtonLayout(50, 1000).positions.isEmpty());
    EXPECT_EQ(pageButtonLayout(51, 1000).positions, (QList<QPoint>{{120, 10}, {160, 10}}));
    EXPECT_EQ(pageButtonLayout(120, 1000).positions.size(), 3);
    EXPECT_EQ(pageButtonLayout(120, 1000).stripHeight, 48);
    // 700 rows in a strip 750 wide: ten buttons fit a row, the other four wrap and the strip grows.
    const productpages::PageButtonLayout wrapped = pageButtonLayout(700, 750);
    // 700 / 50 = 14 pages. The size is asserted because the at() calls below would run out of
    // range on a shorter list.
    ASSERT_EQ(wrapped.positions.size(), 14);
    // Buttons step 40 pixels from x = 120, so index 9 sits at 120 + 9 * 40 = 480. Index 10 returns
    // to 120 one row lower, and the last, index 13, lands at 120 + 3 * 40 = 240. The second row
    // adds its 40 pixels to the strip: 48 + 40 = 88.
    EXPECT_EQ(wrapped.positions.at(9), QPoint(480, 10));
    EXPECT_EQ(wrapped.positions.at(10), QPoint(120, 50));
    EXPECT_EQ(wrapped.positions.last(), QPoint(240, 50));
    EXPECT_EQ(wrapped.stripHeight, 88);
}

CatalogueRow rowWith(const QString &dg, const QString &saleDg, const QString &eventDg, const QString &sbjamt)
{
    CatalogueRow row;
    // The columns are first filled with empty texts, because the assignments by index below need
    // the entries to exist. Columns that stay unset read as empty.
    for (int i = 0; i < CatalogueRow::ColumnCount; ++i)
        row.values.append(QString());
    row.values[CatalogueRow::PDCODE] = QStringLiteral("X1");
    row.values[CatalogueRow::SEQNO] = QStringLiteral("1");
    row.values[CatalogueRow::PRODNM] = QStringLiteral("Sample product");
    row.values[CatalogueRow::GYUKUK] = QStringLiteral("A4 size");
    row.values[CatalogueRow::DG] = dg;
    row.values[CatalogueRow::SALEDG] = saleDg;
    row.values[CatalogueRow::EVENTDG] = eventDg;
    row.values[CatalogueRow::SBJAMT] = sbjamt;
    return row;
}

TEST(ProductPageLayout, PriceTexts)
{
    struct Case
    {
        CatalogueRow row;
        QString price;
        QString consumer;
    };
    // The event price wins over the sale price, and that over DG; a zero counts as no price. The
    // third row has 5000, 4800 and 1500.00 and shows 1,500. The consumer price comes from SBJAMT
    // and stays empty for zero, also when it is written "0.00", so the test for zero has to go by
    // value and not by text.
    const Case cases[] = {
        {rowWith(QStringLiteral("5000.00"), QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("6000.00")),
         QStringLiteral("5,000원"), QStringLiteral("6,000원")},
        {rowWith(QStringLiteral("5000"), QStringLiteral("4800.00"), QStringLiteral("0"), QStringLiteral("0")),
         QStringLiteral("4,800원"), QString()},
        {rowWith(QStringLiteral("5000"), QStringLiteral("4800"), QStringLiteral("1500.00"),
                 QStringLiteral("0.00")),
         QStringLiteral("1,500원"), QString()},
    };
    for (const Case &c : cases) {
        const productpages::PriceTexts texts = productpages::priceTexts(c.row);
        EXPECT_EQ(texts.price, c.price);
        EXPECT_EQ(texts.consumerPrice, c.consumer);
    }
}

TEST(ProductCardWidget, ALongNameEndsWithAnEllipsisAndShowsWholeInItsTooltip)
{
    QTemporaryDir folder;
    test::writeShippedPictures(folder.path());
    ProgramFolder::setPath(folder.path() + u'/');
    CatalogueRow row = rowWith(QStringLiteral("5000"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    const QString longName = QStringLiteral("가람 데일리 만년필 고급형 선물세트 특대 (검정, 파랑, 빨강)");
    row.values[CatalogueRow::PRODNM] = longName;
    ProductCard card(row, 1);
    const QLabel *name = card.lbName();
    EXPECT_TRUE(name->text().endsWith(u'…')) << qPrintable(name->text());
    // chopped(1) takes off the ellipsis, which is a single character; what is left has to be an
    // unchanged beginning of the full name.
    EXPECT_TRUE(longName.startsWith(name->text().chopped(1)));
    // The width is measured with the label's own font, so the check holds whichever font the
    // machine supplies and no cut position is written down here.
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
    EXPECT_EQ(name->toolTip(), longName);

    ProductCard shortCard(rowWith(QStringLiteral("5000"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")), 2);
    EXPECT_EQ(shortCard.lbName()->text(), u"Sample product");
    EXPECT_TRUE(shortCard.lbName()->toolTip().isEmpty());
}

TEST(ProductCardWidget, PriceBoldAndConsumerPriceStruckOut)
{
    QTemporaryDir folder;
    test::writeShippedPictures(folder.path());
    ProgramFolder::setPath(folder.path() + u'/');
    ProductCard card(
        rowWith(QStringLiteral("5000"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("6000")), 7);
    EXPECT_EQ(card.size(), QSize(240, 150));
    EXPECT_EQ(card.lbPrice()->text(), u"5,000원");
    EXPECT_TRUE(card.lbPrice()->font().bold());
    EXPECT_EQ(card.lbPrice()->pos(), QPoint(120, 90));
    EXPECT_EQ(card.lbConsumerPrice()->text(), u"6,000원");
    EXPECT_TRUE(card.lbConsumerPrice()->font().strikeOut());
    // The card is never shown in this test, so isVisible() would be false for all its labels.
    // isHidden() tells whether the label itself was hidden.
    EXPECT_FALSE(card.lbConsumerPrice()->isHidden());
    EXPECT_EQ(card.imgProd()->objectName(), u"Prod7");
    EXPECT_EQ(card.lbName()->text(), u"Sample product");
    EXPECT_EQ(card.seQty()->value(), 1);

    // The signal carries the card's row and the quantity at the moment of the click, so the spin
    // box is changed first and the 4 has to arrive as the second argument.
    QSignalSpy added(&card, &ProductCard::addToCartRequested);
    card.seQty()->setValue(4);
    QTest::mouseClick(card.imgCart(), Qt::LeftButton);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).value<CatalogueRow>().text(CatalogueRow::PDCODE), u"X1");
    EXPECT_EQ(added.at(0).at(1).toInt(), 4);
    card.resetQuantity();
    EXPECT_EQ(card.seQty()->value(), 1);

    ProductCard noConsumer(
        rowWith(QStringLiteral("5000"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")), 1);
    EXPECT_TRUE(noConsumer.lbConsumerPrice()->isHidden());
}

TEST(ProductDetailWindow, HeaderPictureScalesToTwoHundredWide)
{
    // The height follows the width in proportion: 90 * 200 / 120 = 150, and 100 * 200 / 400 = 50
    // for the flat picture.
    EXPECT_EQ(TProdSSForm::headerPictureSize(QSize(120, 90)), QSize(200, 150));
    EXPECT_EQ(TProdSSForm::headerPictureSize(QSize(400, 100)), QSize(200, 50));
    // A picture that decodes without width counts as square.
    EXPECT_EQ(TProdSSForm::headerPictureSize(QSize(0, 0)), QSize(200, 200));
    // With a width of zero there is no ratio to work out, so the height of 50 is ignored and the
    // square comes back.
    EXPECT_EQ(TProdSSForm::headerPictureSize(QSize(0, 50)), QSize(200, 200));
}

// The product area of the main window in small: pnRight with the scroll box and the page strip.
class ProductArea : public ::testing::Test
{
protected:
    // The gateway and the login are shared by the tests of this suite, while the widgets are built
    // anew for each test in SetUp(). The dataset belongs to the shared shop, so a test has to open
    // its own result and not count on what the one before left.
    static void SetUpTestSuite()
    {
        s_shop = new test::CatalogueSession;
        ASSERT_TRUE(s_shop->start());
    }
    static void TearDownTestSuite()
    {
        delete s_shop;
        s_shop = nullptr;
    }

    void SetUp() override
    {
        // A width of 1000 gives the rows of three cards whose places the tests check, and the
        // strip's height of 48 is the one pageButtonLayout() gives for a single row of buttons.
        m_pnRight.resize(1000, 700);
        auto *layout = new QVBoxLayout(&m_pnRight);
        layout->setContentsMargins(0, 0, 0, 0);
        m_sbBody = new QScrollArea(&m_pnRight);
        m_sbBody->setWidget(new QWidget);
        m_sbBody->setWidgetResizable(true);
        m_pnPage = new QWidget(&m_pnRight);
        m_pnPage->setFixedHeight(48);
        layout->addWidget(m_sbBody, 1);
        layout->addWidget(m_pnPage);
        m_pnRight.show();
        m_view = new ProductPageView(s_shop->dsDB(), &m_pnRight, m_sbBody, m_pnPage, &m_pnRight);
    }

    // The category list of a middle category, shown as the category click shows it.
    void showCategory(const QString &jbrCd, bool multiPicture = true)
    {
        // With MultiProdPic set the query joins just the main picture, so the record count equals
        // the number of products. Without it a product with several pictures comes back in several
        // rows.
        CatalogueFlags flags = s_shop->flags();
        flags.MultiProdPic = multiPicture;
        CatalogueSearchState search;
        search.CategoryMode = true;
        search.SelectedDbrCd = jbrCd.left(3);
        search.SelectedJbrCd = jbrCd;
        // The view works on the same dataset that the query is about to replace, so the old cards
        // go first. The buttons come after the query, because the record count is known only then.
        m_view->clear();
        OpenProductQuery(s_shop->runner(), QStringLiteral("C0002"), QStringLiteral("21"), s_shop->dsDB(), {},
                         {}, {}, flags, search);
        m_view->BuildPageButtons(s_shop->dsDB().recordCount(), false);
        showPage(1);
    }

    void showPage(int page)
    {
        m_view->ShowProductPage(page);
        // Pictures arrive after ShowProductPage() has returned. qWaitFor() keeps the event loop
        // running until none is pending, or fails the test after ten seconds; callers can then
        // check pictures at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view->picturesPending(); }, 10000));
    }

    QStringList buttonCaptions() const
    {
        QStringList captions;
        for (QPushButton *button : m_view->pageButtons())
            captions.append(button->text());
        return captions;
    }

    static test::CatalogueSession *s_shop;
    QWidget m_pnRight;
    QScrollArea *m_sbBody = nullptr;
    QWidget *m_pnPage = nullptr;
    ProductPageView *m_view = nullptr;
};

test::CatalogueSession *ProductArea::s_shop = nullptr;

TEST_F(ProductArea, HundredTwentyRowsMakeThreePagesOfCardsWithTheirPictures)
{
    // Smaller pictures would not be fetched by separate BLOB requests, and the request counts
    // further down would have nothing to count.
    ASSERT_GT(test::pngPicture(120, 90, QColor(40, 90, 200)).size(), 256)
        << "the pictures must travel by handle";
    showCategory(QStringLiteral("004120"));
    EXPECT_EQ(buttonCaptions(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QList<ProductCard *> cards = m_view->cards();
    ASSERT_EQ(cards.size(), 50);
    EXPECT_EQ(cards.at(0)->pos(), QPoint(100, 20));
    EXPECT_EQ(cards.at(1)->pos(), QPoint(350, 20));
    EXPECT_EQ(cards.at(2)->pos(), QPoint(600, 20));
    EXPECT_EQ(cards.at(3)->pos(), QPoint(100, 180));
    EXPECT_EQ(cards.at(0)->row().text(CatalogueRow::PRODNM), u"Item 004120-001");
    EXPECT_EQ(cards.at(0)->lbPrice()->text(), u"901원");
    EXPECT_EQ(cards.at(0)->lbConsumerPrice()->text(), u"1,001원");
    for (ProductCard *card : std::as_const(cards)) {
        EXPECT_EQ(card->picture().size(), QSize(120, 90));
        EXPECT_EQ(card->imgProd()->toolTip(), u"item.png");
    }
    // The current page's button in red letters, the others in the default colour.
    const QColor red(255, 0, 0);
    EXPECT_EQ(m_view->pageButtons().at(0)->palette().color(QPalette::ButtonText), red);
    EXPECT_NE(m_view->pageButtons().at(1)->palette().color(QPalette::ButtonText), red);

    // Page 3 through its button: the last 20 rows; only its own pictures travel, in one request.
    s_shop->blobRequests();
    QTest::mouseClick(m_view->pageButtons().at(2), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view->picturesPending(); }, 10000));
    // The call before the click moved the log offset past page 1, so this list holds just what
    // page 3 asked for. Pages 1 and 2 take 100 of the 120 rows, which leaves 20 pictures; a single
    // entry shows that they were asked for together.
    EXPECT_EQ(s_shop->blobRequests(), QStringList{QStringLiteral("BLOB x20")});
    cards = m_view->cards();
    ASSERT_EQ(cards.size(), 20);
    EXPECT_EQ(cards.first()->row().text(CatalogueRow::PRODNM), u"Item 004120-101");
    EXPECT_EQ(m_view->currentPage(), 3);
    EXPECT_EQ(m_view->pageButtons().at(2)->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_NE(m_view->pageButtons().at(0)->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_TRUE(cards.first()->hasPicture());

    // Back on page 1 the pictures travel again: the dataset let go of them when the page went.
    showPage(1);
    EXPECT_EQ(s_shop->blobRequests(), QStringList{QStringLiteral("BLOB x50")});
    m_pnRight.resize(1000, 700);
    EXPECT_TRUE(m_pnRight.grab().save(test::screenshotFolder() + QStringLiteral("/cards-page.png")));
}

TEST_F(ProductArea, FiftyOneRowsMakeTwoPagesFiftyMakeOne)
{
    showCategory(QStringLiteral("004051"));
    EXPECT_EQ(buttonCaptions(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(m_view->cards().size(), 50);
    showPage(2);
    EXPECT_EQ(m_view->cards().size(), 1);
    // Showing a second category on the same view also checks that the two buttons of the first one
    // are gone.
    showCategory(QStringLiteral("004050"));
    EXPECT_TRUE(buttonCaptions().isEmpty());
    EXPECT_EQ(m_view->cards().size(), 50);

    // The wheel scrolls one line a notch: backward down, forward up.
    QScrollBar *bar = m_sbBody->verticalScrollBar();
    // Two notches down must not reach the end of the range, or the bar would stop there and the
    // values below would not be whole steps.
    ASSERT_GT(bar->maximum(), 3 * bar->singleStep());
    // Qt reports one notch of an ordinary wheel as 120, negative towards the user. The event goes
    // to the viewport, where a scroll area receives its wheel input.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), m_sbBody->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_sbBody->viewport(), &event);
    };
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(bar->value(), 2 * bar->singleStep());
    wheel(120);
    EXPECT_EQ(bar->value(), bar->singleStep());
}

TEST_F(ProductArea, RepeatedPictureRowsOfOneProductMakeOneCard)
{
    showCategory(QStringLiteral("003002"), false);
    // Eight rows become six cards, so two of the rows are repeats that differ in their picture
    // alone.
    EXPECT_EQ(s_shop->dsDB().recordCount(), 8);
    const QList<ProductCard *> cards = m_view->cards();
    QStringList names;
    for (ProductCard *card : cards)
        names.append(card->row().text(CatalogueRow::PRODNM));
    // The cards keep the order of the statement. "red marker" comes last because lower-case
    // letters sort after capitals there.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Copy paper"), QStringLiteral("Drawing paper"),
                                  QStringLiteral("Event glue"), QStringLiteral("Past event tape"),
                                  QStringLiteral("Sketch book"), QStringLiteral("red marker")}));
    // A product without a picture shows the shipped no-picture image with an empty hint.
    EXPECT_EQ(cards.first()->picture().size(), QSize(100, 100));
    EXPECT_TRUE(cards.first()->imgProd()->toolTip().isEmpty());
}

} // namespace
} // namespace kestrel
