// The catalogue statement: what its text must hold, and what the real database returns for it.
#include "cataloguetesting.h"

#include "catalogue/productquery.h"
#include "util/variants.h"

#include <QMultiMap>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::productKeys;

CatalogueFlags fixedFlags()
{
    // The date is fixed so that the statement's date literals can be compared as text; the other
    // flags keep their defaults.
    CatalogueFlags flags;
    flags.today = QStringLiteral("2026-12-16");
    return flags;
}

CatalogueSearchState category(const QString &dbrCd, const QString &jbrCd)
{
    // This is the state with a category chosen and no words yet. Tests that search inside the
    // category add their words to it or pass them separately.
    CatalogueSearchState search;
    search.CategoryMode = true;
    search.SelectedDbrCd = dbrCd;
    search.SelectedJbrCd = jbrCd;
    return search;
}

// ---- The statement text ---------------------------------------------------------------------

TEST(ProductStatement, PriceLevelBranches)
{
    struct Case
    {
        const char *level;
        QString fragment;
    };
    // The price level is pasted in as the operand of the CASE, so the database picks the branch.
    // Level 11 works out a price from INDANGA per MEQTY and falls back to SILWONGA when MEQTY is
    // not above zero, which also avoids a division by zero. Level 12 matches no WHEN: the price
    // becomes SBJAMT and the event price 0.
    const Case cases[] = {
        {"11", QStringLiteral(
                   "CASE '11' WHEN '11' THEN CASE WHEN a.MEQTY > 0 THEN (a.INDANGA / a.MEQTY) * a.QTY ELSE "
                   "a.SILWONGA END")},
        {"15", QStringLiteral("WHEN '15' THEN a.SILWONGA")},
        {"20", QStringLiteral("WHEN '20' THEN a.SBJAMT")},
        {"25", QStringLiteral("WHEN '25' THEN a.PMDG05")},
        {"25", QStringLiteral("WHEN '25' = '25' THEN q.PMDG05")},
        {"12", QStringLiteral("CASE '12' WHEN")},
        {"12", QStringLiteral("ELSE a.SBJAMT END DG")},
        {"12", QStringLiteral(" ELSE 0 END, 0) EVENTDG")},
    };
    for (const Case &c : cases) {
        const ProductQuery query(QStringLiteral("C0002"), QString::fromLatin1(c.level), fixedFlags());
        // The event list serves as the sample because its text holds both the product's price and
        // the event price.
        EXPECT_TRUE(query.eventProducts().contains(c.fragment))
            << c.level << ": " << c.fragment.toStdString();
    }
}

TEST(ProductStatement, EventWindowPictureTurnAndOrderings)
{
    CatalogueFlags flags = fixedFlags();
    const ProductQuery plain(QStringLiteral("C0002"), QStringLiteral("21"), flags);
    const QString event = plain.eventProducts();
    // The first and the last day both belong to the event. The price column turns to 0 strictly
    // outside these dates, and the WHERE clause of the event list keeps the same two days with <=
    // and >=, so the two conditions have to change together.
    EXPECT_TRUE(
        event.contains(QStringLiteral("WHEN (q.STARTDT > '2026-12-16') or (q.ENDDT < '2026-12-16') THEN 0")));
    EXPECT_TRUE(
        event.contains(QStringLiteral(" WHERE (q.STARTDT <= '2026-12-16') And (q.ENDDT >= '2026-12-16')")));
    EXPECT_TRUE(event.endsWith(QStringLiteral(" ORDER BY a.PRODNM, a.SBJAMT Desc, a.QTY")));
    EXPECT_TRUE(event.contains(QStringLiteral("p.buyercd = 'C0002'")));
    EXPECT_TRUE(event.contains(QStringLiteral("j7.STOCKGB = 'MJ'")));
    EXPECT_FALSE(event.contains(QStringLiteral("d.Turn = 0")));
    EXPECT_FALSE(event.contains(u'\n'));
    EXPECT_FALSE(event.contains(u'\r'));
    EXPECT_FALSE(plain.singleProduct(QStringLiteral("P0001"), 2).contains(QStringLiteral("ORDER BY")));
    // PDCODE and SEQNO together pick the product, so there is nothing to order. SEQNO goes in as a
    // bare number, PDCODE as a quoted text.
    EXPECT_TRUE(plain.singleProduct(QStringLiteral("P0001"), 2)
                    .endsWith(QStringLiteral(" WHERE (a.PDCODE = 'P0001') And (a.SEQNO = 2)")));

    flags.MultiProdPic = true;
    flags.MicdiBarcode = true;
    const ProductQuery barcode(QStringLiteral("C0002"), QStringLiteral("21"), flags);
    // The test for Turn belongs to the ON clause of the outer join. In the WHERE clause it would
    // drop products that have no picture, because their Turn is null.
    EXPECT_TRUE(barcode.eventProducts().contains(QStringLiteral(
        "LEFT JOIN BAS_PRODPIC d ON (a.pdcode = d.pdcode And a.seqno = d.seqno And d.Turn = 0)")));
    EXPECT_TRUE(
        barcode.eventProducts().endsWith(QStringLiteral(" ORDER BY a.BARCODE, a.SBJAMT Desc, a.QTY")));
    // Category lists stay by name.
    EXPECT_TRUE(barcode.category(QStringLiteral("001"), QStringLiteral("001001"))
                    .endsWith(QStringLiteral(" ORDER BY a.PRODNM, a.SBJAMT Desc, a.QTY")));
}

