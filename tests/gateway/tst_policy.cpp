/*
 * Tests the gateway's statement policy on SQL text and type numbers alone, with no database
 * running. checkText reads a statement and gives a verdict holding whether it may run, its kind,
 * its table and, on refusal, a reason. typeAllowed then compares that kind with the type number
 * the server reports, so a statement has to pass by its wording and by its type. Both take a flag
 * that adds the stricter rules for shops: no row locks, and secret columns only in harmless
 * places. The tests are mostly tables of SQL texts, with the text printed on failure to show which
 * row broke.
 */
#include "gateway/policy.h"

#include <gtest/gtest.h>

using namespace kestrel::gateway;
using Kind = StatementPolicy::Kind;

TEST(StatementPolicy, AllowsTheClientsStatementsAndNamesTheirTables)
{
    const StatementPolicy policy(StatementPolicy::defaultWritableTables());
    const struct
    {
        const char *sql;
        Kind kind;
        // The verdict gives the table in upper case however the text spells it: sal_salemaster
        // comes back as SAL_SALEMASTER. Two rows put 'mon$x' and 'RDB$SET_CONTEXT' inside string
        // literals, where such names are mere data and must not cause a refusal.
        const char *table;
    } cases[] = {
        {"  select * from BAS_ProdDetail where PDCODE = 'x'", Kind::Select, "BAS_PRODDETAIL"},
        {"Update Or Insert Into SAL_SJINFO (JPNO) Values ('1') Matching (JPNO)", Kind::UpdateOrInsert,
         "SAL_SJINFO"},
        {"Delete From SAL_SJDETAIL Where JPNO = '1'", Kind::Delete, "SAL_SJDETAIL"},
        {"UPDATE sal_salemaster SET PRTCNT = PRTCNT + 1 WHERE JPNO = 'x'", Kind::Update, "SAL_SALEMASTER"},
        {"INSERT INTO BAS_HISTMCBUYER (BUYERCD) VALUES ('mon$x')", Kind::Insert, "BAS_HISTMCBUYER"},
        {"SELECT 'RDB$SET_CONTEXT' FROM RDB$DATABASE", Kind::Select, "RDB$DATABASE"},
    };
    for (const auto &c : cases) {
        const auto verdict = policy.checkText(QString::fromUtf8(c.sql));
        EXPECT_TRUE(verdict.allowed) << c.sql << ": " << verdict.reason.toStdString();
        EXPECT_EQ(verdict.kind, c.kind) << c.sql;
        EXPECT_EQ(verdict.table, QString::fromUtf8(c.table)) << c.sql;
    }
}

