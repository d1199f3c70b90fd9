#include "notice/noticecontrols.h"

#include "config/settings.h"
#include "connection/loginstate.h"
#include "widgets/teadlgutils.h"

namespace kestrel {

void RegisterNoticeControls(LoginState &state, QWidget *parent)
{
    NoticeRegistrar registrar([parent](const QString &text, const QString &caption) {
        TEADlgUtils::show(text, caption, TEADlgUtils::Buttons::Ok, TEADlgUtils::Icon::Error, parent);
    });
    registrar.run();
    state.MicdiBarcode = readIniFlag(ini::EnvironmentIni, ini::section::SYSSETUP, ini::key::MICDIBarCD);
}

} // namespace kestrel
