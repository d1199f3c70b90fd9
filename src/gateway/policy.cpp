/*
 * Judges a client's SQL statement from its tokens before it is run, and again from the type the
 * server reports for it. checkText() runs its tests in a fixed order and stops at the first reason
 * to refuse: complete text, depth, statement kind, forbidden names, table written, and for
 * customer sessions row locks and secret columns. typeAllowed() then compares the kind found in
 * the text with the server's own answer. The table and column sets are filled in the constructor
 * and only read afterwards, both in upper case, so names are raised to upper case before each
 * lookup.
 */
#include "gateway/policy.h"

#include "gateway/logtext.h"
#include "gateway/sqltext.h"

#include <ibase.h>

namespace kestrel::gateway {

namespace {
using Kind = StatementPolicy::Kind;

// An index past the end gives false, so callers can look ahead freely. A quoted identifier is
// another token kind and never passes for a keyword, even when it is spelled like one.
bool isWord(const QList<SqlToken> &tokens, qsizetype i, QStringView word)
{
    return i < tokens.size() && tokens.at(i).kind == SqlToken::Kind::Word && tokens.at(i).text == word;
}

// Keywords are words too, so this also accepts FROM or SELECT; callers test for those where it
// matters.
bool isName(const SqlToken &token)
{
    return token.kind == SqlToken::Kind::Word || token.kind == SqlToken::Kind::QuotedIdentifier;
}

// Identifiers that let a statement change its own session or read the server's monitoring.
QString forbiddenIdentifier(const QList<SqlToken> &tokens)
{
    for (const SqlToken &token : tokens) {
        if (!isName(token))
            continue;
        // Covers quoted and unquoted spellings in any case. Literals were skipped above, so a text
        // that merely mentions such a name is not refused.
        const QString name = token.text.toUpper();
        if (name == u"RDB$SET_CONTEXT")
            return QStringLiteral("RDB$SET_CONTEXT may not be used");
        if (name.startsWith(u"MON$"))
            return QStringLiteral("monitoring tables (MON$) may not be read");
    }
    return {};
}

// The statement kind from its leading keywords, and where its target table name stands.
bool leadingKind(const QList<SqlToken> &tokens, Kind *kind, qsizetype *tableAt)
{
    if (isWord(tokens, 0, u"SELECT")) {
        *kind = Kind::Select;
        *tableAt = -1;
        // -1 says there is no table to write; checkText() then takes the first table read instead.
        return true;
    }
    if (isWord(tokens, 0, u"INSERT") && isWord(tokens, 1, u"INTO")) {
        *kind = Kind::Insert;
        *tableAt = 2;
        return true;
    }
    // Must be tested before the plain UPDATE, which starts with the same word and would take OR
    // for the table name.
    if (isWord(tokens, 0, u"UPDATE") && isWord(tokens, 1, u"OR") && isWord(tokens, 2, u"INSERT") &&
        isWord(tokens, 3, u"INTO")) {
        *kind = Kind::UpdateOrInsert;
        *tableAt = 4;
        return true;
    }
    if (isWord(tokens, 0, u"UPDATE")) {
        *kind = Kind::Update;
        *tableAt = 1;
        return true;
    }
    if (isWord(tokens, 0, u"DELETE") && isWord(tokens, 1, u"FROM")) {
        *kind = Kind::Delete;
        *tableAt = 2;
        return true;
    }
    // Whatever starts otherwise is refused, including a select that opens with WITH.
    return false;
}

bool isSymbol(const QList<SqlToken> &tokens, qsizetype i, QStringView symbol)
{
    return i >= 0 && i < tokens.size() && tokens.at(i).kind == SqlToken::Kind::Symbol &&
           tokens.at(i).text == symbol;
}

bool endsSelectItem(const QList<SqlToken> &tokens, qsizetype i)
{
    return i >= tokens.size() || isSymbol(tokens, i, u",") || isWord(tokens, i, u"FROM");
}

// A plain item of the outer select list: [SELECT|,] [qualifier .] name [[AS] alias] [,|FROM].
bool isPlainSelectItem(const QList<SqlToken> &tokens, qsizetype i, qsizetype firstFrom)
{
    // Behind the outer FROM a comma no longer separates select items: in "SELECT A FROM T ORDER BY
    // A, B" the B would otherwise pass as one.
    if (firstFrom >= 0 && i > firstFrom)
        return false;
    qsizetype before = i - 1;
    // Steps back over a qualifier: in "SELECT T.A FROM T" the A is token 3 and the dot token 2, so
    // `before` lands on SELECT at 0.
    if (isSymbol(tokens, before, u".") && before >= 1 && isName(tokens.at(before - 1)))
        before -= 2;
    if (!(isWord(tokens, before, u"SELECT") || isSymbol(tokens, before, u",")))
        return false;
    qsizetype after = i + 1;
    if (isWord(tokens, after, u"AS"))
        ++after;
    if (endsSelectItem(tokens, after))
        return true;
    // An alias without AS. For "A || B" the token behind A is a symbol, not a name, so an
    // expression fails here.
    return after < tokens.size() && isName(tokens.at(after)) && endsSelectItem(tokens, after + 1);
}

// SET name = 'literal' followed by , WHERE or the end.
bool isLiteralAssignment(const QList<SqlToken> &tokens, qsizetype i)
{
    const bool target = isWord(tokens, i - 1, u"SET") || isSymbol(tokens, i - 1, u",");
    const bool literal = i + 2 < tokens.size() && tokens.at(i + 2).kind == SqlToken::Kind::Literal;
    const qsizetype next = i + 3;
    // The token behind the literal matters: "SET A = 'x' || B" starts like a plain assignment but
    // goes on as an expression, and is not accepted.
    return target && isSymbol(tokens, i + 1, u"=") && literal &&
           (next >= tokens.size() || isSymbol(tokens, next, u",") || isWord(tokens, next, u"WHERE"));
}

// WITH LOCK or FOR UPDATE: the server does not always report such a select as one that locks.
bool locksRows(const QList<SqlToken> &tokens)
{
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if ((isWord(tokens, i, u"WITH") && isWord(tokens, i + 1, u"LOCK")) ||
            (isWord(tokens, i, u"FOR") && isWord(tokens, i + 1, u"UPDATE")))
            return true;
    }
    return false;
}

const QString noRowLocks = QStringLiteral("shops may not lock rows (WITH LOCK, FOR UPDATE)");

QString firstTableRead(const QList<SqlToken> &tokens)
{
    // Looks at any depth. For "FROM (SELECT A FROM T)" the parenthesis is no name, so the search
    // goes on and finds T.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (isWord(tokens, i, u"FROM") && isName(tokens.at(i + 1)))
            return tokens.at(i + 1).text.toUpper();
    }
    return {};
}
} // namespace

