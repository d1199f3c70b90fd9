#pragma once

#include "util/unitprice.h"

#include <QString>

namespace kestrel {

// Who is logged in and what the supplier's settings are, for the whole run. Filled by the login
// and the main window's start-up; read by every window.
struct LoginState
{
    // The customer (empty for the maintenance login).
    QString BuyerCd;
    QString BuyerNm;
    QString DeptNm;
    // The password as typed (trimmed) at the login; the password check compares with it and the
    // reconnect logs in again with it.
    QString LoginPw;
    // The ID as typed, for the same automatic login after a reconnect.
    QString LoginId;

    // Status bar user and the writer identity of vouchers.
    QString UserCd;
    QString UserNm;
    QString WorkId;
    QString WorkPosNo;

    // The supplier record.
    QString SujCd;
    QString SujNm;
    QString SujDpjNm;
    QString SujDrNo;
    QString SujDrNoDigits;
    QString SujUptae;
    QString SujJongmok;
    QString SujTelNo;
    QString SujFaxNo;
    QString SujAddrUp;
    QString SujAddrDn;
    QString SujAddr;

    int PriceLevel = 0;
    // 0 no VAT, 1 VAT added separately, 2 VAT included.
    int TaxMode = 0;
    UnitPriceFormats unitPrices;

    bool MultiProdPic = false;
    bool Pumbun15 = false;
    bool MicdiBarcode = false;
    bool SpecSearch = false;
    QString StockGroup = QStringLiteral("MJ");

    bool isMaintenance() const { return UserCd == maintenanceUser(); }
    static QString maintenanceUser() { return QStringLiteral("SYS"); }
};

} // namespace kestrel
