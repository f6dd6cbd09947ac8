// The save-on-close question: which recordings it lists, in which order, with which
// initial choices, and what committing the answer does.

#include "Backend.h"
#include "ComplexSettingsSaveModel.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "layout/Frame.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "settings/AppSettingsModel.h"

#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/FITSImagerFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

bool writeRecording(const QString& path)
{
    zvk::file::CFITSFile writer;
    if (!writer.Create(zvk::fileSystem(), path.toStdString(), 4, 3, zvk::UInt16))
        return false;
    std::vector<uint16_t> pixels(12, 500);
    const zvk::TypedImageView view{zvk::UInt16, pixels.data(), 4, 3, 1, 8, 24};
    return writer.PutFrame(view) && writer.PutFrame(view) && writer.Close();
}

class SaveOnCloseTest : public testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        backend = std::make_unique<Backend>();
        backend->addTab();
        backend->addTab();
        options.setHasAppSettingsModel(true);
        options.setAppSettingsModel(backend->appSettingsModel());
    }
    void TearDown() override
    {
        backend.reset();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
    }

    // An open recording shown in an imagery view of the tab's frame. The FITS files written
    // here keep no settings; unless `asFormatSays`, the document is told it can keep them,
    // as a recording of a format that does would.
    DocumentModel* show(const QString& name, int tab, int frame, bool dirty = true, bool asFormatSays = false)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeRecording(path));
        const QString url = QUrl::fromLocalFile(path).toString();
        DocumentModel* document = backend->ostrixModel()->createDocument(url);
        QDeadlineTimer deadline(20000);
        while (!document->filePlayer()->opened() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(document->filePlayer()->opened()) << name.toStdString();
        // Settle what the worker reports after opening before choosing the state.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
        emit document->worker()->workspaceDirtyChanged(dirty);
        if (!asFormatSays)
            emit document->worker()->settingsStorableChanged(true);
        backend->tabAt(tab)->frameAt(frame)->attachModule(new ImageryViewModule(document, url, &options), true);
        return document;
    }

    QStringList listed()
    {
        QStringList names;
        for (const DocumentSaveModel* entry : model()->fileListModel()->toList<DocumentSaveModel>())
            names << entry->documentModel()->name() + (entry->saveWhenClosed() ? "+" : "-");
        return names;
    }
    ComplexSettingsSaveModel* model() { return backend->complexSettingsSaveModel(); }

    QTemporaryDir dir;
    std::unique_ptr<Backend> backend;
    ModuleOptions options{nullptr};
};

TEST_F(SaveOnCloseTest, ListsTheDirtyOpenRecordingsOfOneTabOrAllTabsByName)
{
    show(QStringLiteral("b.fts"), 0, 0);
    show(QStringLiteral("A.fts"), 0, 1);
    show(QStringLiteral("clean.fts"), 0, 2, false);
    show(QStringLiteral("a2.fts"), 1, 0);

    model()->populateListsWithSingleTab(backend->tabAt(0));
    EXPECT_TRUE(model()->singleTabCoverageOnly());
    EXPECT_FALSE(model()->saveWorkspace()) << "closing one tab does not save the workspace";
    EXPECT_EQ(listed(), (QStringList{"A.fts+", "b.fts+"}));
    EXPECT_EQ(model()->cameraListModel()->size(), 0);

    model()->populateListsWithAllTabs(backend->tabs());
    EXPECT_FALSE(model()->singleTabCoverageOnly());
    EXPECT_TRUE(model()->saveWorkspace());
    EXPECT_EQ(listed(), (QStringList{"A.fts+", "a2.fts+", "b.fts+"}));

    backend->appSettingsModel()->setSaveSettingsToFiles(AppSettingsModel::NEVER_SAVE_SETTINGS_TO_FILES);
    model()->populateListsWithAllTabs(backend->tabs());
    EXPECT_EQ(listed(), (QStringList{"A.fts-", "a2.fts-", "b.fts-"}));

    model()->clean();
    model()->clean();
    EXPECT_EQ(model()->fileListModel()->size(), 0);
    EXPECT_TRUE(model()->singleTabCoverageOnly());
    EXPECT_TRUE(model()->saveWorkspace());
}

// A changed FITS recording keeps no settings: neither question offers it.
TEST_F(SaveOnCloseTest, ARecordingThatKeepsNoSettingsIsNotListed)
{
    show(QStringLiteral("keeps.fts"), 0, 0);
    DocumentModel* fits = show(QStringLiteral("fits.fts"), 0, 1, true, true);
    ASSERT_TRUE(fits->workspaceDirty());
    EXPECT_FALSE(fits->settingsStorable());
    model()->populateListsWithSingleTab(backend->tabAt(0));
    EXPECT_EQ(listed(), (QStringList{"keeps.fts+"}));
    model()->populateListsWithAllTabs(backend->tabs());
    EXPECT_EQ(listed(), (QStringList{"keeps.fts+"}));
    model()->clean();
}

