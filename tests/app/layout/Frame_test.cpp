/*
 * Checks how a Frame keeps its list of modules and its selection, how it creates modules from a
 * kind, and how it answers questions about files, recordings and cameras. The tests fill frames
 * through LayoutFixture and compare the contents and selection as text, with signal spies for the
 * notifications. Deleting a module is deferred, so tests flush the DeferredDelete events
 * themselves. Documents handed to a module are locals of the test and have to outlive it, which
 * decides the order of the clean-up.
 */
#include "LayoutFixture.h"

#include "FakeImagerFile.h"
#include "document/WorkerFixture.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "modules/ImageryViewModule.h"

#include <QSignalSpy>

namespace {

using FrameTest = LayoutFixture;

TEST_F(FrameTest, DeletingAModuleSelectsTheOneThatTookItsPlace)
{
    struct Case {
        int count;
        int deleted;
        const char* remaining;
        const char* selected;
    };
    // Deleting index 1 of three selects "0.2", which moves into index 1. Index 2 has no successor,
    // so the selection falls back to "0.1", and an emptied frame selects nothing, shown as "-".
    for (const Case c : {Case{3, 1, "0.0 0.2", "0.2"}, Case{3, 2, "0.0 0.1", "0.1"}, Case{3, 0, "0.1 0.2", "0.1"},
             Case{1, 0, "", "-"}}) {
        SCOPED_TRACE(c.deleted);
        // Each case gets a new backend and tab. The test framework runs SetUp and TearDown once
        // more around the body; the extra TearDown finds an empty backend pointer, and resetting
        // that does nothing.
        SetUp();
        fillFrame(0, c.count);
        Frame* frame = tab->frameAt(0);
        QSignalSpy spy(frame, &Frame::selectedModuleChanged);
        frame->deleteModule(frame->moduleAt(c.deleted));
        EXPECT_EQ(contents().section('|', 0, 0).toStdString(), c.remaining);
        EXPECT_EQ(selection().section('|', 0, 0).toStdString(), c.selected);
        // One deletion gives exactly one notification, also when the frame becomes empty.
        EXPECT_EQ(spy.count(), 1);
        TearDown();
    }
}

TEST_F(FrameTest, DeletingAModuleDeletesItLaterAndAStrangerIsIgnored)
{
    fillFrame(0, 2);
    // A QPointer turns null when its object dies, so it can tell a module that is only queued for
    // deletion from one already gone.
    QPointer<Module> doomed = tab->frameAt(0)->moduleAt(0);
    tab->frameAt(0)->deleteModule(doomed);
    EXPECT_FALSE(doomed.isNull());
    // No event loop runs here, so the queued delete happens only when it is flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doomed.isNull());
    // This module was never attached to the frame. The call must neither remove the module that is
    // left nor take over the stranger, which the unique_ptr still owns.
    std::unique_ptr<Module> stranger(makeModule("x"));
    tab->frameAt(0)->deleteModule(stranger.get());
    EXPECT_EQ(tab->frameAt(0)->moduleCount(), 1);
}

TEST_F(FrameTest, DetachingAlwaysSignalsTheSelectionAndKeepsTheModuleAlive)
{
    fillFrame(0, 2);
    Frame* frame = tab->frameAt(0);
    frame->setSelectedModuleIndex(0);
    Module* first = frame->moduleAt(0);
    Module* last = frame->moduleAt(1);
    frame->detachModule(first);
    // The spies start after the first detach, so they count only what follows.
    QSignalSpy indexSpy(frame, &Frame::selectedModuleIndexChanged);
    QSignalSpy moduleSpy(frame, &Frame::selectedModuleChanged);
    // The remaining module is already selected at index 0, yet the signals come.
    frame->setSelectedModuleIndex(0);
    EXPECT_EQ(indexSpy.count(), 0);
    // The index goes from 0 to -1, and both the index and the module signal come once.
    frame->detachModule(last);
    EXPECT_EQ(indexSpy.count(), 1);
    EXPECT_EQ(moduleSpy.count(), 1);
    EXPECT_EQ(frame->selectedModuleIndex(), -1);
    // A detached module has neither frame nor parent, so nothing else will delete it and the test
    // has to do so at the end.
    EXPECT_EQ(first->frame(), nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    // If detaching had queued a delete, it would run here and the name below would be read from a
    // dead module.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first->name(), "0.0");
    delete first;
    delete last;
}

TEST_F(FrameTest, AddModuleCreatesEachKindWithThePendingOptionsAndClearsThem)
{
    struct Case {
        int kind;
        const char* name;
        bool created;
    };
    // The names other than the first are kept as given. An imagery view takes its name from the
    // file path instead, so "ignored" must not appear: "folder/recording.seq" gives
    // "recording.seq".
    const Case cases[] = {
        {ModuleKind::IMAGERY_VIEW, "ignored", true},
        {ModuleKind::METADATA, "Metadata 1", true},
        {ModuleKind::STATS, "Statistics 1", true},
        {ModuleKind::TEMPORAL_PLOT, "Temporal Plot 1", true},
        {ModuleKind::LINE_PROFILE_PLOT, "Line Profile Plot 1", true},
        {ModuleKind::SOURCE_INFO, "Source Info 1", true},
        {ModuleKind::RECORD_INFO, "cam - Record Info 1", true},
        {ModuleKind::MEASUREMENT_FUNCTIONS, "Measurement Functions 1", true},
        {ModuleKind::EMPTY_TEST, "nothing", false},
        {42, "nothing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        // Set before each call so that the clearing can be seen, also for the kinds that create no
        // module.
        backend->newModuleOptions()->setHasThickProfileType(true);
        DocumentModel document;
        tab->frameAt(1)->addModule(c.kind, c.name, &document, "folder/recording.seq");
        Frame* frame = tab->frameAt(1);
        EXPECT_FALSE(backend->newModuleOptions()->hasThickProfileType());
        ASSERT_EQ(frame->moduleCount(), c.created ? 1 : 0);
        if (c.created) {
            Module* module = frame->selectedModule();
            EXPECT_EQ(module->kind(), c.kind);
            EXPECT_EQ(module->frame(), frame);
            if (c.kind == ModuleKind::IMAGERY_VIEW) {
                EXPECT_EQ(module->name(), "recording.seq");
                EXPECT_EQ(static_cast<ImageryViewModule*>(module)->documentModel(), &document);
                EXPECT_TRUE(module->canRespondToHotkeys());
                EXPECT_EQ(module->options()->appSettingsModel(), backend->appSettingsModel());
            } else {
                EXPECT_EQ(module->name(), c.name);
            }
            frame->deleteModule(module);
        }
        // Runs the module's delete while its document and the backend are both still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TearDown();
    }
}

TEST_F(FrameTest, QueriesOutsideTheListOrOfOtherKindsAnswerNo)
{
    fillFrame(0, 1);
    Frame* frame = tab->frameAt(0);
    // With one module in the frame, -1 and 1 lie just outside the list, while 0 is valid but holds
    // a statistics module, which is neither a file nor a camera.
    for (int index : {-1, 0, 1}) {
        EXPECT_FALSE(frame->moduleIsExporting(index));
        EXPECT_FALSE(frame->moduleIsDirtyFile(index));
        EXPECT_FALSE(frame->moduleNeedsConfirmationToSave(index));
        EXPECT_FALSE(frame->moduleIsRecording(index));
        EXPECT_FALSE(frame->moduleIsConnectedCamera(index));
        EXPECT_FALSE(frame->moduleIsDisconnectedCamera(index));
        EXPECT_FALSE(frame->moduleIsDirtyCamera(index));
    }
    // Where no module qualifies, these searches return -1 rather than false.
    EXPECT_EQ(frame->atLeastOneModuleIsExporting(), -1);
    EXPECT_EQ(frame->atLeastOneModuleNeedsConfirmationToSave(), -1);
    EXPECT_EQ(frame->atLeastOneModuleIsRecording(), -1);
    EXPECT_EQ(frame->atLeastOneModuleIsConnectedCamera(), -1);
}

TEST_F(FrameTest, OnlyAnOpenedRecordingAsksToSaveItsSettings)
{
    zvk::test::AddFakeRecording("frame-test.rec", 1);
    // The application setting has to be the asking one, or the answers below would not depend on
    // the documents alone.
    backend->appSettingsModel()->setSaveSettingsToFiles(AppSettingsModel::ASK_TO_SAVE_SETTINGS_TO_FILES);
    DocumentModel opened, failed;
    Frame* frame = tab->frameAt(0);
    frame->addModule(ModuleKind::IMAGERY_VIEW, QString(), &opened, "frame-test.rec");
    frame->addModule(ModuleKind::IMAGERY_VIEW, QString(), &failed, "missing.rec");
    QSignalSpy openedSpy(opened.filePlayer(), &FilePlayerModel::openedChanged);
    QSignalSpy failure(failed.filePlayer(), &FilePlayerModel::openFailed);
    opened.filePlayer()->open(QStringLiteral("frame-test.rec"));
    failed.filePlayer()->open(QStringLiteral("missing.rec"));
    // The count is looked at first because QSignalSpy::wait() only notices signals that arrive
    // after it is called; a failure reported at once would otherwise run into the timeout.
    ASSERT_TRUE(failure.count() == 1 || failure.wait(10000));
    ASSERT_TRUE(opened.filePlayer()->opened() || openedSpy.wait(10000));
    ASSERT_TRUE(opened.filePlayer()->opened());
    // Both workspaces must be dirty, so that the different answers below can come only from
    // whether the recording was opened.
    ASSERT_TRUE(opened.workspaceDirty() && failed.workspaceDirty());

    EXPECT_TRUE(frame->moduleIsDirtyFile(0));
    EXPECT_TRUE(frame->moduleNeedsConfirmationToSave(0));
    EXPECT_FALSE(frame->moduleIsDirtyFile(1));
    EXPECT_FALSE(frame->moduleNeedsConfirmationToSave(1));
    // The documents are locals and die before TearDown runs, so their modules have to be deleted
    // and flushed here. Removing index 0 until the frame is empty avoids tracking shifting
    // indices.
    while (frame->moduleCount() > 0)
        frame->deleteModule(frame->moduleAt(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    zvk::test::FakeCatalogue().clear();
}

// A changed recording whose format keeps no settings (a FITS file) has nothing a save
// could store: closing its frame asks nothing.
TEST_F(FrameTest, ARecordingThatKeepsNoSettingsIsNotOfferedASave)
{
    auto recording = zvk::test::AddFakeRecording("keeps-none.rec", 1);
    // Changed before the document opens the recording, so that the open already sees it.
    recording->canUpdate = false;
    backend->appSettingsModel()->setSaveSettingsToFiles(AppSettingsModel::ASK_TO_SAVE_SETTINGS_TO_FILES);
    DocumentModel document;
    Frame* frame = tab->frameAt(0);
    frame->addModule(ModuleKind::IMAGERY_VIEW, QString(), &document, "keeps-none.rec");
    QSignalSpy openedSpy(document.filePlayer(), &FilePlayerModel::openedChanged);
    document.filePlayer()->open(QStringLiteral("keeps-none.rec"));
    ASSERT_TRUE(document.filePlayer()->opened() || openedSpy.wait(10000));
    // The workspace is dirty, so the refusals below come from the settings not being storable and
    // not from a lack of changes.
    ASSERT_TRUE(document.workspaceDirty());
    EXPECT_FALSE(document.settingsStorable());
    EXPECT_FALSE(frame->moduleIsDirtyFile(0));
    EXPECT_FALSE(frame->moduleNeedsConfirmationToSave(0));
    EXPECT_EQ(frame->atLeastOneModuleNeedsConfirmationToSave(), -1);
    while (frame->moduleCount() > 0)
        frame->deleteModule(frame->moduleAt(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    zvk::test::FakeCatalogue().clear();
}

TEST_F(FrameTest, SettersSignalOnlyOnAChange)
{
    Frame* frame = tab->frameAt(0);
    QSignalSpy width(frame, &Frame::percentageLayoutWidthChanged);
    QSignalSpy active(frame, &Frame::isActiveChanged);
    // A new frame already has the width 0.5, so this call is silent; 0.25 signals once and its
    // repeat does not.
    frame->setPercentageLayoutWidth(0.5);
    frame->setPercentageLayoutWidth(0.25);
    frame->setPercentageLayoutWidth(0.25);
    frame->setIsActive(true);
    frame->setIsActive(true);
    EXPECT_EQ(width.count(), 1);
    EXPECT_EQ(active.count(), 1);
    QSignalSpy selection(frame, &Frame::selectedModuleIndexChanged);
    // An empty frame already has the index -1. The true argument makes this call signal all the
    // same, while the plain setter after it stays quiet, giving a count of 1.
    frame->setSelectedModuleIndexEx(-1, true);
    frame->setSelectedModuleIndex(-1);
    EXPECT_EQ(selection.count(), 1);
}

} // namespace