// The reason has to name the culprit: the leading keyword, the table or the system name. Quoting a
// name does not hide it, so "MON$STATEMENTS" in double quotes is refused like the bare form,
// unlike the same letters in a string literal.
TEST(StatementPolicy, RefusesEverythingElseWithAReason)
{
    const StatementPolicy policy(StatementPolicy::defaultWritableTables());
    const struct
    {
        const char *sql;
        // A piece of text the reason must contain, except that the bare word "allowed" marks a row
        // expected to pass.
        const char *reasonPart;
    } cases[] = {
        {"CREATE TABLE X (A INTEGER)", "not CREATE"},
        {"DROP TABLE SAL_SJINFO", "not DROP"},
        {"ALTER USER KESTREL_GW PASSWORD 'x'", "not ALTER"},
        {"GRANT ALL ON SAL_SJINFO TO PUBLIC", "not GRANT"},
        {"EXECUTE BLOCK AS BEGIN END", "not EXECUTE"},
        {"EXECUTE STATEMENT 'DELETE FROM SAL_SJINFO'", "not EXECUTE"},
        {"WITH X AS (SELECT 1 FROM RDB$DATABASE) SELECT * FROM X", "not WITH"},
        {"MERGE INTO SAL_SJINFO USING RDB$DATABASE ON 1=1 WHEN MATCHED THEN DELETE", "not MERGE"},
        {"SELECT RDB$SET_CONTEXT('USER_SESSION', 'K', 'V') FROM RDB$DATABASE", "RDB$SET_CONTEXT"},
        {"SELECT * FROM MON$ATTACHMENTS", "MON$"},
        {"SELECT * FROM \"MON$STATEMENTS\"", "MON$"},
        {"DELETE FROM BAS_PRODUCT", "BAS_PRODUCT is not allowed"},
        {"INSERT INTO RDB$ROLES (RDB$ROLE_NAME) VALUES ('X')", "RDB$ROLES is not allowed"},
        {"UPDATE \"SYS_IRNO\" SET IRNO = 1", "allowed"}, // quoted name resolves to the listed table
        {"SELECT 'unterminated FROM T", "unterminated"},
        {"/* only a comment", "unterminated"},
    };
    for (const auto &c : cases) {
        const auto verdict = policy.checkText(QString::fromUtf8(c.sql));
        // Compares the whole string, so "BAS_PRODUCT is not allowed" does not count as the marker
        // and still goes on to the refusal checks.
        if (QByteArray(c.reasonPart) == "allowed") {
            EXPECT_TRUE(verdict.allowed) << c.sql;
            continue;
        }
        EXPECT_FALSE(verdict.allowed) << c.sql;
        EXPECT_TRUE(verdict.reason.contains(QString::fromUtf8(c.reasonPart)))
            << c.sql << ": " << verdict.reason.toStdString();
    }
}

TEST(StatementPolicy, ServerTypeMustMatchTheLeadingKeyword)
{
    // An empty list of writable tables is enough here, because typeAllowed is given a kind and a
    // type number but no table.
    const StatementPolicy policy({});
    QString reason;
    EXPECT_TRUE(policy.typeAllowed(Kind::Select, 1, &reason));
    EXPECT_TRUE(policy.typeAllowed(Kind::UpdateOrInsert, 8, &reason)); // with RETURNING
    EXPECT_FALSE(policy.typeAllowed(Kind::Select, 8, &reason));        // a procedure call dressed as SELECT
    EXPECT_FALSE(policy.typeAllowed(Kind::Delete, 5, &reason));
    // The text comes from the Delete call just above, the last one to refuse; the reason has to
    // name the keyword that did not fit the type.
    EXPECT_TRUE(reason.contains(QStringLiteral("DELETE")));
}

TEST(StatementPolicy, ShopsMayNotLockRows)
{
    // SYS_IRNO is listed as writable so that the last row below, which writes to it, can pass.
    const StatementPolicy policy({QStringLiteral("SYS_IRNO")});
    QString reason;
    const unsigned selectForUpdate = 12; // SELECT ... WITH LOCK or FOR UPDATE
    // The last argument is the shop flag. The same type passes without it and is refused with it,
    // while the plain select type passes for a shop too.
    EXPECT_TRUE(policy.typeAllowed(Kind::Select, selectForUpdate, &reason, false));
    EXPECT_FALSE(policy.typeAllowed(Kind::Select, selectForUpdate, &reason, true));
    EXPECT_TRUE(reason.contains(QStringLiteral("lock"))) << reason.toStdString();
    EXPECT_TRUE(policy.typeAllowed(Kind::Select, 1, &reason, true));

    const struct
    {
        const char *sql;
        bool allowed;
    } cases[] = {
        {"SELECT * FROM SYS_IRNO WITH LOCK", false},
        {"select * from SYS_IRNO where IRNO = 1 for update with lock", false},
        {"SELECT * FROM SYS_IRNO FOR UPDATE", false},
        {"SELECT 'WITH LOCK' FROM SYS_IRNO /* FOR UPDATE */", true},
        {"UPDATE OR INSERT INTO SYS_IRNO (IRNO) VALUES (1) MATCHING (IRNO)", true},
    };
    for (const auto &c : cases) {
        // Only real clauses count: 'WITH LOCK' in a literal and FOR UPDATE in a comment pass, and
        // so does a statement that merely begins with UPDATE.
        const auto verdict = policy.checkText(QString::fromUtf8(c.sql), true);
        EXPECT_EQ(verdict.allowed, c.allowed) << c.sql;
        if (!c.allowed) {
            EXPECT_TRUE(verdict.reason.contains(QStringLiteral("lock rows"))) << c.sql;
        }
        // Without the shop flag every row passes, which shows that the refusals above come from
        // the lock rule and not from the table or the syntax.
        EXPECT_TRUE(policy.checkText(QString::fromUtf8(c.sql), false).allowed) << c.sql;
    }
}

