/*
 * Drives the backend's tab and module operations, starting from the fixture's first tab, and
 * checks frames, selection, names and signals afterwards. Placing a new module takes three steps:
 * begin offers one and marks the frames that may take it, an insert, merge or split places it, and
 * complete ends the offer. Moving an existing module has its own begin, complete and cancel.
 * Expected layouts are strings with bars between frames and spaces between the modules of a frame.
 * Discarded modules are deleted later, so tests flush the deferred deletions before checking that
 * a module is gone.
 */
#include "layout/LayoutFixture.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"

#include <QSignalSpy>

namespace {

using BackendModulesTest = LayoutFixture;

TEST_F(BackendModulesTest, RemovingATabFixesTheSelection)
{
    struct Case {
        int tabs;
        int selected;
        int removed;
        int selectedAfter;
    };
    // Removing the selected last tab selects the one before it (2 to 1), removing an earlier tab
    // shifts the index down (2 to 1), and removing a later one leaves it. Without a tab left the
    // index is -1. Removing the middle, selected tab keeps index 1, now the following tab; index 7
    // does not exist and changes nothing.
    for (const Case c : {Case{3, 2, 2, 1}, Case{3, 2, 0, 1}, Case{3, 0, 2, 0}, Case{1, 0, 0, -1}, Case{3, 1, 1, 1},
             Case{3, 1, 7, 1}}) {
        SCOPED_TRACE(QString("%1 tabs, selected %2, removed %3").arg(c.tabs).arg(c.selected).arg(c.removed).toStdString());
        // Each row needs a new backend, which starts with one tab, so the loop below counts from
        // 1. SetUp and TearDown also run around the whole test, so both must bear repeated calls.
        SetUp();
        for (int i = 1; i < c.tabs; ++i)
            backend->addTab();
        backend->setSelectedTabIndex(c.selected);
        Tab* selectedTab = backend->tabAt(c.selected);
        QSignalSpy count(backend.get(), &Backend::numberOfTabsOpenChanged);
        backend->removeTab(c.removed);
        EXPECT_EQ(backend->selectedTabIndex(), c.selectedAfter);
        // With another tab removed, the selection must still be the same tab object, whatever its
        // new index. When the selected tab itself goes, the pointer is not to be used.
        if (c.removed != c.selected && c.removed < c.tabs) {
            EXPECT_EQ(backend->tabAt(c.selectedAfter), selectedTab);
        }
        EXPECT_EQ(count.count(), c.removed < c.tabs ? 1 : 0);
        TearDown();
    }
}

TEST_F(BackendModulesTest, AddingATabNamesSelectsAndDirtiesIt)
{
    backend->setWorkspaceDirty(false);
    QSignalSpy selected(backend.get(), &Backend::selectedTabIndexChanged);
    backend->addTab();
    EXPECT_EQ(backend->numberOfTabsOpen(), 2);
    EXPECT_EQ(backend->tabAt(1)->title(), "2");
    EXPECT_EQ(backend->tabAt(1)->defaultTitle(), "2");
    EXPECT_EQ(backend->selectedTabIndex(), 1);
    EXPECT_GE(selected.count(), 1);
    EXPECT_TRUE(backend->workspaceDirty());
    backend->setSelectedTabTitle("Overview");
    EXPECT_EQ(backend->selectedTabTitle(), "Overview");
    EXPECT_EQ(backend->selectedTabDefaultTitle(), "2");
    backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
    EXPECT_EQ(backend->tabAt(1)->layoutType(), Layout::TwoByTwoQuadrant);
    EXPECT_EQ(backend->selectedTabLayoutType(), Layout::TwoByTwoQuadrant);
}

TEST_F(BackendModulesTest, OnlyChangesOfTheSelectedTabSignalItsLayout)
{
    backend->addTab();
    backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
    // Attached after the set-up, so the changes above are not counted. The reads below, through
    // the getter and the property system, must not signal.
    QSignalSpy layout(backend.get(), &Backend::selectedTabLayoutTypeChanged);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(backend->selectedTabIndex(), 1);
    EXPECT_EQ(backend->property("selectedTabIndex").toInt(), 1);
    EXPECT_EQ(layout.count(), 0);

    backend->setSelectedTabIndex(0);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(backend->selectedTabLayoutType(), backend->tabAt(0)->layoutType());
    backend->setSelectedTabIndex(1);
    backend->removeTab(1);
    // One signal for selecting tab 0, one for selecting tab 1 and one for its removal, which makes
    // tab 0 the selected tab again.
    EXPECT_EQ(layout.count(), 3);
    EXPECT_EQ(backend->selectedTabLayoutType(), backend->tabAt(0)->layoutType());
}

TEST_F(BackendModulesTest, OnlyPlacedModulesUseUpANameNumber)
{
    // Two full rounds fill one frame with two modules and use up the numbers 1 and 2. The receive
    // mark on the frame lasts from begin to complete.
    for (int i = 0; i < 2; ++i) {
        backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, nullptr, QString(), nullptr, nullptr);
        EXPECT_TRUE(tab->frameAt(0)->mayReceiveModule());
        backend->insertNewModuleOnTab(tab, 0);
        backend->completeNewModuleInsertOnAllTabs();
        EXPECT_FALSE(tab->frameAt(0)->mayReceiveModule());
    }
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, nullptr, QString(), nullptr, nullptr);
    // A guarded pointer, because the cancel below leads to the module's deletion and the test must
    // see that without touching freed memory.
    QPointer<Module> cancelled = backend->newModuleWaitingToBeFramedByUser();
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->notifyUserThatModuleWasAddedOrMoved());
    backend->setWorkspaceDirty(false);
    backend->cancelNewModuleInsertOnAllTabs();
    EXPECT_FALSE(backend->workspaceDirty());
    EXPECT_FALSE(backend->newModuleFramingInProgress());
    // Deferred deletions are delivered by an event loop, which is not running during a test, so
    // they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cancelled.isNull());
    EXPECT_EQ(contents().toStdString(), "Statistics 1 Statistics 2|||");
    EXPECT_EQ(backend->getNextModuleName(ModuleKind::STATS), "Statistics 3");
}

