// The update check against a loopback HTTPS server this test starts (https_server.py, with
// throwaway certificate authorities made at test time and trusted only through the
// model's TLS configuration): the version list, the banner, installer downloads whole or
// chunked, and failures that leave the chosen file untouched.

#include "settings/AppUpdateModel.h"

#include "SettingsTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Generous: the machine may be loaded; only the stalled server waits on the model's own limit.
constexpr int kReplyWaitMs = 60000;

// Owns the temporary folder and the Python process that serves from it. A port of 0 stands for
// "not running", both while starting and after a failed start, so the constructor itself reports
// nothing and callers must ask running() first.
class LoopbackServer {
public:
    LoopbackServer()
    {
        // Standard output carries the PORT line that the loop below parses. Keeping standard error
        // apart stops log text from mixing into it and leaves that text for errors() to show when
        // the start fails.
        m_python.setProcessChannelMode(QProcess::SeparateChannels);
        m_python.start(ZVK_PYTHON3, {HTTPS_SERVER_SCRIPT, m_folder.path()});
        // Making the keys takes a moment under load.
        // The line may arrive in pieces.
        while (m_port == 0) {
            // canReadLine() is true only once a whole line is buffered, so a PORT line cut in two
            // is never parsed as a shorter number. When no new output comes in time, or the
            // process has ended, the wait returns false and the loop ends with the port still 0.
            if (!m_python.canReadLine()) {
                if (!m_python.waitForReadyRead(kReplyWaitMs))
                    break;
                continue;
            }
            const QByteArray line = m_python.readLine().trimmed();
            // "PORT 40123" gives 40123, as mid(5) skips the word and the space. Other lines are
            // passed over, and text that is no number converts to 0, so the loop goes on reading.
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
        }
    }
    // This body runs before the members are destroyed, so the process is stopped and waited for
    // while its folder still exists. Only then does the temporary folder delete the files it was
    // serving.
    ~LoopbackServer()
    {
        m_python.kill();
        m_python.waitForFinished(10000);
    }
    bool running() const { return m_port > 0; }
    // Reading drains the buffer: a second call returns only what was written since the first.
    QString errors() { return QString::fromUtf8(m_python.readAllStandardError()); }
    QUrl url(const QString& path) const { return QUrl(QString("https://127.0.0.1:%1/%2").arg(m_port).arg(path)); }
    QString www(const QString& name) const { return m_folder.path() + "/www/" + name; }
    /// A TLS configuration that trusts only `authority` ("ca" or "other-ca").
    QSslConfiguration trusting(const char* authority) const
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // This replaces the whole list of authorities instead of adding to it, so the system's own
        // certificates do not count here. A path that matches no file gives an empty list, and
        // then no server certificate can be verified.
        tls.setCaCertificates(QSslCertificate::fromPath(m_folder.path() + "/tls/" + authority + ".pem"));
        return tls;
    }
    // Writes or replaces a file in the folder behind www(). The QFile closes when it goes out of
    // scope, so the bytes are flushed before the caller asks the model to fetch them.
    void serve(const QString& name, const QByteArray& bytes) const
    {
        QFile file(www(name));
        // A failed assertion leaves only this function. The calling test records the failure but
        // carries on, because ASSERT macros return from the function they stand in.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_python;
    int m_port = 0;
};

// The document names its versions in the order 2024.7.1, 2024.10.2, 2024.3.0, so a model that
// merely kept this order would fail the newest-first checks. It also holds an escaped ampersand,
// an element the format does not know, an entry without a date and an entry whose installer
// address leads to a 404.
QByteArray versionList(const LoopbackServer& server)
{
    // All three addresses go in through one arg() call, so a percent sign inside an address cannot
    // be taken for another placeholder. Both uses of %1 are replaced, giving two versions the same
    // installer.
    const QString installer = server.url("installer.deb").toString();
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<versions>
  <version year="2024" month="7" major="2024" minor="7" patch="1" build="11" date="2024-08-09" kind="release">
    <file platform="linux" url="%1"/>
    <feature>The version you have</feature>
  </version>
  <version year="2024" month="10" major="2024" minor="10" patch="2" build="5" date="2024-11-04">
    <file platform="linux" url="%1"/>
    <file platform="linux-player" url="%2"/>
    <file platform="windows" url="https://127.0.0.1/setup.exe"/>
    <feature>Faster &amp; smaller</feature>
    <feature>Second</feature>
    <fix>Fixed</fix>
    <futureElement someday="yes"/>
  </version>
  <version year="2024" month="3" major="2024" minor="3" patch="0" build="1">
    <file platform="linux" url="%3"/>
  </version>
</versions>
)").arg(installer, server.url("chunked/installer.deb").toString(), server.url("missing.deb").toString())
        .toUtf8();
}