TEST(StatementPolicy, ShopsMayNameSecretColumnsOnlyWhereNothingLeaks)
{
    // The second argument lists the secret columns. A shop may name one as a plain item of the
    // outer select list, with or without qualifier and alias, or as the target of a write. In a
    // condition, expression, sort, subquery or UNION its value could be worked out from the
    // answer, so those rows expect a refusal. The rule is strict about form: even SELECT FIRST 1
    // MALLPW is refused.
    const StatementPolicy policy(StatementPolicy::defaultWritableTables(), {QStringLiteral("MALLPW")});
    const struct
    {
        const char *sql;
        bool allowed;
    } cases[] = {
        {"SELECT MALLPW FROM BAS_MCBUYER", true},
        {"SELECT a.BUYERCD, a.MALLPW, a.SBJID FROM BAS_MCBuyer a WHERE a.BUYERCD = 'C1'", true},
        {"SELECT MALLPW AS P, BUYERCD FROM BAS_MCBUYER", true},
        {"SELECT MALLPW P FROM BAS_MCBUYER", true},
        {"UPDATE BAS_MCBUYER SET MALLPW = 'new' WHERE BUYERCD = 'C1'", true},
        {"UPDATE OR INSERT INTO BAS_HISTMCBUYER (BUYERCD, MALLPW, WORKDT) VALUES ('C1', '', 'x') MATCHING "
         "(WORKDT, BUYERCD)",
         true},
        {"SELECT BUYERCD FROM BAS_MCBUYER WHERE MALLPW = 'x'", false},
        {"SELECT BUYERCD FROM BAS_MCBUYER WHERE a.MALLPW LIKE 'x%'", false},
        {"SELECT UPPER(MALLPW) FROM BAS_MCBUYER", false},
        {"SELECT MALLPW || 'x' FROM BAS_MCBUYER", false},
        {"SELECT FIRST 1 MALLPW FROM BAS_MCBUYER", false},
        {"SELECT 1 FROM BAS_MCBUYER UNION SELECT MALLPW FROM BAS_MCBUYER", false},
        {"SELECT X FROM (SELECT MALLPW AS X FROM BAS_MCBUYER)", false},
        {"UPDATE BAS_MCBUYER SET MALLPW = MALLPW || 'x'", false},
        {"UPDATE BAS_MCBUYER SET BUYERNM = 'x' WHERE MALLPW = 'y'", false},
        {"UPDATE BAS_MCBUYER SET MALLPW = 'x' WHERE BUYERCD = (SELECT MAX(BUYERCD) FROM BAS_MCBUYER WHERE "
         "MALLPW > 'a')",
         false},
        {"DELETE FROM SAL_SJINFO WHERE BUYERCD IN (SELECT BUYERCD FROM BAS_MCBUYER WHERE MALLPW = 'x')",
         false},
        {"SELECT \"MALLPW\" FROM BAS_MCBUYER ORDER BY \"MALLPW\"", false},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(policy.checkText(sql, true).allowed, c.allowed)
            << c.sql << ": " << policy.checkText(sql, true).reason.toStdString();
        // Maintenance sessions are not limited by the rule.
        if (!c.allowed) {
            EXPECT_TRUE(policy.checkText(sql, false).allowed) << c.sql;
        }
    }
}