TEST(ProductStatement, CategoryRestrictionOfASearchInBothForms)
{
    // The major code carries a trailing blank on purpose: both forms below have to compare with
    // '003', without it.
    const CatalogueSearchState search = category(QStringLiteral("003 "), QStringLiteral("003001"));
    const ProductQuery ours(QStringLiteral("C0002"), QStringLiteral("21"), fixedFlags());
    const QString oursText = ours.nameMatch({QStringLiteral("pen"), QStringLiteral("red")}, search);
    // The inner join loses no rows here. A detail row without a product row has null in DBRCD and
    // JBRCD, and the category condition would turn it away after an outer join as well.
    EXPECT_TRUE(oursText.contains(
        QStringLiteral(" FROM BAS_ProdDetail a JOIN BAS_Product b ON (b.PDCODE = a.PDCODE)")));
    // The words are put in upper case to match Upper(a.PRODNM), and each has to occur in the name.
    // The fragment runs on to ORDER BY, so a further condition at the end would fail the test.
    EXPECT_TRUE(
        oursText.contains(QStringLiteral("WHERE (Upper(a.PRODNM) LIKE '%PEN%') And (Upper(a.PRODNM) LIKE "
                                         "'%RED%') And b.DBRCD STARTING WITH '003' And b.JBRCD = '003001' "
                                         "ORDER BY")));

    const ProductQuery literal(QStringLiteral("C0002"), QStringLiteral("21"), fixedFlags(),
                               CategoryFilterForm::Literal);
    const QString literalText = literal.nameMatch({QStringLiteral("pen")}, search);
    EXPECT_TRUE(literalText.contains(QStringLiteral(" FROM BAS_ProdDetail a LEFT JOIN BAS_Product b")));
    EXPECT_TRUE(literalText.contains(QStringLiteral(
        "(Upper(a.PRODNM) LIKE '%PEN%') And SubString(b.DBRCD From 1 For 3) = '003' And b.JBRCD = "
        "'003001' ORDER BY")));

    // Outside category mode nothing restricts, and the product table stays outer-joined.
    const QString free = ours.nameMatch({QStringLiteral("pen")}, CatalogueSearchState{});
    EXPECT_FALSE(free.contains(QStringLiteral("JBRCD =")));
    EXPECT_TRUE(free.contains(QStringLiteral("LEFT JOIN BAS_Product b")));
    // A major code shorter than three characters keeps the substring test.
    EXPECT_TRUE(ours.categoryCondition(QStringLiteral("01"), QStringLiteral("01001"))
                    .startsWith(QStringLiteral("SubString(b.DBRCD From 1 For 3) = '01'")));
}

TEST(ProductStatement, WordsAreQuotedLiterals)
{
    // The buyer code holds a quote too, since it goes into the text of the statement just as the
    // word does.
    const ProductQuery query(QStringLiteral("C'02"), QStringLiteral("21"), fixedFlags());
    const QList<SearchStep> steps = query.singleWordSteps(QStringLiteral("o'neil"), CatalogueSearchState{});
    ASSERT_EQ(steps.size(), 2); // item numbers, then the general match
    // The word is put in upper case and its quote doubled: o'neil becomes 'O''NEIL'. A single
    // quote would end the literal early and break the statement.
    EXPECT_TRUE(steps.first().sql.contains(QStringLiteral("a.PUMBUN5 = 'O''NEIL'")));
    EXPECT_TRUE(steps.last().sql.contains(QStringLiteral("Upper(a.PRODNM) LIKE '%O''NEIL%'")));
    EXPECT_TRUE(steps.last().sql.contains(QStringLiteral("p.buyercd = 'C''02'")));
}

