#include "app/mainstartup.h"

#include "config/programfolder.h"
#include "config/scrambler.h"
#include "config/settings.h"
#include "connection/clientsession.h"
#include "util/picture.h"
#include "util/text.h"
#include "util/variants.h"

#include <QBuffer>
#include <QFile>

namespace kestrel {

namespace {
// The statement comes from the program's resources. Its result must have the columns COLUMN_NAME
// and DATA_LENGTH, which probePumbun15() reads.
QString catalogueProbeSql()
{
    QFile probe(QStringLiteral(":/kestrel/sql/catalogue-probe.sql"));
    probe.open(QIODevice::ReadOnly);
    return QString::fromUtf8(probe.readAll());
}
} // namespace

QImage loadSupplierStamp(ClientSession &session)
{
    ClientDataSet &dsDB = session.dsDB();
    // The image number is the supplier code plus one, so "00000" reads SEQNO 1. An empty or
    // non-numeric code converts to 0 and reads the same row.
    const int seqNo = session.state().SujCd.toInt() + 1;
    session.RunSql(QStringLiteral("Select IMGNY From SYS_SUJIMAGE Where (SEQNO = ") + QString::number(seqNo) +
                       u')',
                   dsDB);
    QImage stamp;
    // No row or a NULL image gives a null QImage, which the caller can test with isNull().
    if (dsDB.isEmpty() || dsDB.blobIsNull(u"IMGNY"))
        return stamp;
    // The buffer reads from this array without copying it, so the array has to outlive the buffer.
    QByteArray bytes = dsDB.blobBytes(u"IMGNY");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadPictureFromStream(stamp, buffer, bytes.size());
    return stamp;
}

void rememberLogin(const LoginState &state, const QString &loginId, const QString &password, bool saveId,
                   bool savePw)
{
    // These two users leave the ini untouched, so the login remembered before them is still
    // offered next time.
    if (state.UserCd == u"SYSTEM" || state.UserCd == u"SYS")
        return;
    using namespace ini;
    // An unticked choice writes an empty text instead of skipping the key, so an ID or password
    // remembered earlier does not stay behind.
    WriteIni(EnvironmentIni, section::SYSTEMLogin, key::USERID, saveId ? trimBlanks(loginId) : QString());
    writeIniFlag(EnvironmentIni, section::SYSTEMLogin, key::SAVEID, saveId);
    WriteIni(EnvironmentIni, section::SYSTEMLogin, key::USERPASS,
             savePw ? EncodePassword(trimBlanks(password)) : QString());
    writeIniFlag(EnvironmentIni, section::SYSTEMLogin, key::SAVEPW, savePw);
}

bool probePumbun15(ClientSession &session)
{
    ClientDataSet &dsTemp = session.dsTemp();
    session.RunSql(catalogueProbeSql(), dsTemp);
    for (dsTemp.first(); !dsTemp.eof(); dsTemp.next()) {
        // The first PUMBUN1 row settles the answer. The length is compared as text with "15", and
        // a result without that column counts as false.
        if (dsTemp.text(u"COLUMN_NAME") == u"PUMBUN1")
            return dsTemp.text(u"DATA_LENGTH") == u"15";
    }
    return false;
}

QStringList loadSalesUnits(ClientSession &session)
{
    ClientDataSet &dsTemp = session.dsTemp();
    session.RunSql(QStringLiteral("SELECT CDNM FROM SYS_CDMASTER WHERE CDGRP = 'BD11' AND CDCD <> '######' AND "
                                  "UseGB = 'Y' ORDER BY CDNM"),
                   dsTemp);
    QStringList units;
    // Read by position, as the query selects a single column; the order is that of ORDER BY.
    for (dsTemp.first(); !dsTemp.eof(); dsTemp.next())
        units.append(variantText(dsTemp.value(0)));
    return units;
}

bool loadSupplier(ClientSession &session)
{
    LoginState &state = session.state();
    // The default is set before the query and stays in the state even when no supplier row is
    // found.
    if (state.SujCd.isEmpty())
        state.SujCd = QStringLiteral("00000");
    ClientDataSet &dsMain = session.dsMain();
    session.RunSql(QStringLiteral("SELECT * FROM SYS_SUJ WHERE SUJCD = ") + SqlQuote(state.SujCd), dsMain);
    if (dsMain.isEmpty())
        return false;
    // From here the state takes the row's values, including the code as the table spells it.
    state.SujCd = dsMain.text(u"SUJCD");
    state.SujNm = dsMain.text(u"SUJNM");
    state.SujDpjNm = dsMain.text(u"DPJNM");
    state.SujDrNo = dsMain.text(u"SUJDRNO");
    state.SujUptae = dsMain.text(u"UPTAE");
    state.SujJongmok = dsMain.text(u"JONGMOK");
    state.SujTelNo = dsMain.text(u"TELNO");
    state.SujFaxNo = dsMain.text(u"FAXNO");
    state.SujAddrUp = dsMain.text(u"ADDRUP");
    state.SujAddrDn = dsMain.text(u"ADDRDN");
    // Only the hyphens go: "123-45-67890" becomes "1234567890", while SujDrNo keeps its written
    // form.
    state.SujDrNoDigits = QString(state.SujDrNo).remove(u'-');
    state.SujAddr = state.SujAddrUp + u' ' + state.SujAddrDn;
    return true;
}

QString mainCaption(const LoginState &state)
{
    QString caption = QStringLiteral("Kestrel [") + state.SujNm + u']';
    // The version is added only when the ini file exists; otherwise the caption ends after the
    // supplier name.
    if (QFile::exists(ProgramFolder::path() + ini::KDeskIni))
        caption += u'(' + ReadAboutIni(ini::KDeskIni, ini::section::About, ini::key::Version) + u')';
    return caption;
}

} // namespace kestrel
