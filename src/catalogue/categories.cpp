#include "catalogue/categories.h"

#include "connection/clientsession.h"
#include "connection/sqlgateway.h"
#include "util/text.h"

namespace kestrel {

namespace {
// Middle categories belong to the major one whose code they start with.
constexpr int majorCodeLength = 3;
} // namespace

QList<MajorCategory> loadCategories(ClientSession &session)
{
    ClientDataSet &dsMain = session.dsMain();
    ClientDataSet &dsDB = session.dsDB();
    QList<MajorCategory> categories;
    session.RunSql(QStringLiteral("Select * from BAS_DBRCODE"), dsMain);
    for (dsMain.first(); !dsMain.eof(); dsMain.next()) {
        MajorCategory major{dsMain.text(u"DBRCD"), dsMain.text(u"BRNM"), {}, {}};
        const QString prefix = trimBlanks(major.code).left(majorCodeLength);
        session.RunSql(QStringLiteral("Select * from BAS_JBRCode where JBRCD LIKE ") + SqlQuote(prefix + u'%'), dsDB);
        for (dsDB.first(); !dsDB.eof(); dsDB.next()) {
            major.middleNames.append(dsDB.text(u"BRNM"));
            major.middleCodes.append(dsDB.text(u"JBRCD"));
        }
        categories.append(major);
    }
    return categories;
}

} // namespace kestrel
