/*
 * Decides at start-up whether the program goes on or gives way to the updater. run() puts a
 * delivered updater in place, fills in a missing installed version, fetches the description into
 * temp and leaves the verdict to compare(), which may ask the user and hand over to startUpdate().
 * The steps pass results to each other through files in the program folder, so their order
 * matters. No server setting, no description or a declined question ends in a normal start.
 */
#include "app/updatecheck.h"

#include "app/winhttpdownload.h"
#include "config/programfolder.h"
#include "config/settings.h"
#include "platform/processlist.h"
#include "util/text.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace kestrel {

namespace {
constexpr QStringView fallbackVersion = u"17.06.20";

#ifdef Q_OS_WIN
constexpr QStringView executableSuffix = u".exe";
#else
constexpr QStringView executableSuffix = u"";
#endif

QString inFolder(QStringView name)
{
    return ProgramFolder::path() + name;
}

bool isUnset(const QString &version)
{
    return version.isEmpty() || version == ini::NullText;
}

QString installedVersion()
{
    return trimBlanks(ReadAboutIni(ini::KDeskIni, ini::section::About, ini::key::Version));
}

void writeInstalledVersion(const QString &version)
{
    WriteAboutIni(ini::KDeskIni, ini::section::About, ini::key::Version, version);
}

bool updateSwitchedOff()
{
    const QString connect = ReadAboutIni(ini::KDeskIni, ini::section::About, ini::key::Connect);
    // The match is exact: "NO" or "N" switches the check off, while an empty setting or "no"
    // leaves it on.
    return connect == u"NO" || connect == u"N";
}
} // namespace

UpdateCheck::UpdateCheck(QString parameter, Actions actions)
    : m_parameter(std::move(parameter))
    , m_actions(std::move(actions))
{}

std::optional<qint64> UpdateCheck::versionNumber(const QString &text)
{
    // Both tests are needed: "-5" converts but fails the pattern, while "..." passes it and leaves
    // no digits to convert. Comparing the numbers counts on zero-padded parts: "17.6.20" gives
    // 17620, below the 170620 of "17.06.20".
    static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]+$"));
    const QString digits = QString(text).remove(u'.');
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    if (!digitsAndDots.match(text).hasMatch() || !ok)
        return std::nullopt;
    return number;
}

QString UpdateCheck::versionDigits(const QString &text)
{
    return QString(text).remove(u'.');
}

QString UpdateCheck::updaterFileName()
{
    return QStringLiteral("KSUpdater") + executableSuffix;
}

QString UpdateCheck::questionText()
{
    return QStringLiteral("서버에 새로운 버전이 등록되었습니다\r\n지금 바로 업데이트하시겠습니까?");
}

QString UpdateCheck::questionCaption()
{
    return QStringLiteral("Kestrel 업데이트");
}

QString UpdateCheck::updaterMissingText()
{
    return QStringLiteral("업데이트 프로그램(") + updaterFileName() +
           QStringLiteral(")을 찾을 수 없습니다\r\n프로그램을 그대로 시작합니다");
}

QString UpdateCheck::descriptionUrl()
{
    const QString server = ReadIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::UpdateServer);
    if (server.isEmpty())
        return {};
    // A colon means the setting names its own port: "host" becomes "host:280", while "host:8080"
    // stays as written. A leading bracket marks an IPv6 address, whose inner colons are no port.
    const bool hasPort = server.contains(u':') && !server.startsWith(u'[');
    return QStringLiteral("http://") + server +
           (hasPort ? QString() : u':' + QString::number(defaultUpdatePort)) +
           QStringLiteral("/HTTP/KDesk/KSUpdate.ini");
}

UpdateCheck::Outcome UpdateCheck::run()
{
    installNewUpdater();
    // The old description must go before the download, because compare() takes the file's presence
    // as the sign that one arrived; the download itself reports nothing here.
    QFile::remove(inFolder(u"temp/KSUpdate.ini"));
    WriteAboutIni(ini::KDeskIni, ini::section::MainMessage, ini::key::FileSaveCaption, m_parameter);
    if (QFile::exists(inFolder(updaterFileName())) && platform::IsProcessRunning(updaterFileName()))
        return Outcome::UpdaterRunning;
    if (repairVersion() || updateSwitchedOff())
        return Outcome::StartProgram;
    const QString installed = installedVersion();
    // Removes the archive named after the installed version, 170620.zip for 17.06.20. Text that is
    // not a version never becomes part of a file name to delete.
    if (versionNumber(installed))
        QFile::remove(inFolder(QString(versionDigits(installed) + QStringLiteral(".zip"))));
    const QString url = descriptionUrl();
    if (url.isEmpty())
        return Outcome::StartProgram;
    TWinHTTPDownload download;
    TDownLoadItem &item = download.addItem();
    item.setUrl(url);
    item.setLocalFolder(inFolder(u"temp"));
    download.download();
    return compare();
}