TEST(ProductStatement, GeneralMatchForms)
{
    struct Case
    {
        const char *word;
        bool specSearch;
        QString condition;
    };
    // Two things decide the form. A number of six or more digits is looked for anywhere inside a
    // barcode, while another word has to equal the whole barcode; both are looked for inside the
    // name. SpecSearch adds the GYUKUK column with a further OR, so it can widen the result but
    // not narrow it.
    const Case cases[] = {
        {"12345678", false,
         QStringLiteral("((Upper(a.BARCODE) Like '%12345678%') OR (Upper(a.PRODNM) LIKE '%12345678%'))")},
        {"123456", true,
         QStringLiteral("((Upper(a.BARCODE) Like '%123456%') OR (Upper(a.PRODNM) LIKE '%123456%') Or "
                        "(Upper(b.GYUKUK) Like '%123456%'))")},
        {"ink", false, QStringLiteral("(Upper(a.BARCODE) = 'INK' OR Upper(a.PRODNM) LIKE '%INK%')")},
        // Numbers shorter than six characters are never remembered as numeric: the word's form.
        {"737", false, QStringLiteral("(Upper(a.BARCODE) = '737' OR Upper(a.PRODNM) LIKE '%737%')")},
        {"0.38", true,
         QStringLiteral("((Upper(a.BARCODE) = '0.38' OR Upper(a.PRODNM) LIKE '%0.38%') Or "
                        "(Upper(b.GYUKUK) Like '%0.38%'))")},
        {"ink", true,
         QStringLiteral("((Upper(a.BARCODE) = 'INK' OR Upper(a.PRODNM) LIKE '%INK%') Or "
                        "(Upper(b.GYUKUK) Like '%INK%'))")},
    };
    for (const Case &c : cases) {
        CatalogueFlags flags = fixedFlags();
        flags.SpecSearch = c.specSearch;
        const ProductQuery query(QStringLiteral("C0002"), QStringLiteral("21"), flags);
        const QList<SearchStep> steps =
            query.singleWordSteps(QString::fromLatin1(c.word), CatalogueSearchState{});
        // The general match is the last step of the ladder. Setting the condition between WHERE
        // and ORDER BY makes the comparison cover the whole clause, so a missing or an added part
        // shows up.
        EXPECT_TRUE(
            steps.last().sql.contains(QStringLiteral(" WHERE ") + c.condition + QStringLiteral(" ORDER BY")))
            << c.word << ' ' << steps.last().sql.toStdString();
    }
    // A numeric word of 7 or more characters tried the specification with the barcode already.
    CatalogueFlags flags = fixedFlags();
    flags.SpecSearch = true;
    // With seven digits the first step already compares GYUKUK beside the exact barcode. The last
    // step is reached after that one found nothing, so asking for the column again could not add a
    // row.
    const QList<SearchStep> steps = ProductQuery(QStringLiteral("C0002"), QStringLiteral("21"), flags)
                                        .singleWordSteps(QStringLiteral("1234567"), {});
    EXPECT_TRUE(steps.first().sql.contains(
        QStringLiteral("WHERE ((a.BARCODE = '1234567') or (b.GYUKUK Like '%1234567%'))")));
    EXPECT_FALSE(steps.last().sql.contains(QStringLiteral("GYUKUK) Like")));
}

// ---- Against the real database -------------------------------------------------------------

class CatalogueQuery : public ::testing::Test
{
protected:
    // The tests of this suite share one gateway, one login and one dataset. Each query replaces
    // the dataset's rows, so results have to be read before the next query is sent.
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

    // The rows of a search for `words` (as the word list holds them), counting the statements sent.
    QStringList search(const QStringList &words, const CatalogueFlags &flags, int *statements = nullptr,
                       CatalogueSearchState state = {})
    {
        // The state is a copy, so words remembered during one search don't reach the next one
        // through the caller.
        state.words = words;
        int sent = 0;
        const SqlRunner counting = [&](const QString &sql, ClientDataSet &dataset) {
            // The count goes up before the statement is run, so a statement that fails is counted
            // as well.
            ++sent;
            s_shop->session().RunSql(sql, dataset);
        };
        const QueryOutcome outcome = OpenProductQuery(counting, QStringLiteral("C0002"), QStringLiteral("21"),
                                                      s_shop->dsDB(), {}, words.join(u' '), {}, flags, state);
        EXPECT_FALSE(outcome.failed) << outcome.error.toStdString();
        if (statements)
            *statements = sent;
        // When no statement was sent the dataset is closed, and productKeys() gives an empty list
        // for it.
        return productKeys(s_shop->dsDB());
    }