// Walks the tokens once, tracking parenthesis depth, and refuses the first secret column found
// outside the permitted places. The result is empty when there is none.
QString StatementPolicy::secretUseReason(const QList<SqlToken> &tokens, Kind kind, qsizetype tableAt) const
{
    int depth = 0;
    qsizetype firstFrom = -1;
    qsizetype columnListOpen = -1; // the '(' of an insert's column list
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        if (isSymbol(tokens, i, u"(")) {
            // Only a parenthesis right behind the table name opens the column list: in "INSERT
            // INTO T (A) VALUES ('x')" the table is token 2 and the list opens at 3. Selects are
            // excluded because their tableAt of -1 would make token 0 match.
            if (++depth == 1 && i == tableAt + 1 && kind != Kind::Select)
                columnListOpen = i;
            continue;
        }
        // Once the list is closed, later parentheses do not count as one, so a secret column in
        // VALUES (...) or MATCHING (...) is refused.
        if (isSymbol(tokens, i, u")")) {
            if (--depth == 0)
                columnListOpen = -1;
            continue;
        }
        // The FROM of a subselect stands deeper and must not end the outer select list.
        if (depth == 0 && firstFrom < 0 && isWord(tokens, i, u"FROM"))
            firstFrom = i;
        if (!isName(token) || !m_secret.contains(token.text.toUpper()))
            continue;
        // Three places are permitted: a plain item of the outer select list, an update's
        // assignment of a literal, and the column list of an insert. Elsewhere, as in WHERE or
        // ORDER BY, the column could reveal its value through which rows come back or in what
        // order.
        const bool allowed =
            (kind == Kind::Select && depth == 0 && isPlainSelectItem(tokens, i, firstFrom)) ||
            (kind == Kind::Update && depth == 0 && isLiteralAssignment(tokens, i)) ||
            (depth == 1 && columnListOpen >= 0);
        if (!allowed)
            return QStringLiteral(
                       "the column %1 may only be listed or set, not used in conditions or expressions")
                .arg(token.text.toUpper());
    }
    return {};
}