// An empty store in which the model, made after it, asks no server at construction.
class CheckingOff : public settingstest::EmptyStore {
protected:
    // Base classes are constructed before members. Writing the setting in a base, after EmptyStore
    // has prepared the store, puts it in place before the fixture's model member is built.
    CheckingOff() { QSettings().setValue("checkForNewVersions", false); }
};

// The server is shared by the whole suite, while each test gets its own model, settings store and
// download folder. Files put under www() therefore outlast a test, and a test that needs certain
// bytes there has to serve them itself.
class AppUpdateModelTest : public CheckingOff {
protected:
    // Started once per suite, since each start makes new keys and waits for the Python process.
    static void SetUpTestSuite() { s_server = std::make_unique<LoopbackServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so a server that did not
        // start is reported with its own error output and not as a failed refresh.
        ASSERT_TRUE(server.running()) << server.errors().toStdString();
        QDir().mkpath(server.www("qzr"));
        server.serve("qzr/versions.xml", versionList(server));
        // The second address is the one asked after setUseTestVersionsXml(true); it answers with
        // an empty body.
        model.setVersionListUrls(server.url("qzr/versions.xml"), server.url("empty"));
        model.setTlsConfiguration(server.trusting("ca"));
    }
    // True means only that the refresh has ended, not that it succeeded: the tests with a refused
    // server also expect true here. Whether a list arrived is told by
    // cannotRefreshVersionListing().
    bool refreshed()
    {
        model.beginUpdateVersionInfoListModel();
        return QTest::qWaitFor([&] { return !model.isRefreshingVersions(); }, kReplyWaitMs);
    }
    // Downloads entry `index` (its installer, or its player) into `target`; true once it ended.
    bool downloaded(int index, bool player, const QString& target)
    {
        // The version and the target are set before the download begins, as
        // beginDownloadOfSelectedVersion() is given neither of them.
        model.setSelectedVersionInfoIndex(index);
        model.setTargetLocalFile(QUrl::fromLocalFile(target).toString());
        model.beginDownloadOfSelectedVersion(player, false);
        // Every byte can arrive, and the progress read 100, a moment before the reply ends
        // and the staged file replaces the target: the download is over once no staged file
        // is left beside it.
        const QDir folder = QFileInfo(target).absoluteDir();
        // For a target "kept.deb" the pattern is "kept.deb.*". It matches a staged file with a
        // further suffix but not the target itself, which has no second dot after its name. Hidden
        // files are listed too.
        const QString staged = QFileInfo(target).fileName() + QStringLiteral(".*");
        // The first wait ends on a full percentage or an error, so a state left from an earlier
        // download could satisfy it too early. That is why the tests call
        // userDoneWithDownloadOfSelectedVersion() after a finished download before they start
        // another. The second wait covers both outcomes, since a failed download must also remove
        // its staged file.
        return QTest::qWaitFor([&] { return model.downloadPercentage() == 100 || model.errorOccurred(); },
                   kReplyWaitMs)
            && QTest::qWaitFor([&] { return folder.entryList({staged}, QDir::Files | QDir::Hidden).isEmpty(); },
                kReplyWaitMs);
    }
    // The digest comes from Python and not from the application's own libraries, so the check is
    // independent of the code that wrote the file. trimmed() drops the newline that print adds.
    static QByteArray sha256(const QString& path)
    {
        return settingstest::runPython("import hashlib, sys; print(hashlib.sha256(open(sys.argv[1], 'rb').read()).hexdigest())",
            {path}).trimmed();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened yields the text "(missing)", which differs from an empty file.
    // A target that was deleted therefore fails the comparison instead of passing for an empty
    // one.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    static std::unique_ptr<LoopbackServer> s_server;
    // Bound anew for each test. Dereferencing the pointer is valid because GoogleTest runs
    // SetUpTestSuite() before it constructs the first fixture of the suite.
    LoopbackServer& server = *s_server;
    AppUpdateModel model;
    QTemporaryDir downloads;
};

std::unique_ptr<LoopbackServer> AppUpdateModelTest::s_server;

TEST_F(AppUpdateModelTest, TheListGivesEntriesNewestFirstASelectionAndTheBanner)
{
    EXPECT_EQ(model.versionInfoListModel()->size(), 0) << "nothing asked for while checking is off";
    ASSERT_TRUE(refreshed());
    ASSERT_FALSE(model.cannotRefreshVersionListing());
    ObjectListModel* list = model.versionInfoListModel();
    ASSERT_EQ(list->size(), 3);
    auto* newest = qobject_cast<AppVersionInfoModel*>(list->at(0));
    auto* installed = qobject_cast<AppVersionInfoModel*>(list->at(1));
    auto* oldest = qobject_cast<AppVersionInfoModel*>(list->at(2));
    EXPECT_EQ(newest->versionNumberModel()->versionText(), "2024.10.2");
    EXPECT_TRUE(newest->isLatestVersion());
    // The XML has "Faster &amp; smaller", so this also shows that entities are decoded and that
    // the order of the elements is kept.
    EXPECT_EQ(newest->featureStringList(), QStringList({"Faster & smaller", "Second"}));
    EXPECT_EQ(newest->bugFixStringList(), QStringList{"Fixed"});
    EXPECT_EQ(newest->publishDate(), QDate(2024, 11, 4));
    // The entry 2024.7.1 build 11 is the version this program counts as installed. Its two
    // neighbours are therefore one newer and one older release, and raising the installed version
    // means changing versionList() too.
    EXPECT_TRUE(installed->matchesInstalledVersion());
    EXPECT_FALSE(installed->isLatestVersion());
    EXPECT_TRUE(oldest->olderThanInstalled());
    EXPECT_EQ(model.selectedVersionInfoIndex(), 0);
    EXPECT_TRUE(model.versionsHaveBeenUpdated());
    EXPECT_EQ(model.latestVersionNumberModel()->versionText(), "2024.10.2");
    EXPECT_TRUE(model.showBanner());

    // "Ignore This Version": stored, and the banner stays down for it after a restart.
    model.updateLastSeenLatestVersionWithLatest();
    EXPECT_EQ(QSettings().value("lastSeenLatestVersionMajor").toInt(), 2024);
    EXPECT_EQ(QSettings().value("lastSeenLatestVersionMinor").toInt(), 10);
    EXPECT_EQ(QSettings().value("lastSeenLatestVersionBuild").toInt(), 5);
    AppUpdateModel restarted;
    // The patch number is checked through a second model, which read it from the store when it was
    // constructed; the three lines above look at the stored values directly.
    EXPECT_EQ(restarted.lastSeenLatestVersionNumberModel()->patchNum(), 2);
    restarted.setVersionListUrls(server.url("qzr/versions.xml"), QUrl());
    restarted.setTlsConfiguration(server.trusting("ca"));
    restarted.beginUpdateVersionInfoListModel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !restarted.isRefreshingVersions(); }, kReplyWaitMs));
    EXPECT_EQ(restarted.versionInfoListModel()->size(), 3);
    // The same list with the same latest version now gives no banner. The only difference from the
    // first model is the stored last-seen version.
    EXPECT_FALSE(restarted.showBanner());

    // An empty body is the network message, not an empty list.
    model.setUseTestVersionsXml(true);
    // Three entries and selection 0 were in place before this refresh. The -1 below shows that a
    // failed refresh does not keep the old selection.
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(model.cannotRefreshVersionListing());
    EXPECT_EQ(model.selectedVersionInfoIndex(), -1);
}

