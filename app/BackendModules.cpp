// The tab list, module placement, moving and removal of the root object.

#include "Backend.h"

#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "modules/ModuleFactory.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "modules/InfoModules.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"

#include <QDebug>
#include <QJSEngine>

// Keeps the tabs, their frames and the modules inside them, and runs the two operations the user
// drives across all tabs: placing a new module and moving an existing one. A placement begins by
// creating a waiting module without a frame. It is then inserted, merged or placed by a frame
// split, and must end in the complete or cancel call, which advances the name number if needed,
// discards a leftover module and resets the shared state. A move remembers its source tab and
// frame at the start and reads them back when it completes. Lookups and removals by module kind
// walk a flat list of every module.
std::vector<Backend::ModuleRef> Backend::allModules() const
{
    // The list is a copy in tab, frame, module order, so callers may delete modules while looping
    // over it. Once a module is deleted, the stored indices of later entries in that frame may no
    // longer match, while their frame and module pointers do not depend on position.
    std::vector<ModuleRef> refs;
    for (int t = 0; t < m_tabs.size(); ++t) {
        Tab* tab = tabAt(t);
        for (int f = 0; f < tab->frames()->size(); ++f) {
            Frame* frame = tab->frameAt(f);
            for (int m = 0; m < frame->moduleCount(); ++m)
                refs.push_back({t, f, m, frame, frame->moduleAt(m)});
        }
    }
    return refs;
}

Tab* Backend::tabAt(int index) const
{
    // The cast is unchecked, so nothing but Tab objects may ever be put in m_tabs. Callers that
    // cannot be sure of the index test the result for null.
    return static_cast<Tab*>(m_tabs.at(index));
}

int Backend::findTabIndex(Tab* tab) const
{
    return m_tabs.indexOf(tab);
}

void Backend::addTab()
{
    // The number comes from the current count: with two tabs open, the new one is given "3".
    auto* tab = new Tab(this, QString::number(m_tabs.size() + 1), nullptr);
    // Explicit C++ ownership keeps the QML engine's garbage collector from deleting a tab that the
    // list still holds.
    QJSEngine::setObjectOwnership(tab, QJSEngine::CppOwnership);
    m_tabs.append(tab);
    // The tab has to be in the list first, because listeners to the selection signals may at once
    // read the layout or title of the selected tab.
    setSelectedTabIndex(m_tabs.size() - 1);
    // setSelectedTabIndex stays silent when the index is unchanged, so the selection signals are
    // sent here as well, whatever it did.
    emit numberOfTabsOpenChanged();
    emit selectedTabIndexChanged();
    emit selectedTabLayoutTypeChanged();
    setWorkspaceDirty(true);
}

// An index outside the list is ignored. Otherwise the selection follows the tab it was on: with
// four tabs and index 2 selected, removing tab 0 makes it 1, still the same tab. Removing the
// selected tab keeps the index, so the next tab takes its place, or steps back by one if it was
// the last. With no tabs left the index is -1.
void Backend::removeTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs.removeAt(index);
    if (m_tabs.size() == 0)
        m_selectedTabIndex = -1;
    else if (m_selectedTabIndex >= m_tabs.size())
        m_selectedTabIndex = m_tabs.size() - 1;
    else if (index < m_selectedTabIndex)
        --m_selectedTabIndex;
    emit selectedTabIndexChanged();
    // Another tab, with its own layout, may now be the selected one.
    emit selectedTabLayoutTypeChanged();
    emit numberOfTabsOpenChanged();
    setWorkspaceDirty(true);
}

int Backend::selectedTabIndex() const
{
    return m_selectedTabIndex;
}

// There is no range check, so the caller must pass a valid index. Setting the current index again
// sends no signals.
void Backend::setSelectedTabIndex(int index)
{
    if (index == m_selectedTabIndex)
        return;
    m_selectedTabIndex = index;
    emit selectedTabIndexChanged();
    emit originatingTabIsSameAsSelectedTabChanged();
    emit selectedTabLayoutTypeChanged();
}

