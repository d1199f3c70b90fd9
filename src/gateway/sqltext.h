#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrel::gateway {

// Lexical view of a request's SQL text in Firebird's quoting rules: '...' literals with doubled
// quotes, "..." identifiers, q'{...}' literals, -- and /* */ comments.
struct SqlToken
{
    enum class Kind { Word, QuotedIdentifier, Literal, Symbol };
    Kind kind;
    QString text;           // words upper-cased, quoted identifiers without their quotes
    qsizetype position = 0; // where the token stands in the statement, quotes included
    qsizetype size = 0;
};

// Splits a request at CR LF outside literals, quoted identifiers and comments. Parts holding
// nothing but blanks and comments are dropped.
QStringList splitStatements(const QString &request);

// The tokens of one statement, comments and blanks left out. An unterminated literal or comment
// ends the list with an empty Symbol token so callers can refuse it.
QList<SqlToken> tokenize(const QString &statement);

// How deeply a statement nests and how long its operator chains run. The engine's parser and
// compiler recurse once per level of the expression tree, on the stack of the thread that hands it the
// statement, so both stay bounded before the engine sees it.
struct SqlShape
{
    int nesting = 0; // parentheses and CASE ... END inside one another
    // Operators applied one after another in one expression (logical and predicate words, the
    // branches of a CASE and the members of a UNION or of an IN list count as such), those of the
    // enclosing expressions included: a group in parentheses adds its own chain to the chain it
    // stands in. A comma starts a new item at its level, except in an IN list.
    int chain = 0;
};

SqlShape measureShape(const QList<SqlToken> &tokens);

// The statement with each name in `names` (upper case -> its replacement) replaced wherever it
// stands as a word or quoted identifier, never inside literals or comments, nor after a dot (a
// column of that name). A quoted identifier is replaced only when it spells the name exactly.
QString renameTables(const QString &statement, const QHash<QString, QString> &names);

// An INSERT's (or UPDATE OR INSERT's) VALUES list with every bare literal (a text, a number, a
// negative number) turned into a parameter: statements of one shape then share one prepared form,
// the values travel as text and the engine converts them to the columns' types as it would the
// literals. Only values standing alone between the list's commas change; expressions, NULL and
// everything outside the list stay as written. Empty when nothing would change.
struct ValueParameters
{
    QString shape;
    QStringList values;
};
std::optional<ValueParameters> parameterizeValues(const QString &statement);

// A write that touches exactly one row when it succeeds, whatever its values: an INSERT of one VALUES
// row or of DEFAULT VALUES always does; an UPDATE OR INSERT does when the columns it finds its row by
// are its table's primary key (the engine's own choice when the statement names none). Nullopt for
// any other statement.
struct OneRowWrite
{
    bool byKey = false;   // an UPDATE OR INSERT
    QStringList matching; // its MATCHING columns, as written; empty: the primary key
};
std::optional<OneRowWrite> oneRowWrite(const QString &statement);

} // namespace kestrel::gateway
