// The start-up update check against an HTTP server of the test's own on loopback.
#include "app/clienttesting.h"
#include "app/updatecheck.h"
#include "config/settings.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Answers every request with the same raw HTTP response and counts the requests.
class UpdateServer
{
public:
    // The server has no thread of its own: both connections are handled by the event loop of the
    // test's thread, so an answer goes out only while that loop runs, as it does during
    // UpdateCheck::run().
    UpdateServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting sockets, so the queue is
            // emptied until it returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    // A readyRead may bring just part of the request head. The blank line marks
                    // its end, and until then nothing is counted or answered. The bytes of
                    // successive requests are joined in m_request, so a startsWith() on it looks
                    // at the first one.
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    ++m_requests;
                    socket->write(m_response);
                    // disconnectFromHost() lets Qt send the bytes still waiting from write()
                    // before it closes, so the response is not cut short. The close also matches
                    // the "Connection: close" header.
                    socket->disconnectFromHost();
                });
                // The socket is emitting its own signal at this point, so deletion is left to the
                // event loop. Without it, each socket would stay until its parent, the server, is
                // destroyed.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // With no port given, the system picks a free one, so parallel runs don't collide. port()
        // is meaningful only from here on, and the fixture's constructor relies on that.
        m_server.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return m_server.serverPort(); }
    int requests() const { return m_requests; }
    QByteArray request() const { return m_request; }
    void serveVersion(const QByteArray &version) { serveBody("[About]\r\nVersion=" + version + "\r\n"); }
    // Set the response before the client connects. With withLength false, only the closing of the
    // connection tells the client where the body ends.
    void serveBody(const QByteArray &body, bool withLength = true)
    {
        m_response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        // The length counts bytes of the body alone: the answer for "17.07.01" has 9 + 18 = 27. An
        // empty body still gets an explicit length of 0.
        if (withLength)
            m_response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        m_response += "\r\n" + body;
    }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
    int m_requests = 0;
};

// The executable suffix of the platform, as the updater's own name carries it.
QString executableSuffix()
{
    // Removing the base name leaves the rest: "KSUpdater.exe" would give ".exe", and a bare
    // "KSUpdater" an empty string. The copy is needed because remove() changes the string in
    // place.
    return QString(UpdateCheck::updaterFileName()).remove(QStringLiteral("KSUpdater"));
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    // The members exist before this body runs, so the server is already listening and its port can
    // go into the settings that run() will read.
    UpdateCheckTest()
    {
        m_folder.write(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::UpdateServer,
                       QStringLiteral("127.0.0.1:") + QString::number(m_server.port()));
        // The default is older than the 17.07.01 most tests serve, so a test that changes nothing
        // else has an update on offer.
        installed(QStringLiteral("17.06.20"));
        // Every question is recorded and its caption checked on the spot. The reply is m_answer,
        // read at the time of the call, so a test may set it any time before run().
        m_actions.ask = [this](const QString &text, const QString &caption) {
            m_asked.append(text);
            EXPECT_EQ(caption, u"Kestrel 업데이트");
            return m_answer;
        };
        m_actions.showError = [this](const QString &text, const QString &) { m_errors.append(text); };
        // Records the program path and claims success without launching a process.
        m_actions.startUpdater = [this](const QString &program) {
            m_started.append(program);
            return true;
        };
    }
    void installed(const QString &version)
    {
        m_folder.write(ini::KDeskIni, ini::section::About, ini::key::Version, version);
    }
    // Each call builds a new UpdateCheck from the present m_actions, so callbacks replaced by a
    // test take effect on its next run.
    UpdateCheck::Outcome run(const QString &parameter = QString())
    {
        return UpdateCheck(parameter, m_actions).run();
    }
    // The path is joined without a separator, so path() has to end in one. The same holds for the
    // other paths built in these tests.
    bool descriptionWritten() const
    {
        return QFile::exists(m_folder.path() + QStringLiteral("temp/KSUpdate.ini"));
    }

    test::ProgramFolderFixture m_folder;
    UpdateServer m_server;
    UpdateCheck::Actions m_actions;
    QStringList m_asked;
    QStringList m_errors;
    QStringList m_started;
    bool m_answer = false;
};

