/*
 * Holds the ordered modules of one frame of a tab and the index of the selected one, and answers
 * what must be known before modules are closed. Modules enter through `attachModule` or
 * `insertModule` and leave through `detachModule`, which lets them live on, or `deleteModule`,
 * which disposes of them. The selection is a position and not a pointer, so the methods that
 * change the list also have to correct it. Creating modules and the save preference are left to
 * the backend taken from the tab, and without a backend those requests yield nothing.
 */
#include "Frame.h"

#include "LayoutHost.h"
#include "Module.h"
#include "Tab.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "toolkit/StoreAndNotify.h"

#include <algorithm>

// The backend is null for a frame built without a tab, which is why the methods below test it
// before use. The `true` makes the list own its modules.
Frame::Frame(Tab* tab) : QObject(tab), m_backend(tab ? tab->backend() : nullptr), m_modules(true, nullptr) {}

Frame::~Frame() = default;

QObject* Frame::backendObject() const { return m_backend ? m_backend->hostObject() : nullptr; }

Tab* Frame::tab() const
{
    return qobject_cast<Tab*>(parent());
}

// The cast is unchecked; it holds because `attachModule` and `insertModule` put only `Module`
// objects into the list.
Module* Frame::moduleAt(int index) const
{
    return static_cast<Module*>(m_modules.at(index));
}

Module* Frame::selectedModule() const
{
    return moduleAt(m_selectedModuleIndex);
}

// `force` is for changes of the list itself: the index can keep its number while another module
// moves into that position, and the views must still be told. The index is stored as given,
// without a range check; -1 stands for no selection.
void Frame::setSelectedModuleIndexEx(int index, bool force)
{
    if (!force && index == m_selectedModuleIndex)
        return;
    m_selectedModuleIndex = index;
    emit selectedModuleIndexChanged();
    emit selectedModuleChanged();
}

void Frame::attachModule(Module* module, bool select)
{
    if (!module)
        return;
    // The frame is set before the module is listed, so whatever reacts to the list change already
    // finds the module's frame.
    module->setFrame(this);
    m_modules.append(module);
    if (select)
        setSelectedModuleIndex(moduleCount() - 1);
}

// Out-of-range positions are clamped: with 4 modules, -3 inserts at the front and 99 appends. The
// new module is not selected.
void Frame::insertModule(Module* module, int index)
{
    if (!module)
        return;
    const int at = std::clamp(index, 0, moduleCount());
    module->setFrame(this);
    m_modules.insertAt(at, module);
    // Keeps the same module selected after the shift: with index 2 selected, inserting at 1 moves
    // the selection to 3, while inserting at 3 leaves it. A selection of -1 is never touched, as
    // `at` is at least 0.
    if (m_selectedModuleIndex >= at)
        setSelectedModuleIndex(m_selectedModuleIndex + 1);
}

// Releases a module so that it can be placed elsewhere; unlike `deleteModule` it leaves the view
// alone. A module that is not in this frame is ignored, so its link to another frame is not
// cleared.
void Frame::detachModule(Module* module)
{
    if (!module || !m_modules.contains(module))
        return;
    module->setFrame(nullptr);
    m_modules.detach(module);
    // Selects the last remaining module, or -1 when none is left. Forced, because detaching the
    // first of three modules while index 1 is selected gives index 1 again, now naming a different
    // module.
    setSelectedModuleIndexEx(moduleCount() - 1, true);
}

int Frame::findModuleIndex(Module* module) const
{
    return m_modules.indexOf(module);
}

void Frame::deleteModule(Module* module)
{
    const int index = findModuleIndex(module);
    if (index < 0)
        return;
    // The view goes first, while the module is still listed; after `removeAt` the owning list has
    // disposed of the module and the pointer must not be used.
    module->destroyView();
    m_modules.removeAt(index);
    const int remaining = moduleCount();
    // The selection moves to the module that slid into the freed position, or to the new last one.
    // Of three modules, deleting index 1 selects index 1, the former third; deleting index 2
    // selects index 1.
    if (remaining == 0)
        setSelectedModuleIndexEx(-1, true);
    else
        setSelectedModuleIndexEx(index < remaining ? index : remaining - 1, true);
}

