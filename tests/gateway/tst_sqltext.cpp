/*
 * Checks the functions that read SQL as text: cutting a request into statements, tokenizing,
 * renaming tables, measuring complexity, pulling literals out as parameters and recognising writes
 * of one row. Everything runs on strings in memory, with no gateway process or database. Most
 * tests walk a table of cases and print the input or the case's name on a mismatch, so a new rule
 * is usually one more row. measureShape takes the tokens tokenize returns, so a change in
 * tokenizing can show up in its tests too; the other functions take the text itself. The tests
 * share no state.
 */
#include "gateway/sqltext.h"

#include <gtest/gtest.h>

using namespace kestrel::gateway;

// CR LF separates statements only where the SQL is in no literal, quoted identifier, q-string or
// block comment; elsewhere it is content and must survive unchanged. A line comment is the
// exception: it ends with its line, so the CR LF after it still splits, and the lone quote in "--
// note '" opens no literal. In 'O''Neil\r\n''' the doubled quotes stay inside, and only the last
// quote closes the literal, so the split comes after it.
TEST(SplitStatements, SplitsOnlyAtCrLfOutsideQuotesAndComments)
{
    const struct
    {
        const char *name;
        const char *request;
        // The parts in request order, without the CR LF between them. Parts with nothing to
        // execute leave no entry: the request that starts with CR LF has five parts (empty,
        // blanks, the SELECT and two comments) and yields one.
        QStringList expected;
    } cases[] = {
        {"two statements",
         "DELETE FROM A WHERE X = 1\r\nDELETE FROM B WHERE X = 1",
         {QStringLiteral("DELETE FROM A WHERE X = 1"), QStringLiteral("DELETE FROM B WHERE X = 1")}},
        {"CR LF inside a literal",
         "UPDATE A SET M = 'line1\r\nline2'\r\nSELECT 1 FROM B",
         {QStringLiteral("UPDATE A SET M = 'line1\r\nline2'"), QStringLiteral("SELECT 1 FROM B")}},
        {"doubled quotes",
         "UPDATE A SET N = 'O''Neil\r\n'''\r\nSELECT 2 FROM B",
         {QStringLiteral("UPDATE A SET N = 'O''Neil\r\n'''"), QStringLiteral("SELECT 2 FROM B")}},
        {"quoted identifier",
         "SELECT \"a\r\nb\" FROM T\r\nSELECT 3 FROM T",
         {QStringLiteral("SELECT \"a\r\nb\" FROM T"), QStringLiteral("SELECT 3 FROM T")}},
        {"line comment runs to LF only",
         "SELECT 1 -- note '\r\nSELECT 2 FROM T",
         {QStringLiteral("SELECT 1 -- note '"), QStringLiteral("SELECT 2 FROM T")}},
        {"block comment",
         "SELECT 1 /* x\r\n ' y */ FROM T\r\nSELECT 2 FROM T",
         {QStringLiteral("SELECT 1 /* x\r\n ' y */ FROM T"), QStringLiteral("SELECT 2 FROM T")}},
        {"q-string with braces",
         "UPDATE A SET M = q'{it's\r\n}'\r\nSELECT 1 FROM T",
         {QStringLiteral("UPDATE A SET M = q'{it's\r\n}'"), QStringLiteral("SELECT 1 FROM T")}},
        {"q-string with its own delimiter",
         "UPDATE A SET M = Q'!a'\r\n'!'\r\nSELECT 1 FROM T",
         {QStringLiteral("UPDATE A SET M = Q'!a'\r\n'!'"), QStringLiteral("SELECT 1 FROM T")}},
        {"bare LF does not split", "SELECT 1\nFROM T", {QStringLiteral("SELECT 1\nFROM T")}},
        {"empty parts and comment-only parts dropped",
         "\r\n  \r\nSELECT 1 FROM T\r\n-- end\r\n/* x */",
         {QStringLiteral("SELECT 1 FROM T")}},
        {"a word ending in q is no q-string",
         "SELECT JPSEQ FROM T WHERE A = 'x'\r\nSELECT 1 FROM T",
         {QStringLiteral("SELECT JPSEQ FROM T WHERE A = 'x'"), QStringLiteral("SELECT 1 FROM T")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitStatements(QString::fromUtf8(c.request)), c.expected) << c.name;
}

// Plain words come out in upper case. A quoted identifier keeps its case but loses its quotes,
// with a doubled quote made single, while a literal stays exactly as written, outer and doubled
// quotes included.
TEST(Tokenize, SkipsCommentsAndKeepsLiteralsWhole)
{
    const QList<SqlToken> tokens =
        tokenize(QStringLiteral("/* c */ update or insert into \"Odd\"\"Name\" -- x\n values('a''b')"));
    QStringList words;
    for (const SqlToken &token : tokens)
        words.append(token.text);
    EXPECT_EQ(words,
              (QStringList{QStringLiteral("UPDATE"), QStringLiteral("OR"), QStringLiteral("INSERT"),
                           QStringLiteral("INTO"), QStringLiteral("Odd\"Name"), QStringLiteral("VALUES"),
                           QStringLiteral("("), QStringLiteral("'a''b'"), QStringLiteral(")")}));
    // With its quotes gone, a quoted identifier can look just like a plain word, so the kind is
    // what tells them apart.
    EXPECT_EQ(tokens.at(4).kind, SqlToken::Kind::QuotedIdentifier);
    EXPECT_EQ(tokens.at(7).kind, SqlToken::Kind::Literal);
}

// A name is replaced after FROM, JOIN or INTO and also as a qualifier before a dot, but not after
// one: in x.SAL_SJINFO it is a column. Longer names that merely contain it, literals and comments
// stay, and so do the spacing and letter case of the remaining text.
TEST(RenameTables, ReplacesTableNamesOnlyWhereTheyAreNames)
{
    // The keys are in upper case: an unquoted sal_sjinfo matches whatever its case, a quoted name
    // only when it is spelled exactly like the key. A quoted match keeps its quotes around the new
    // name.
    const QHash<QString, QString> views{
        {QStringLiteral("SAL_SJINFO"), QStringLiteral("SHOP_SAL_SJINFO")},
        {QStringLiteral("SAL_SJDETAIL"), QStringLiteral("SHOP_SAL_SJDETAIL")}};
    const struct
    {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"SELECT a.*, b.X FROM SAL_SJDetail a LEFT JOIN sal_sjinfo b ON b.JPNO = a.JPNO",
         "SELECT a.*, b.X FROM SHOP_SAL_SJDETAIL a LEFT JOIN SHOP_SAL_SJINFO b ON b.JPNO = a.JPNO"},
        {"Delete From SAL_SJINFO Where JPNO = 'SAL_SJINFO'",
         "Delete From SHOP_SAL_SJINFO Where JPNO = 'SAL_SJINFO'"},
        {"SELECT 1 /* SAL_SJINFO */ FROM \"SAL_SJINFO\" -- SAL_SJDETAIL\n",
         "SELECT 1 /* SAL_SJINFO */ FROM \"SHOP_SAL_SJINFO\" -- SAL_SJDETAIL\n"},
        {"SELECT * FROM \"sal_sjinfo\"", "SELECT * FROM \"sal_sjinfo\""}, // another identifier
        {"SELECT SAL_SJINFO.JPNO, x.SAL_SJINFO FROM SAL_SJINFO",
         "SELECT SHOP_SAL_SJINFO.JPNO, x.SAL_SJINFO FROM SHOP_SAL_SJINFO"},
        {"SELECT * FROM SAL_SJINFOX, XSAL_SJINFO, q'{SAL_SJINFO}'",
         "SELECT * FROM SAL_SJINFOX, XSAL_SJINFO, q'{SAL_SJINFO}'"},
        {"UPDATE OR INSERT INTO SAL_SJDETAIL (JPNO) VALUES ('1') MATCHING (JPNO)",
         "UPDATE OR INSERT INTO SHOP_SAL_SJDETAIL (JPNO) VALUES ('1') MATCHING (JPNO)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(renameTables(QString::fromUtf8(c.sql), views), QString::fromUtf8(c.expected)) << c.sql;
}

TEST(MeasureShape, CountsNestingAndOperatorChainsOutsideLiteralsAndComments)
{
    const struct
    {
        const char *statement;
        // The deepest level of parentheses and CASE together. Surplus closing parentheses don't
        // take it below zero, and unclosed ones still count, so "(((1" gives 3.
        int nesting;
        // Operators that add up along one expression, taking the largest where list items stand
        // side by side. (1+1+1) + (1+1) gives 3: one for the outer plus, and two from the longer
        // group. F(1+1, 2+2+2), 3+3 gives 2, from the longest item alone. A two-character operator
        // such as <> counts once, and the AND of a BETWEEN counts as well.
        int chain;
    } cases[] = {
        {"SELECT 1 FROM RDB$DATABASE", 0, 0},
        {"SELECT 'a'||'a'||'a' FROM T", 0, 2},
        {"SELECT 1+1-1*1/1 FROM T", 0, 4},
        {"SELECT 1 FROM T WHERE 1=1 AND 1=1 OR 1=1", 0, 5},
        {"SELECT 1 FROM T WHERE A <> 1 AND B <= 2 AND C != 3", 0, 5},
        {"SELECT 1 FROM T WHERE NOT NOT NOT A = 1", 0, 4},
        {"SELECT -(-(-1)) FROM T", 2, 3},
        {"SELECT ((((1)))) FROM T", 4, 0},
        // A group adds its chain to the chain it stands in; items of a list do not add up.
        {"SELECT (1+1+1) + (1+1) FROM T", 1, 3},
        {"SELECT F(1+1, 2+2+2), 3+3 FROM T", 1, 2},
        {"SELECT A || B, C || D FROM T", 0, 1},
        // Each branch of a CASE is one more level for the engine.
        {"SELECT CASE WHEN A = 1 THEN CASE WHEN B = 2 THEN 1 END END FROM T", 2, 4},
        {"SELECT CASE A WHEN 1 THEN 2 WHEN 3 THEN 4 ELSE 5 END FROM T", 1, 2},
        // The engine chains the items of an IN list; the predicate words are operators too.
        {"SELECT 1 FROM T WHERE A IN (1, 2, 3) AND B LIKE 'x'", 1, 5},
        {"SELECT 1 FROM T WHERE A BETWEEN 1 AND 2 OR B IS NULL", 0, 4},
        {"SELECT 1 FROM T WHERE A IN (SELECT B FROM U)", 1, 1},
        {"SELECT 1 FROM A UNION SELECT 2 FROM B UNION SELECT 3 FROM C", 0, 2},
        {"SELECT '((( 1+1+1 ||' FROM T /* ((( + + + */ -- ((( +", 0, 0},
        {"SELECT \"A+B\" FROM T", 0, 0},
        // Unbalanced: the engine reports the syntax error.
        {"SELECT (((1 FROM T", 3, 0},
        {"SELECT 1))) + 1 FROM T", 0, 1},
    };
    for (const auto &c : cases) {
        const SqlShape shape = measureShape(tokenize(QString::fromUtf8(c.statement)));
        EXPECT_EQ(shape.nesting, c.nesting) << c.statement;
        EXPECT_EQ(shape.chain, c.chain) << c.statement;
    }
}

// The counts must stay exact at sizes far beyond ordinary statements, not stop at some cap. The
// two inputs also keep the measures apart: 10000 concatenations lengthen the chain, while 10000
// parentheses around a single 1 add depth and leave the chain at 0.
TEST(MeasureShape, MeasuresHugeStatementsInOnePass)
{
    const SqlShape concatenation =
        measureShape(tokenize(QStringLiteral("SELECT 'a'") + QStringLiteral("||'a'").repeated(10000)));
    EXPECT_EQ(concatenation.chain, 10000);
    const SqlShape parentheses = measureShape(
        tokenize(QStringLiteral("SELECT ") + QString(10000, u'(') + u'1' + QString(10000, u')')));
    EXPECT_EQ(parentheses.nesting, 10000);
    EXPECT_EQ(parentheses.chain, 0);
}

// Only an item of the VALUES list that is a literal and nothing else turns into a question mark;
// 'a' || 'b' and the '1' inside CAST stay in the text. Statements that differ only in such
// literals therefore end up with the same shape.
TEST(ParameterizeValues, BareLiteralsOfAValuesListBecomeParameters)
{
    const struct
    {
        const char *statement;
        const char *shape; // empty: nothing changes
        // One entry for each question mark, in the same order, as plain text: quoting is undone,
        // so 'it''s' becomes it's, a minus sign belongs to its number, and 12.50 keeps its
        // trailing zero.
        QStringList values;
    } cases[] = {
        {"INSERT INTO T (A, B, C) VALUES ('x', 12, 'it''s')", "INSERT INTO T (A, B, C) VALUES (?, ?, ?)",
         {QStringLiteral("x"), QStringLiteral("12"), QStringLiteral("it's")}},
        {"UPDATE OR INSERT INTO T (A, B) VALUES (-5, 12.50) MATCHING (A)",
         "UPDATE OR INSERT INTO T (A, B) VALUES (?, ?) MATCHING (A)", {QStringLiteral("-5"), QStringLiteral("12.50")}},
        // Expressions, NULL and the rest of the statement stay as written.
        {"INSERT INTO T (A, B, C, D) VALUES (NULL, 'a' || 'b', CAST('1' AS INTEGER), .5)",
         "INSERT INTO T (A, B, C, D) VALUES (NULL, 'a' || 'b', CAST('1' AS INTEGER), ?)", {QStringLiteral(".5")}},
        {"INSERT INTO T (A) VALUES (q'{a'b}') RETURNING A", "INSERT INTO T (A) VALUES (?) RETURNING A",
         {QStringLiteral("a'b")}},
        {"INSERT INTO T (A) SELECT 1 FROM RDB$DATABASE", "", {}},
        {"INSERT INTO T (A, B) VALUES (A + 1, COALESCE(NULL, 2))", "", {}},
        {"INSERT INTO T (A) VALUES ('x' /* 'y' */)", "INSERT INTO T (A) VALUES (? /* 'y' */)", {QStringLiteral("x")}},
    };
    for (const auto &c : cases) {
        const std::optional<ValueParameters> result = parameterizeValues(QString::fromUtf8(c.statement));
        // With no literal to replace, the function returns no result at all instead of an
        // unchanged shape, so the fields below must not be read for these cases.
        if (QByteArray(c.shape).isEmpty()) {
            EXPECT_FALSE(result) << c.statement;
            continue;
        }
        ASSERT_TRUE(result) << c.statement;
        EXPECT_EQ(result->shape, QString::fromUtf8(c.shape));
        EXPECT_EQ(result->values, c.values) << c.statement;
    }
}

// A write qualifies by its form: a single VALUES list, even with a subquery inside, or DEFAULT
// VALUES. INSERT from a SELECT, an unclosed list, a second statement after a semicolon and an
// expression in MATCHING are all refused.
TEST(OneRowWrite, TellsWritesOfOneRowFromAnyOther)
{
    const struct
    {
        const char *statement;
        bool oneRow;
        // True for UPDATE OR INSERT, which may change an existing row, and false for a plain
        // INSERT.
        bool byKey;
        // The MATCHING columns, unquoted: A stays A and "b" keeps its lower case. Empty together
        // with byKey means that the statement names no columns itself.
        QStringList matching;
    } cases[] = {
        {"INSERT INTO T (A, B) VALUES (1, (SELECT MAX(B) FROM U))", true, false, {}},
        {"insert into T values (?, 'x')", true, false, {}},
        {"INSERT INTO T DEFAULT VALUES", true, false, {}},
        {"INSERT INTO T (A) VALUES (1) RETURNING A", true, false, {}},
        {"UPDATE OR INSERT INTO T (A, B) VALUES (1, 2)", true, true, {}},
        {"UPDATE OR INSERT INTO T (A, B, C) VALUES (1, 2, 3) MATCHING (A, \"b\")", true, true,
         {QStringLiteral("A"), QStringLiteral("b")}},
        {"UPDATE OR INSERT INTO T (A) VALUES (1) MATCHING (A) RETURNING A", true, true, {QStringLiteral("A")}},
        // Any number of rows.
        {"INSERT INTO T (A) SELECT A FROM U", false, false, {}},
        {"UPDATE T SET A = 1 WHERE B = 2", false, false, {}},
        {"DELETE FROM T WHERE A = 1", false, false, {}},
        {"SELECT A FROM T", false, false, {}},
        {"UPDATE OR INSERT INTO T (A) VALUES (1) MATCHING (A + 1)", false, false, {}},
        {"INSERT INTO T (A) VALUES (1", false, false, {}},
        {"INSERT INTO T (A) VALUES (1) ; DELETE FROM T", false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        const std::optional<OneRowWrite> write = oneRowWrite(QString::fromUtf8(c.statement));
        ASSERT_EQ(write.has_value(), c.oneRow);
        // The assertion above has already matched presence with oneRow, so an absent result here
        // is the expected one and has no fields to compare.
        if (!write)
            continue;
        EXPECT_EQ(write->byKey, c.byKey);
        EXPECT_EQ(write->matching, c.matching);
    }
}
