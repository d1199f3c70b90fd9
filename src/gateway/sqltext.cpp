/*
 * Reads SQL text by its tokens, without parsing the grammar, to split requests, measure statements
 * and rewrite names or values. skipQuoted() decides where literals, quoted identifiers and
 * comments end; splitStatements() and tokenize() both rely on it, and the functions after them
 * work on tokens. Tokens keep their position and size in the source, so the rewriting functions
 * copy the text between changes exactly as written. Functions that recognize a statement or value
 * answer nullopt when it does not fit.
 */
#include "gateway/sqltext.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace kestrel::gateway {

namespace {
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Where the quoted or commented run that starts at `pos` ends (index after it), or -1 when it
// does not start one. Unterminated runs end at the text's end.
qsizetype skipQuoted(const QString &text, qsizetype pos, bool *unterminated)
{
    const qsizetype n = text.size();
    const QChar c = text.at(pos);
    const auto next = [&](qsizetype i) { return i + 1 < n ? text.at(i + 1) : QChar(); };
    *unterminated = false;
    // In SEQ'x' the Q belongs to a word, so only the plain literal after it is a quoted run.
    const bool wordStart = pos == 0 || !isWordChar(text.at(pos - 1));
    if ((c == u'q' || c == u'Q') && wordStart && next(pos) == u'\'' && pos + 2 < n) {
        const QChar open = text.at(pos + 2);
        const QChar close = open == u'('   ? u')'
                            : open == u'{' ? u'}'
                            : open == u'[' ? u']'
                            : open == u'<' ? u'>'
                                           : open;
        // A single quote inside means nothing in this form: q'{it's}' runs on to the }' pair, and
        // the result is 9.
        for (qsizetype i = pos + 3; i + 1 < n; ++i) {
            if (text.at(i) == close && text.at(i + 1) == u'\'')
                return i + 2;
        }
        *unterminated = true;
        return n;
    }
    if (c == u'\'' || c == u'"') {
        for (qsizetype i = pos + 1; i < n; ++i) {
            if (text.at(i) != c)
                continue;
            // A doubled quote stands for one quote inside the run: in 'it''s' the quotes at 3 and
            // 4 are passed over and the result is 7.
            if (next(i) == c) {
                ++i;
                continue;
            }
            return i + 1;
        }
        *unterminated = true;
        return n;
    }
    if (c == u'-' && next(pos) == u'-') {
        // Ends before the line break, so that a CR LF right after it still separates statements.
        const qsizetype end = text.indexOf(u'\n', pos);
        // A line comment needs no closing mark, so reaching the text's end is not reported as
        // unterminated.
        if (end < 0)
            return n;
        return text.at(end - 1) == u'\r' ? end - 1 : end;
    }
    if (c == u'/' && next(pos) == u'*') {
        const qsizetype end = text.indexOf(QStringLiteral("*/"), pos + 2);
        *unterminated = end < 0;
        return end < 0 ? n : end + 2;
    }
    return -1;
}

bool hasContent(const QString &statement)
{
    // An unterminated run yields a token, so such a part is kept for callers to refuse.
    return !tokenize(statement).isEmpty();
}
} // namespace

QStringList splitStatements(const QString &request)
{
    QStringList statements;
    qsizetype start = 0;
    qsizetype i = 0;
    const auto flush = [&](qsizetype end) {
        const QString part = request.mid(start, end - start);
        if (hasContent(part))
            statements.append(part.trimmed());
    };
    while (i < request.size()) {
        bool unterminated = false;
        // Jumping over the whole run keeps a CR LF inside a literal from splitting the statement.
        const qsizetype end = skipQuoted(request, i, &unterminated);
        if (end >= 0) {
            i = end;
            continue;
        }
        // A lone CR or LF is ordinary text; only the pair separates.
        if (request.at(i) == u'\r' && i + 1 < request.size() && request.at(i + 1) == u'\n') {
            flush(i);
            i += 2;
            start = i;
            continue;
        }
        ++i;
    }
    flush(request.size());
    return statements;
}

