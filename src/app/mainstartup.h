#pragma once

#include "catalogue/categories.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel {

class ClientSession;
struct LoginState;

// The server work of the main window's start (FormCreate, FormShow, FormActivate), apart from the
// window so that tests drive it against a real gateway.

// The supplier's stamp picture from SYS_SUJIMAGE; a null image when there is none.
QImage loadSupplierStamp(ClientSession &session);

// Login memory of SYSTEMLogin, written only after a shop login.
void rememberLogin(const LoginState &state, const QString &loginId, const QString &password, bool saveId,
                   bool savePw);

// The length probe of BAS_PRODDETAIL.PUMBUN1: true when it is 15 characters long.
bool probePumbun15(ClientSession &session);
// The names of the sales units in use.
QStringList loadSalesUnits(ClientSession &session);

// Reads SYS_SUJ into the supplier record; false when no row came back.
bool loadSupplier(ClientSession &session);
// "Kestrel [supplier]" and, when KDesk.ini exists, "(version)".
QString mainCaption(const LoginState &state);

} // namespace kestrel
