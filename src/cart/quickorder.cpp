/*
 * Turns pasted or scanned product codes into picks for the cart. Text is parsed into lines held by
 * the grid model; the resolver looks their codes up, first for matching variants and then for
 * catalogue rows, and sets each line's candidates and state. Lines with one match, or one the shop
 * chose, and a quantity above zero are merged into picks, which the last function puts into the
 * cart after its questions. Lines have to be resolved before picks are taken, as an unresolved
 * line has no product and is left out.
 */
#include "cart/quickorder.h"

#include "cart/cartcontroller.h"
#include "cart/cartline.h"
#include "cart/cartmessages.h"
#include "cart/cartpicture.h"
#include "connection/clientdataset.h"
#include "connection/clientsession.h"
#include "connection/sqlgateway.h"
#include "util/amounttext.h"
#include "util/text.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace kestrel {

namespace {
// Codes per look-up statement, so that its IN lists stay far inside the gateway's bound on
// operator chains: a code adds two items to an indexed look-up, one to a scan of barcode ends and
// four to a scan of item numbers.
constexpr int codesPerIndexedLookup = 200;
constexpr int codesPerScan = 200;
constexpr int productsPerStatement = 200;
constexpr int barcodeSuffixLength = 6;
constexpr int longestItemNumber = 15;
// Bounds the loops that build PUMBUN names; lookupSql lists the same five columns by hand, so both
// have to change together.
constexpr int itemNumberColumns = 5;

using VariantKey = QPair<QString, qint64>;

// Accepts ASCII digits only, where QChar::isDigit would also take digits of other scripts. An
// empty text is not a number.
bool isDigits(const QString &text)
{
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Keeps codes that are too long or not single-byte out of the item number look-ups; matchesOf
// applies the same test, so both sides agree on which codes qualify.
bool mayBeItemNumber(const QString &code)
{
    return code.size() <= longestItemNumber && singleByteOnly(code);
}

// What one lookup row offers a code.
struct Variant
{
    VariantKey key;
    QString barcode;
    QStringList itemNumbers;
};

// Each look-up selects the same columns, so lookUpInGroups can read its rows whatever the
// condition was.
QString lookupSql(const QString &condition)
{
    return QStringLiteral("SELECT a.PDCODE, a.SEQNO, a.BARCODE, a.PUMBUN1, a.PUMBUN2, a.PUMBUN3, a.PUMBUN4, "
                          "a.PUMBUN5 FROM BAS_ProdDetail a WHERE ") +
           condition;
}

// Whole barcodes and the first item number, which the engine finds by their indexes.
QString indexedCondition(const QStringList &codes)
{
    // Item numbers are compared in upper case on both sides, while barcodes are compared as
    // entered.
    QStringList itemNumbers;
    for (const QString &code : codes) {
        if (mayBeItemNumber(code))
            itemNumbers.append(code.toUpper());
    }
    const QString barcodes = QStringLiteral("a.BARCODE IN ") + SqlQuoteList(codes);
    // Without this choice a group holding no possible item number would produce an IN over an
    // empty list.
    return itemNumbers.isEmpty() ? barcodes : barcodes + QStringLiteral(" OR a.PUMBUN1 IN ") + SqlQuoteList(itemNumbers);
}

// The 6 in the SQL has to equal barcodeSuffixLength: a code of another length could not equal a
// six-character ending.
QString suffixCondition(const QStringList &codes)
{
    return QStringLiteral("RIGHT(a.BARCODE, 6) IN ") + SqlQuoteList(codes);
}

QString otherItemNumbersCondition(const QStringList &codes)
{
    QStringList upper;
    for (const QString &code : codes)
        upper.append(code.toUpper());
    QStringList conditions;
    // Starts at 2 because the indexed look-up has already asked for PUMBUN1.
    for (int i = 2; i <= itemNumberColumns; ++i)
        conditions.append(QStringLiteral("a.PUMBUN%1 IN ").arg(i) + SqlQuoteList(upper));
    return conditions.join(QStringLiteral(" OR "));
}

// Adds the rows found to variants and keeps those already there, so later look-ups build on
// earlier ones. With 450 codes and a group size of 200 it runs three statements, for 200, 200 and
// 50 codes; with no codes it runs none.
void lookUpInGroups(const SqlRunner &run, const QStringList &codes, int groupSize,
                    const std::function<QString(const QStringList &)> &condition, QList<Variant> &variants)
{
    for (qsizetype from = 0; from < codes.size(); from += groupSize) {
        ClientDataSet rows;
        run(lookupSql(condition(codes.mid(from, groupSize))), rows);
        for (rows.first(); !rows.eof(); rows.next()) {
            // Trimmed because matchesOf compares whole values: a padded barcode would not equal
            // the code, nor end with it.
            Variant variant{{rows.text(u"PDCODE").trimmed(), rows.value(u"SEQNO").toLongLong()},
                            rows.text(u"BARCODE").trimmed(),
                            {}};
            for (int i = 1; i <= itemNumberColumns; ++i)
                variant.itemNumbers.append(rows.text(QStringLiteral("PUMBUN%1").arg(i)).trimmed().toUpper());
            variants.append(variant);
        }
    }
}

bool matchesBarcode(const QString &code, const QList<Variant> &variants)
{
    return std::any_of(variants.cbegin(), variants.cend(), [&](const Variant &v) { return v.barcode == code; });
}

bool isBarcodeSuffix(const QString &code)
{
    return code.size() == barcodeSuffixLength && isDigits(code);
}

bool matchesSuffix(const QString &code, const QList<Variant> &variants)
{
    return isBarcodeSuffix(code) && std::any_of(variants.cbegin(), variants.cend(),
                                                [&](const Variant &v) { return v.barcode.endsWith(code); });
}

// The indexed look-up first; the engine reads every variant only for what it leaves open: the ends
// of barcodes, then item numbers beyond the first.
QList<Variant> lookUp(const SqlRunner &run, const QStringList &codes)
{
    QList<Variant> variants;
    lookUpInGroups(run, codes, codesPerIndexedLookup, indexedCondition, variants);
    QStringList suffixes;
    for (const QString &code : codes) {
        // A code that is some variant's whole barcode needs no scan of endings, since matchesOf
        // would stop at the whole barcode anyway.
        if (isBarcodeSuffix(code) && !matchesBarcode(code, variants))
            suffixes.append(code);
    }
    lookUpInGroups(run, suffixes, codesPerScan, suffixCondition, variants);
    QStringList itemNumbers;
    for (const QString &code : codes) {
        // Runs after the suffix look-up so that matchesSuffix sees its rows. A hit on the first
        // item number does not exclude a code here: other variants may carry it in PUMBUN2 to
        // PUMBUN5, and all of them count as matches.
        if (mayBeItemNumber(code) && !matchesBarcode(code, variants) && !matchesSuffix(code, variants))
            itemNumbers.append(code);
    }
    // Each code appears in four IN lists here, so 200 / 4 = 50 codes per statement again give 200
    // items.
    lookUpInGroups(run, itemNumbers, codesPerScan / 4, otherItemNumbersCondition, variants);
    return variants;
}

// The search box's ladder for one word: the whole barcode, else the end of one, else an item number.
QList<VariantKey> matchesOf(const QString &code, const QList<Variant> &variants)
{
    const QString upper = code.toUpper();
    // The order is the precedence. The list holds variants found for other codes too, so each rung
    // tests its own rule in full instead of relying on which look-up brought the row.
    const std::function<bool(const Variant &)> rungs[] = {
        [&](const Variant &v) { return v.barcode == code; },
        [&](const Variant &v) {
            // Without the six-digit test a short code such as "1" would match any barcode in the
            // list that ends in 1.
            return isBarcodeSuffix(code) && v.barcode.endsWith(code);
        },
        [&](const Variant &v) { return mayBeItemNumber(code) && v.itemNumbers.contains(upper); },
    };
    // The first rung with a hit decides alone: if "123456" is one variant's whole barcode, a
    // longer barcode ending in 123456 is not offered as well.
    for (const auto &rung : rungs) {
        QList<VariantKey> keys;
        for (const Variant &variant : variants) {
            // Separate look-ups can return the same variant twice; counted twice, it would make a
            // single match look ambiguous.
            if (rung(variant) && !keys.contains(variant.key))
                keys.append(variant.key);
        }
        if (!keys.isEmpty())
            return keys;
    }
    return {};
}

// Product code and sequence number together identify a variant; the look-up rows, catalogue rows,
// pictures and picks are all joined on this pair.
VariantKey keyOf(const CatalogueRow &row)
{
    return {row.text(CatalogueRow::PDCODE), row.text(CatalogueRow::SEQNO).toLongLong()};
}

// Sets candidates, chosen and state together, because chosen is an index into candidates. No
// candidate gives NotFound and -1, one gives Resolved and 0, three give Ambiguous and -1 until the
// shop chooses.
void setState(QuickOrderLine &line, QList<CatalogueRow> candidates)
{
    line.candidates = std::move(candidates);
    line.chosen = line.candidates.size() == 1 ? 0 : -1;
    line.state = line.candidates.isEmpty()       ? QuickOrderLine::State::NotFound
                 : line.candidates.size() == 1 ? QuickOrderLine::State::Resolved
                                                 : QuickOrderLine::State::Ambiguous;
}
} // namespace

QList<QuickOrderLine> parseQuickOrderText(const QString &text)
{
    // A run of separators counts as one, so "ABC, 3" splits into "ABC" and "3".
    static const QRegularExpression separators(QStringLiteral("[\\t, ]+"));
    QList<QuickOrderLine> lines;
    for (const QString &raw : text.split(u'\n')) {
        const QStringList fields = trimBlanks(raw).split(separators, Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        QuickOrderLine line;
        line.code = fields.first();
        if (fields.size() > 1) {
            bool ok = false;
            const qint64 quantity = fields.at(1).toLongLong(&ok);
            // Text, zero, a negative number or one too large for qint64 becomes 0. The line stays
            // visible with a quantity error instead of being dropped or ordered as 1.
            line.quantity = ok && quantity > 0 ? quantity : 0;
        }
        lines.append(line);
    }
    return lines;
}

QuickOrderResolver::QuickOrderResolver(SqlRunner run, ProductQuery query)
    : m_run(std::move(run)), m_query(std::move(query))
{}

// The runner keeps a reference to the session, so the session has to outlive the resolver.
QuickOrderResolver QuickOrderResolver::forSession(ClientSession &session, const QDate &today)
{
    const LoginState &state = session.state();
    return {[&session](const QString &sql, ClientDataSet &dataset) { session.RunSql(sql, dataset); },
            ProductQuery(state.BuyerCd, QString::number(state.PriceLevel), catalogueFlags(state, today))};
}

void QuickOrderResolver::resolve(QList<QuickOrderLine> &lines) const
{
    QStringList codes;
    for (const QuickOrderLine &line : lines) {
        // A code entered on several lines is looked up once; its result is then given to each of
        // those lines.
        if (line.state == QuickOrderLine::State::Unresolved && !codes.contains(line.code))
            codes.append(line.code);
    }
    if (codes.isEmpty())
        return;
    const QList<Variant> variants = lookUp(m_run, codes);
    QStringList products;
    for (const Variant &variant : variants) {
        // The catalogue is asked by product, not by variant, so variants of one product share a
        // request. It may return variants no code matched; these stay in rows unused.
        if (!products.contains(variant.key.first))
            products.append(variant.key.first);
    }
    // The catalogue statement repeats a variant once per picture; the first row stands for it.
    QHash<VariantKey, CatalogueRow> rows;
    for (qsizetype from = 0; from < products.size(); from += productsPerStatement) {
        ClientDataSet dataset;
        m_run(m_query.products(products.mid(from, productsPerStatement)), dataset);
        for (dataset.first(); !dataset.eof(); dataset.next()) {
            const CatalogueRow row = CatalogueRow::fromDataset(dataset);
            if (!rows.contains(keyOf(row)))
                rows.insert(keyOf(row), row);
        }
    }
    // Lines are changed only after the statements have succeeded. A ServerError before this point
    // leaves them Unresolved, so a later call tries them again.
    for (QuickOrderLine &line : lines) {
        if (line.state != QuickOrderLine::State::Unresolved)
            continue;
        QList<CatalogueRow> candidates;
        for (const VariantKey &key : matchesOf(line.code, variants)) {
            // A variant the catalogue statement did not return is no candidate. If two variants
            // match and only one has a catalogue row, the line is Resolved.
            if (rows.contains(key))
                candidates.append(rows.value(key));
        }
        setState(line, candidates);
    }
}

void QuickOrderResolver::readPictures(QList<CartPick> &picks) const
{
    QStringList products;
    for (const CartPick &pick : picks)
        products.append(pick.row.text(CatalogueRow::PDCODE));
    products.removeDuplicates();
    QHash<VariantKey, std::pair<QString, QByteArray>> pictures;
    for (qsizetype from = 0; from < products.size(); from += productsPerStatement) {
        ClientDataSet rows;
        m_run(QStringLiteral("SELECT d.PDCODE, d.SEQNO, d.IMGFN, d.IMGNY FROM BAS_PRODPIC d WHERE d.PDCODE IN ") +
                  SqlQuoteList(products.mid(from, productsPerStatement)) + QStringLiteral(" And d.Turn = ") +
                  firstPictureTurn(QStringLiteral("d")),
              rows);
        // Requests the blobs of the whole group before the loop reads them one by one; an empty
        // result has nothing to request.
        if (rows.recordCount() > 0)
            rows.prefetchBlobs(u"IMGNY", 0, rows.recordCount());
        for (rows.first(); !rows.eof(); rows.next())
            pictures.insert({rows.text(u"PDCODE").trimmed(), rows.value(u"SEQNO").toLongLong()},
                            {rows.text(u"IMGFN").trimmed(), rows.blobBytes(u"IMGNY")});
    }
    // Picks are written only after all groups are read, so an error on the way leaves them as they
    // were.
    for (CartPick &pick : picks) {
        // A variant without a picture row gets a default pair, which empties its picture name and
        // bytes.
        const auto picture = pictures.value(keyOf(pick.row));
        pick.row.values[CatalogueRow::IMGFN] = picture.first;
        pick.row.picture = picture.second;
    }
}

int QuickOrderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int QuickOrderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The quantity is checked first, so a bad quantity hides the match state until it is corrected.
QString QuickOrderModel::statusText(const QuickOrderLine &line) const
{
    if (line.quantity <= 0)
        return QStringLiteral("수량 오류");
    switch (line.state) {
    case QuickOrderLine::State::Unresolved:
        return QStringLiteral("확인 중");
    case QuickOrderLine::State::NotFound:
        return QStringLiteral("상품 없음");
    case QuickOrderLine::State::Ambiguous:
        // Choosing a candidate leaves the state Ambiguous; only chosen tells an open line from a
        // settled one.
        return line.chosen < 0 ? QStringLiteral("%1개 상품: 더블클릭하여 선택").arg(line.candidates.size())
                               : QStringLiteral("선택함");
    case QuickOrderLine::State::Resolved:
        break;
    }
    return QStringLiteral("확인");
}

QVariant QuickOrderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const QuickOrderLine &line = m_lines.at(index.row());
    const CatalogueRow *product = line.product();
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == Quantity || index.column() == Price || index.column() == Amount;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    // Red marks the lines that openCount counts and picks leaves out.
    if (role == Qt::ForegroundRole && index.column() == Status)
        return product && line.quantity > 0 ? QVariant() : QVariant(QColor(Qt::red));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case No:
        return index.row() + 1;
    case Code:
        return line.code;
    case Quantity:
        return line.quantity;
    case Barcode:
        return product ? product->text(CatalogueRow::BARCODE) : QString();
    case ProdNm:
        return product ? product->text(CatalogueRow::PRODNM) : QString();
    case Price:
        return product ? FormatAmountText(product->todaysPrice()) : QString();
    case Amount:
        // Multiplies in hundredths to avoid floating-point rounding: a price of 12.50 is 1250,
        // times 3 is 3750, shown as 37.50.
        return product ? FormatAmountText(
                             fromHundredths(hundredths(decimalOf(product->todaysPrice())) * line.quantity).toString())
                       : QString();
    case Status:
        return statusText(line);
    }
    return {};
}