QList<SqlToken> tokenize(const QString &statement)
{
    QList<SqlToken> tokens;
    qsizetype i = 0;
    const qsizetype n = statement.size();
    while (i < n) {
        const QChar c = statement.at(i);
        bool unterminated = false;
        const qsizetype end = skipQuoted(statement, i, &unterminated);
        if (unterminated) {
            tokens.append({SqlToken::Kind::Symbol, QString(), i, n - i});
            return tokens;
        }
        if (end >= 0) {
            // `size` counts the quotes while `text` loses them: "a""b" gives a"b with a size of 6.
            if (c == u'"')
                tokens.append(
                    {SqlToken::Kind::QuotedIdentifier,
                     statement.mid(i + 1, end - i - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")),
                     i, end - i});
            else if (c != u'-' && c != u'/')
                tokens.append({SqlToken::Kind::Literal, statement.mid(i, end - i), i, end - i});
            i = end;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Digits are word characters too, so 1.5 becomes the three tokens 1, . and 5.
        if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(statement.at(j)))
                ++j;
            // The size comes from the source, since upper-casing can change a text's length.
            tokens.append({SqlToken::Kind::Word, statement.mid(i, j - i).toUpper(), i, j - i});
            i = j;
            continue;
        }
        tokens.append({SqlToken::Kind::Symbol, QString(c), i, 1});
        ++i;
    }
    return tokens;
}

namespace {
// One level of nesting while a statement's shape is measured.
struct ShapeLevel
{
    bool inList = false;  // the list of an IN: the engine chains its items with OR
    int item = 0;         // operators of the current item (up to the next comma)
    int deepestGroup = 0; // the longest chain of a group nested in the current item
    int longest = 0;      // the longest chain of the items finished so far

    void finishItem()
    {
        // Groups side by side do not add up, only the longest of them counts: (a+b)*(c+d*e) has
        // one operator of its own and a deepest group of 2, which makes 3.
        longest = std::max(longest, item + deepestGroup);
        item = 0;
        deepestGroup = 0;
    }
};

bool isWordToken(const SqlToken &token, QStringView word)
{
    return token.kind == SqlToken::Kind::Word && token.text == word;
}

bool isSymbolToken(const SqlToken &token, QChar symbol)
{
    // The size check also turns away the empty token that marks an unterminated run.
    return token.kind == SqlToken::Kind::Symbol && token.text.size() == 1 && token.text.at(0) == symbol;
}

bool isSymbolOf(const SqlToken &token, QStringView symbols)
{
    return token.kind == SqlToken::Kind::Symbol && token.text.size() == 1 &&
           symbols.contains(token.text.at(0));
}

// Words the engine builds one level of an expression from each time they follow one another:
// the logical and predicate operators, the branches of a CASE and the members of a UNION.
bool isOperatorWord(const SqlToken &token)
{
    static const QStringList words{
        QStringLiteral("AND"),      QStringLiteral("OR"),      QStringLiteral("NOT"),
        QStringLiteral("IS"),       QStringLiteral("LIKE"),    QStringLiteral("CONTAINING"),
        QStringLiteral("STARTING"), QStringLiteral("SIMILAR"), QStringLiteral("BETWEEN"),
        QStringLiteral("IN"),       QStringLiteral("WHEN"),    QStringLiteral("UNION")};
    return token.kind == SqlToken::Kind::Word && words.contains(token.text);
}

// Counts the operators of a statement as it is walked: || and the comparisons written with two
// signs (<>, <=, !=, ...) are one operator each.
class OperatorCounter
{
public:
    // Needs every token once and in order, because it compares each with the one before. It keeps
    // a pointer to that token, so the list must stay in place during the walk.
    bool isOperator(const SqlToken &token)
    {
        const SqlToken *previous = std::exchange(m_previous, &token);
        const bool adjacent = previous && previous->kind == SqlToken::Kind::Symbol &&
                              previous->position + previous->size == token.position;
        if (isSymbolToken(token, u'|')) {
            // In || the first sign counts and the second does not; in |||| the first and third do,
            // giving two operators.
            m_bars = adjacent && isSymbolToken(*previous, u'|') ? m_bars + 1 : 1;
            return m_bars % 2 == 1;
        }
        const QStringView comparison = u"<>=!^~";
        if (isSymbolOf(token, comparison))
            return !(adjacent && isSymbolOf(*previous, comparison));
        return isSymbolOf(token, u"+-*/") || isOperatorWord(token);
    }

private:
    const SqlToken *m_previous = nullptr;
    int m_bars = 0; // | signs in a row so far
};
} // namespace