void UpdateCheck::installNewUpdater()
{
    const QString delivered = inFolder(u"temp/") + updaterFileName();
    if (!QFile::exists(delivered))
        return;
    // QFile::rename() does not overwrite, so the old updater has to go before the delivered one
    // can take its name.
    QFile::remove(inFolder(updaterFileName()));
    QFile::rename(delivered, inFolder(updaterFileName()));
}

bool UpdateCheck::repairVersion()
{
    if (!QFile::exists(inFolder(ini::KDeskIni)) || !isUnset(installedVersion()))
        return false;
    const QString serverVersion =
        trimBlanks(ReadAboutIni(ini::KSUpdateIni, ini::section::About, ini::key::Version));
    if (QFile::exists(inFolder(u"temp/KSUpdate.ini")) && !isUnset(serverVersion)) {
        writeInstalledVersion(serverVersion);
        return false;
    }
    QFile list(inFolder(u"temp/KSList.inf"));
    if (!list.open(QIODevice::ReadOnly)) {
        // Returning false lets the check go on with the fallback as installed version, so a server
        // version above 170620 still leads to the question.
        writeInstalledVersion(fallbackVersion.toString());
        return false;
    }
    QStringList lines = QString::fromLocal8Bit(list.readAll()).split(u'\n');
    // The list is read from its end, past blank lines and lines containing ".zip": the lines
    // "a.zip", "17.07.01" and "" yield 17.07.01. The line is stored as it stands, without a test
    // that it is a version.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = trimBlanks(*it);
        if (line.isEmpty())
            continue;
        if (!line.contains(QStringLiteral(".zip"))) {
            writeInstalledVersion(line);
            return true;
        }
    }
    return false;
}

UpdateCheck::Outcome UpdateCheck::compare()
{
    if (!QFile::exists(inFolder(u"temp/KSUpdate.ini")))
        return Outcome::StartProgram;
    const bool kdeskExists = QFile::exists(inFolder(ini::KDeskIni));
    const QString installedText = kdeskExists ? installedVersion() : QString();
    const QString serverText =
        trimBlanks(ReadAboutIni(ini::KSUpdateIni, ini::section::About, ini::key::Version));
    const std::optional<qint64> server = versionNumber(serverText);
    // A description that is not a version (a garbage answer) is no reason to update.
    if (isUnset(serverText) || !server)
        return Outcome::StartProgram;
    // Without an installed version there is nothing to compare, so the server's becomes the
    // baseline and no question is asked on this start.
    if (isUnset(installedText)) {
        writeInstalledVersion(serverText);
        return Outcome::StartProgram;
    }
    const std::optional<qint64> installed = versionNumber(installedText);
    // A start with a parameter gets no question. Otherwise 170620 against a server's 170701 goes
    // on to ask, while an equal or higher installed number starts the program.
    if (!installed || !m_parameter.isEmpty() || (*installed >= *server && kdeskExists))
        return Outcome::StartProgram;
    if (!m_actions.ask(questionText(), questionCaption()))
        return Outcome::StartProgram;
    return startUpdate(versionDigits(installedText));
}

UpdateCheck::Outcome UpdateCheck::startUpdate(const QString &installedDigits)
{
    const QString backup = inFolder(u"temp/KDesk") + installedDigits + executableSuffix;
    // QFile::copy() refuses an existing target, so an earlier backup of the same version is
    // cleared first.
    QFile::remove(backup);
    QFile::copy(QCoreApplication::applicationFilePath(), backup);
    m_parameter.clear();
    const QString updater = inFolder(updaterFileName());
    if (QFile::exists(updater)) {
        // The flag tells the updater it was started for an update; it must not outlive a start
        // that did not happen.
        const bool kdeskExists = QFile::exists(inFolder(ini::KDeskIni));
        const QString before = ReadAboutIni(ini::KDeskIni, ini::section::Update, ini::key::Work);
        if (kdeskExists)
            WriteAboutIni(ini::KDeskIni, ini::section::Update, ini::key::Work, QStringLiteral("True"));
        if (m_actions.startUpdater(updater))
            return Outcome::EndForUpdate;
        if (kdeskExists)
            WriteAboutIni(ini::KDeskIni, ini::section::Update, ini::key::Work, before);
    }
    // Reached both when the updater file is absent and when it did not start.
    m_actions.showError(updaterMissingText(), questionCaption());
    return Outcome::StartProgram;
}

} // namespace kestrel