int Backend::selectedTabLayoutType() const
{
    Tab* tab = tabAt(m_selectedTabIndex);
    return tab ? tab->layoutType() : 0;
}

void Backend::setSelectedTabLayoutType(int type)
{
    Tab* tab = tabAt(m_selectedTabIndex);
    if (!tab)
        return;
    tab->setLayoutType(type);
    emit selectedTabLayoutTypeChanged();
    setWorkspaceDirty(true);
}

QString Backend::selectedTabTitle() const
{
    Tab* tab = tabAt(m_selectedTabIndex);
    return tab ? tab->title() : QString();
}

QString Backend::selectedTabDefaultTitle() const
{
    Tab* tab = tabAt(m_selectedTabIndex);
    return tab ? tab->defaultTitle() : QString();
}

void Backend::setSelectedTabTitle(const QString& title)
{
    Tab* tab = tabAt(m_selectedTabIndex);
    if (!tab)
        return;
    tab->setTitle(title);
    emit selectedTabTitleChanged();
    setWorkspaceDirty(true);
}

// The file is shown only when no tab exists yet. With a tab already open, the call just marks the
// workspace as changed.
void Backend::addFirstTabWithFirstFile(DocumentModel* document, const QString& fileName)
{
    if (m_tabs.size() == 0) {
        // Shown without a choice of frame, the recording saves as the settings say, as one
        // the user places does.
        giveAutoSaveWorkspaceDefault(document);
        addTab();
        // After addTab the list holds exactly one tab, so index 0 is the new one. This relies on a
        // new tab starting out with at least one frame.
        tabAt(0)->frameAt(0)->addModule(ModuleKind::IMAGERY_VIEW, QString(), document, fileName);
    }
    setWorkspaceDirty(true);
}

bool Backend::thereAreChangesInTheWorkspaceFilesOrCameras() const
{
    return m_workspaceDirty || atLeastOneTabHasAModuleThatNeedsConfirmationToSave();
}

bool Backend::atLeastOneTabHasAModuleThatNeedsConfirmationToSave() const
{
    for (int t = 0; t < m_tabs.size(); ++t) {
        if (tabAt(t)->atLeastOneModuleNeedsConfirmationToSave())
            return true;
    }
    return false;
}

// Stops at the first busy tab, so with several busy ones the lowest index is highlighted. It is
// not const because it records that index. When nothing is busy, the earlier highlight index is
// left as it was.
bool Backend::atLeastOneTabHasFileOperationInProgress()
{
    for (int t = 0; t < m_tabs.size(); ++t) {
        if (tabAt(t)->atLeastOneFrameHasFileOperationInProgress()) {
            // Signalled every time: the main window reacts to each answer, not to a change.
            m_tabIndexToHighlight = t;
            emit tabIndexToHighlightChanged();
            return true;
        }
    }
    return false;
}

Module* Backend::createWaitingModule(int kind, DocumentModel* document, const QString& name, RoiModel* roi,
    MeasurementFunctionModel* function, bool useAllRois)
{
    const auto moduleKind = static_cast<ModuleKind::ModuleKindEnum>(kind);
    // This only reads the next name. The number is used up in completeNewModuleInsertOnAllTabs
    // once a frame has taken the module, so a cancelled placement leaves no gap in the numbering.
    const QString nextName = m_moduleNamingUtility.getNextModuleName(moduleKind);
    if (kind == ModuleKind::IMAGERY_VIEW)
        emit numConnectedCamerasChanged();
    return ModuleFactory::createWaitingModule(kind, document, name, nextName, roi, function, useAllRois,
        &m_newModuleOptions, &m_appSettingsModel, &m_ostrixModel);
}

// Unlike createWaitingModule, this takes the name and options from the caller and leaves the
// naming counter and the shared m_newModuleOptions alone.
Module* Backend::createFrameModule(int kind, const QString& name, DocumentModel* document, const QString& fileName,
    RoiModel* roi, bool useAllRois, ModuleOptions* options)
{
    return ModuleFactory::createFrameModule(kind, name, document, fileName, roi, useAllRois, options,
        &m_appSettingsModel, &m_ostrixModel);
}