// 170701 is above 170620, so the question comes once. m_answer is still false, and declining leads
// to a normal start.
TEST_F(UpdateCheckTest, ANewerVersionAsksAndNoStartsNormally)
{
    m_server.serveVersion("17.07.01");
    EXPECT_EQ(run(), UpdateCheck::Outcome::StartProgram);
    EXPECT_EQ(m_asked, QStringList{UpdateCheck::questionText()});
    // The space after the name ends the request target, so a longer path or an added query would
    // fail here.
    EXPECT_TRUE(m_server.request().startsWith("GET /HTTP/KDesk/KSUpdate.ini "));
    EXPECT_TRUE(m_server.request().contains("User-Agent: TWinHTTPDownload"));
}

TEST_F(UpdateCheckTest, AnEqualVersionDoesNotAsk)
{
    installed(QStringLiteral("17.07.01"));
    m_server.serveVersion("17.07.01");
    EXPECT_EQ(run(), UpdateCheck::Outcome::StartProgram);
    // One request proves that the check took place, so the missing question comes from the
    // comparison and not from a skipped download.
    EXPECT_EQ(m_server.requests(), 1);
    EXPECT_TRUE(m_asked.isEmpty());
}

TEST_F(UpdateCheckTest, AStartParameterSkipsTheQuestionAndIsRecorded)
{
    m_server.serveVersion("17.07.01");
    // The served version is newer and would lead to a question without the parameter.
    run(QStringLiteral("/auto"));
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_EQ(ReadAboutIni(ini::KDeskIni, ini::section::MainMessage, ini::key::FileSaveCaption), u"/auto");
}

TEST_F(UpdateCheckTest, ConnectNDownloadsNothing)
{
    m_folder.write(ini::KDeskIni, ini::section::About, ini::key::Connect, QStringLiteral("N"));
    // A description left by an earlier run is planted first, so the last expectation shows that it
    // is removed, not merely that no new one is written.
    QFile old(m_folder.path() + QStringLiteral("temp/KSUpdate.ini"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    m_server.serveVersion("17.07.01");
    EXPECT_EQ(run(), UpdateCheck::Outcome::StartProgram);
    EXPECT_EQ(m_server.requests(), 0);
    EXPECT_FALSE(descriptionWritten());
}

TEST_F(UpdateCheckTest, AnswersWithoutAUsableBodyWriteNoFileAndAskNothing)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        bool withLength;
        // True where a body of known, nonzero length arrives, even if it holds no version: the
        // content is judged only after the file is written.
        bool fileExpected;
    };
    const Case cases[] = {
        {"no Content-Length", "[About]\r\nVersion=17.07.01\r\n", false, false},
        {"length 0", "", true, false},
        {"garbage", "<html>\x01\x02 not a version", true, true},
        {"version not digits", "[About]\r\nVersion=17.07.01; rm -rf\r\n", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.serveBody(c.body, c.withLength);
        EXPECT_EQ(run(), UpdateCheck::Outcome::StartProgram);
        EXPECT_EQ(descriptionWritten(), c.fileExpected);
        EXPECT_TRUE(m_asked.isEmpty());
        // A rejected answer must leave the installed version as the fixture set it.
        EXPECT_EQ(ReadAboutIni(ini::KDeskIni, ini::section::About, ini::key::Version), u"17.06.20");
    }
}

TEST_F(UpdateCheckTest, AnUpdaterThatDoesNotStartIsReportedAndLeavesNoUpdateFlag)
{
    // Missing, or present but refusing to start: the program starts normally and no update is
    // recorded as running.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        m_errors.clear();
        m_started.clear();
        // Both passes share one folder, so the flag is reset to keep the second from depending on
        // the first.
        m_folder.write(ini::KDeskIni, ini::section::Update, ini::key::Work, QStringLiteral("False"));
        if (present) {
            // An empty file is enough to count as present. It is closed at the end of this block,
            // before run().
            QFile updater(m_folder.path() + UpdateCheck::updaterFileName());
            ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
        }
        m_actions.startUpdater = [this](const QString &program) {
            m_started.append(program);
            return false;
        };
        m_server.serveVersion("17.07.01");
        m_answer = true;
        EXPECT_EQ(run(), UpdateCheck::Outcome::StartProgram);
        EXPECT_EQ(m_errors, QStringList{UpdateCheck::updaterMissingText()});
        // A missing updater is noticed before the callback is tried, while a present one is tried
        // once. Both end in the same error text.
        EXPECT_EQ(m_started.size(), present ? 1 : 0);
        EXPECT_EQ(ReadAboutIni(ini::KDeskIni, ini::section::Update, ini::key::Work), u"False");
        EXPECT_TRUE(QFile::exists(m_folder.path() + QStringLiteral("temp/KDesk170620") + executableSuffix()));
    }
}

