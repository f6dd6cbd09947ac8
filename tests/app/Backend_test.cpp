/*
 * Runs the application's root object without any window and checks the decisions it takes from
 * stored settings, its own state and the events posted to it. The tests share one fixture, which
 * wipes the settings and the data folder and builds a new Backend each time, so no test depends on
 * what another left behind. Several tests are tables: each row writes settings, asks the backend
 * and compares the answers, while the same backend lives on from row to row. No event loop runs
 * here, so posted work happens only where a test sends the posted events itself.
 */
#include "Backend.h"
#include "toolkit/InvokeEvent.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The parameterless QSettings and the data location both depend on the names set on the
// application object, so those must be in place before a test starts.
class BackendTest : public testing::Test {
protected:
    // The wiping comes before the construction, so the constructor can find neither settings nor
    // files of an earlier run.
    void SetUp() override
    {
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
        backend = std::make_unique<Backend>();
    }
    void TearDown() override
    {
        backend.reset();
        // Objects released with deleteLater would otherwise wait for an event loop that is not
        // running. Sending the deferred deletions here destroys them inside the test that made
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }
    std::unique_ptr<Backend> backend;
};

TEST_F(BackendTest, StartsUntitledCleanAtTheMinimumSize)
{
    EXPECT_TRUE(backend->workspaceUntitled());
    EXPECT_FALSE(backend->workspaceDirty());
    EXPECT_EQ(backend->windowWidth(), 1200);
    EXPECT_EQ(backend->windowHeight(), 800);
    EXPECT_TRUE(backend->fileDropAreaVisible());
    EXPECT_EQ(backend->numberOfTabsOpen(), 0);
    EXPECT_EQ(backend->selectedTabIndex(), -1);
    EXPECT_EQ(backend->selectedTabLayoutType(), 0);
    EXPECT_TRUE(backend->selectedTabTitle().isEmpty());
    EXPECT_NE(backend->hotkeyMediatorModel(), nullptr);
    EXPECT_TRUE(backend->fileToOpen().isNull());
}

TEST_F(BackendTest, TheWindowSizeStaysTheLastNormalOneWhileMaximisedOrFullScreen)
{
    // A width set while maximised is dropped, not kept for later: 900 leaves 1200 and sends no
    // signal. Only the 1300 set in the normal state is taken, so the spy ends at one.
    QSignalSpy width(backend.get(), &Backend::windowWidthChanged);
    backend->setIsMaximized(true);
    backend->setWindowWidth(900);
    EXPECT_EQ(backend->windowWidth(), 1200);
    EXPECT_EQ(width.count(), 0);
    backend->setIsMaximized(false);
    backend->setIsFullScreen(true);
    backend->setWindowHeight(600);
    EXPECT_EQ(backend->windowHeight(), 800);
    backend->setIsFullScreen(false);
    backend->setWindowWidth(1300);
    EXPECT_EQ(backend->windowWidth(), 1300);
    EXPECT_EQ(width.count(), 1);
}

TEST_F(BackendTest, TheStartUpDecisionFollowsTheSettings)
{
    struct Case {
        int which;
        const char* previous;
        bool shouldOpen;
        bool usesDefault;
    };
    // Setting 0 reopens the previous workspace, 1 takes the default one and 2 starts untitled even
    // though a previous name is stored. With 0 and an empty name nothing is to be opened, yet the
    // set-up still falls back to the default workspace.
    for (const Case c : {Case{0, "", false, true}, Case{0, "file:///nowhere/old.qzrwsp", true, false},
             Case{1, "", true, true}, Case{2, "file:///nowhere/old.qzrwsp", false, false}}) {
        SCOPED_TRACE(c.which);
        // QSettings objects for the same application share their values within a process, so the
        // backend sees these at once without a sync.
        QSettings settings;
        settings.setValue("loadWhichWorkspaceWhenOpeningApp", c.which);
        settings.setValue("workspaceFilename", c.previous);
        EXPECT_EQ(backend->defaultOrPreviousWorkspaceShouldBeOpened(), c.shouldOpen);
        // Made dirty on purpose, so that the clean state checked below must come from the set-up.
        backend->setWorkspaceDirty(true);
        backend->setupWorkspaceAccordingToAppSettings();
        // The default workspace is made when it is needed and does not exist yet; a
        // previous workspace that is gone starts an untitled one. Every start is clean.
        const QString defaultFile = QUrl(backend->ostrixModel()->configDir() + "/default.qzrwsp").toLocalFile();
        EXPECT_EQ(backend->workspaceUntitled(), !c.usesDefault);
        EXPECT_FALSE(backend->workspaceDirty());
        EXPECT_EQ(QFile::exists(defaultFile), c.usesDefault);
        // The next row may expect that no default file exists, so the one made by this row must
        // go.
        QFile::remove(defaultFile);
    }
}

TEST_F(BackendTest, SavingOnCloseDependsOnTheSettingAndTheDirtyFlag)
{
    struct Case {
        int setting;
        bool dirty;
        bool confirm;
        bool save;
    };
    // A dirty workspace is asked about with 0, saved unasked with 1 and dropped with 2. A clean
    // one gives false to both questions, whatever the setting.
    for (const Case c : {Case{0, true, true, false}, Case{1, true, false, true}, Case{2, true, false, false},
             Case{0, false, false, false}, Case{1, false, false, false}}) {
        QSettings().setValue("saveWorkspaceWhenClosing", c.setting);
        backend->setWorkspaceDirty(c.dirty);
        EXPECT_EQ(backend->workspaceNeedsConfirmationToSave(), c.confirm);
        EXPECT_EQ(backend->workspaceShouldSaveWhenClosing(), c.save);
    }
}

