#pragma once

#include "app/clienttesting.h"
#include "cart/cartcontroller.h"
#include "catalogue/cataloguerow.h"
#include "connection/clientsession.h"
#include "support/printto.h"
#include "support/shoplogin.h"
#include "support/testgateway.h"

#include <QStringList>

namespace kestrel::test {

// A small PNG picture with the text on it, as a product picture.
QByteArray samplePicture(const QString &text);

// The row a product card hands over for one variant of the test database: the 47 catalogue
// columns in their order, read with the shop's own session (price level 1, no events), with a
// picture made by samplePicture.
CatalogueRow productRow(ClientSession &session, const QString &pdcode, int seqno);

// The cart's clock stopped at 10:00:00 of the date.
CartClock fixedCartClock(const QDate &date);

// Runs statements as the supplier's back office would.
bool maintenanceExec(TestGateway &gateway, const QString &sql);

} // namespace kestrel::test
