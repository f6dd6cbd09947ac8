/*
 * Keeps a fixed set of frames and moves modules among them when the tab's layout number changes.
 * The `Layout` tables supply the rules: which frames empty into which, which splits are possible
 * and what each frame may merge or collapse into. A plain layout change moves the modules first
 * and then stores the number, while a split stores the number first and then applies its own
 * moves. Both end up refreshing the offers shown by the frames. Marks set at the start of a module
 * move last until they are cleared, and the searches for busy or connected modules leave their hit
 * in the two highlight indexes.
 */
#include "Tab.h"

#include "LayoutHost.h"
#include "Frame.h"
#include "Module.h"

#include <array>
#include <vector>

Tab::Tab(LayoutHost* backend, const QString& title, QObject* parent)
    : QObject(parent), m_backend(backend), m_title(title), m_defaultTitle(title), m_frames(true, nullptr)
{
    // The frames have to exist before the offers are worked out, because that step walks
    // `m_frames`.
    setupFramesForInitialLayout(frameCount);
    informFramesOnMergeActionsToChangeLayouts();
}

Tab::~Tab()
{
    // The frames are also children of the tab, so the list is emptied while the tab is still whole
    // and not left to the base destructor.
    m_frames.removeAll();
}

void Tab::setupFramesForInitialLayout(int count)
{
    for (int i = 0; i < count; ++i)
        m_frames.append(new Frame(this));
}

// The cast relies on the list holding nothing but frames. Callers with an index from outside test
// the result for null; loops bounded by `m_frames.size()` use it directly.
Frame* Tab::frameAt(int index) const
{
    return static_cast<Frame*>(m_frames.at(index));
}

// Frames past this count are hidden but still exist. The minimum keeps loops inside the list
// whatever the layout table answers.
int Tab::usedFrameCount() const
{
    return std::min(Layout::numberOfFramesInLayout(m_layoutType), m_frames.size());
}

void Tab::setTitle(const QString& title)
{
    m_title = title;
    emit titleChanged();
}

void Tab::setFrameIndexToHighlight(int index)
{
    if (index == m_frameIndexToHighlight)
        return;
    m_frameIndexToHighlight = index;
    emit frameIndexToHighlightChanged();
}

void Tab::setModuleIndexToHighlight(int index)
{
    if (index == m_moduleIndexToHighlight)
        return;
    m_moduleIndexToHighlight = index;
    emit moduleIndexToHighlightChanged();
}

void Tab::setHighlightTabOnNextFocus(bool value)
{
    if (value == m_highlightTabOnNextFocus)
        return;
    m_highlightTabOnNextFocus = value;
    emit highlightTabOnNextFocusChanged();
}

void Tab::setLayoutType(int type)
{
    // An unknown type (a damaged workspace, say) would show no frame and hide every module.
    if (type == m_layoutType || type < 0 || type >= Layout::layoutCount)
        return;
    // Must run while `m_layoutType` still holds the old layout, since the moves are looked up by
    // old and new type.
    moveModulesToPrepareForLayoutChange(type);
    m_layoutType = type;
    emit layoutTypeChanged();
    informFramesOnMergeActionsToChangeLayouts();
}

// For a caller that places the modules itself, as a split does. An unchanged type still signals.
void Tab::setLayoutTypeWithoutMovingModules(LayoutTypeEnum type)
{
    m_layoutType = type;
    emit layoutTypeChanged();
    informFramesOnMergeActionsToChangeLayouts();
}

// `from` and `to` must differ, since the loop runs until the source is empty.
void Tab::moveAllModulesBetweenFrames(int from, int to, bool selectLast)
{
    if (from < 0 || from >= frameCount || to < 0 || to >= frameCount)
        return;
    Frame* source = frameAt(from);
    Frame* destination = frameAt(to);
    if (!source || !destination)
        return;
    source->setSelectedModuleIndex(-1);
    while (source->moduleCount() > 0) {
        // Taking the first module each time keeps the order: A, B moved to a frame holding C gives
        // C, A, B.
        Module* module = source->moduleAt(0);
        source->detachModule(module);
        destination->attachModule(module, false);
    }
    // An empty destination gets 0 - 1 = -1, which is no selection.
    if (selectLast)
        destination->setSelectedModuleIndex(destination->moduleCount() - 1);
}

