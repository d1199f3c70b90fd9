#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace kestrel {

class ClientDataSet;
class ClientSession;

// One field of the customer record window: its control, its BAS_MCBUYER column, its label, the
// longest text it takes, and whether the shop sees and may edit it.
struct CustomerField
{
    const char *control;
    const char *column;
    const char16_t *hint;
    int maxLength; // 0: no limit of the box
    bool shown;
    bool editable;
    bool hangulInput; // entering the box switches the keyboard to Hangul, else to alphanumeric
};

// The 21 fields in their order on the window.
const QList<CustomerField> &customerFields();

// The customer type of the (hidden) selector, and its code in BUYERGB.
enum class CustomerType { Wholesale = 0, Retail, Vendor, General };
QString customerTypeCode(CustomerType type); // "21" wholesale, "81" retail
// The selector's start: the record's own BUYERGB (81 retail, else wholesale).
CustomerType customerTypeOf(const QString &buyergb);
// The code a save writes: the record's own BUYERGB while the selector still shows the type read from
// it (a code such as 11 or 31 is not rewritten as 21), else the code of the chosen type.
QString savedTypeCode(const QString &storedBuyergb, CustomerType type);
// Enter in the name box: a name with "학원", "어린이집" or "유치원" makes the customer retail.
CustomerType customerTypeAfterName(const QString &name, CustomerType current);

// The record's texts by column: the 21 fields of the window, and KUKGACD, PAYDW and USEGB.
using CustomerValues = QHash<QString, QString>;
CustomerValues customerValues(const ClientDataSet &row);

// The save: UPDATE OR INSERT of the record. Every column is written as it was read (never cut),
// except the editable ones in `changed`, which are trimmed and cut to their byte limits.
QString customerSaveStatement(const CustomerValues &stored, const CustomerValues &changed,
                              const QString &typeCode, const QString &userCd, const QString &modDt);
// The snapshot of the row as it was (NULL values stay NULL), with the work stamp and the new name.
QString buyerHistoryStatement(const ClientDataSet &row, const QString &workDt, const QString &workId,
                              const QString &workPosNo, const QString &newName);
// `SaveBuyerHistory`: the snapshot of the record `key` of `table` (only "BAS_MCBUYER" is kept),
// sent in one request with `recordStatement`, the save of the record, so that a refused save
// leaves no snapshot behind. True when the request completed.
bool SaveBuyerHistory(ClientSession &session, const QString &table, const QString &key,
                      const QString &newName, const QString &recordStatement);

// The password change of the shop's own record.
QString passwordChangeStatement(const QString &buyerCd, const QString &newPassword);

} // namespace kestrel