// Walks the tokens with a stack of levels, one for each open parenthesis or CASE above the
// statement's own. For A IN (1, 2, 3) the IN counts 1 and the two commas count 2 in the inner
// level, which makes a chain of 3 and a nesting of 1.
SqlShape measureShape(const QList<SqlToken> &tokens)
{
    SqlShape shape;
    QList<ShapeLevel> levels(1);
    const auto closeGroup = [&levels] {
        // The last item has no comma after it, so it is finished before the level's longest chain
        // is passed up.
        levels.last().finishItem();
        const int chain = levels.last().longest;
        levels.removeLast();
        levels.last().deepestGroup = std::max(levels.last().deepestGroup, chain);
    };
    OperatorCounter operators;
    const SqlToken *previous = nullptr;
    for (const SqlToken &token : tokens) {
        if (operators.isOperator(token)) {
            ++levels.last().item;
        } else if (isSymbolToken(token, u'(') || isWordToken(token, u"CASE")) {
            ShapeLevel group;
            // Only a parenthesis directly after IN opens such a list; commas in function arguments
            // start new items instead.
            group.inList = previous && isWordToken(*previous, u"IN") && isSymbolToken(token, u'(');
            levels.append(group);
            shape.nesting = std::max(shape.nesting, int(levels.size() - 1));
        } else if (isSymbolToken(token, u')') || isWordToken(token, u"END")) {
            // An unbalanced one is the engine's syntax error to report.
            if (levels.size() > 1)
                closeGroup();
        } else if (isSymbolToken(token, u',')) {
            if (levels.last().inList)
                ++levels.last().item;
            else
                levels.last().finishItem();
        }
        previous = &token;
    }
    // Groups left open still count towards the chain.
    while (levels.size() > 1)
        closeGroup();
    levels.last().finishItem();
    shape.chain = levels.last().longest;
    return shape;
}

// With ITEM mapped to SHOP_ITEM, select Item.Name from "ITEM" becomes select SHOP_ITEM.Name from
// "SHOP_ITEM". Unquoted names match in any case because their tokens are upper-cased.
QString renameTables(const QString &statement, const QHash<QString, QString> &names)
{
    const QList<SqlToken> tokens = tokenize(statement);
    QString renamed;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        const bool name =
            token.kind == SqlToken::Kind::Word || token.kind == SqlToken::Kind::QuotedIdentifier;
        const bool afterDot =
            i > 0 && tokens.at(i - 1).kind == SqlToken::Kind::Symbol && tokens.at(i - 1).text == u".";
        const auto found = names.constFind(token.text);
        if (!name || afterDot || found == names.constEnd())
            continue;
        renamed += QStringView(statement).mid(copied, token.position - copied);
        // A quoted name gets its quotes back, because its token covers them in the source.
        renamed += token.kind == SqlToken::Kind::Word ? *found : u'"' + *found + u'"';
        copied = token.position + token.size;
    }
    return renamed + QStringView(statement).mid(copied);
}