// A frame that does not exist counts as not empty.
bool Tab::frameIsEmpty(int index) const
{
    Frame* frame = frameAt(index);
    return frame && frame->moduleCount() == 0;
}

void Tab::setSelectedModuleIndexOnFrame(int frameIndex, int module)
{
    Frame* frame = frameAt(frameIndex);
    // With three modules, 2 selects the last, 3 leaves the selection as it was and -5 is stored as
    // -1.
    if (frame && module < frame->moduleCount())
        frame->setSelectedModuleIndex(module < 0 ? -1 : module);
}

// Hidden frames are searched too.
Frame* Tab::findFrameThatContainsModule(Module* module) const
{
    for (int i = 0; i < m_frames.size(); ++i) {
        Frame* frame = frameAt(i);
        if (frame->findModuleIndex(module) >= 0)
            return frame;
    }
    return nullptr;
}

// Keeps a record of positions beside the real frames. Selections are noted and cleared, the same
// moves are applied to both, and the record then tells where each selected module ended up.
void Tab::moveModulesToPrepareForLayoutChange(int newType)
{
    if (newType == m_layoutType)
        return;
    // Each module is named by the frame it came from and its place there, so that the
    // selection can follow the module it pointed at.
    struct Origin {
        int frame;
        int index;
    };
    std::array<int, frameCount> selected{};
    std::array<std::vector<Origin>, frameCount> contents;
    for (int f = 0; f < frameCount; ++f) {
        Frame* frame = frameAt(f);
        // Read before the clearing below. A frame without a selection gives -1, which matches no
        // origin index later.
        selected[f] = frame->selectedModuleIndex();
        for (int m = 0; m < frame->moduleCount(); ++m)
            contents[f].push_back({f, m});
        frame->setSelectedModuleIndex(-1);
    }
    // A module can travel twice: with moves 2 to 1 and then 1 to 0, an origin from frame 2 ends in
    // `contents[0]`. The table's indexes must lie in 0..3, because they index the arrays directly.
    for (const Layout::FrameMove& move : Layout::layoutChangeMoves(m_layoutType, newType)) {
        moveAllModulesBetweenFrames(move.from, move.to, false);
        auto& from = contents[move.from];
        contents[move.to].insert(contents[move.to].end(), from.begin(), from.end());
        from.clear();
    }
    for (int f = 0; f < frameCount; ++f) {
        // A frame that keeps its own modules keeps its selection; one that only received
        // takes the selection of the first frame it received from that had one. Moved
        // modules keep their order, so the origin of each entry finds the same module.
        const std::vector<Origin>& entries = contents[f];
        // Received entries are appended, so a frame's own ones stand in front; a frame that gave
        // its modules away had its record cleared.
        const bool keepsOwn = !entries.empty() && entries.front().frame == f;
        int selection = -1;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Origin& origin = entries[i];
            if (keepsOwn && origin.frame != f)
                break;
            // Say frame 0 holds two modules with index 1 selected, and frame 1 holds one,
            // selected. Moving 1 into 0 records (0,0), (0,1), (1,0), and frame 0 keeps selection
            // 1. Had frame 0 been empty, the record would be (1,0) and the selection 0.
            if (selected[origin.frame] == origin.index) {
                selection = static_cast<int>(i);
                break;
            }
        }
        setSelectedModuleIndexOnFrame(f, selection);
    }
}