    // One value of the single-product lookup at a price level.
    qint64 lookup(const QString &pdCode, const QString &level, QStringView column, bool multiPicture = true)
    {
        CatalogueFlags flags = s_shop->flags();
        flags.MultiProdPic = multiPicture;
        CatalogueSearchState none;
        OpenProductQuery(s_shop->runner(), QStringLiteral("C0002"), level, s_shop->dsDB(),
                         QStringLiteral("1"), {}, pdCode, flags, none);
        // A missing row is reported here by product code. The -1 returned is no price that a test
        // expects, so the caller's comparison fails too.
        if (s_shop->dsDB().isEmpty()) {
            ADD_FAILURE() << "no row for " << pdCode.toStdString();
            return -1;
        }
        // Prices come as decimals such as 4800.00; rounding lets the tests compare plain whole
        // numbers.
        return VarToInt64Rounded(s_shop->dsDB().value(column));
    }

    static test::CatalogueSession *s_shop;
};

test::CatalogueSession *CatalogueQuery::s_shop = nullptr;

TEST_F(CatalogueQuery, FortySevenColumnsInTheirOrder)
{
    // The returned price is of no interest here; the call leaves the dataset open on the one row
    // whose columns are checked.
    lookup(QStringLiteral("T0020"), QStringLiteral("21"), u"DG");
    ClientDataSet &ds = s_shop->dsDB();
    ASSERT_EQ(ds.fieldCount(), 47);
    const QStringList expected = {QStringLiteral("PDCODE"),  QStringLiteral("SEQNO"),
                                  QStringLiteral("BARCODE"), QStringLiteral("PRODNM"),
                                  QStringLiteral("DANWE"),   QStringLiteral("SBJAMT"),
                                  QStringLiteral("JJSCD"),   QStringLiteral("JJSCDNM")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ds.fieldName(i), expected.at(i));
    // After the first eight names, single positions pin the rest. EVENT01 at 35 and EVENT10 at 44
    // leave room for exactly ten event columns, so one added or dropped before them shifts the
    // positions and fails the test.
    EXPECT_EQ(ds.fieldName(27), u"DG");
    EXPECT_EQ(ds.fieldName(32), u"SALEDG");
    EXPECT_EQ(ds.fieldName(33), u"EVENTDG");
    EXPECT_EQ(ds.fieldName(35), u"EVENT01");
    EXPECT_EQ(ds.fieldName(44), u"EVENT10");
    // The picture has to stay the last column: rowTexts() further down leaves out the last column
    // to skip the picture bytes.
    EXPECT_EQ(ds.fieldName(46), u"IMGNY");
    EXPECT_EQ(ds.text(u"SALEDG"), u"4800.00");
    EXPECT_EQ(ds.text(u"BIGO01"), u"a red pen for notes");
}

TEST_F(CatalogueQuery, PackQuantityJoinsTheName)
{
    CatalogueSearchState none;
    OpenProductQuery(s_shop->runner(), QStringLiteral("C0002"), QStringLiteral("21"), s_shop->dsDB(),
                     QStringLiteral("2"), {}, QStringLiteral("P0001"), s_shop->flags(), none);
    ASSERT_FALSE(s_shop->dsDB().isEmpty());
    // The pack quantity is appended to the name by the statement itself, here 12 as "(*12)", so
    // cards and lists get it with PRODNM.
    EXPECT_EQ(s_shop->dsDB().text(u"PRODNM"), u"젤러펜 볼펜(*12)");
}