StatementPolicy::StatementPolicy(const QStringList &writableTables, const QStringList &secretColumns,
                                 const SqlShape &deepest)
    : m_deepest(deepest)
{
    // Trimmed and raised to upper case as the lookups expect; a name stored otherwise would never
    // match.
    for (const QString &table : writableTables)
        m_writable.insert(table.trimmed().toUpper());
    for (const QString &column : secretColumns)
        m_secret.insert(column.trimmed().toUpper());
}

QStringList StatementPolicy::defaultWritableTables()
{
    return {QStringLiteral("SAL_SJINFO"),  QStringLiteral("SAL_SJDETAIL"),
            QStringLiteral("SAL_GJINFO"),  QStringLiteral("SAL_GJDETAIL"),
            QStringLiteral("SYS_IRNO"),    QStringLiteral("SAL_SALEMASTER"),
            QStringLiteral("BAS_MCBUYER"), QStringLiteral("BAS_HISTMCBUYER")};
}

SqlShape StatementPolicy::defaultDeepest()
{
    // Far above the deepest statements the client composes: 6 levels and 32 operators (a name
    // search adds one operator a word).
    return {64, 1000};
}

// The engine recurses once per level of a statement's expressions on the calling thread's stack
// (and its parser takes memory and time that grow faster than the nesting): a statement deeper than
// any the client composes never reaches it.
QString StatementPolicy::shapeReason(const QList<SqlToken> &tokens) const
{
    // A statement exactly at a limit passes: with the defaults 64 levels are accepted and 65
    // refused. Nesting and chains are limited separately, since a long row of ORs needs no
    // parentheses.
    const SqlShape shape = measureShape(tokens);
    if (shape.nesting > m_deepest.nesting)
        return QStringLiteral(
                   "the statement nests %1 levels of parentheses or CASE deep; at most %2 are allowed")
            .arg(shape.nesting)
            .arg(m_deepest.nesting);
    if (shape.chain > m_deepest.chain)
        return QStringLiteral("the statement chains %1 operators in one expression; at most %2 are allowed")
            .arg(shape.chain)
            .arg(m_deepest.chain);
    return {};
}

QString StatementPolicy::kindName(Kind kind)
{
    // Without a default case, a compiler can warn when a new kind is not named here.
    switch (kind) {
    case Kind::Select:
        return QStringLiteral("SELECT");
    case Kind::Insert:
        return QStringLiteral("INSERT");
    case Kind::Update:
        return QStringLiteral("UPDATE");
    case Kind::Delete:
        return QStringLiteral("DELETE");
    case Kind::UpdateOrInsert:
        return QStringLiteral("UPDATE OR INSERT");
    }
    return {};
}