namespace {
// The text of a literal as written: '...' with doubled quotes, or q'x...x'.
QString literalValue(const QString &written)
{
    // Cuts three characters in front and two behind: q'{ab}' has 7 and leaves ab.
    if (written.startsWith(u'q') || written.startsWith(u'Q'))
        return written.mid(3, written.size() - 5);
    return written.mid(1, written.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The value of one item of a VALUES list when it is a bare literal: a text, or a number with an
// optional minus and decimals.
std::optional<QString> bareValue(const QString &statement, const QList<SqlToken> &tokens, qsizetype first,
                                 qsizetype last)
{
    if (first == last && tokens.at(first).kind == SqlToken::Kind::Literal)
        return literalValue(tokens.at(first).text);
    // In a longer item a literal is part of an expression, as in 'a' || 'b'.
    for (qsizetype i = first; i <= last; ++i) {
        if (tokens.at(i).kind == SqlToken::Kind::Literal ||
            tokens.at(i).kind == SqlToken::Kind::QuotedIdentifier)
            return std::nullopt;
    }
    // Accepts 12, 12., 12.5 and .5 with an optional minus; 1e5 and NULL do not match and stay in
    // the statement.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const qsizetype from = tokens.at(first).position;
    // Taken from the source span, so a comment between the minus and the digits makes the match
    // fail, while plain blanks are dropped: - 5 gives -5.
    const QString text =
        statement.mid(from, tokens.at(last).position + tokens.at(last).size - from).remove(u' ');
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text;
}
} // namespace

// VALUES (1, 'a', GEN_ID(G, 1)) becomes VALUES (?, ?, GEN_ID(G, 1)) with the values 1 and a. Only
// the first VALUES followed by a parenthesis is looked at.
std::optional<ValueParameters> parameterizeValues(const QString &statement)
{
    const QList<SqlToken> tokens = tokenize(statement);
    qsizetype open = -1;
    for (qsizetype i = 0; i + 1 < tokens.size() && open < 0; ++i) {
        if (tokens.at(i).kind == SqlToken::Kind::Word && tokens.at(i).text == u"VALUES" &&
            isSymbolToken(tokens.at(i + 1), u'('))
            open = i + 1;
    }
    if (open < 0)
        return std::nullopt;
    ValueParameters result;
    qsizetype copied = 0;
    qsizetype itemStart = open + 1;
    int depth = 1;
    for (qsizetype i = open + 1; i < tokens.size() && depth > 0; ++i) {
        const SqlToken &token = tokens.at(i);
        if (isSymbolToken(token, u'(')) {
            ++depth;
            continue;
        }
        if (isSymbolToken(token, u')'))
            --depth;
        // An item ends at a comma directly in the list or at the parenthesis that brings depth to
        // 0; commas inside nested parentheses belong to an expression.
        if (depth > 1 || !(depth == 0 || isSymbolToken(token, u',')))
            continue;
        // The item from itemStart to the token before this comma or the list's end.
        if (i > itemStart) {
            if (const std::optional<QString> value = bareValue(statement, tokens, itemStart, i - 1)) {
                const SqlToken &first = tokens.at(itemStart);
                const SqlToken &last = tokens.at(i - 1);
                result.shape += statement.mid(copied, first.position - copied) + u'?';
                result.values.append(*value);
                copied = last.position + last.size;
            }
        }
        itemStart = i + 1;
    }
    if (result.values.isEmpty())
        return std::nullopt;
    result.shape += statement.mid(copied);
    return result;
}

namespace {
// The index after the group of parentheses opening at `open`; -1 when it does not close.
qsizetype afterGroup(const QList<SqlToken> &tokens, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (isSymbolToken(tokens.at(i), u'('))
            ++depth;
        else if (isSymbolToken(tokens.at(i), u')') && --depth == 0)
            return i + 1;
    }
    return -1;
}

// The names of a parenthesized list of columns opening at `open`; nullopt when it holds anything else.
std::optional<QStringList> columnList(const QList<SqlToken> &tokens, qsizetype open, qsizetype end)
{
    QStringList columns;
    // Takes a name and its separator in each step. For (A, B) with `open` at 0 and `end` at 5, i
    // is 1 and then 3, and only the second name must be followed by the closing parenthesis.
    for (qsizetype i = open + 1; i + 1 < end; i += 2) {
        const SqlToken &name = tokens.at(i);
        if (name.kind != SqlToken::Kind::Word && name.kind != SqlToken::Kind::QuotedIdentifier)
            return std::nullopt;
        if (!isSymbolToken(tokens.at(i + 1), i + 2 == end ? u')' : u','))
            return std::nullopt;
        columns.append(name.text);
    }
    return columns;
}
} // namespace

// Moves `i` past one clause after the other and gives up at the first that does not fit, so an
// INSERT from a SELECT or with a second row of values is refused.
std::optional<OneRowWrite> oneRowWrite(const QString &statement)
{
    const QList<SqlToken> tokens = tokenize(statement);
    // Both helpers answer false for an index out of range, so the -1 of an unclosed group falls
    // through to a nullopt further down.
    const auto word = [&](qsizetype i, QStringView text) {
        return i >= 0 && i < tokens.size() && isWordToken(tokens.at(i), text);
    };
    const auto symbol = [&](qsizetype i, QChar c) {
        return i >= 0 && i < tokens.size() && isSymbolToken(tokens.at(i), c);
    };
    OneRowWrite write;
    qsizetype i = 0;
    if (word(0, u"INSERT") && word(1, u"INTO")) {
        i = 3;
    } else if (word(0, u"UPDATE") && word(1, u"OR") && word(2, u"INSERT") && word(3, u"INTO")) {
        i = 5;
        write.byKey = true;
    } else
        return std::nullopt;
    if (symbol(i, u'('))
        i = afterGroup(tokens, i);
    if (!write.byKey && word(i, u"DEFAULT") && word(i + 1, u"VALUES"))
        i += 2;
    else if (word(i, u"VALUES") && symbol(i + 1, u'('))
        i = afterGroup(tokens, i + 1);
    else
        return std::nullopt;
    if (write.byKey && word(i, u"MATCHING") && symbol(i + 1, u'(')) {
        const qsizetype end = afterGroup(tokens, i + 1);
        const std::optional<QStringList> columns = end < 0 ? std::nullopt : columnList(tokens, i + 1, end);
        // An empty list is refused, since an empty `matching` already means the primary key.
        if (!columns || columns->isEmpty())
            return std::nullopt;
        write.matching = *columns;
        i = end;
    }
    // Nothing may follow but the rows it hands back.
    if (i < 0 || (i < tokens.size() && !word(i, u"RETURNING")))
        return std::nullopt;
    return write;
}

} // namespace kestrel::gateway