// Recordings closed from the open-files list: the changed ones that keep settings are listed
// by name wherever they are shown, and the workspace, which stays, is not asked about.
TEST_F(SaveOnCloseTest, RecordingsClosedApartFromTheirTabsAreListedWithoutTheWorkspace)
{
    DocumentModel* b = show(QStringLiteral("b.fts"), 0, 0);
    DocumentModel* a = show(QStringLiteral("A.fts"), 1, 0);
    DocumentModel* clean = show(QStringLiteral("clean.fts"), 0, 1, false);
    DocumentModel* fits = show(QStringLiteral("fits.fts"), 1, 1, true, true);
    QObject other;
    const QVariantList documents{QVariant::fromValue<QObject*>(b), QVariant::fromValue<QObject*>(a),
        QVariant::fromValue<QObject*>(clean), QVariant::fromValue<QObject*>(fits), QVariant::fromValue<QObject*>(&other),
        QVariant(42)};
    EXPECT_EQ(model()->populateListsWithDocuments(documents), 2);
    EXPECT_EQ(listed(), (QStringList{"A.fts+", "b.fts+"}));
    EXPECT_TRUE(model()->singleTabCoverageOnly());
    EXPECT_FALSE(model()->saveWorkspace()) << "closing files does not save the workspace";
    model()->setAllSaveWhenClosedTo(true);
    EXPECT_FALSE(model()->saveWorkspace()) << "not even with \"Save All\"";

    EXPECT_EQ(model()->populateListsWithDocuments({QVariant::fromValue<QObject*>(clean)}), 0);
    EXPECT_EQ(model()->populateListsWithDocuments({}), 0);
    model()->clean();
}

TEST_F(SaveOnCloseTest, EqualNamesGoAfterALoneEntryAndBeforeInLongerLists)
{
    DocumentModel* first = show(QStringLiteral("x.fts"), 0, 0);
    ObjectListModel list(true, nullptr);
    auto* lone = new DocumentSaveModel(first, true, nullptr);
    ComplexSettingsSaveModel::insertSortedIntoListModel(&list, lone);
    auto* after = new DocumentSaveModel(first, false, nullptr);
    ComplexSettingsSaveModel::insertSortedIntoListModel(&list, after);
    EXPECT_EQ(list.indexOf(after), 1);
    auto* before = new DocumentSaveModel(first, false, nullptr);
    ComplexSettingsSaveModel::insertSortedIntoListModel(&list, before);
    EXPECT_EQ(list.indexOf(before), 0);
}

TEST_F(SaveOnCloseTest, CommitHandsTheChoicesToTheDocumentsAndReportsAFailedWorkspaceSave)
{
    DocumentModel* a = show(QStringLiteral("a.fts"), 0, 0);
    DocumentModel* b = show(QStringLiteral("b.fts"), 1, 0);
    backend->setWorkspaceDirty(true);

    // Save None: no document saves and the workspace is not saved, which succeeds.
    model()->populateListsWithAllTabs(backend->tabs());
    model()->setAllSaveWhenClosedTo(false);
    EXPECT_TRUE(model()->commitSaveSettings());
    EXPECT_FALSE(a->autoSaveWorkspace());
    EXPECT_FALSE(b->autoSaveWorkspace());

    // Save Selected: one choice on, one off; the untitled workspace cannot be saved.
    model()->populateListsWithAllTabs(backend->tabs());
    static_cast<DocumentSaveModel*>(model()->fileListModel()->at(1))->setSaveWhenClosed(false);
    EXPECT_FALSE(model()->commitSaveSettings());
    EXPECT_TRUE(a->autoSaveWorkspace());
    EXPECT_FALSE(b->autoSaveWorkspace());
    EXPECT_TRUE(backend->workspaceDirty());
    EXPECT_TRUE(backend->workspaceUntitled());

    // With the workspace never saved on closing, its switch starts off and no save is tried.
    backend->appSettingsModel()->setSaveWorkspaceWhenClosing(AppSettingsModel::NEVER_SAVE_WORKSPACE);
    model()->populateListsWithAllTabs(backend->tabs());
    EXPECT_FALSE(model()->saveWorkspace());
    EXPECT_TRUE(model()->commitSaveSettings());

    // A single tab's question commits without touching the workspace, "Save All" included.
    model()->populateListsWithSingleTab(backend->tabAt(1));
    EXPECT_TRUE(model()->commitSaveSettings());
    EXPECT_TRUE(b->autoSaveWorkspace());
    model()->setAllSaveWhenClosedTo(true);
    EXPECT_FALSE(model()->saveWorkspace());
    EXPECT_TRUE(model()->commitSaveSettings());

    // A document that closed in between is skipped.
    model()->populateListsWithSingleTab(backend->tabAt(0));
    model()->setAllSaveWhenClosedTo(false);
    Frame* frame = backend->tabAt(0)->frameAt(0);
    Module* view = frame->moduleAt(0);
    frame->detachModule(view);
    delete view;
    backend->ostrixModel()->deleteDocument(a);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(static_cast<DocumentSaveModel*>(model()->fileListModel()->at(0))->documentModel(), nullptr);
    EXPECT_TRUE(model()->commitSaveSettings());
}

}  // namespace