// Only creates: the result is not yet in this frame, and the backend's pending options are read
// but not cleared. `addModule` does both remaining steps.
Module* Frame::createModule(int kind, const QString& name, DocumentModel* document, const QString& fileName,
    RoiModel* roi, bool useAllRois)
{
    // The modules' classes are the root object's to know; the frame only places them.
    if (!m_backend)
        return nullptr;
    return m_backend->createFrameModule(kind, name, document, fileName, roi, useAllRois, m_backend->newModuleOptions());
}

void Frame::addModule(int kind, const QString& name, DocumentModel* document, const QString& fileName,
    RoiModel* roi, bool useAllRois)
{
    if (Module* module = createModule(kind, name, document, fileName, roi, useAllRois))
        attachModule(module, true);
    // Cleared even when no module was created, so that options meant for this request do not leak
    // into the next one.
    if (m_backend)
        m_backend->newModuleOptions()->clear();
}

// The common filter of the queries below: a module of another kind gives null, which they answer
// with false or pass over.
DocumentModel* Frame::imageryDocumentAt(int index) const
{
    Module* module = moduleAt(index);
    if (!module || module->kind() != ModuleKind::IMAGERY_VIEW)
        return nullptr;
    return module->imageryDocument();
}

bool Frame::moduleIsExporting(int index) const
{
    DocumentModel* document = imageryDocumentAt(index);
    return document && document->isExporting();
}

bool Frame::moduleIsDirtyFile(int index) const
{
    DocumentModel* document = imageryDocumentAt(index);
    // The player is asked last, so only for documents that are files. The user's preference plays
    // no part here, in contrast to `moduleNeedsConfirmationToSave`.
    return document && document->isFile() && document->hasSettingsToSave() && document->filePlayer()->opened();
}

bool Frame::moduleNeedsConfirmationToSave(int index) const
{
    // A recording that never opened has no view settings to save, and one whose format keeps
    // none has nowhere to save them: closing either asks nothing.
    DocumentModel* document = imageryDocumentAt(index);
    return document && document->hasSettingsToSave() && document->isFile() && document->filePlayer()->opened()
        && m_backend && m_backend->asksToSaveSettingsToFiles();
}

bool Frame::moduleIsRecording(int) const
{
    return false;
}

bool Frame::moduleIsConnectedCamera(int) const
{
    return false;
}

bool Frame::moduleIsDisconnectedCamera(int) const
{
    return false;
}

bool Frame::moduleIsDirtyCamera(int) const
{
    return false;
}

// Despite the name, the result is the index of the first exporting module, or -1 for none. Compare
// it with -1: a hit on the first module is 0, which reads as false.
int Frame::atLeastOneModuleIsExporting() const
{
    for (int i = 0; i < moduleCount(); ++i) {
        if (moduleIsExporting(i))
            return i;
    }
    return -1;
}

int Frame::atLeastOneModuleNeedsConfirmationToSave() const
{
    // The preference applies to all modules alike, so it is tested once before the search. The
    // result is an index or -1, as in `atLeastOneModuleIsExporting`.
    if (!m_backend || !m_backend->asksToSaveSettingsToFiles())
        return -1;
    for (int i = 0; i < moduleCount(); ++i) {
        DocumentModel* document = imageryDocumentAt(i);
        if (document && document->isFile() && document->hasSettingsToSave() && document->filePlayer()
            && document->filePlayer()->opened())
            return i;
    }
    return -1;
}

int Frame::atLeastOneModuleIsRecording() const
{
    return -1;
}

int Frame::atLeastOneModuleIsConnectedCamera() const
{
    return -1;
}

void Frame::setContainer(QQuickItem* container)
{
    if (m_container.data() == container)
        return;
    m_container = container;
    emit containerChanged();
}

// Defines one setter that passes the field, the new value and the change signal to
// `storeAndNotify`. Field and signal are paired by hand, and a wrong pair of the right types still
// compiles, so check both when adding a line.
#define ZVK_FRAME_SETTER(Type, Setter, field, signal) \
    void Frame::Setter(Type value) { storeAndNotify(this, field, value, &Frame::signal); }

// Some fields have shorter names than their setters, for example `m_popupAbove` behind
// `setCanDisplayPopupAboveFrame`. Nothing is derived between these values: setting a merge flag
// does not touch its destination layout type, so the caller sets both.
ZVK_FRAME_SETTER(bool, setMayReceiveModule, m_mayReceiveModule, mayReceiveModuleChanged)
ZVK_FRAME_SETTER(bool, setIsSendingModule, m_isSendingModule, isSendingModuleChanged)
ZVK_FRAME_SETTER(const QString&, setNameOfModuleBeingMovedOrInserted, m_nameOfModuleBeingMovedOrInserted,
    nameOfModuleBeingMovedOrInsertedChanged)