bool Backend::asksToSaveSettingsToFiles()
{
    return m_appSettingsModel.saveSettingsToFiles() == AppSettingsModel::ASK_TO_SAVE_SETTINGS_TO_FILES;
}

void Backend::moduleViewCreated(QQuickItem* view) { emit viewCreated(view); }

void Backend::moduleViewDestroyed(QQuickItem* view) { emit destroyView(view); }

void Backend::notifyNumberOfTabsOpenChanged() { emit numberOfTabsOpenChanged(); }

void Backend::beginNewModuleInsertOnAllTabs(int kind, DocumentModel* document, const QString& name, RoiModel* roi,
    MeasurementFunctionModel* function, bool useAllRois)
{
    m_placedModuleKind = static_cast<ModuleKind::ModuleKindEnum>(kind);
    // Remembered because the user may switch tabs before choosing a frame. finishPlacementCleanUp
    // sets it back to -1.
    m_originatingTabIndex = m_selectedTabIndex;
    emit originatingTabIsSameAsSelectedTabChanged();
    // A placement already under way gives way to the new one.
    if (m_newModuleWaitingToBeFramedByUser && !m_newModuleWaitingToBeFramedByUser->parent())
        m_newModuleWaitingToBeFramedByUser->deleteLater();
    Module* module = createWaitingModule(kind, document, name, roi, function, useAllRois);
    if (module)
        QJSEngine::setObjectOwnership(module, QJSEngine::CppOwnership);
    setNewModuleWaitingToBeFramedByUser(module);
    followWaitingModuleSources(module, document, roi);
    // Every tab enters insert mode, so the user can place the module on a tab other than the one
    // where the placement began.
    for (int t = 0; t < m_tabs.size(); ++t)
        tabAt(t)->beginNewModuleInsert();
}

void Backend::followWaitingModuleSources(Module* module, DocumentModel* document, RoiModel* roi)
{
    // The connections of the previous placement are dropped first, even when there is no new
    // module, so at most one document and one ROI are followed at a time.
    disconnect(m_waitingDocumentClosed);
    disconnect(m_waitingRoiRemoved);
    if (!module)
        return;
    // A module offered for a document that closes, or for a ROI that is deleted, before the
    // user has placed it would show what no longer exists: the offer goes with them, as an
    // imagery view's goes with its document.
    auto cancelIfStillWaiting = [this, module] {
        // Both tests are needed. The pointer may already belong to a later placement, and a module
        // that has just been inserted remains the waiting one until the placement completes,
        // although it now has a parent and must stay.
        if (m_newModuleWaitingToBeFramedByUser == module && !module->parent())
            cancelNewModuleInsertOnAllTabs();
    };
    // Using the module as the context object makes Qt drop the connection when the module is
    // destroyed, so the captured pointer is not used after that.
    if (document)
        m_waitingDocumentClosed = connect(document, &DocumentModel::closed, module, cancelIfStillWaiting);
    if (roi)
        m_waitingRoiRemoved = connect(roi, &RoiModel::removed, module, cancelIfStillWaiting);
}

void Backend::insertNewModuleOnTab(Tab* tab, int frameIndex)
{
    Module* module = m_newModuleWaitingToBeFramedByUser;
    if (!tab || !module)
        return;
    if (module->kind() == ModuleKind::IMAGERY_VIEW)
        giveAutoSaveWorkspaceDefault(static_cast<ImageryViewModule*>(module)->documentModel());
    tab->insertNewModule(frameIndex, module);
    // The tab may not have taken the module, and only its frame pointer tells. The flag and the
    // kind are kept for completeNewModuleInsertOnAllTabs, which advances the name number; the
    // waiting pointer also stays set until then.
    if (module->frame()) {
        m_placedModuleKind = module->kind();
        m_newModulePlaced = true;
    }
    setWorkspaceDirty(true);
}

