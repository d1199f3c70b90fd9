#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel::gateway {

// Lexical view of a request's SQL text in Firebird's quoting rules: '...' literals with doubled
// quotes, "..." identifiers, q'{...}' literals, -- and /* */ comments.
struct SqlToken
{
    enum class Kind { Word, QuotedIdentifier, Literal, Symbol };
    Kind kind;
    QString text; // words upper-cased, quoted identifiers without their quotes
};

// Splits a request at CR LF outside literals, quoted identifiers and comments. Parts holding
// nothing but blanks and comments are dropped.
QStringList splitStatements(const QString &request);

// The tokens of one statement, comments and blanks left out. An unterminated literal or comment
// ends the list with an empty Symbol token so callers can refuse it.
QList<SqlToken> tokenize(const QString &statement);

} // namespace kestrel::gateway