TEST_F(CatalogueQuery, PricesByLevelAndEventWindow)
{
    struct Case
    {
        const char *product;
        const char *level;
        qint64 dg;
        qint64 eventDg;
    };
    // T0040 has a running event, and its prices show which column a level picks. Level 12 is
    // unknown and gives 2000, the same price as level 20, but no event price. T0041 still comes
    // back although its event is over, because the single-product lookup doesn't filter by the
    // event dates; just its event price drops to 0.
    const Case cases[] = {
        {"T0040", "11", 900, 700},
        {"T0040", "15", 950, 950},
        {"T0040", "20", 2000, 1900},
        {"T0040", "21", 1800, 1500},
        {"T0040", "25", 1700, 1400},
        {"T0040", "12", 2000, 0},
        // The event ended yesterday.
        {"T0041", "21", 1800, 0},
        {"T0041", "25", 1700, 0},
        // No event row: no event price at any level.
        {"T0022", "21", 800, 0},
        {"T0022", "15", 520, 0},
    };
    for (const Case &c : cases) {
        const QString product = QString::fromLatin1(c.product);
        const QString level = QString::fromLatin1(c.level);
        EXPECT_EQ(lookup(product, level, u"DG"), c.dg) << c.product << " level " << c.level;
        EXPECT_EQ(lookup(product, level, u"EVENTDG"), c.eventDg) << c.product << " level " << c.level;
    }
}

TEST_F(CatalogueQuery, ThreePicturesComeBackThreeTimesUnlessOnlyTheMainOne)
{
    CatalogueFlags flags = s_shop->flags();
    // The order matters: the pass with MultiProdPic runs last and leaves the main picture's single
    // row in the dataset for the file name check after the loop.
    for (bool multi : {false, true}) {
        flags.MultiProdPic = multi;
        CatalogueSearchState none;
        OpenProductQuery(s_shop->runner(), QStringLiteral("C0002"), QStringLiteral("21"), s_shop->dsDB(),
                         QStringLiteral("1"), {}, QStringLiteral("T0030"), flags, none);
        EXPECT_EQ(s_shop->dsDB().recordCount(), multi ? 1 : 3);
    }
    EXPECT_EQ(s_shop->dsDB().text(u"IMGFN"), u"front.png");
}

TEST_F(CatalogueQuery, EventProductsOfToday)
{
    const QueryOutcome outcome = OpenEventProducts(s_shop->runner(), QStringLiteral("C0002"),
                                                   QStringLiteral("21"), s_shop->dsDB(), s_shop->flags());
    EXPECT_FALSE(outcome.failed);
    // T0041 is missing because its event has ended: the event list filters by date where the
    // single-product lookup sets the price to 0.
    EXPECT_EQ(productKeys(s_shop->dsDB()), QStringList{QStringLiteral("T0040/1")});
    // productKeys() has walked past the last row, so the cursor has to go back before a value is
    // read.
    s_shop->dsDB().first();
    EXPECT_EQ(VarToInt64Rounded(s_shop->dsDB().value(u"EVENTDG")), 1500);
}

TEST_F(CatalogueQuery, SingleWordLadderAndAllWords)
{
    struct Case
    {
        QStringList words;
        bool specSearch;
        bool pumbun15;
        QStringList expected;
        int statements;
    };
    const auto keys = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *key : list)
            result.append(QString::fromLatin1(key));
        return result;
    };
    // A step is sent when the ones before it found nothing, so the statement count tells where a
    // search stopped. "pen-05-bk" is found as an item number by the first statement. "pen" finds
    // no item number and needs a second one for the name. Several words skip the ladder and take
    // one statement, and an empty entry between them changes nothing.
    const Case cases[] = {
        // 6 digits: barcodes ending in them.
        {{QStringLiteral("500035")}, false, true, keys({"P0002/1"}), 1},
        // 13 digits: the barcode itself; 12 digits never match a part of one.
        {{QStringLiteral("8801234500042")}, false, true, keys({"P0003/1"}), 1},
        {{QStringLiteral("880123450004")}, false, true, {}, 2},
        // 11 digits: item numbers after the barcode, only with 15-character item numbers.
        {{QStringLiteral("12345678901")}, false, true, keys({"T0025/1"}), 2},
        {{QStringLiteral("12345678901")}, false, false, {}, 1},
        // 10 digits: the barcode, item numbers, then part of a barcode or a name.
        {{QStringLiteral("8809000000")},
         false,
         true,
         keys({"T0022/1", "T0024/1", "T0025/1", "T0040/1", "T0041/1", "T0020/1", "T0030/1", "T0021/1",
               "T0023/1"}),
         3},
        // Item numbers of up to 10 characters, in any case.
        {{QStringLiteral("pen-05-bk")}, false, true, keys({"P0001/1"}), 1},
        {{QStringLiteral("ITEM-00010")}, false, true, keys({"T0024/1"}), 1},
        // 12 characters: no item-number step, so the item number LONGITEM-012 is not found.
        {{QStringLiteral("LONGITEM-012")}, false, true, {}, 2},
        // A name word.
        {{QStringLiteral("pen")}, false, true, keys({"T0022/1", "T0020/1", "T0021/1"}), 2},
        // The specification only when asked.
        {{QStringLiteral("ink")}, true, true, keys({"T0022/1"}), 2},
        {{QStringLiteral("ink")}, false, true, {}, 3},
        // Two words: both in the name, either order, any case; one statement.
        {{QStringLiteral("pen"), QStringLiteral("red")}, false, true, keys({"T0020/1", "T0021/1"}), 1},
        {{QStringLiteral("RED"), QString(), QStringLiteral("Pen")},
         false,
         true,
         keys({"T0020/1", "T0021/1"}),
         1},
    };
    for (const Case &c : cases) {
        // The flags are fetched again for each case, so a setting changed for one row of the table
        // can't carry over to the next.
        CatalogueFlags flags = s_shop->flags();
        flags.MultiProdPic = true;
        flags.SpecSearch = c.specSearch;
        flags.Pumbun15 = c.pumbun15;
        int statements = 0;
        EXPECT_EQ(search(c.words, flags, &statements), c.expected) << c.words.join(u' ').toStdString();
        EXPECT_EQ(statements, c.statements) << c.words.join(u' ').toStdString();
    }
}