StatementPolicy::Verdict StatementPolicy::checkText(const QString &statement, bool customerSession) const
{
    Verdict verdict;
    const QList<SqlToken> tokens = tokenize(statement);
    // An empty symbol as the last token is how the tokenizer reports text that ended inside a
    // literal or comment. The tokens cannot be relied on then, so this comes before the other
    // tests.
    if (!tokens.isEmpty() && tokens.last().kind == SqlToken::Kind::Symbol && tokens.last().text.isEmpty()) {
        verdict.reason = QStringLiteral("unterminated literal or comment");
        return verdict;
    }
    verdict.reason = shapeReason(tokens);
    if (!verdict.reason.isEmpty())
        return verdict;
    qsizetype tableAt = -1;
    if (!leadingKind(tokens, &verdict.kind, &tableAt)) {
        // Only a keyword is named back: the first token could be a literal holding anything.
        const QString first = tokens.isEmpty() || tokens.first().kind != SqlToken::Kind::Word
                                  ? QString()
                                  : tokens.first().text.left(40);
        verdict.reason =
            QStringLiteral("only SELECT, INSERT, UPDATE, DELETE and UPDATE OR INSERT are allowed, not %1")
                .arg(first.isEmpty() ? QStringLiteral("this statement") : first);
        return verdict;
    }
    verdict.reason = forbiddenIdentifier(tokens);
    if (!verdict.reason.isEmpty())
        return verdict;
    if (tableAt < 0) {
        verdict.table = firstTableRead(tokens);
    } else {
        // The keywords alone do not prove that a name follows: "DELETE FROM" has two tokens but
        // its table is expected at 2.
        if (tableAt >= tokens.size() || !isName(tokens.at(tableAt))) {
            verdict.reason = QStringLiteral("the table to write is missing");
            return verdict;
        }
        verdict.table = tokens.at(tableAt).text.toUpper();
        if (!m_writable.contains(verdict.table)) {
            // The name is the client's own text, of any length: named back cut and escaped.
            verdict.reason = QStringLiteral("writing to %1 is not allowed").arg(loggable(verdict.table, 63));
            return verdict;
        }
    }
    // Other sessions may lock rows and use the secret columns freely.
    if (customerSession) {
        verdict.reason = locksRows(tokens) ? noRowLocks : secretUseReason(tokens, verdict.kind, tableAt);
        if (!verdict.reason.isEmpty())
            return verdict;
    }
    // Reached only when no test gave a reason, so `reason` is empty here.
    verdict.allowed = true;
    return verdict;
}

// Second check, on what the server made of the statement; `reason` is written only on refusal.
bool StatementPolicy::typeAllowed(Kind kind, unsigned serverType, QString *reason, bool customerSession) const
{
    // Catches a locking select that the text check did not recognise. For other sessions the same
    // type is accepted below as a select.
    if (customerSession && serverType == isc_info_sql_stmt_select_for_upd) {
        *reason = noRowLocks;
        return false;
    }
    bool allowed = false;
    switch (kind) {
    case Kind::Select:
        allowed = serverType == isc_info_sql_stmt_select || serverType == isc_info_sql_stmt_select_for_upd;
        break;
    case Kind::Insert:
        // Firebird reports a write with a RETURNING clause as a procedure call, so each kind of
        // write accepts that type too.
        allowed = serverType == isc_info_sql_stmt_insert || serverType == isc_info_sql_stmt_exec_procedure;
        break;
    case Kind::Update:
        allowed = serverType == isc_info_sql_stmt_update || serverType == isc_info_sql_stmt_exec_procedure;
        break;
    case Kind::Delete:
        allowed = serverType == isc_info_sql_stmt_delete || serverType == isc_info_sql_stmt_exec_procedure;
        break;
    case Kind::UpdateOrInsert:
        allowed = serverType == isc_info_sql_stmt_insert || serverType == isc_info_sql_stmt_update ||
                  serverType == isc_info_sql_stmt_exec_procedure;
        break;
    }
    if (!allowed)
        *reason = QStringLiteral("the server reports statement type %1, which does not match %2")
                      .arg(serverType)
                      .arg(kindName(kind));
    return allowed;
}

} // namespace kestrel::gateway