QVariant QuickOrderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The captions follow the order of the Column enum; a new column needs its caption at the same
    // position, or the index below runs past the array.
    static const char16_t *captions[] = {u"No", u"입력코드", u"수량", u"바코드", u"상품명", u"단가", u"금액", u"상태"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf16(captions[section]);
}

Qt::ItemFlags QuickOrderModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return index.column() == Quantity ? base | Qt::ItemIsEditable : base;
}

// A rejected edit keeps the old quantity, unlike pasted text, where a bad quantity is stored as 0.
// An invalid index has column -1 and fails the column test.
bool QuickOrderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != Quantity || index.row() >= m_lines.size())
        return false;
    bool ok = false;
    const qint64 quantity = value.toLongLong(&ok);
    if (!ok || quantity <= 0)
        return false;
    m_lines[index.row()].quantity = quantity;
    rowsChanged(index.row(), index.row());
    return true;
}

bool QuickOrderModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_lines.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_lines.remove(row, count);
    endRemoveRows();
    // The rows below have moved up and their numbers changed. Removing two rows at row 2 of six
    // leaves rows 2 and 3 to repaint.
    if (row < m_lines.size())
        rowsChanged(row, int(m_lines.size()) - 1);
    return true;
}

void QuickOrderModel::appendText(const QString &text)
{
    const QList<QuickOrderLine> lines = parseQuickOrderText(text);
    if (lines.isEmpty())
        return;
    // Qt expects the announcement before the list changes, with an inclusive last row: two lines
    // added to three are rows 3 and 4.
    beginInsertRows({}, int(m_lines.size()), int(m_lines.size() + lines.size()) - 1);
    m_lines += lines;
    endInsertRows();
}