// Here the waiting module only carries its content into what the frame already has. It is then
// discarded, so it never counts as placed and no name number is used.
void Backend::mergeNewModuleAndRoi(Tab* tab, int frameIndex)
{
    Module* waiting = m_newModuleWaitingToBeFramedByUser;
    if (!tab || !waiting)
        return;
    // The options must be copied before the merge uses the module and before the shared set is
    // cleared below.
    waiting->options()->copyFrom(&m_newModuleOptions);
    tab->mergeNewModuleAndRoi(frameIndex, waiting);
    m_placedModuleKind = waiting->kind();
    m_newModulePlaced = false;
    waiting->deleteLater();
    setNewModuleWaitingToBeFramedByUser(nullptr);
    m_newModuleOptions.clear();
    setWorkspaceDirty(true);
}

// Serves both operations: isNew picks the waiting module, otherwise the one being moved is used. A
// move is then closed by completeFrameSplit, a new module by completeNewModuleInsertOnAllTabs.
void Backend::splitFrameAndPlaceModule(Tab* tab, Frame* frame, int direction, bool isNew)
{
    Module* module = isNew ? m_newModuleWaitingToBeFramedByUser : m_moduleToBeMovedByUser;
    if (!tab || !module)
        return;
    m_placedModuleKind = module->kind();
    tab->splitFrameAndPlaceModule(direction, frame, isNew, module);
    // Only a new module that really found a frame uses up a name number.
    m_newModulePlaced = isNew && module->frame();
}

// The common end of completing and cancelling a placement. It clears the waiting pointer without
// deleting the module, so callers must deal with a module no frame took before calling it.
void Backend::finishPlacementCleanUp()
{
    // Without this, closing the document later would still call the handler for a placement that
    // is over.
    disconnect(m_waitingDocumentClosed);
    disconnect(m_waitingRoiRemoved);
    setNewModuleWaitingToBeFramedByUser(nullptr);
    for (int t = 0; t < m_tabs.size(); ++t)
        tabAt(t)->completeNewModuleInsert();
    m_originatingTabIndex = -1;
    emit originatingTabIsSameAsSelectedTabChanged();
}

void Backend::completeNewModuleInsertOnAllTabs()
{
    if (m_newModulePlaced) {
        m_moduleNamingUtility.incrementModuleNameSuffix(m_placedModuleKind);
        // Cleared at once so that a second completion cannot advance the number again.
        m_newModulePlaced = false;
    }
    // A waiting module that no frame took is still ours.
    if (m_newModuleWaitingToBeFramedByUser && !m_newModuleWaitingToBeFramedByUser->parent())
        m_newModuleWaitingToBeFramedByUser->deleteLater();
    m_newModuleOptions.clear();
    finishPlacementCleanUp();
    setWorkspaceDirty(true);
}

// Differs from completion in that no name number is used and the workspace is not marked as
// changed.
void Backend::cancelNewModuleInsertOnAllTabs()
{
    m_newModulePlaced = false;
    if (m_newModuleWaitingToBeFramedByUser && !m_newModuleWaitingToBeFramedByUser->parent())
        m_newModuleWaitingToBeFramedByUser->deleteLater();
    finishPlacementCleanUp();
    m_newModuleOptions.clear();
}

// Only swaps the pointer and announces it. The previous module is not deleted, so the caller must
// already have settled who owns it. Both signals are sent even if the pointer is the same.
void Backend::setNewModuleWaitingToBeFramedByUser(Module* module)
{
    m_newModuleWaitingToBeFramedByUser = module;
    if (module)
        module->setNotifyUserThatModuleWasAddedOrMoved(true);
    emit newModuleWaitingToBeFramedByUserChanged();
    emit newModuleFramingInProgressChanged();
}

void Backend::setModuleToBeMovedByUser(Module* module)
{
    m_moduleToBeMovedByUser = module;
    if (module)
        module->setNotifyUserThatModuleWasAddedOrMoved(true);
    emit moduleToBeMovedByUserChanged();
}

