/*
 * Builds the catalogue's SQL statements and runs them into a dataset. ProductQuery puts each
 * statement together from shared columns and joins plus a condition and an ordering, so the
 * listings built here return the same columns. A one-word search becomes a list of steps tried in
 * order until one finds rows or is marked final; if none does, the word is looked for in the
 * product names. The Open functions close the dataset first, choose the statement and turn a
 * server error into a failed outcome with the dataset closed.
 */
#include "catalogue/productquery.h"

#include "connection/clientdataset.h"
#include "connection/loginstate.h"
#include "connection/sqlgateway.h"
#include "util/text.h"

namespace kestrel {

namespace {
constexpr int majorPrefixLength = 3;
// These lengths choose the steps of a one-word search: a number of 6 characters is tried as a
// barcode ending, one of 7 or more as a whole barcode, and from 11 on the wider steps are skipped.
constexpr int barcodeSuffixLength = 6;
constexpr int shortestBarcode = 7;
constexpr int longestItemNumberWord = 10;
constexpr int shortestLongNumber = 11;
constexpr int longestPumbun = 15;

// The text starts with a blank because it is appended directly to the condition.
QString orderingText(Ordering ordering)
{
    switch (ordering) {
    case Ordering::ByName:
        return QStringLiteral(" ORDER BY a.PRODNM, a.SBJAMT Desc, a.QTY");
    case Ordering::ByBarcode:
        return QStringLiteral(" ORDER BY a.BARCODE, a.SBJAMT Desc, a.QTY");
    case Ordering::None:
        break;
    }
    return {};
}

// Grades are padded to two digits: table a with grade 3 gives a.PMDG03, grade 10 gives a.PMDG10.
QString gradeColumn(QChar table, int grade)
{
    return QString(table) + QStringLiteral(".PMDG") +
           QStringLiteral("%1").arg(grade, 2, 10, QLatin1Char('0'));
}

// (Upper(a.PRODNM) LIKE '%U%') for every non-empty word, joined with And.
QString allWordsInName(const QStringList &words)
{
    QStringList conditions;
    for (const QString &word : words) {
        const QString upper = trimBlanks(word).toUpper();
        if (!upper.isEmpty())
            conditions.append(QStringLiteral("(Upper(a.PRODNM) LIKE ") + SqlQuote(u'%' + upper + u'%') +
                              u')');
    }
    // Empty when no word has any text; searchWords() relies on that to avoid running a statement
    // without a condition.
    return conditions.join(QStringLiteral(" And "));
}

// The general match of one word, in upper case: a numeric word may be part of a barcode, any other
// word is the whole barcode; both may be part of the name and, when asked, of the specification.
QString generalMatch(const QString &upper, bool numeric, bool withSpecification)
{
    const QString like = SqlQuote(u'%' + upper + u'%');
    // The numeric form is a bare chain of ORs, so both returns below put brackets around it.
    // Without them an And added for the category would bind to the last alternative alone.
    const QString core = numeric ? QStringLiteral("(Upper(a.BARCODE) Like ") + like +
                                       QStringLiteral(") OR (Upper(a.PRODNM) LIKE ") + like + u')'
                                 : QStringLiteral("(Upper(a.BARCODE) = ") + SqlQuote(upper) +
                                       QStringLiteral(" OR Upper(a.PRODNM) LIKE ") + like + u')';
    if (withSpecification)
        return u'(' + core + QStringLiteral(" Or (Upper(b.GYUKUK) Like ") + like + QStringLiteral("))");
    return numeric ? u'(' + core + u')' : core;
}
} // namespace

bool readsAsNumber(const QString &word)
{
    bool ok = false;
    word.toDouble(&ok);
    return ok;
}

ProductQuery::ProductQuery(const QString &buyerCd, const QString &priceLevelText, const CatalogueFlags &flags,
                           CategoryFilterForm form)
    : m_buyerCd(buyerCd)
    , m_level(SqlQuote(priceLevelText))
    , m_flags(flags)
    , m_form(form)
{}

// The customer's price by its level: the level is a literal, so the server picks one branch.
QString ProductQuery::priceCase() const
{
    // At level 11 an INDANGA of 1000 with MEQTY 10 and QTY 2 comes to 1000 / 10 * 2 = 200; a MEQTY
    // of zero or null takes SILWONGA instead, which also avoids dividing by zero. Levels 21 to 30
    // map to PMDG01 to PMDG10, and an unknown level gets SBJAMT.
    QString text =
        QStringLiteral("CASE ") + m_level +
        QStringLiteral(" WHEN '11' THEN CASE WHEN a.MEQTY > 0 THEN (a.INDANGA / a.MEQTY) * a.QTY ELSE "
                       "a.SILWONGA END WHEN '15' THEN a.SILWONGA WHEN '20' THEN a.SBJAMT");
    for (int grade = 1; grade <= 10; ++grade)
        text += QStringLiteral(" WHEN '%1' THEN ").arg(20 + grade) + gradeColumn(u'a', grade);
    return text + QStringLiteral(" ELSE a.SBJAMT END");
}

// The event price, valid only within the event period. A variant without an event row has no event
// price at any level (level 15 would otherwise take the real cost as an event price and hide the
// last sale price on the cards).
QString ProductQuery::eventPriceCase() const
{
    const QString today = SqlQuote(m_flags.today);
    // CASE takes the first branch that matches, so the tests for a missing event row and for the
    // period must stand before the level branches. Both end dates belong to the period. The outer
    // Coalesce turns an empty price column into 0.
    QString text = QStringLiteral("Coalesce(CASE WHEN q.PDCODE IS NULL THEN 0 WHEN (q.STARTDT > ") + today +
                   QStringLiteral(") or (q.ENDDT < ") + today + QStringLiteral(") THEN 0");
    // This CASE has no selector because its first tests look at columns, so each level branch
    // spells out its own comparison.
    const auto branch = [&](const QString &level, const QString &value) {
        text += QStringLiteral(" WHEN ") + m_level + QStringLiteral(" = '") + level +
                QStringLiteral("' THEN ") + value;
    };
    branch(QStringLiteral("11"), QStringLiteral("q.INDANGA"));
    branch(QStringLiteral("15"), QStringLiteral("a.SILWONGA"));
    branch(QStringLiteral("20"), QStringLiteral("q.SBJAMT"));
    for (int grade = 1; grade <= 10; ++grade)
        branch(QString::number(20 + grade), gradeColumn(u'q', grade));
    return text + QStringLiteral(" ELSE 0 END, 0)");
}

QString ProductQuery::columns() const
{
    // Yields EVENT01 to EVENT10, each followed by a comma, so the list can stand directly before
    // the picture columns.
    QString eventGrades;
    for (int grade = 1; grade <= 10; ++grade)
        eventGrades += QStringLiteral("Coalesce(%1, 0) EVENT%2, ")
                           .arg(gradeColumn(u'q', grade))
                           .arg(grade, 2, 10, QLatin1Char('0'));
    // A variant with a QTY other than 1 carries the quantity in its name, for example (*12) after
    // the trimmed name. A missing last sale price or event price arrives as 0, not as null.
    return QStringLiteral(
               "SELECT a.PDCODE, a.SEQNO, a.BARCODE, CASE WHEN a.QTY = 1 THEN TRIM(a.PRODNM) ELSE "
               "TRIM(a.PRODNM) || '(*' || TRIM(TRUNC(a.QTY)) || ')' END PRODNM, a.DANWE, a.SBJAMT, "
               "b.JJSCD, Coalesce(j5.JJSNM, '') JJSCDNM, '' AUTHCD, b.BIGO01, b.NEWDRDT, b.DBRCD, "
               "'' DBRCDNM, b.JBRCD, '' JBRCDNM, a.PMDG01, a.INDANGA, a.SILWONGA, a.CSSBJAMT, a.TAXMJ, "
               "a.BPBG, a.JRGJY, b.GYUKUK, b.MIBUYER, b.JJSCD, b.HGJGQTY, "
               "Coalesce(j7.CURRSTQTY, 0) CURRSTQTY, ") +
           priceCase() +
           QStringLiteral(" DG, '' MCGB, Coalesce(a.MEQTY, 1) MEQTY, Coalesce(a.QTY, 1) QTY, 0 CQTY, "
                          "Coalesce(p.SALEDG, 0) SALEDG, ") +
           eventPriceCase() + QStringLiteral(" EVENTDG, Coalesce(q.INDANGA, 0) EVENT0, ") + eventGrades +
           QStringLiteral("d.IMGFN, d.IMGNY");
}

// The inner form is for conditions on b, which drop variants without a product row anyway. The
// result stays the same, while the server becomes free to start from BAS_Product.
QString ProductQuery::joins(bool innerProduct) const
{
    // Stands in the join's ON part and not in the WHERE, so a variant without a picture of turn 0
    // stays in the result with empty picture columns. The buyer test on SAL_LASTPRICE is placed
    // there for the same reason.
    const QString pictureTurn = m_flags.MultiProdPic ? QStringLiteral(" And d.Turn = 0") : QString();
    return QStringLiteral(" FROM BAS_ProdDetail a ") +
           (innerProduct ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN")) +
           QStringLiteral(
               " BAS_Product b ON (b.PDCODE = a.PDCODE) LEFT JOIN BAS_PDSTOCK j7 ON (j7.STOCKGB = ") +
           SqlQuote(m_flags.StockGroup) +
           QStringLiteral(
               " AND j7.PDCODE = a.PDCODE) LEFT JOIN BAS_PRODPIC d ON (a.pdcode = d.pdcode And a.seqno = "
               "d.seqno") +
           pictureTurn +
           QStringLiteral(
               ") LEFT JOIN BAS_Jejosa j5 ON (j5.JJSCD = b.JJSCD) LEFT JOIN SAL_LASTPRICE p ON (a.PDCODE = "
               "p.PDCODE and a.SEQNO = p.SEQNO and a.BARCODE = p.BARCODE and p.buyercd = ") +
           SqlQuote(m_buyerCd) +
           QStringLiteral(") LEFT JOIN SAL_EVENTPROD q ON (a.PDCODE = q.PDCODE and a.SEQNO = q.SEQNO)");
}

// The condition goes in as it is, so it must be complete SQL with its values already quoted.
QString ProductQuery::statement(const QString &where, Ordering ordering, bool categoryRestricted) const
{
    const bool innerProduct = categoryRestricted && m_form == CategoryFilterForm::IndexDriven;
    return columns() + joins(innerProduct) + QStringLiteral(" WHERE ") + where + orderingText(ordering);
}

// A STARTING WITH test matches exactly what the three-character substring matches only for a full
// three-character prefix without trailing blanks (blanks pad comparisons); otherwise the substring
// test stays.
QString ProductQuery::categoryCondition(const QString &dbrCd, const QString &jbrCd) const
{
    const QString prefix = dbrCd.left(majorPrefixLength);
    // A code such as 0102 gives the full prefix 010 and can use STARTING WITH; 01 alone, or 01
    // followed by a blank, keeps the substring test.
    const bool prefixUsable = prefix.size() == majorPrefixLength && !prefix.endsWith(u' ');
    const QString major = m_form == CategoryFilterForm::IndexDriven && prefixUsable
                              ? QStringLiteral("b.DBRCD STARTING WITH ") + SqlQuote(prefix)
                              : QStringLiteral("SubString(b.DBRCD From 1 For 3) = ") + SqlQuote(prefix);
    return major + QStringLiteral(" And b.JBRCD = ") + SqlQuote(jbrCd);
}

QString ProductQuery::singleProduct(const QString &pdCode, qint64 seqNo) const
{
    return statement(QStringLiteral("(a.PDCODE = ") + SqlQuote(pdCode) + QStringLiteral(") And (a.SEQNO = ") +
                         SqlNumber(seqNo) + u')',
                     Ordering::None);
}

// Has no ordering, so the rows need not come back in the order of the codes passed in.
QString ProductQuery::products(const QStringList &pdCodes) const
{
    return statement(QStringLiteral("a.PDCODE IN ") + SqlQuoteList(pdCodes), Ordering::None);
}

QString ProductQuery::category(const QString &dbrCd, const QString &jbrCd) const
{
    return statement(categoryCondition(dbrCd, jbrCd), Ordering::ByName, true);
}

// The date tests fail for variants without an event row, as their dates are null, so the left join
// brings in no others here.
QString ProductQuery::eventProducts() const
{
    const QString today = SqlQuote(m_flags.today);
    return statement(QStringLiteral("(q.STARTDT <= ") + today + QStringLiteral(") And (q.ENDDT >= ") + today +
                         u')',
                     searchOrdering());
}

// In category mode the condition is followed by And, so a condition containing OR must come in its
// own brackets.
QString ProductQuery::searchStatement(const QString &condition, const CatalogueSearchState &search) const
{
    if (!search.CategoryMode)
        return statement(condition, searchOrdering());
    return statement(condition + QStringLiteral(" And ") +
                         categoryCondition(search.SelectedDbrCd, search.SelectedJbrCd),
                     searchOrdering(), true);
}

// Lists the steps from narrow to wide. The word 123456 gives three: barcode ending, five item
// number columns when singleByteOnly() accepts it, then the general match. A number of 16
// characters gives a single final barcode step.
QList<SearchStep> ProductQuery::singleWordSteps(const QString &rawWord,
                                                const CatalogueSearchState &search) const
{
    const QString word = trimBlanks(rawWord);
    const QString upper = word.toUpper();
    const bool numeric = readsAsNumber(word);
    // Only the barcode steps remember a word as numeric; a shorter number is matched like any word.
    const bool rememberedNumeric = numeric && word.size() >= barcodeSuffixLength;
    // Tests PUMBUN1 up to the given count for the whole upper-case word: three columns for long
    // numbers, five for short words.
    const auto itemNumbers = [&](int count) -> QString {
        QStringList tests;
        for (int i = 1; i <= count; ++i)
            tests.append(QStringLiteral("a.PUMBUN%1 = ").arg(i) + SqlQuote(upper));
        return u'(' + tests.join(QStringLiteral(" OR ")) + u')';
    };
    QList<SearchStep> steps;
    bool specificationTried = false;
    if (numeric && word.size() == barcodeSuffixLength)
        steps.append(
            {searchStatement(QStringLiteral("(a.BARCODE LIKE ") + SqlQuote(u'%' + word) + u')', search)});
    if (numeric && word.size() >= shortestBarcode) {
        // Remembered so that the general match at the end does not search the specification a
        // second time for the same word.
        specificationTried = m_flags.SpecSearch;
        const QString equal = QStringLiteral("(a.BARCODE = ") + SqlQuote(word) + u')';
        const QString barcode = m_flags.SpecSearch
                                    ? QStringLiteral("(") + equal + QStringLiteral(" or (b.GYUKUK Like ") +
                                          SqlQuote(u'%' + word + u'%') + QStringLiteral("))")
                                    : equal;
        const bool longNumber = word.size() >= shortestLongNumber;
        const bool itemNumberFollows = longNumber && word.size() <= longestPumbun && m_flags.Pumbun15;
        // The second value marks the step final, which ends the search even without rows. With
        // Pumbun15 on, a number of 11 to 15 characters leaves that mark to the item number step
        // added next.
        steps.append({searchStatement(barcode, search), longNumber && !itemNumberFollows});
        if (itemNumberFollows)
            steps.append({searchStatement(itemNumbers(3), search), true});
        // Long numbers stop here, so they reach neither the five-column item number test nor the
        // general match.
        if (longNumber)
            return steps;
    }
    if (word.size() <= longestItemNumberWord && singleByteOnly(word))
        steps.append({searchStatement(itemNumbers(5), search)});
    steps.append({searchStatement(
        generalMatch(upper, rememberedNumeric, m_flags.SpecSearch && !specificationTried), search)});
    return steps;
}

// Needs at least one word with text; otherwise the condition is empty and the statement invalid.
// searchWords() tests this before calling.
QString ProductQuery::nameMatch(const QStringList &words, const CatalogueSearchState &search) const
{
    return searchStatement(allWordsInName(words), search);
}

namespace {
// True when the statement found rows. A server error is not handled here but travels up to
// guardedQuery().
bool runStep(const SqlRunner &run, const QString &sql, ClientDataSet &dataset)
{
    run(sql, dataset);
    return !dataset.isEmpty();
}

QueryOutcome searchWords(const SqlRunner &run, const ProductQuery &query, ClientDataSet &dataset,
                         const CatalogueSearchState &search)
{
    // Only a single word goes through the steps; several words go straight to the name match. A
    // final step without rows returns a normal outcome with an empty dataset and skips the name
    // match.
    if (search.words.size() == 1) {
        const QList<SearchStep> steps = query.singleWordSteps(search.words.first(), search);
        for (const SearchStep &step : steps) {
            if (runStep(run, step.sql, dataset) || step.final)
                return {};
        }
    }
    // A list of empty words has no condition to run.
    if (allWordsInName(search.words).isEmpty())
        return {};
    run(query.nameMatch(search.words, search), dataset);
    return {};
}

// Handles ServerError only; other exceptions pass through. Closing the dataset keeps rows of an
// earlier step or a partly filled result from being taken for the answer.
QueryOutcome guardedQuery(ClientDataSet &dataset, const std::function<QueryOutcome()> &work)
{
    try {
        return work();
    } catch (const ServerError &error) {
        dataset.close();
        return {true, error.message()};
    }
}
} // namespace

CatalogueFlags catalogueFlags(const LoginState &state, const QDate &today)
{
    CatalogueFlags flags;
    flags.MultiProdPic = state.MultiProdPic;
    flags.MicdiBarcode = state.MicdiBarcode;
    flags.SpecSearch = state.SpecSearch;
    flags.Pumbun15 = state.Pumbun15;
    flags.StockGroup = state.StockGroup;
    // Year first with fixed widths, the form in which the event conditions compare it with STARTDT
    // and ENDDT.
    flags.today = today.toString(QStringLiteral("yyyy-MM-dd"));
    return flags;
}

// A product code without search text has priority, then the words in the search state, then the
// selected category. SearchText only decides whether the product code counts; the words searched
// for come from the search state.
QueryOutcome OpenProductQuery(const SqlRunner &run, const QString &BuyerCd, const QString &PriceLevelText,
                              ClientDataSet &Dataset, const QString &SeqNoText, const QString &SearchText,
                              const QString &PdCode, const CatalogueFlags &flags,
                              CatalogueSearchState &search)
{
    // Closed before anything is decided, so each path that runs no statement, such as a variant
    // number that is not whole, leaves no rows of the previous result behind.
    Dataset.close();
    const ProductQuery query(BuyerCd, PriceLevelText, flags);
    return guardedQuery(Dataset, [&]() -> QueryOutcome {
        if (!PdCode.isEmpty() && SearchText.isEmpty()) {
            // The variant number goes in bare; only a whole number may, so nothing else reaches the text.
            bool ok = false;
            const qint64 seqNo = trimBlanks(SeqNoText).toLongLong(&ok);
            if (ok)
                run(query.singleProduct(PdCode, seqNo), Dataset);
            return {};
        }
        if (search.words.isEmpty()) {
            if (!search.CategoryMode)
                return {};
            // A plain category listing is not a word search, so the words remembered from an
            // earlier one are dropped.
            search.rememberedWords.clear();
            run(query.category(search.SelectedDbrCd, search.SelectedJbrCd), Dataset);
            return {};
        }
        return searchWords(run, query, Dataset, search);
    });
}

// Takes no search state: words and category have no influence on the event list, which depends on
// the date in the flags.
QueryOutcome OpenEventProducts(const SqlRunner &run, const QString &BuyerCd, const QString &PriceLevelText,
                               ClientDataSet &Dataset, const CatalogueFlags &flags)
{
    Dataset.close();
    const ProductQuery query(BuyerCd, PriceLevelText, flags);
    return guardedQuery(Dataset, [&]() -> QueryOutcome {
        run(query.eventProducts(), Dataset);
        return {};
    });
}

} // namespace kestrel