// Updates hidden frames as well. The merge and collapse arrays are read in the order up, down,
// left, right.
void Tab::informFramesOnMergeActionsToChangeLayouts()
{
    for (int f = 0; f < m_frames.size(); ++f) {
        Frame* frame = frameAt(f);
        const Layout::FrameOffers offers = Layout::frameOffers(m_layoutType, f);
        // A negative destination means no offer: -1 gives false and type 0. Since 0 is also a real
        // layout, the type counts only when its flag is true.
        auto flag = [](int destination) { return destination >= 0; };
        auto type = [](int destination) { return destination >= 0 ? destination : 0; };
        frame->setCanMergeUp(flag(offers.merge[0]));
        frame->setCanMergeDown(flag(offers.merge[1]));
        frame->setCanMergeLeft(flag(offers.merge[2]));
        frame->setCanMergeRight(flag(offers.merge[3]));
        frame->setMergeUpDestinationLayoutType(type(offers.merge[0]));
        frame->setMergeDownDestinationLayoutType(type(offers.merge[1]));
        frame->setMergeLeftDestinationLayoutType(type(offers.merge[2]));
        frame->setMergeRightDestinationLayoutType(type(offers.merge[3]));
        frame->setCanCollapseUp(flag(offers.collapse[0]));
        frame->setCanCollapseDown(flag(offers.collapse[1]));
        frame->setCanCollapseLeft(flag(offers.collapse[2]));
        frame->setCanCollapseRight(flag(offers.collapse[3]));
        frame->setCollapseUpDestinationLayoutType(type(offers.collapse[0]));
        frame->setCollapseDownDestinationLayoutType(type(offers.collapse[1]));
        frame->setCollapseLeftDestinationLayoutType(type(offers.collapse[2]));
        frame->setCollapseRightDestinationLayoutType(type(offers.collapse[3]));
        frame->setCanDisplayPopupAboveFrame(offers.popup[0]);
        frame->setCanDisplayPopupBelowFrame(offers.popup[1]);
        frame->setCanDisplayPopupToLeftOfFrame(offers.popup[2]);
        frame->setCanDisplayPopupToRightOfFrame(offers.popup[3]);
    }
}

// Marks are only switched on here, so each start needs a cancel or complete call before the next
// one.
void Tab::beginGlobalModuleMove(int frameIndex)
{
    // An index past the last frame starts no move and leaves the frames' marks alone; -1 passes
    // this test and matches no frame below.
    if (frameIndex >= m_frames.size()) {
        m_sendingFrameIndex = -1;
        return;
    }
    m_sendingFrameIndex = frameIndex;
    for (int f = 0; f < m_frames.size(); ++f) {
        if (f == frameIndex)
            frameAt(f)->setIsSendingModule(true);
        else
            frameAt(f)->setMayReceiveModule(true);
    }
}

void Tab::beginNewModuleInsert()
{
    for (int f = 0; f < m_frames.size(); ++f)
        frameAt(f)->setMayReceiveModule(true);
}

void Tab::clearSendReceiveOnAllFrames()
{
    for (int f = 0; f < m_frames.size(); ++f) {
        Frame* frame = frameAt(f);
        frame->setIsSendingModule(false);
        frame->setMayReceiveModule(false);
        frame->setNameOfModuleBeingMovedOrInserted(QString());
        frame->setKindOfModuleBeingMovedOrInserted(-1);
    }
    m_sendingFrameIndex = -1;
}

// With a bad index or a null module nothing is attached, and the caller is not told.
void Tab::insertNewModule(int frameIndex, Module* module)
{
    Frame* frame = frameAt(frameIndex);
    if (frame && module)
        frame->attachModule(module, true);
}

void Tab::mergeNewModuleAndRoi(int frameIndex, Module* waiting)
{
    Frame* frame = frameAt(frameIndex);
    Module* selected = frame ? frame->selectedModule() : nullptr;
    if (!selected || !waiting)
        return;
    // Cleared first so that setting them again always signals the view.
    selected->setRoiModelToBeAdded(nullptr);
    selected->setDocumentModelToBeAdded(nullptr);
    selected->setFunctionModelToBeAdded(nullptr);
    // The options go in before the models, so a view that reacts to a model finds the new options
    // in place.
    if (m_backend)
        selected->options()->copyFrom(m_backend->newModuleOptions());
    selected->setRoiModelToBeAdded(waiting->roiModelToBeAdded());
    selected->setDocumentModelToBeAdded(waiting->documentModelToBeAdded());
    selected->setFunctionModelToBeAdded(waiting->functionModelToBeAdded());
}

