/*
 * Turns a row of BAS_MCBUYER into texts by column and builds the SQL that writes it back, with a
 * snapshot of the old row beside it. The field table drives both the window and customerValues(),
 * whose result returns to customerSaveStatement() as the stored values, joined there with the
 * shop's changes. The finished statement goes through SaveBuyerHistory(), which reads the row
 * again and sends snapshot and save together. The statement builders need no session; in this code
 * only SaveBuyerHistory() talks to the server.
 */
#include "account/customerrecord.h"

#include "connection/clientsession.h"
#include "util/codepage949.h"
#include "util/text.h"

#include <QDateTime>
#include <QStringList>

namespace kestrel {

namespace {
constexpr bool hangul = true;
// The byte limits of the fields the shop edits; a changed value is trimmed and cut to them.
struct EditLimit
{
    const char *column;
    int bytes;
};
// The limits count bytes, and a Hangul syllable takes two in code page 949, while the boxes count
// characters: ten syllables fill the 20 bytes of DDJNM although its box takes 50 characters. A
// change to a column without an entry here is not saved, so a field made editable in
// customerFields() needs one too.
constexpr EditLimit editLimits[] = {
    {"DDJNM", 20}, {"DDJTELNO", 20}, {"DDJHDP", 20}, {"DDJEMAIL", 30}, {"ETAXEMAIL", 30},
};
// The record's columns the save names, after BUYERCD, BUYERGB and BUYERNM, in their order.
constexpr const char *savedColumns[] = {
    "SUJDRNO",  "BIDRNO", "DPJNM",    "UPTAE",  "JONGMOK",   "TELNO",    "FAXNO",
    "ZIPCODE",  "ADDRUP", "ADDRDN",   "DPJMNO", "DPJHDP",    "DPJEMAIL", "DDJNM",
    "DDJTELNO", "DDJHDP", "DDJEMAIL", "DEPTNM", "ETAXEMAIL",
};

// What the save writes for a column: the shop's change cut to its limit, else the value as read.
QString savedValue(const CustomerValues &stored, const CustomerValues &changed, QLatin1StringView column)
{
    if (!changed.contains(column))
        return stored.value(column);
    for (const EditLimit &limit : editLimits) {
        if (column == QLatin1StringView(limit.column))
            return LeftBytesMbcs(trimBlanks(changed.value(column)), limit.bytes);
    }
    // Reached by a change to a column that has no limit: the change is dropped and the stored text
    // kept.
    return stored.value(column);
}

// KUKGACD and PAYDW keep a stored value; an empty one takes the domestic value.
QString storedOr(const QString &stored, const QString &domestic)
{
    // Blanks are stripped for the test only; a stored "USD " goes back with its blank.
    return trimBlanks(stored).isEmpty() ? domestic : stored;
}
} // namespace

const QList<CustomerField> &customerFields()
{
    // The control names must stay unique, because the window finds its boxes by them. The labels
    // are not: two fields are called 전화번호.
    static const QList<CustomerField> fields{
        {"txtBUYERCD", "BUYERCD", u"거래처코드", 10, true, false, false},
        {"txtBUYERNM", "BUYERNM", u"거래처명", 50, true, false, hangul},
        {"txtDEPTNM", "DEPTNM", u"부서명", 30, true, false, hangul},
        {"txtETAXEMAIL", "ETAXEMAIL", u"전자세금이메일", 30, true, true, false},
        {"txtDDJNM", "DDJNM", u"담당자 성명", 50, true, true, false},
        {"txtDDJTELNO", "DDJTELNO", u"전화번호", 20, true, true, false},
        {"txtDDJEMAIL", "DDJEMAIL", u"담당자E-mail", 30, true, true, false},
        {"txtDDJHDP", "DDJHDP", u"담당자핸드폰", 20, true, true, false},
        {"txtTELNO", "TELNO", u"전화번호", 20, false, false, false},
        {"txtFAXNO", "FAXNO", u"Fax 번호", 20, false, false, false},
        {"txtSUJDRNO", "SUJDRNO", u"사업자등록번호", 0, false, false, false},
        {"txtBIDRNO", "BIDRNO", u"법인등록번호", 0, false, false, false},
        {"txtUPTAE", "UPTAE", u"업태", 50, false, false, hangul},
        {"txtJONGMOK", "JONGMOK", u"종목", 50, false, false, hangul},
        {"txtZIPCODE", "ZIPCODE", u"우편번호", 7, false, false, false},
        {"txtADDRUP", "ADDRUP", u"주소(동이상)", 50, false, false, hangul},
        {"txtADDRDN", "ADDRDN", u"주소(나머지)", 50, false, false, hangul},
        {"txtDPJNM", "DPJNM", u"대표자명", 20, false, false, hangul},
        {"txtDPJHDP", "DPJHDP", u"대표자핸드폰", 20, false, false, false},
        {"txtDPJMNO", "DPJMNO", u"대표자주민번호", 15, false, false, false},
        {"txtDPJEMAIL", "DPJEMAIL", u"대표자E-Mail", 30, false, false, false},
    };
    return fields;
}

QString customerTypeCode(CustomerType type)
{
    // Vendor and General have no code of their own here and give "21" as well.
    return type == CustomerType::Retail ? QStringLiteral("81") : QStringLiteral("21");
}

CustomerType customerTypeOf(const QString &buyergb)
{
    // Any code other than 81, an empty one included, counts as wholesale.
    return trimBlanks(buyergb) == u"81" ? CustomerType::Retail : CustomerType::Wholesale;
}

QString savedTypeCode(const QString &storedBuyergb, CustomerType type)
{
    const QString stored = trimBlanks(storedBuyergb);
    // A stored "31" reads as wholesale, so it stays "31" while the selector shows wholesale and
    // becomes "81" once it shows retail. An empty code takes the code of the chosen type.
    return !stored.isEmpty() && customerTypeOf(stored) == type ? stored : customerTypeCode(type);
}

CustomerType customerTypeAfterName(const QString &name, CustomerType current)
{
    const QString trimmed = trimBlanks(name);
    for (const QString &word :
         {QStringLiteral("학원"), QStringLiteral("어린이집"), QStringLiteral("유치원")}) {
        // The word may stand anywhere in the name. A name without one keeps the current type, so
        // taking the word out again does not bring back wholesale.
        if (trimmed.contains(word))
            return CustomerType::Retail;
    }
    return current;
}

CustomerValues customerValues(const ClientDataSet &row)
{
    CustomerValues values;
    for (const CustomerField &field : customerFields())
        values.insert(QLatin1StringView(field.column), row.text(QString::fromLatin1(field.column)));
    // These three have no box on the window, but the save names them, so they are read along with
    // the fields. BUYERGB is not among the values; the save gets its code as an argument.
    for (const char *column : {"KUKGACD", "PAYDW", "USEGB"})
        values.insert(QLatin1StringView(column), row.text(QString::fromLatin1(column)));
    return values;
}

QString customerSaveStatement(const CustomerValues &stored, const CustomerValues &changed,
                              const QString &typeCode, const QString &userCd, const QString &modDt)
{
    QStringList columns;
    QStringList texts;
    // Each call appends to both lists, which keeps the nth text under the nth column; appending to
    // one alone would shift all values after it.
    auto add = [&](const QString &column, const QString &value) {
        columns.append(column);
        texts.append(SqlQuote(value));
    };
    const auto value = [&stored](const char *column) { return stored.value(QLatin1StringView(column)); };
    add(QStringLiteral("BUYERCD"), value("BUYERCD"));
    add(QStringLiteral("BUYERGB"), typeCode);
    // The name goes back as stored, even if `changed` holds one.
    add(QStringLiteral("BUYERNM"), value("BUYERNM"));
    add(QStringLiteral("KUKGACD"), storedOr(value("KUKGACD"), QStringLiteral("KOR")));
    add(QStringLiteral("PAYDW"), storedOr(value("PAYDW"), QStringLiteral("KRW")));
    add(QStringLiteral("USEGB"), value("USEGB"));
    for (const char *column : savedColumns)
        add(QLatin1StringView(column), savedValue(stored, changed, QLatin1StringView(column)));
    add(QStringLiteral("MODID"), userCd);
    add(QStringLiteral("MODDT"), modDt);
    // MATCHING makes Firebird update the row with this BUYERCD, or insert one if there is none. On
    // an update, columns not named here keep their values.
    return QStringLiteral("UPDATE OR INSERT INTO BAS_MCBuyer (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + texts.join(QStringLiteral(", ")) +
           QStringLiteral(") MATCHING (BUYERCD)");
}

QString buyerHistoryStatement(const ClientDataSet &row, const QString &workDt, const QString &workId,
                              const QString &workPosNo, const QString &newName)
{
    QStringList columns;
    QStringList texts;
    // Copies the columns by the names the SELECT returned, so the history table needs a column for
    // each of them. BUYERCD must be among them, since MATCHING refers to it.
    for (int i = 0; i < row.fieldCount(); ++i) {
        columns.append(row.fieldName(i));
        const QVariant value = row.value(i);
        texts.append(value.isValid() ? SqlQuote(row.text(row.fieldName(i))) : QStringLiteral("NULL"));
    }
    columns << QStringLiteral("WORKDT") << QStringLiteral("UMGB") << QStringLiteral("WORKGB")
            << QStringLiteral("WORKID") << QStringLiteral("WORKPOSNO") << QStringLiteral("NEWBUYERNM");
    texts << SqlQuote(workDt) << SqlQuote(QStringLiteral("BMCC")) << SqlQuote(QStringLiteral("MODI"))
          << SqlQuote(workId) << SqlQuote(workPosNo) << SqlQuote(newName);
    // A second snapshot of the same customer with the same WORKDT replaces the first;
    // SaveBuyerHistory() stamps to the second.
    return QStringLiteral("UPDATE OR INSERT INTO BAS_HISTMCBUYER (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + texts.join(QStringLiteral(", ")) +
           QStringLiteral(") MATCHING (WORKDT, BUYERCD)");
}

bool SaveBuyerHistory(ClientSession &session, const QString &table, const QString &key,
                      const QString &newName, const QString &recordStatement)
{
    ClientDataSet &dsDB = session.dsDB();
    QString request = recordStatement;
    if (table == u"BAS_MCBUYER") {
        session.RunSql(QStringLiteral("SELECT * FROM BAS_MCBUYER WHERE BUYERCD = ") + SqlQuote(key.toUpper()),
                       dsDB);
        // Without a row there is nothing to keep, and the record statement is sent alone.
        if (!dsDB.isEmpty()) {
            const LoginState &state = session.state();
            const QString workDt =
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            // The snapshot text has to be complete before the next RunSql(), which is given the
            // same dsDB the row is read from.
            request = buyerHistoryStatement(dsDB, workDt, state.WorkId, state.WorkPosNo, newName) +
                      QStringLiteral("\r\n") + recordStatement;
        }
    }
    // One request is one transaction: a refused record update takes the snapshot back with it.
    session.RunSql(request, dsDB);
    return session.gateway().LastExecOk();
}

QString passwordChangeStatement(const QString &buyerCd, const QString &newPassword)
{
    // Nothing is trimmed here; the caller passes the password in the form
    // PasswordCheck::newPassword() returns.
    return QStringLiteral("UPDATE BAS_MCBUYER SET MALLPW = ") + SqlQuote(newPassword) +
           QStringLiteral(" WHERE BUYERCD = ") + SqlQuote(buyerCd);
}

} // namespace kestrel