void Backend::beginModuleMoveOnAllTabs(int tabIndex, int frameIndex, Module* module)
{
    setModuleToBeMovedByUser(module);
    if (!m_moduleIsMoving) {
        m_moduleIsMoving = true;
        emit moduleIsMovingChanged();
    }
    m_originatingTabIndex = tabIndex;
    emit originatingTabIsSameAsSelectedTabChanged();
    // Only the source tab learns which frame the module leaves. Moving from frame 2 of tab 1 with
    // three tabs open passes 2 to tab 1 and -1 to tabs 0 and 2.
    for (int t = 0; t < m_tabs.size(); ++t)
        tabAt(t)->beginGlobalModuleMove(t == tabIndex ? frameIndex : -1);
    m_movingSourceTabIndex = tabIndex;
    m_movingSourceFrameIndex = frameIndex;
    m_movingModuleName = module ? module->name() : QString();
}

// Resets the state of a move but tells the tabs nothing; that is up to the caller. The moving
// signal is sent only if a move was really under way.
void Backend::endModuleMove(bool markDirty)
{
    setModuleToBeMovedByUser(nullptr);
    if (m_moduleIsMoving) {
        m_moduleIsMoving = false;
        emit moduleIsMovingChanged();
    }
    m_movingSourceTabIndex = -1;
    m_movingSourceFrameIndex = -1;
    m_movingModuleName.clear();
    if (markDirty)
        setWorkspaceDirty(true);
}

void Backend::completeModuleMoveOnAllTabs(int tabIndex, int frameIndex)
{
    Tab* sourceTab = tabAt(m_movingSourceTabIndex);
    Tab* destinationTab = tabAt(tabIndex);
    if (sourceTab && destinationTab) {
        Frame* source = sourceTab->frameAt(m_movingSourceFrameIndex);
        Frame* destination = destinationTab->frameAt(frameIndex);
        // What moves is the module selected in the source frame at this point, not
        // m_moduleToBeMovedByUser, so the selection in that frame must stay put between the start
        // and the end of the move.
        Module* moved = source ? source->selectedModule() : nullptr;
        // Dropping the module on its own frame changes nothing, but the move still ends normally
        // below.
        if (source && destination && moved && source != destination) {
            const int before = source->selectedModuleIndex();
            // The selection is cleared before detaching so that the frame never has an index
            // pointing at a module that has left.
            source->setSelectedModuleIndex(-1);
            source->detachModule(moved);
            destination->attachModule(moved, true);
            const int remaining = source->moduleCount();
            // The selection stays at the same position where possible. With three modules and
            // index 2 moved away, two remain and min(2, 1) selects index 1; with index 0 moved,
            // the next module slides into 0. An emptied frame gets -1.
            source->setSelectedModuleIndexEx(remaining == 0 ? -1 : std::min(before, remaining - 1), true);
        }
        for (int t = 0; t < m_tabs.size(); ++t)
            tabAt(t)->completeGlobalModuleMove();
    }
    endModuleMove(true);
}

// Resets the same state as endModuleMove, but also has each tab cancel its part and does not mark
// the workspace as changed, since the module never left its frame.
void Backend::cancelModuleMoveOnAllTabs()
{
    setModuleToBeMovedByUser(nullptr);
    if (m_moduleIsMoving) {
        m_moduleIsMoving = false;
        emit moduleIsMovingChanged();
    }
    for (int t = 0; t < m_tabs.size(); ++t)
        tabAt(t)->cancelGlobalModuleMove();
    m_movingSourceTabIndex = -1;
    m_movingSourceFrameIndex = -1;
    m_movingModuleName.clear();
}

// splitFrameAndPlaceModule has already put the module in its new frame, so only the move state
// remains to be reset.
void Backend::completeFrameSplit()
{
    endModuleMove(true);
}

// Removes the first view found for the document and stops. The signal, the change mark and the
// update of the function conditions follow even when no view matched.
void Backend::removeImageryViewModule(DocumentModel* document)
{
    for (const ModuleRef& ref : allModules()) {
        if (ref.module->kind() == ModuleKind::IMAGERY_VIEW
            && static_cast<ImageryViewModule*>(ref.module)->documentModel() == document) {
            ref.frame->deleteModule(ref.module);
            break;
        }
    }
    emit numConnectedCamerasChanged();
    setWorkspaceDirty(true);
    m_ostrixModel.updateFuncConditionsForAllCameras();
}