TEST_F(CatalogueQuery, CategoryModeKeepsSearchesInsideTheCategory)
{
    CatalogueFlags flags = s_shop->flags();
    flags.MultiProdPic = true;
    // The same word is searched in two middle categories under one major category, so it is the
    // middle code that separates the results.
    EXPECT_EQ(search({QStringLiteral("red")}, flags, nullptr,
                     category(QStringLiteral("003"), QStringLiteral("003002"))),
              QStringList{QStringLiteral("T0023/1")});
    EXPECT_EQ(search({QStringLiteral("red")}, flags, nullptr,
                     category(QStringLiteral("003"), QStringLiteral("003001"))),
              (QStringList{QStringLiteral("T0020/1"), QStringLiteral("T0021/1")}));
    // No words in category mode: the category list; the remembered words are forgotten.
    CatalogueSearchState state = category(QStringLiteral("003"), QStringLiteral("003001"));
    // A remembered word is put in first, so that the empty list checked below can come only from
    // the query having cleared it. OpenProductQuery() changes the state object it is given.
    state.rememberedWords = {QStringLiteral("red")};
    OpenProductQuery(s_shop->runner(), QStringLiteral("C0002"), QStringLiteral("21"), s_shop->dsDB(), {}, {},
                     {}, flags, state);
    EXPECT_EQ(productKeys(s_shop->dsDB()),
              (QStringList{QStringLiteral("T0022/1"), QStringLiteral("T0020/1"), QStringLiteral("T0021/1")}));
    EXPECT_TRUE(state.rememberedWords.isEmpty());
    // No words outside category mode: nothing is asked, the dataset stays closed.
    CatalogueSearchState none;
    int statements = 0;
    search({}, flags, &statements, none);
    // The category list above left the dataset open. Finding it closed after no statement was sent
    // means that the call closes it itself, and old rows can't pass for the result of an empty
    // search.
    EXPECT_EQ(statements, 0);
    EXPECT_FALSE(s_shop->dsDB().isActive());
}

TEST_F(CatalogueQuery, ALevel25ShopSeesGradeFive)
{
    // This shop has a session and a gateway of its own next to the shared one, because the price
    // level comes with the login.
    test::CatalogueSession shop25;
    ASSERT_TRUE(shop25.start(QStringLiteral("shop25"), QStringLiteral("pass25")));
    EXPECT_EQ(shop25.session().state().PriceLevel, 25);
    CatalogueSearchState none;
    // The login state holds the price level as a number while the query takes text, hence the
    // conversion.
    OpenProductQuery(shop25.runner(), shop25.session().state().BuyerCd,
                     QString::number(shop25.session().state().PriceLevel), shop25.dsDB(), QStringLiteral("1"),
                     {}, QStringLiteral("T0020"), shop25.flags(), none);
    ASSERT_FALSE(shop25.dsDB().isEmpty());
    EXPECT_EQ(VarToInt64Rounded(shop25.dsDB().value(u"DG")), 4400);
    EXPECT_EQ(VarToInt64Rounded(shop25.dsDB().value(u"SALEDG")), 0); // the last price was another shop's
}

