// The gateway's bounds on nesting and operator chains must leave the client's own statements far
// inside them: a bound lowered, or a client statement grown, would turn an everyday search or cart
// save into a refusal. Each statement is composed by the client's own code at its deepest.
#include "cart/cartline.h"
#include "cart/cartmodel.h"
#include "cart/ordervoucher.h"
#include "catalogue/productquery.h"
#include "gateway/policy.h"
#include "gateway/sqltext.h"
#include "ledger/detailledger.h"
#include "ledger/ordervouchers.h"
#include "ledger/voucherledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace kestrel;
using gateway::SqlShape;
using gateway::StatementPolicy;
using gateway::measureShape;
using gateway::tokenize;

namespace {
// Composes statements with the client's own query, cart and ledger code, measures their nesting
// and operator chains with the gateway's tokenizer, and compares them with the gateway's default
// bounds. Nothing is executed, so no database is needed. Three helpers each return one group of
// statements, deepest() reduces a group to its largest measures, and the test at the end holds
// each group to a quarter of the bounds.
CatalogueFlags everyFlag()
{
    CatalogueFlags flags;
    flags.MultiProdPic = true;
    flags.MicdiBarcode = true;
    flags.SpecSearch = true;
    flags.Pumbun15 = true;
    flags.today = QStringLiteral("2024-03-15");
    return flags;
}

// The deepest of a request's statements.
SqlShape deepest(const QStringList &statements)
{
    // Nesting and chain are maximised separately and may come from different statements, which
    // fits, as each has its own bound.
    SqlShape most;
    for (const QString &statement : statements) {
        const SqlShape shape = measureShape(tokenize(statement));
        most.nesting = std::max(most.nesting, shape.nesting);
        most.chain = std::max(most.chain, shape.chain);
    }
    return most;
}

QStringList catalogueStatements()
{
    const ProductQuery query(QStringLiteral("C0001"), QStringLiteral("11"), everyFlag());
    CatalogueSearchState search;
    search.CategoryMode = true;
    search.SelectedDbrCd = QStringLiteral("A01");
    search.SelectedJbrCd = QStringLiteral("A01001");
    QStringList statements{query.eventProducts(), query.category(QStringLiteral("A01"), QStringLiteral("A01001")),
                           query.singleProduct(QStringLiteral("P0001"), 1)};
    // Short digits, a 13-digit number and a Hangul word, so that differences in how a word is
    // searched are covered; the SQL of every step is measured.
    for (const QString &word : {QStringLiteral("123456"), QStringLiteral("8801234567890"), QStringLiteral("연필")}) {
        for (const SearchStep &step : query.singleWordSteps(word, search))
            statements.append(step.sql);
    }
    // Twenty words in the box: far more than a shop types.
    QStringList words;
    for (int i = 0; i < 20; ++i)
        words.append(QStringLiteral("단어%1").arg(i));
    statements.append(query.nameMatch(words, search));
    return statements;
}

QStringList cartSaveOf300Lines()
{
    CartModel grid;
    for (int i = 0; i < 300; ++i) {
        const int line = grid.appendLine();
        // Codes are padded to four digits, P0000 to P0299, so each line has a different product.
        grid.setValue(line, cartpos::PdCode, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')));
        grid.setValue(line, cartpos::Qty, qint64(i + 1));
        grid.setValue(line, cartpos::SalesPrice, QStringLiteral("1200"));
    }
    VoucherHead head;
    head.jpno = QStringLiteral("00000000-C0001-01");
    head.buyerCd = QStringLiteral("C0001");
    head.taxMode = CartTaxMode::Added;
    // The deletes and the rows written after them form one list, so a long statement in either
    // part counts.
    return voucherDeletes(head.jpno, head.buyerCd) + voucherRows(head, grid, RowWrite::UpdateOrInsert);
}

QStringList ledgerStatements()
{
    // A full year with both ends given; the opening balance needs just the first day.
    const Period year{QDate(2023, 3, 16), QDate(2024, 3, 15)};
    const QString shop = QStringLiteral("C0001");
    return {orderVoucherSearchSql(shop, year), voucherLedgerSql(shop, year), detailLedgerSql(shop, year),
            openingBalanceSql(shop, year.from)};
}
} // namespace

TEST(ClientStatementShapes, TheDeepestClientStatementsStayFarInsideTheGatewaysBounds)
{
    const SqlShape bounds = StatementPolicy::defaultDeepest();
    const struct
    {
        const char *name;
        QStringList statements;
    } cases[] = {
        {"catalogue and searches", catalogueStatements()},
        {"a cart save of 300 lines", cartSaveOf300Lines()},
        {"order history and ledgers", ledgerStatements()},
    };
    for (const auto &c : cases) {
        const SqlShape shape = deepest(c.statements);
        // Printed on success too, so growth can be seen before it reaches the limit.
        std::printf("%s: nesting %d, chain %d\n", c.name, shape.nesting, shape.chain);
        // Four times the measure must still fit: with a bound of 100, a nesting of 25 passes and
        // 26 fails.
        EXPECT_LE(shape.nesting * 4, bounds.nesting) << c.name;
        EXPECT_LE(shape.chain * 4, bounds.chain) << c.name;
        // An empty list or a tokenizer that finds nothing would pass both limits, so some chain
        // has to be measured.
        EXPECT_GT(shape.chain, 0) << c.name << ": nothing was measured";
    }
}