TEST_F(UpdateCheckTest, AVersionWithLeadingZerosKeepsItsDigitsInFileNames)
{
    installed(QStringLiteral("07.01.01"));
    // Two archives differ only in the leading zero, so the later checks can tell the digits
    // "070101" from the number 70101. The updater alone needs the platform suffix to be found.
    for (const char *name : {"070101.zip", "70101.zip", "KSUpdater"}) {
        QFile file(m_folder.path() + QString::fromLatin1(name) +
                   (qstrcmp(name, "KSUpdater") == 0 ? executableSuffix() : QString()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    m_server.serveVersion("07.02.01");
    m_answer = true;
    EXPECT_EQ(run(), UpdateCheck::Outcome::EndForUpdate);
    // Just the archive named by the digits is removed. The one named by the bare number must
    // survive.
    EXPECT_FALSE(QFile::exists(m_folder.path() + QStringLiteral("070101.zip")));
    EXPECT_TRUE(QFile::exists(m_folder.path() + QStringLiteral("70101.zip")));
    EXPECT_TRUE(QFile::exists(m_folder.path() + QStringLiteral("temp/KDesk070101") + executableSuffix()));
    EXPECT_FALSE(QFile::exists(m_folder.path() + QStringLiteral("temp/KDesk70101") + executableSuffix()));
    EXPECT_EQ(ReadAboutIni(ini::KDeskIni, ini::section::Update, ini::key::Work), u"True");
}

TEST_F(UpdateCheckTest, YesStartsThePresentUpdaterAndEnds)
{
    QFile updater(m_folder.path() + UpdateCheck::updaterFileName());
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    m_server.serveVersion("17.07.01");
    m_answer = true;
    EXPECT_EQ(run(), UpdateCheck::Outcome::EndForUpdate);
    EXPECT_EQ(m_started, QStringList{m_folder.path() + UpdateCheck::updaterFileName()});
}

TEST_F(UpdateCheckTest, AVersionRepairedFromTheFileListSkipsTheCheck)
{
    installed(QString());
    QFile list(m_folder.path() + QStringLiteral("temp/KSList.inf"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // An entry is the program name, its version, its archive and a blank line.
    list.write("KDesk.exe\r\n17.08.01\r\n170801.zip\r\n\r\n");
    list.close();
    m_server.serveVersion("17.09.01");
    // 17.09.01 on the server would be newer than the repaired 17.08.01, yet no request is made:
    // the repair itself ends the check.
    EXPECT_EQ(run(), UpdateCheck::Outcome::StartProgram);
    EXPECT_EQ(ReadAboutIni(ini::KDeskIni, ini::section::About, ini::key::Version), u"17.08.01");
    EXPECT_EQ(m_server.requests(), 0);
}

TEST(UpdateVersion, OnlyDigitsAndDotsAreVersions)
{
    EXPECT_EQ(UpdateCheck::versionNumber(QStringLiteral("17.06.20")), 170620);
    // As a number the leading zero is lost, which suits comparing. File names need
    // versionDigits(), which keeps all six digits.
    EXPECT_EQ(UpdateCheck::versionNumber(QStringLiteral("07.01.01")), 70101);
    EXPECT_EQ(UpdateCheck::versionDigits(QStringLiteral("07.01.01")), u"070101");
    EXPECT_FALSE(UpdateCheck::versionNumber(QStringLiteral("17.06.2a")));
    EXPECT_FALSE(UpdateCheck::versionNumber(QStringLiteral("")));
    EXPECT_FALSE(UpdateCheck::versionNumber(QStringLiteral("-1")));
}

} // namespace
} // namespace kestrel
