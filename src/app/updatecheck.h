#pragma once

#include <QString>

#include <functional>

namespace kestrel {

// The port of the update server when its setting names none.
inline constexpr int defaultUpdatePort = 280;

// The start-up update check behind the splash: the new updater put in place, the version repair,
// the download of temp\KSUpdate.ini, the comparison, the question and the updater start.
class UpdateCheck
{
public:
    // The boundaries: the question, a message, starting the updater (false when it did not start).
    struct Actions
    {
        std::function<bool(const QString &text, const QString &caption)> ask;
        std::function<void(const QString &text, const QString &caption)> showError;
        std::function<bool(const QString &program)> startUpdater;
    };
    enum class Outcome { StartProgram, UpdaterRunning, EndForUpdate };

    UpdateCheck(QString parameter, Actions actions);

    // Steps 2 and 4 to 7 of the splash; the caller pauses afterwards unless the updater was running.
    Outcome run();

    // "17.06.20" → 170620; nullopt when the text is not made of digits and dots.
    static std::optional<qint64> versionNumber(const QString &text);
    // "07.01.01" → "070101": the digits as written, for the archive and backup names.
    static QString versionDigits(const QString &text);
    static QString updaterFileName();
    static QString questionText();
    static QString questionCaption();
    static QString updaterMissingText();
    // The URL of the description, empty without an update server.
    static QString descriptionUrl();

private:
    void installNewUpdater();
    // True when the version was taken from temp\KSList.inf (then no check on this start).
    bool repairVersion();
    Outcome compare();
    Outcome startUpdate(const QString &installedDigits);

    QString m_parameter;
    Actions m_actions;
};

} // namespace kestrel