TEST_F(CatalogueQuery, AFailedSearchIsReportedNotThrown)
{
    ClientSession offline; // never connected
    CatalogueSearchState state;
    state.words = {QStringLiteral("pen")};
    // The runner's failure has to end up in the outcome. An exception that got out of
    // OpenProductQuery() would fail the test before the checks below.
    const QueryOutcome outcome =
        OpenProductQuery([&](const QString &sql, ClientDataSet &dataset) { offline.RunSql(sql, dataset); },
                         QStringLiteral("C0002"), QStringLiteral("21"), offline.dsDB(), {},
                         QStringLiteral("pen"), {}, s_shop->flags(), state);
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_FALSE(offline.dsDB().isActive());
}

// Short numbers: the barcode-part form belongs only to words of six or more characters.
TEST(ShortNumberSearch, OnlyRememberedNumbersMatchPartOfABarcode)
{
    // Each row sets one trap. 737 is inside the barcode of S0001 but in the name of S0002, 2023 is
    // inside the barcode of S0003 alone, and 0.38 is in the name of S0004 but also inside the
    // barcode 10.385 of S0005. The COMMIT at the end makes the rows visible to the connections
    // that query them later.
    const QString products = QStringLiteral(
        "INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, MEQTY) "
        "VALUES ('S0001', 1, '8809737000011', 'Stapler', 1, 'EA', 3000, 2500, 1);\n"
        "INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, MEQTY) "
        "VALUES ('S0002', 1, '8809100000028', 'Tape 737 clear', 1, 'EA', 1000, 800, 1);\n"
        "INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, MEQTY) "
        "VALUES ('S0003', 1, '8809202300035', 'Ruler', 1, 'EA', 1500, 1200, 1);\n"
        "INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, MEQTY) "
        "VALUES ('S0004', 1, '8809100000042', 'Gel refill 0.38', 1, 'EA', 900, 700, 1);\n"
        "INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, MEQTY) "
        "VALUES ('S0005', 1, '10.385', 'Lead', 1, 'EA', 500, 400, 1);\n"
        "COMMIT;\n");
    test::CatalogueSession shop;
    ASSERT_TRUE(shop.start(QStringLiteral("shop2"), QStringLiteral("Abc"), {products}));
    struct Case
    {
        const char *word;
        QStringList expected;
    };
    // 737000 sits in the middle of 8809737000011, not at its end, so a comparison with the last
    // six digits can't find it; the match on part of a barcode has to.
    const Case cases[] = {
        // A name holding the number; "Stapler" only has it inside its barcode.
        {"737", {QStringLiteral("S0002/1")}},
        // Inside a barcode only: nothing.
        {"2023", {}},
        {"0.38", {QStringLiteral("S0004/1")}},
        // Six digits are remembered as numeric and match inside a barcode.
        {"737000", {QStringLiteral("S0001/1")}},
        {"9737000", {QStringLiteral("S0001/1")}},
    };
    for (const Case &c : cases) {
        // A fresh state for each word keeps the words remembered from the case before out of the
        // search.
        CatalogueSearchState state;
        state.words = {QString::fromLatin1(c.word)};
        const QueryOutcome outcome =
            OpenProductQuery(shop.runner(), QStringLiteral("C0002"), QStringLiteral("21"), shop.dsDB(), {},
                             state.words.first(), {}, shop.flags(), state);
        EXPECT_FALSE(outcome.failed) << outcome.error.toStdString();
        EXPECT_EQ(productKeys(shop.dsDB()), c.expected) << c.word;
    }
}

// ---- The two forms of the category filter -----------------------------------------------------

// Every value of every row but the picture bytes, joined.
QStringList rowTexts(ClientDataSet &dataset)
{
    QStringList rows;
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        QStringList values;
        // The loop stops one column early because the picture is the last one.
        for (int i = 0; i < dataset.fieldCount() - 1; ++i)
            values.append(variantText(dataset.value(i)));
        rows.append(values.join(u'|'));
    }
    return rows;
}

// The ordering's own key of each row: rows with equal keys may come in either order in both forms.
QStringList orderKeys(ClientDataSet &dataset)
{
    // These are the columns of ORDER BY a.PRODNM, a.SBJAMT Desc, a.QTY. If the ordering of the
    // category and search statements changes, this key has to change with it.
    QStringList keys;
    for (dataset.first(); !dataset.eof(); dataset.next())
        keys.append(dataset.text(u"PRODNM") + u'|' + dataset.text(u"SBJAMT") + u'|' + dataset.text(u"QTY"));
    return keys;
}