TEST_F(BackendModulesTest, MergingIntoTheSelectedModuleAddsNoModuleAndNoNumber)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, nullptr, QString(), nullptr, nullptr);
    backend->insertNewModuleOnTab(tab, 0);
    backend->completeNewModuleInsertOnAllTabs();
    RoiModel roi;
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, nullptr, QString(), &roi, nullptr);
    // Hands the offered module's ROI to the frame's selected module. The offered module itself is
    // not placed, so its number 2 stays free.
    backend->mergeNewModuleAndRoi(tab, 0);
    backend->completeNewModuleInsertOnAllTabs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tab->frameAt(0)->moduleCount(), 1);
    EXPECT_EQ(tab->frameAt(0)->selectedModule()->roiModelToBeAdded(), &roi);
    EXPECT_EQ(backend->getNextModuleName(ModuleKind::STATS), "Statistics 2");
    EXPECT_EQ(backend->newModuleWaitingToBeFramedByUser(), nullptr);
}

TEST_F(BackendModulesTest, ASplitPlacementCountsAndAnUnplacedModuleIsNotLeft)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::METADATA, nullptr, QString(), nullptr, nullptr);
    // Splits frame 0 and puts the offered module on the right, as frame 1. The last argument is
    // true for a new module here and false where an existing module is moved.
    backend->splitFrameAndPlaceModule(tab, tab->frameAt(0), PlacementDirection::PLACE_ON_RIGHT, true);
    backend->completeNewModuleInsertOnAllTabs();
    EXPECT_EQ(tab->layoutType(), Layout::TwoVertical);
    EXPECT_EQ(contents().toStdString(), "|Metadata 1||");
    // A split the layout does not offer places nothing; completing must not keep the module.
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::METADATA, nullptr, QString(), nullptr, nullptr);
    QPointer<Module> unplaced = backend->newModuleWaitingToBeFramedByUser();
    backend->splitFrameAndPlaceModule(tab, tab->frameAt(0), PlacementDirection::PLACE_ON_RIGHT, true);
    backend->completeNewModuleInsertOnAllTabs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unplaced.isNull());
    // The failed placement used no number, so the next name is 2, not 3.
    EXPECT_EQ(backend->getNextModuleName(ModuleKind::METADATA), "Metadata 2");
}