TEST_F(AppUpdateModelTest, AServerCertifiedByAnotherAuthorityIsRefused)
{
    model.setTlsConfiguration(server.trusting("other-ca"));
    // The refresh has to end, and end in failure: the server's certificate was issued by "ca",
    // while the model now trusts "other-ca" alone.
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(model.cannotRefreshVersionListing());
    EXPECT_EQ(model.versionInfoListModel()->size(), 0);
    // Plain http is never asked.
    model.setVersionListUrls(QUrl(server.url("qzr/versions.xml").toString().replace("https:", "http:")), QUrl());
    // The matching authority is set again before the second attempt, so a lack of trust cannot be
    // what makes it fail.
    model.setTlsConfiguration(server.trusting("ca"));
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(model.cannotRefreshVersionListing());
}

TEST_F(AppUpdateModelTest, AnInstallerArrivesWholeWhetherItsLengthIsKnownOrNot)
{
    QByteArray installer(5 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(70);
    // The array starts uninitialised and is filled as 32-bit words. 5 * 1024 * 1024 = 5242880
    // bytes make 1310720 words with no remainder, so each byte gets a value. A size not divisible
    // by 4 would leave its last bytes undefined. The fixed seed gives the same content on each
    // run.
    generator.fillRange(reinterpret_cast<quint32*>(installer.data()), installer.size() / 4);
    server.serve("installer.deb", installer);
    ASSERT_TRUE(refreshed());
    const QByteArray served = sha256(server.www("installer.deb"));
    // A SHA-256 digest is 64 hexadecimal digits. Without this check a failing Python run could
    // return empty text for both files, and the comparisons below would pass on nothing.
    ASSERT_EQ(served.size(), 64);

    const QString whole = downloads.path() + "/installer.deb";
    // The target exists beforehand, so the download has to replace a file and not merely create
    // one.
    writeFile(whole, "an older file the dialog agreed to replace");
    ASSERT_TRUE(downloaded(0, false, whole));
    EXPECT_FALSE(model.errorOccurred()) << model.errorMessage().toStdString();
    EXPECT_EQ(sha256(whole), served);
    EXPECT_TRUE(model.downloadSizeKnown());
    EXPECT_TRUE(model.downloadingFile()) << "the popup shows the result until closed";
    model.userDoneWithDownloadOfSelectedVersion();
    EXPECT_FALSE(model.downloadingFile());
    EXPECT_EQ(model.downloadPercentage(), 0);

    // The player address is served chunked: the progress has no total, which is no error.
    const QString chunked = downloads.path() + "/player.deb";
    bool indeterminate = false;
    // The flag latches: once the size has been reported unknown it stays true, even if the
    // property changes back before the download ends. The size was known after the first download,
    // so the switch to unknown does emit the signal.
    QObject::connect(&model, &AppUpdateModel::downloadSizeKnownChanged, &model,
        [&] { indeterminate = indeterminate || !model.downloadSizeKnown(); });
    ASSERT_TRUE(downloaded(0, true, chunked));
    EXPECT_FALSE(model.errorOccurred()) << model.errorMessage().toStdString();
    EXPECT_TRUE(indeterminate);
    EXPECT_EQ(sha256(chunked), served);
    // The two files are installer.deb and player.deb. Counting hidden files as well would reveal a
    // leftover staged one.
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no staged file is left";
}

TEST_F(AppUpdateModelTest, FailuresAndCancelLeaveTheChosenFileUntouched)
{
    ASSERT_TRUE(refreshed());
    const QString target = downloads.path() + "/kept.deb";
    const QByteArray before("what the user had");
    writeFile(target, before);

    // 404.
    ASSERT_TRUE(downloaded(2, false, target));
    // Entry 2 is the oldest version, whose address ends in missing.deb, a file this suite never
    // puts on the server.
    EXPECT_TRUE(model.errorOccurred());
    EXPECT_EQ(contents(target), before);
    model.userDoneWithDownloadOfSelectedVersion();

    // A server that stops sending: the model's 5000 ms limit ends it.
    auto* stalled = qobject_cast<AppVersionInfoModel*>(model.versionInfoListModel()->at(2));
    // The address is changed on the entry the model already holds, so no new version list has to
    // be served.
    stalled->setLinuxFileUrl(server.url("stall"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(downloaded(2, false, target));
    EXPECT_TRUE(model.errorOccurred());
    // The bound sits below the 5000 ms limit to allow for timer tolerance. It is still high enough
    // to show that the error came from waiting and not from a request refused at once.
    EXPECT_GE(clock.elapsed(), 4000);
    EXPECT_EQ(contents(target), before);
    model.userDoneWithDownloadOfSelectedVersion();

    // Cancel while bytes are arriving.
    model.setSelectedVersionInfoIndex(2);
    model.setTargetLocalFile(QUrl::fromLocalFile(target).toString());
    model.beginDownloadOfSelectedVersion(false, false);
    // The entry still points at the stalling address, and 500 ms is far below the 5000 ms limit,
    // so the download is running when it is cancelled. qWait() keeps the event loop turning, which
    // the request needs to make progress.
    QTest::qWait(500);
    model.cancelDownloadOfSelectedVersion();
    EXPECT_FALSE(model.downloadingFile());
    EXPECT_EQ(model.downloadPercentage(), 0);
    EXPECT_FALSE(model.errorOccurred());
    // Gives signals and deletions still queued after the cancel a chance to run, so a late write
    // to the target would show in the next check.
    QTest::qWait(200);
    EXPECT_EQ(contents(target), before);

    // An address that is not https is never asked.
    stalled->setLinuxFileUrl(QUrl(server.url("installer.deb").toString().replace("https:", "http:")));
    ASSERT_TRUE(downloaded(2, false, target));
    EXPECT_TRUE(model.errorOccurred());
    EXPECT_EQ(contents(target), before);
    // After four downloads that did not complete, the folder holds just the file that was there at
    // first.
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.deb"});
}

TEST_F(AppUpdateModelTest, ProgressReportsSetWholePercentagesAndAnUnknownTotalIsNoError)
{
    struct Case {
        qint64 received;
        qint64 total;
        int percentage;
        bool known;
    } const cases[] = {
        {250, 1000, 25, true}, {999, 1000, 99, true}, {1000, 1000, 100, true}, {0, 1000, 100, true},
        {500, -1, 100, false}, {0, 0, 100, false},
    };
    // The rows run in order on one model. 250 of 1000 gives 25, and 999 of 1000 gives 99, since
    // 99.9 is cut and not rounded; 100 is thus not shown one byte early. From the third row on the
    // percentage reads 100, so reordering the rows could change what the later ones see.
    for (const Case& c : cases) {
        // Calls the slot by name without any network. The model lives in this thread, so the call
        // is direct and the results can be read on the next line. The argument types have to match
        // the slot's signature exactly, or nothing is called.
        QMetaObject::invokeMethod(&model, "selectedVersionDownloadProgress", Q_ARG(qint64, c.received),
            Q_ARG(qint64, c.total));
        EXPECT_EQ(model.downloadPercentage(), c.percentage) << c.received << "/" << c.total;
        EXPECT_EQ(model.downloadSizeKnown(), c.known);
        EXPECT_FALSE(model.errorOccurred());
    }
}

TEST_F(AppUpdateModelTest, VersionListsThatBreakTheFormatAreRefusedWhole)
{
    // Each text fails in its own way: no content, no XML, a wrong root, missing attributes, a
    // negative number, a number that is text, an http address, an unreadable date, a document type
    // with an entity, a second root, markup inside a feature, and an unclosed root.
    const char* const refused[] = {
        "", "not xml", "<other/>", "<versions><version/></versions>",
        "<versions><version year=\"2024\" month=\"7\" major=\"-1\" minor=\"7\" patch=\"1\" build=\"1\"/></versions>",
        "<versions><version year=\"x\" month=\"7\" major=\"1\" minor=\"7\" patch=\"1\" build=\"1\"/></versions>",
        "<versions><version year=\"0\" month=\"0\" major=\"1\" minor=\"2\" patch=\"3\" build=\"4\">"
        "<file platform=\"linux\" url=\"http://example.invalid/a\"/></version></versions>",
        "<versions><version year=\"0\" month=\"0\" major=\"1\" minor=\"2\" patch=\"3\" build=\"4\" date=\"soon\"/>"
        "</versions>",
        "<!DOCTYPE versions [<!ENTITY a \"aaaa\">]><versions/>",
        "<versions></versions><versions/>",
        "<versions><version year=\"0\" month=\"0\" major=\"1\" minor=\"2\" patch=\"3\" build=\"4\">"
        "<feature><b>markup</b></feature></version></versions>",
        "<versions>",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(model.parseXmlAndUpdateVersions(QString::fromUtf8(text))) << text;
        // The list is empty from the start, so 0 after each text shows that no entry slipped in
        // before the error was found.
        EXPECT_EQ(model.versionInfoListModel()->size(), 0);
    }
    EXPECT_TRUE(model.parseXmlAndUpdateVersions("<versions/>"));
    // The same 1.2.3 record appears in several refused texts with one part added. That it is
    // accepted here shows the added part was the reason, and that date, files and features are
    // optional.
    EXPECT_TRUE(model.parseXmlAndUpdateVersions(
        "<versions><version year=\"0\" month=\"0\" major=\"1\" minor=\"2\" patch=\"3\" build=\"4\"/></versions>"));
    EXPECT_EQ(model.versionInfoListModel()->size(), 1);
    EXPECT_FALSE(model.showBanner()) << "1.2.3 is older than the installed version";
}

} // namespace