TEST(CategoryFilterForms, SameRowsInTheSameOrder)
{
    test::CatalogueSession shop;
    ASSERT_TRUE(shop.start(QStringLiteral("shop2"), QStringLiteral("Abc"), {test::categoryMixSql()}));
    CatalogueFlags flags = shop.flags();
    // Both queries are built from the same buyer, level and flags, so a difference in the rows can
    // come only from the form of the category filter.
    const ProductQuery literal(QStringLiteral("C0002"), QStringLiteral("21"), flags,
                               CategoryFilterForm::Literal);
    const ProductQuery ours(QStringLiteral("C0002"), QStringLiteral("21"), flags,
                            CategoryFilterForm::IndexDriven);
    // Besides ordinary pairs there is "0060", longer than the three characters that the filter
    // compares, and 007 with 006001, where the middle code belongs to another major code.
    const QList<QPair<QString, QString>> categories = {
        {QStringLiteral("006"), QStringLiteral("006001")},  {QStringLiteral("006"), QStringLiteral("006002")},
        {QStringLiteral("0060"), QStringLiteral("006001")}, {QStringLiteral("007"), QStringLiteral("007001")},
        {QStringLiteral("007"), QStringLiteral("006001")},  {QStringLiteral("008"), QStringLiteral("008001")},
    };
    // Each list leads to another kind of statement: no words to the category list, one word to the
    // steps of the ladder, two words to the name match. The ten-digit number takes the ladder's
    // numeric route.
    const QList<QStringList> wordLists = {{},
                                          {QStringLiteral("same")},
                                          {QStringLiteral("mix"), QStringLiteral("1")},
                                          {QStringLiteral("6600000000")}};
    int compared = 0;
    int totalRows = 0;
    ClientDataSet &ds = shop.dsDB();
    for (const auto &[dbrCd, jbrCd] : categories) {
        const CatalogueSearchState search = category(dbrCd, jbrCd);
        for (const QStringList &words : wordLists) {
            QList<QPair<QString, QString>> statements;
            if (words.isEmpty()) {
                statements.append({literal.category(dbrCd, jbrCd), ours.category(dbrCd, jbrCd)});
            } else if (words.size() == 1) {
                const QList<SearchStep> a = literal.singleWordSteps(words.first(), search);
                const QList<SearchStep> b = ours.singleWordSteps(words.first(), search);
                // The steps are paired by position, so both forms must give the same number of
                // them; otherwise at(i) would run past the end of the shorter list.
                ASSERT_EQ(a.size(), b.size());
                for (int i = 0; i < a.size(); ++i)
                    statements.append({a.at(i).sql, b.at(i).sql});
            } else {
                statements.append({literal.nameMatch(words, search), ours.nameMatch(words, search)});
            }
            for (const auto &[literalSql, oursSql] : statements) {
                // Two equal texts would make the comparison pass without testing anything.
                ASSERT_NE(literalSql, oursSql);
                shop.session().RunSql(literalSql, ds);
                // Both statements load the same dataset, so the first result has to be copied out
                // before the second one replaces it.
                const QStringList literalKeys = orderKeys(ds);
                QStringList literalRows = rowTexts(ds);
                shop.session().RunSql(oursSql, ds);
                QStringList oursRows = rowTexts(ds);
                // Order and content are checked separately. The keys are compared in row order;
                // the full rows are sorted first, because rows with equal keys may change places
                // without being wrong.
                EXPECT_EQ(orderKeys(ds), literalKeys) << dbrCd.toStdString() << ' ' << jbrCd.toStdString();
                std::sort(literalRows.begin(), literalRows.end());
                std::sort(oursRows.begin(), oursRows.end());
                EXPECT_EQ(oursRows, literalRows) << dbrCd.toStdString() << ' ' << jbrCd.toStdString();
                totalRows += int(oursRows.size());
                ++compared;
            }
        }
    }
    // These floors keep the test from passing on too little data. Six categories with four word
    // lists make 24 pairs at one statement each, so reaching 30 needs the single words to
    // contribute several steps, and the row total shows that the results were not mostly empty.
    EXPECT_GE(compared, 30);
    EXPECT_GT(totalRows, 500);
}

} // namespace
} // namespace kestrel