void Tab::splitFrameAndPlaceModule(int direction, Frame* frame, bool isNew, Module* module)
{
    if (!module)
        return;
    const int frameIndex = m_frames.indexOf(frame);
    // Looked up for the current layout, so it must come before the layout is changed below.
    const std::optional<Layout::SplitRule> rule = Layout::splitRule(m_layoutType, frameIndex, direction);
    // Checked before the module leaves its frame, so a split the layout does not offer
    // really leaves it where it was.
    if (!rule)
        return;
    // Taken out before the moves, or the module would travel along with its old neighbours.
    if (!isNew) {
        if (Frame* holder = module->frame())
            holder->detachModule(module);
    }
    // `setLayoutType` would also apply the moves of a layout change on top of the split's own.
    setLayoutTypeWithoutMovingModules(static_cast<LayoutTypeEnum>(rule->newLayout));
    for (const Layout::FrameMove& move : rule->moves)
        moveAllModulesBetweenFrames(move.from, move.to, true);
    frameAt(rule->targetFrame)->attachModule(module, true);
}

bool Tab::splitOffered(int frameIndex, int direction) const
{
    return Layout::splitRule(m_layoutType, frameIndex, direction).has_value();
}

// `moduleOf` returns a module index or a negative number. If frame 0 gives -1 and frame 1 gives 2,
// the record becomes frame 1, module 2.
template <class FindModule>
bool Tab::highlightFirstFrameWith(FindModule moduleOf)
{
    for (int f = 0; f < usedFrameCount(); ++f) {
        const int module = moduleOf(frameAt(f));
        if (module >= 0) {
            // Both indexes are stored before either signal, so a receiver that reads both gets a
            // matching pair.
            m_frameIndexToHighlight = f;
            m_moduleIndexToHighlight = module;
            emit frameIndexToHighlightChanged();
            emit moduleIndexToHighlightChanged();
            return true;
        }
    }
    m_frameIndexToHighlight = -1;
    m_moduleIndexToHighlight = -1;
    return false;
}

bool Tab::atLeastOneFrameHasFileOperationInProgress()
{
    // Recording goes before exporting within one frame, but frame order comes first: an export in
    // frame 0 is found before a recording in frame 1.
    return highlightFirstFrameWith([](Frame* frame) {
        const int recording = frame->atLeastOneModuleIsRecording();
        return recording >= 0 ? recording : frame->atLeastOneModuleIsExporting();
    });
}

bool Tab::atLeastOneFrameHasConnectedCamera()
{
    return highlightFirstFrameWith(
        [](Frame* frame) { return frame->atLeastOneModuleIsConnectedCamera(); });
}

// Leaves the highlight indexes untouched, unlike the two searches above.
bool Tab::atLeastOneModuleNeedsConfirmationToSave() const
{
    for (int f = 0; f < usedFrameCount(); ++f) {
        if (frameAt(f)->atLeastOneModuleNeedsConfirmationToSave() >= 0)
            return true;
    }
    return false;
}

void Tab::selectModuleAndHighlightFrame()
{
    if (Frame* frame = frameAt(m_frameIndexToHighlight))
        frame->setHighlightFrame(true);
}

// Passing null dims every frame.
void Tab::dimAllFramesExcept(Frame* except)
{
    for (int f = 0; f < m_frames.size(); ++f)
        frameAt(f)->setDimmed(frameAt(f) != except);
}

void Tab::clearDimmingOnAllFrames()
{
    for (int f = 0; f < m_frames.size(); ++f)
        frameAt(f)->setDimmed(false);
}

QObject* Tab::backendObject() const { return m_backend ? m_backend->hostObject() : nullptr; }

#include "moc_Tab.cpp"