TEST_F(BackendTest, ThePrereleaseNoticeIsAcceptedPerVersion)
{
    QSignalSpy accepted(backend.get(), &Backend::prereleaseNoticeAcceptedChanged);
    QSignalSpy shown(backend.get(), &Backend::showPrereleasedNoticeChanged);
    EXPECT_FALSE(backend->prereleaseNoticeAccepted());
    backend->setPrereleaseNoticeAccepted(true);
    EXPECT_TRUE(backend->prereleaseNoticeAccepted());
    EXPECT_EQ(QSettings().value("prereleaseNoticeAccepted").toString(), "2024.7.1+11");
    // Setting the same value again still notifies: two calls give two signals on each spy.
    backend->setPrereleaseNoticeAccepted(true);
    EXPECT_EQ(accepted.count(), 2);
    EXPECT_EQ(shown.count(), 2);
    // Acceptance is stored as a version text, not as a flag, so a text from another version counts
    // as not accepted.
    QSettings().setValue("prereleaseNoticeAccepted", "2024.7.0");
    EXPECT_FALSE(backend->prereleaseNoticeAccepted());
    backend->setPrereleaseNoticeAccepted(false);
    EXPECT_EQ(QSettings().value("prereleaseNoticeAccepted").toString(), "");
    EXPECT_FALSE(backend->showPrereleaseNotice());
}

TEST_F(BackendTest, InvokeEventsOfTheReservedTypesRunOnTheRootObject)
{
    int ran = 0;
    postInvoke(backend.get(), [&ran] { ++ran; });
    postCoalescedInvoke(backend.get(), 2000, [&ran] { ran += 10; });
    QCoreApplication::sendPostedEvents(backend.get());
    // Both calls are only queued until the events are sent; then 1 and 10 add up to 11.
    EXPECT_EQ(ran, 11);
    // Just outside the range: an ordinary event that never runs.
    class Outside : public IInvokeEvent {
    public:
        explicit Outside(int* ran) : IInvokeEvent(2001), m_ran(ran) {}
        void invoke() override { ++*m_ran; }

    private:
        int* m_ran;
    };
    // The event queue takes ownership of the event, which is why it is made with new and not
    // deleted here.
    QCoreApplication::postEvent(backend.get(), new Outside(&ran));
    QCoreApplication::sendPostedEvents(backend.get());
    EXPECT_EQ(ran, 11);
}

// Collects the URLs the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // Qt calls the handler by its name, so this has to stay a slot of a Q_OBJECT class, and the
    // moc output is included below for that.
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

TEST_F(BackendTest, TheUserManualCodeComesOnlyFromALanguageCode)
{
    UrlCatcher catcher;
    // While this handler is set, file URLs go to the catcher and no viewer is started.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    struct Case {
        const char* code;
        const char* manual;
    };
    // The language part picks the manual, and zh_TW keeps its region as well. A code that does not
    // have the form of a language code, such as a single letter or one with slashes, gives the
    // English manual.
    for (const Case c : {Case{"de_DE", "Vyra_Velmora_DE.pdf"}, Case{"zh_TW", "Vyra_Velmora_ZH-TW.pdf"},
             Case{"pt_PT", "Vyra_Velmora_PT.pdf"}, Case{"../../../../tmp/x", "Vyra_Velmora_EN.pdf"},
             Case{"zh/../../x", "Vyra_Velmora_EN.pdf"}, Case{"d", "Vyra_Velmora_EN.pdf"}}) {
        SCOPED_TRACE(c.code);
        QSettings settings;
        settings.setValue("overrideLanguage", true);
        settings.setValue("overrideLanguageTsFileCode", c.code);
        catcher.urls.clear();
        // Emptied for each row, so the text checked at the end was set by this call.
        backend->setMessageBoxTextToShowImmediately("");
        backend->openUsersManual();
        ASSERT_EQ(catcher.urls.size(), 1);
        const QString path = catcher.urls.first().toLocalFile();
        EXPECT_EQ(QFileInfo(path).fileName().toStdString(), c.manual);
        EXPECT_EQ(QFileInfo(path).absolutePath(),
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/doc"));
        EXPECT_EQ(backend->messageBoxTextToShowImmediately(),
            QString("There is no user manual available for this locale: %1.").arg(c.code));
    }
    QDesktopServices::unsetUrlHandler("file");
}

TEST_F(BackendTest, AMissingCalibrationToolDoesNothing)
{
    backend->openKeloTool();
    EXPECT_TRUE(backend->messageBoxTextToShowImmediately().isEmpty());
}

} // namespace

#include "Backend_test.moc"

// The ROI file dialogs hand URLs over: the folder to start in next time and the local path
// the worker reads or writes.
TEST_F(BackendTest, FileUrlsGiveTheirFolderAndLocalPath)
{
    struct Case {
        const char* given;
        const char* folder;
        const char* local;
    };
    const Case cases[] = {
        {"file:///home/user/rois/hot spots.sroi", "file:///home/user/rois/", "/home/user/rois/hot spots.sroi"},
        {"file:///top.sroi", "file:///", "/top.sroi"},
        {"/home/user/plain.sroi", "file:///home/user/", "/home/user/plain.sroi"},
        {"/home/user/a #1.sroi", "file:///home/user/", "/home/user/a #1.sroi"},
        {"/home/user/run #2/a.sroi", "file:///home/user/run %232/", "/home/user/run #2/a.sroi"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Backend::directoryFromFullPath(QString::fromUtf8(c.given)), QString::fromUtf8(c.folder)) << c.given;
        EXPECT_EQ(Backend::localPathAndFileFromQmlPath(QString::fromUtf8(c.given)), QString::fromUtf8(c.local))
            << c.given;
    }
}