ZVK_FRAME_SETTER(int, setKindOfModuleBeingMovedOrInserted, m_kindOfModuleBeingMovedOrInserted,
    kindOfModuleBeingMovedOrInsertedChanged)
ZVK_FRAME_SETTER(bool, setHighlightFrame, m_highlightFrame, highlightFrameChanged)
ZVK_FRAME_SETTER(double, setPercentageLayoutWidth, m_percentageLayoutWidth, percentageLayoutWidthChanged)
ZVK_FRAME_SETTER(double, setPercentageLayoutHeight, m_percentageLayoutHeight, percentageLayoutHeightChanged)
ZVK_FRAME_SETTER(bool, setCanMergeUp, m_canMergeUp, canMergeUpChanged)
ZVK_FRAME_SETTER(bool, setCanMergeDown, m_canMergeDown, canMergeDownChanged)
ZVK_FRAME_SETTER(bool, setCanMergeLeft, m_canMergeLeft, canMergeLeftChanged)
ZVK_FRAME_SETTER(bool, setCanMergeRight, m_canMergeRight, canMergeRightChanged)
ZVK_FRAME_SETTER(int, setMergeUpDestinationLayoutType, m_mergeUpDestination, mergeUpDestinationLayoutTypeChanged)
ZVK_FRAME_SETTER(int, setMergeDownDestinationLayoutType, m_mergeDownDestination, mergeDownDestinationLayoutTypeChanged)
ZVK_FRAME_SETTER(int, setMergeLeftDestinationLayoutType, m_mergeLeftDestination, mergeLeftDestinationLayoutTypeChanged)
ZVK_FRAME_SETTER(int, setMergeRightDestinationLayoutType, m_mergeRightDestination, mergeRightDestinationLayoutTypeChanged)
ZVK_FRAME_SETTER(bool, setCanCollapseUp, m_canCollapseUp, canCollapseUpChanged)
ZVK_FRAME_SETTER(bool, setCanCollapseDown, m_canCollapseDown, canCollapseDownChanged)
ZVK_FRAME_SETTER(bool, setCanCollapseLeft, m_canCollapseLeft, canCollapseLeftChanged)
ZVK_FRAME_SETTER(bool, setCanCollapseRight, m_canCollapseRight, canCollapseRightChanged)
ZVK_FRAME_SETTER(int, setCollapseUpDestinationLayoutType, m_collapseUpDestination, collapseUpDestinationLayoutTypeChanged)
ZVK_FRAME_SETTER(int, setCollapseDownDestinationLayoutType, m_collapseDownDestination,
    collapseDownDestinationLayoutTypeChanged)
ZVK_FRAME_SETTER(int, setCollapseLeftDestinationLayoutType, m_collapseLeftDestination,
    collapseLeftDestinationLayoutTypeChanged)
ZVK_FRAME_SETTER(int, setCollapseRightDestinationLayoutType, m_collapseRightDestination,
    collapseRightDestinationLayoutTypeChanged)
ZVK_FRAME_SETTER(bool, setDimmed, m_dimmed, dimmedChanged)
ZVK_FRAME_SETTER(bool, setCanDisplayPopupAboveFrame, m_popupAbove, canDisplayPopupAboveFrameChanged)
ZVK_FRAME_SETTER(bool, setCanDisplayPopupBelowFrame, m_popupBelow, canDisplayPopupBelowFrameChanged)
ZVK_FRAME_SETTER(bool, setCanDisplayPopupToLeftOfFrame, m_popupLeft, canDisplayPopupToLeftOfFrameChanged)
ZVK_FRAME_SETTER(bool, setCanDisplayPopupToRightOfFrame, m_popupRight, canDisplayPopupToRightOfFrameChanged)
ZVK_FRAME_SETTER(bool, setIsActive, m_isActive, isActiveChanged)
ZVK_FRAME_SETTER(bool, setActionBarEnabled, m_actionBarEnabled, actionBarEnabledChanged)

#undef ZVK_FRAME_SETTER

#include "moc_Frame.cpp"