TEST_F(BackendModulesTest, EachKindIsCreatedForPlacementUnderItsName)
{
    DocumentModel document;
    // A function of a registry without a document registry above it: no plot is made for it.
    MeasurementFunctionsModel functions(nullptr, nullptr);
    MeasurementFunctionModel function(&functions);
    struct Case {
        int kind;
        DocumentModel* document;
        MeasurementFunctionModel* function;
        const char* name; // null: nothing is created
    };
    // The kind decides what the offer needs and how it is named. An imagery view takes the file
    // name as it is, record info puts it in front of its own numbered name, and a temporal plot
    // needs a document or a function: with neither, as with kind 0, nothing is offered. The other
    // kinds ignore the file name.
    const Case cases[] = {
        {ModuleKind::IMAGERY_VIEW, &document, nullptr, "clip.seq"},
        {ModuleKind::METADATA, nullptr, nullptr, "Metadata 1"},
        {ModuleKind::STATS, nullptr, nullptr, "Statistics 1"},
        {ModuleKind::TEMPORAL_PLOT, &document, nullptr, "Temporal Plot 1"},
        {ModuleKind::TEMPORAL_PLOT, nullptr, &function, "Temporal Plot 1"},
        {ModuleKind::TEMPORAL_PLOT, nullptr, nullptr, nullptr},
        {ModuleKind::LINE_PROFILE_PLOT, nullptr, nullptr, "Line Profile Plot 1"},
        {ModuleKind::SOURCE_INFO, nullptr, nullptr, "Source Info 1"},
        {ModuleKind::RECORD_INFO, nullptr, nullptr, "clip.seq - Record Info 1"},
        {ModuleKind::MEASUREMENT_FUNCTIONS, nullptr, nullptr, "Measurement Functions 1"},
        {0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Temporal Plot 1 is expected twice, since the cancel at the end of a round leaves the
        // number unused.
        backend->beginNewModuleInsertOnAllTabs(c.kind, c.document, "clip.seq", nullptr, c.function);
        Module* waiting = backend->newModuleWaitingToBeFramedByUser();
        if (!c.name) {
            EXPECT_EQ(waiting, nullptr);
        } else {
            ASSERT_NE(waiting, nullptr);
            EXPECT_EQ(waiting->kind(), c.kind);
            EXPECT_EQ(waiting->name().toStdString(), c.name);
            // No parent object owns the module before it is placed, so the cancel below has to get
            // rid of it.
            EXPECT_EQ(waiting->parent(), nullptr);
        }
        if (c.kind == ModuleKind::MEASUREMENT_FUNCTIONS) {
            EXPECT_TRUE(waiting->acceptsNothing());
            EXPECT_EQ(waiting->options()->ostrixModel(), backend->ostrixModel());
        }
        backend->cancelNewModuleInsertOnAllTabs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BackendModulesTest, AModuleMovedToAnotherTabLeavesAValidSelectionAndClearsAllMarks)
{
    fillFrame(0, 3);
    // The selected module is the last one and is about to leave, so index 2 will no longer exist:
    // the selection has to fall back to index 1, the module 0.1.
    tab->frameAt(0)->setSelectedModuleIndex(2);
    backend->addTab();
    Tab* other = backend->tabAt(1);
    Module* moving = tab->frameAt(0)->selectedModule();
    backend->beginModuleMoveOnAllTabs(0, 0, moving);
    EXPECT_TRUE(backend->moduleIsMoving());
    EXPECT_TRUE(tab->frameAt(0)->isSendingModule());
    EXPECT_TRUE(tab->frameAt(1)->mayReceiveModule());
    EXPECT_TRUE(other->frameAt(0)->mayReceiveModule());
    backend->completeModuleMoveOnAllTabs(1, 0);
    backend->completeNewModuleInsertOnAllTabs();
    EXPECT_EQ(contents().toStdString(), "0.0 0.1|||");
    EXPECT_EQ(selection().toStdString(), "0.1|-|-|-");
    EXPECT_EQ(contents(other).toStdString(), "0.2|||");
    EXPECT_EQ(selection(other).toStdString(), "0.2|-|-|-");
    EXPECT_FALSE(backend->moduleIsMoving());
    EXPECT_EQ(backend->moduleToBeMovedByUser(), nullptr);
    // Begin marked frames in both tabs, so the end of the move has to clear them in both.
    for (Tab* t : {tab, other}) {
        for (int f = 0; f < 4; ++f) {
            EXPECT_FALSE(t->frameAt(f)->mayReceiveModule());
            EXPECT_FALSE(t->frameAt(f)->isSendingModule());
        }
    }
    // The naming counter does not move for a move.
    EXPECT_EQ(backend->getNextModuleName(ModuleKind::STATS), "Statistics 1");
}

TEST_F(BackendModulesTest, MovingTheOnlyModuleLeavesAnEmptyFrameAndACancelChangesNothing)
{
    tab->setLayoutTypeWithoutMovingModules(Layout::TwoVertical);
    fillFrame(0, 1);
    backend->setWorkspaceDirty(false);
    backend->beginModuleMoveOnAllTabs(0, 0, tab->frameAt(0)->selectedModule());
    // Cancelling leaves the module where it was and the workspace unmodified; the completed move
    // below sets the flag.
    backend->cancelModuleMoveOnAllTabs();
    EXPECT_FALSE(backend->workspaceDirty());
    EXPECT_EQ(contents().toStdString(), "0.0|||");
    backend->beginModuleMoveOnAllTabs(0, 0, tab->frameAt(0)->selectedModule());
    backend->completeModuleMoveOnAllTabs(0, 1);
    EXPECT_EQ(contents().toStdString(), "|0.0||");
    EXPECT_EQ(selection().toStdString(), "-|0.0|-|-");
    EXPECT_TRUE(backend->workspaceDirty());
}

TEST_F(BackendModulesTest, AMoveBySplitDetachesThenPlaces)
{
    fillFrame(0, 2);
    Module* moving = tab->frameAt(0)->moduleAt(0);
    tab->frameAt(0)->setSelectedModuleIndex(0);
    backend->beginModuleMoveOnAllTabs(0, 0, moving);
    // The module has to leave frame 0 as part of the split, or it would stand in both halves. Here
    // 0.0 goes to the new lower frame 1 and 0.1 stays behind.
    backend->splitFrameAndPlaceModule(tab, tab->frameAt(0), PlacementDirection::PLACE_ON_BOTTOM, false);
    backend->completeFrameSplit();
    backend->completeNewModuleInsertOnAllTabs();
    EXPECT_EQ(contents().toStdString(), "0.1|0.0||");
    EXPECT_FALSE(backend->moduleIsMoving());
    EXPECT_EQ(backend->getNextModuleName(ModuleKind::STATS), "Statistics 1");
}

TEST_F(BackendModulesTest, TheActiveFrameIsTheOneAskedForOrTheBestChoice)
{
    tab->setLayoutTypeWithoutMovingModules(Layout::TwoByTwoQuadrant);
    // With no modules the first frame wins; a frame holding a module beats the empty ones; and an
    // imagery view in frame 3 beats the other module in frame 2.
    backend->setTheBestChoiceForTheActiveFrame();
    EXPECT_TRUE(tab->frameAt(0)->isActive());
    fillFrame(2, 1);
    backend->setTheBestChoiceForTheActiveFrame();
    EXPECT_TRUE(tab->frameAt(2)->isActive());
    EXPECT_FALSE(tab->frameAt(0)->isActive());
    DocumentModel document;
    tab->frameAt(3)->addModule(ModuleKind::IMAGERY_VIEW, QString(), &document, "a.seq");
    backend->setTheBestChoiceForTheActiveFrame();
    EXPECT_TRUE(tab->frameAt(3)->isActive());
    backend->setActiveFrame(0, 1);
    EXPECT_TRUE(tab->frameAt(1)->isActive());
    EXPECT_FALSE(tab->frameAt(3)->isActive());
    // A negative tab index is ignored and frame 1 stays active. Tab 5 does not exist either, but
    // asking for it takes the mark away from frame 1.
    backend->setActiveFrame(-1, 2);
    EXPECT_TRUE(tab->frameAt(1)->isActive());
    backend->setActiveFrame(5, 0);
    EXPECT_FALSE(tab->frameAt(1)->isActive());
}

TEST_F(BackendModulesTest, ADocumentsImageryViewIsBroughtForwardAndRemoved)
{
    DocumentModel document;
    backend->addTab();
    backend->setSelectedTabIndex(0);
    Tab* second = backend->tabAt(1);
    second->frameAt(0)->addModule(ModuleKind::STATS, "Statistics 1", nullptr, QString());
    second->frameAt(0)->addModule(ModuleKind::IMAGERY_VIEW, QString(), &document, "a.seq");
    // Tab 0 and the statistics module are selected first, so bringing the view forward has to
    // change both the tab and the module within its frame.
    second->frameAt(0)->setSelectedModuleIndex(0);
    backend->highlightImageryViewModule(&document);
    EXPECT_EQ(backend->selectedTabIndex(), 1);
    EXPECT_TRUE(second->highlightTabOnNextFocus());
    EXPECT_EQ(second->frameAt(0)->selectedModuleIndex(), 1);
    EXPECT_TRUE(second->frameAt(0)->highlightFrame());
    EXPECT_EQ(backend->tabIndexToHighlight(), 1);

    QSignalSpy cameras(backend.get(), &Backend::numConnectedCamerasChanged);
    backend->removeImageryViewModule(&document);
    EXPECT_EQ(second->frameAt(0)->moduleCount(), 1);
    EXPECT_EQ(cameras.count(), 1);
    // With no view left to remove, the signal is still sent again.
    backend->removeImageryViewModule(&document);
    EXPECT_EQ(cameras.count(), 2);
}

TEST_F(BackendModulesTest, ATabClosesTheRecordingsNoOtherTabShows)
{
    DocumentModel first;
    DocumentModel second;
    DocumentModel shared;
    backend->addTab();
    Tab* other = backend->tabAt(1);
    tab->frameAt(0)->addModule(ModuleKind::IMAGERY_VIEW, QString(), &first, "first.seq");
    tab->frameAt(0)->addModule(ModuleKind::STATS, "Statistics 1", nullptr, QString());
    tab->frameAt(1)->addModule(ModuleKind::IMAGERY_VIEW, QString(), &second, "second.seq");
    tab->frameAt(1)->addModule(ModuleKind::IMAGERY_VIEW, QString(), &second, "second.seq");
    tab->frameAt(2)->addModule(ModuleKind::IMAGERY_VIEW, QString(), &shared, "shared.seq");
    other->frameAt(0)->addModule(ModuleKind::IMAGERY_VIEW, QString(), &shared, "shared.seq");

    const auto closing = [&](int index) {
        QStringList names;
        for (QObject* view : backend->imageryViewsClosingWithTab(index))
            names << static_cast<Module*>(view)->name();
        return names.join(' ');
    };
    // One view per recording; the recording another tab shows stays for that tab.
    EXPECT_EQ(closing(0).toStdString(), "first.seq second.seq");
    // Tab 1 shows just the shared recording, which tab 0 shows too, so nothing closes. Indices 2
    // and -1 name no tab and give an empty list.
    EXPECT_EQ(closing(1).toStdString(), "");
    EXPECT_EQ(closing(2).toStdString(), "");
    EXPECT_EQ(closing(-1).toStdString(), "");
    // The second tab moves to index 0 and is now the last to show the shared recording.
    backend->removeTab(0);
    EXPECT_EQ(closing(0).toStdString(), "shared.seq");
}

TEST_F(BackendModulesTest, RecordInfoAndFunctionModulesAreFoundAndRemoved)
{
    tab->frameAt(0)->addModule(ModuleKind::RECORD_INFO, "cam7 - Record Info 1", nullptr, QString());
    tab->frameAt(0)->addModule(ModuleKind::RECORD_INFO, "cam8 - Record Info 2", nullptr, QString());
    tab->frameAt(1)->addModule(ModuleKind::MEASUREMENT_FUNCTIONS, "Measurement Functions 1", nullptr, QString());
    // The source name is matched with regard to case.
    EXPECT_TRUE(backend->recInfoModuleExists("cam8"));
    EXPECT_FALSE(backend->recInfoModuleExists("CAM8"));
    EXPECT_EQ(backend->numMeasFuncModules(), 1);
    backend->removeAllRecordInfoModules();
    backend->removeAllMeasurementFunctionsModules();
    EXPECT_FALSE(backend->recInfoModuleExists("cam"));
    EXPECT_EQ(backend->numMeasFuncModules(), 0);
    EXPECT_EQ(contents().toStdString(), "|||");
}

TEST_F(BackendModulesTest, TheFirstFileGetsTheFirstTab)
{
    // The call below adds a tab to an empty workspace, so the fixture's own tab goes first. The
    // second file finds a tab open and adds none.
    backend->removeTab(0);
    DocumentModel document;
    backend->addFirstTabWithFirstFile(&document, "first.seq");
    ASSERT_EQ(backend->numberOfTabsOpen(), 1);
    EXPECT_EQ(contents(backend->tabAt(0)).toStdString(), "first.seq|||");
    backend->addFirstTabWithFirstFile(&document, "second.seq");
    EXPECT_EQ(backend->numberOfTabsOpen(), 1);
}

TEST_F(BackendModulesTest, TheWorkspaceCanBeEmptied)
{
    fillFrame(0, 2);
    backend->addTab();
    QSignalSpy tabs(backend.get(), &Backend::numberOfTabsOpenChanged);
    backend->workspace()->obliterate();
    EXPECT_EQ(backend->numberOfTabsOpen(), 0);
    EXPECT_EQ(backend->selectedTabIndex(), -1);
    EXPECT_GE(tabs.count(), 1);
}

} // namespace

// A module offered for a document, or for one of its ROIs, must not wait to be placed once
// they are gone: its offer ends, and a module already placed is left alone.
TEST_F(BackendModulesTest, AnOfferEndsWhenItsDocumentClosesOrItsRoiIsDeleted)
{
    OstrixModel* registry = backend->ostrixModel();
    for (const ModuleKind::ModuleKindEnum kind : {ModuleKind::STATS, ModuleKind::METADATA, ModuleKind::SOURCE_INFO}) {
        SCOPED_TRACE(int(kind));
        DocumentModel* document = registry->createDocument();
        backend->beginNewModuleInsertOnAllTabs(kind, document, QString(), nullptr, nullptr, true);
        QPointer<Module> waiting = backend->newModuleWaitingToBeFramedByUser();
        ASSERT_TRUE(waiting);
        registry->deleteDocument(document);
        // The offer and its frame marks must be over as soon as deleteDocument returns; the module
        // object may go later, with the deferred deletions.
        EXPECT_FALSE(backend->newModuleFramingInProgress());
        EXPECT_FALSE(tab->frameAt(0)->mayReceiveModule());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(waiting.isNull());
    }

    DocumentModel* document = registry->createDocument();
    RoiModel* roi = document->rois()->createRoi(RoiModel::RECT);
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, document, QString(), roi, nullptr, false);
    QPointer<Module> waiting = backend->newModuleWaitingToBeFramedByUser();
    // The document stays open here: losing the ROI alone is enough to end the offer.
    document->rois()->removeRoi(roi);
    EXPECT_FALSE(backend->newModuleFramingInProgress());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(waiting.isNull());

    // Placed, the module follows the document by itself; the ended offer no longer reacts.
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, document, QString(), nullptr, nullptr, true);
    QPointer<Module> placed = backend->newModuleWaitingToBeFramedByUser();
    backend->insertNewModuleOnTab(tab, 0);
    backend->completeNewModuleInsertOnAllTabs();
    // This second offer belongs to no document and is waiting while the first module's document
    // closes. If the placed module's ended offer still listened, the close would cancel this one.
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::METADATA, nullptr, QString(), nullptr, nullptr);
    registry->deleteDocument(document);
    EXPECT_TRUE(backend->newModuleFramingInProgress()) << "an offer for no document stays";
    backend->cancelNewModuleInsertOnAllTabs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(placed);
    EXPECT_EQ(tab->frameAt(0)->moduleCount(), 1);
    EXPECT_EQ(placed->documentModelToBeAdded(), nullptr) << "the placed module forgets the closed document";
}