void Backend::removeAllRecordInfoModules()
{
    // The loop runs over a copy, so deleting a module does not disturb the iteration and every
    // record info module is reached.
    for (const ModuleRef& ref : allModules()) {
        if (ref.module->kind() == ModuleKind::RECORD_INFO)
            ref.frame->deleteModule(ref.module);
    }
}

void Backend::removeAllMeasurementFunctionsModules()
{
    for (const ModuleRef& ref : allModules()) {
        if (ref.module->kind() == ModuleKind::MEASUREMENT_FUNCTIONS) {
            ref.frame->deleteModule(ref.module);
            break;
        }
    }
    m_ostrixModel.removeAllFunctionViewModels();
}

// Files and cameras follow separate settings. Only the "always" choice gives true; with
// ASK_TO_SAVE_SETTINGS_TO_FILES, for example, a file gets false. A null document is ignored.
void Backend::giveAutoSaveWorkspaceDefault(DocumentModel* document)
{
    if (!document)
        return;
    if (document->isFile())
        document->setAutoSaveWorkspace(
            m_appSettingsModel.saveSettingsToFiles() == AppSettingsModel::ALWAYS_SAVE_SETTINGS_TO_FILES);
    else
        document->setAutoSaveWorkspace(m_appSettingsModel.saveSettingsToCamerasLocally()
            == AppSettingsModel::ALWAYS_SAVE_SETTINGS_TO_CAMERAS_LOCALLY);
}

// Overwrites the current auto-save value of each document shown in an imagery view, including one
// changed since the view was opened.
void Backend::setAllImageryViewModuleDocModelsAutoSaveWorkspaceDefaults()
{
    for (const ModuleRef& ref : allModules()) {
        if (ref.module->kind() == ModuleKind::IMAGERY_VIEW)
            giveAutoSaveWorkspaceDefault(static_cast<ImageryViewModule*>(ref.module)->documentModel());
    }
}

int Backend::numMeasFuncModules() const
{
    int count = 0;
    for (const ModuleRef& ref : allModules())
        count += ref.module->kind() == ModuleKind::MEASUREMENT_FUNCTIONS ? 1 : 0;
    return count;
}

bool Backend::recInfoModuleExists(const QString& text) const
{
    for (const ModuleRef& ref : allModules()) {
        // A case-sensitive substring match on the default name, not on name().
        if (ref.module->kind() == ModuleKind::RECORD_INFO && ref.module->defaultName().contains(text))
            return true;
    }
    return false;
}

void Backend::highlightImageryViewModule(DocumentModel* document)
{
    // Each frame counts with its first match; the match found last wins.
    const ModuleRef* found = nullptr;
    // The list needs a name of its own because found points into it and is used after the loop.
    const std::vector<ModuleRef> refs = allModules();
    const Frame* lastFrame = nullptr;
    for (const ModuleRef& ref : refs) {
        // Modules of one frame are consecutive in the list, so comparing with the last matched
        // frame is enough to skip its further matches. If modules 1 and 2 of a frame both match, 1
        // counts, unless a later frame has a match too.
        if (ref.frame == lastFrame || ref.module->kind() != ModuleKind::IMAGERY_VIEW
            || static_cast<ImageryViewModule*>(ref.module)->documentModel() != document)
            continue;
        lastFrame = ref.frame;
        found = &ref;
    }
    if (!found)
        return;
    Tab* tab = tabAt(found->tab);
    if (found->tab != m_selectedTabIndex) {
        // Set before the tab change, so that the flag is already there when the change brings the
        // tab into focus.
        tab->setHighlightTabOnNextFocus(true);
        setSelectedTabIndex(found->tab);
    }
    if (found->frame->selectedModuleIndex() != found->moduleIndex)
        found->frame->setSelectedModuleIndex(found->moduleIndex);
    m_tabIndexToHighlight = found->tab;
    // Both indices must be in place before selectModuleAndHighlightFrame is called, as it takes no
    // arguments of its own.
    tab->setFrameIndexToHighlight(found->frameIndex);
    tab->setModuleIndexToHighlight(found->moduleIndex);
    tab->selectModuleAndHighlightFrame();
    // The tab change named the view the tab shows first; the tool bar names the one brought
    // forward (whose ROI a pick in the tool bar has just made active).
    if (document && document->rois())
        setSelectedGlobalRoiModelIndexByLocalRoiModel(document->rois()->activeRoi());
}