int QuickOrderModel::scan(const QString &rawCode)
{
    const QString code = trimBlanks(rawCode);
    for (int row = 0; row < m_lines.size(); ++row) {
        if (m_lines.at(row).code == code) {
            // A line whose pasted quantity was invalid holds 0, so a scan makes it 1 and thereby
            // valid.
            m_lines[row].quantity = std::max<qint64>(m_lines.at(row).quantity, 0) + 1;
            rowsChanged(row, row);
            return row;
        }
    }
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    QuickOrderLine line;
    line.code = code;
    m_lines.append(line);
    endInsertRows();
    return row;
}

// If the resolver throws, the lines are unchanged and no repaint is signalled; the error goes on
// to the caller.
void QuickOrderModel::resolve(const QuickOrderResolver &resolver)
{
    resolver.resolve(m_lines);
    if (!m_lines.isEmpty())
        rowsChanged(0, int(m_lines.size()) - 1);
}

// The choice survives later calls to resolve, which skip lines that are no longer Unresolved.
void QuickOrderModel::choose(int row, int candidate)
{
    if (row < 0 || row >= m_lines.size() || candidate < 0 || candidate >= m_lines.at(row).candidates.size())
        return;
    m_lines[row].chosen = candidate;
    rowsChanged(row, row);
}

void QuickOrderModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

int QuickOrderModel::openCount() const
{
    // The exact opposite of the test in picks, so the number the shop is told equals the number of
    // lines left out.
    return int(std::count_if(m_lines.cbegin(), m_lines.cend(),
                             [](const QuickOrderLine &line) { return !line.product() || line.quantity <= 0; }));
}

QList<CartPick> QuickOrderModel::picks() const
{
    QList<CartPick> picks;
    for (const QuickOrderLine &line : m_lines) {
        const CatalogueRow *product = line.product();
        if (!product || line.quantity <= 0)
            continue;
        // Merged by variant, not by code, since a barcode and an item number can lead to the same
        // one: quantities 2 and 3 become one pick of 5.
        auto same = std::find_if(picks.begin(), picks.end(),
                                 [&](const CartPick &pick) { return keyOf(pick.row) == keyOf(*product); });
        if (same != picks.end())
            same->quantity += line.quantity;
        else
            picks.append({*product, line.quantity});
    }
    return picks;
}

// Both rows are inclusive. The whole width is signalled because amount and status depend on the
// quantity.
void QuickOrderModel::rowsChanged(int first, int last)
{
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

bool putQuickOrderIntoCart(QuickOrderModel &model, const QuickOrderResolver &resolver, CartController &cart,
                           CartPrompts &prompts)
{
    // The picks are a copy, and the pad itself is not changed here; its lines remain after success
    // or refusal.
    QList<CartPick> picks = model.picks();
    const QString caption = cartmsg::quickOrderCaption();
    if (picks.isEmpty()) {
        prompts.tell(cartmsg::quickOrderNothing(), caption, CartPrompts::Icon::Information);
        return false;
    }
    const int open = model.openCount();
    if (open > 0 && !prompts.ask(cartmsg::quickOrderOpenLines(open), caption, CartPrompts::Icon::Question))
        return false;
    // The question is asked only when the cart holds some of the picks. Answering no does not
    // cancel: the call goes on with KeepQuantity for the held products.
    const int held = cart.heldCount(picks);
    const auto rule = held > 0 && !prompts.ask(cartmsg::quickOrderHeld(held), cartmsg::duplicateCaption(),
                                               CartPrompts::Icon::Question)
                          ? CartController::HeldLines::KeepQuantity
                          : CartController::HeldLines::AddToQuantity;
    try {
        resolver.readPictures(picks);
    } catch (const ServerError &) {
        // The lines go in without their pictures rather than not at all.
    }
    const int added = cart.AddProductsToCart(picks, rule);
    prompts.tell(cartmsg::quickOrderDone(added, cart.CurrentCart()), caption, CartPrompts::Icon::Information);
    return added > 0;
}

} // namespace kestrel