// Clears the flag on every frame of every tab first, so at most one frame is active. A negative
// tab index leaves the current active frame alone, while a frame index out of range leaves none
// active.
void Backend::setActiveFrame(int tabIndex, int frameIndex)
{
    if (tabIndex < 0)
        return;
    for (int t = 0; t < m_tabs.size(); ++t) {
        Tab* tab = tabAt(t);
        for (int f = 0; f < tab->frames()->size(); ++f)
            tab->frameAt(f)->setIsActive(false);
    }
    Tab* tab = tabAt(tabIndex);
    if (tab && frameIndex >= 0 && frameIndex < tab->frames()->size())
        tab->frameAt(frameIndex)->setIsActive(true);
}

// Looks only at the first tab. The first pass wants a frame whose first module responds to
// hotkeys, the second takes any frame that is not empty, and frame 0 is the last resort. With an
// empty frame 0, a module without hotkeys in 1 and one with them in 2, the choice is 2; without
// the last, it is 1.
void Backend::setTheBestChoiceForTheActiveFrame()
{
    Tab* tab = tabAt(0);
    if (!tab)
        return;
    int choice = -1;
    for (int f = 0; f < tab->frames()->size() && choice < 0; ++f) {
        Module* first = tab->frameAt(f)->moduleAt(0);
        if (first && first->canRespondToHotkeys())
            choice = f;
    }
    // The test on choice in the loop condition also skips this pass when the first one has
    // succeeded.
    for (int f = 0; f < tab->frames()->size() && choice < 0; ++f) {
        if (tab->frameAt(f)->moduleCount() > 0)
            choice = f;
    }
    setActiveFrame(0, choice < 0 ? 0 : choice);
}

void Backend::setModuleWasClosedByDynamicFrame(bool closed)
{
    if (closed == m_moduleWasClosedByDynamicFrame)
        return;
    m_moduleWasClosedByDynamicFrame = closed;
    emit moduleWasClosedByDynamicFrameChanged();
}

// Reading the name does not use it up: repeated calls give the same answer until
// incrementModuleNameSuffix or a reset.
QString Backend::getNextModuleName(int kind) const
{
    return m_moduleNamingUtility.getNextModuleName(static_cast<ModuleKind::ModuleKindEnum>(kind));
}

void Backend::incrementModuleNameSuffix(int kind)
{
    m_moduleNamingUtility.incrementModuleNameSuffix(static_cast<ModuleKind::ModuleKindEnum>(kind));
}

void Backend::resetModuleNumbering()
{
    m_moduleNamingUtility.resetModuleNumbering();
    setWorkspaceDirty(true);
}

void Backend::dumpCameraOverviewListModel() const
{
    qDebug() << "Dumping CameraOverviewListModel containing " << m_cameraOverviewListModel.size() << " items...";
    qDebug() << "End CameraOverviewListModel dump. -----------------------------";
}

void Backend::dumpVisualFrameworkTree() const
{
    qDebug() << "Dumping Visual Framework Tree...";
    for (int t = 0; t < m_tabs.size(); ++t) {
        Tab* tab = tabAt(t);
        qDebug() << "Tab Name: " << tab->title();
        qDebug() << "Layout Type " << tab->layoutType();
        qDebug() << "--------------------------------------";
        for (int f = 0; f < tab->frames()->size(); ++f) {
            Frame* frame = tab->frameAt(f);
            qDebug() << "Frame #" << f;
            qDebug() << "Modules:";
            for (int m = 0; m < frame->moduleCount(); ++m)
                qDebug() << "Module Index " << m << " - " << frame->moduleAt(m)->name();
        }
    }
}
