// The global ROI list of the root object and the ROI lookups over the modules of all tabs.

#include "Backend.h"

#include "document/DocumentModel.h"
#include "imageview/GlobalRoiModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/SegmentationModel.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "modules/ImageryViewModule.h"

#include <utility>

namespace {

// The cast is unchecked: the list must hold nothing but GlobalRoiModel entries, and the index must
// be in range, which the callers here ensure by testing against size() first.
GlobalRoiModel* entryAt(const ObjectListModel& list, int index)
{
    return static_cast<GlobalRoiModel*>(list.at(index));
}

// A null list or a null ROI counts as not held, so updateGlobalRoiModel() also drops an entry of
// its document whose ROI is already gone.
bool listHolds(RoiListModel* rois, RoiModel* roi)
{
    return rois && roi && rois->rois()->contains(roi);
}

}  // namespace

void Backend::setRoiMode(RoiImageView::EMODE mode)
{
    if (mode == m_roiMode)
        return;
    m_roiMode = mode;
    emit roiModeChanged();
}

void Backend::setSelectedGlobalRoiModelIndex(int index)
{
    if (index == m_selectedGlobalRoiModelIndex)
        return;
    m_selectedGlobalRoiModelIndex = index;
    emit selectedGlobalRoiModelIndexChanged();
}

void Backend::setSelectedGlobalRoiModelIndexByLocalRoiModel(RoiModel* roi)
{
    // A null ROI, like one without an entry in the list, leaves the present selection as it is.
    if (!roi)
        return;
    for (int i = 0; i < m_globalRoiListModel.size(); ++i) {
        if (entryAt(m_globalRoiListModel, i)->roiModel() == roi) {
            setSelectedGlobalRoiModelIndex(i);
            return;
        }
    }
}

// The stored index may be -1, or past the end after entries were removed; both read as no
// selection here instead of reaching the unchecked entryAt().
GlobalRoiModel* Backend::selectedGlobalRoiEntry() const
{
    const int index = m_selectedGlobalRoiModelIndex;
    return index >= 0 && index < m_globalRoiListModel.size() ? entryAt(m_globalRoiListModel, index) : nullptr;
}

// Works in three steps whose order matters: entries of this document whose ROI has left are
// dropped, missing ROIs are inserted in order, and only then is the selected index worked out
// again from the entry remembered at the start.
void Backend::updateGlobalRoiModel(RoiListModel* rois, DocumentModel* document, bool selectActive)
{
    if (!rois)
        return;
    // Entries joining or leaving before the selected one must not hand its index to another
    // ROI: the tool bar would show and edit that one.
    GlobalRoiModel* selected = selectedGlobalRoiEntry();
    // The index advances only when nothing is removed, because a removal moves the next entry into
    // the same place.
    for (int i = 0; i < m_globalRoiListModel.size();) {
        GlobalRoiModel* entry = entryAt(m_globalRoiListModel, i);
        if (entry->documentModel() == document && !listHolds(rois, entry->roiModel())) {
            // The pointer is dropped before the entry leaves the list, so the indexOf() further
            // down is not asked for an entry that is no longer there.
            if (entry == selected)
                selected = nullptr;
            entry->cleanForRemoval();
            m_globalRoiListModel.removeAt(i);
        } else {
            ++i;
        }
    }
    for (int r = 0; r < rois->count(); ++r) {
        RoiModel* roi = rois->roiAt(r);
        bool listed = false;
        for (int i = 0; i < m_globalRoiListModel.size() && !listed; ++i)
            listed = entryAt(m_globalRoiListModel, i)->roiModel() == roi;
        if (listed)
            continue;
        auto* entry = new GlobalRoiModel(roi, document, nullptr);
        int place = m_globalRoiListModel.size();
        for (int i = 0; i < m_globalRoiListModel.size(); ++i) {
            // The new entry goes before the first one it does not compare greater than, or to the
            // end if there is none. If compareTo() gives 1 against entry 0 and -1 against entry 1,
            // place becomes 1. This relies on the list being in that order already.
            if (entry->compareTo(entryAt(m_globalRoiListModel, i)) <= 0) {
                place = i;
                break;
            }
        }
        m_globalRoiListModel.insertAt(place, entry);
    }
    // With the selection at 2 and one new entry placed at 0, the same entry is found at 3 and the
    // index follows it.
    if (selected)
        setSelectedGlobalRoiModelIndex(m_globalRoiListModel.indexOf(selected));
    // The active ROI takes over when no earlier selection survived and there are entries to choose
    // from; selectActive makes it take over even from a selection that did survive.
    const bool noneSelected = !selected || m_selectedGlobalRoiModelIndex < 0;
    if ((noneSelected && m_globalRoiListModel.size() > 0) || selectActive)
        setSelectedGlobalRoiModelIndexByLocalRoiModel(rois->activeRoi());
}

void Backend::noteDocumentsLeaving(int first, int last)
{
    ObjectListModel* documents = m_ostrixModel.documents();
    for (int i = first; i <= last; ++i) {
        // Documents are read by row, with last included, so this has to run while they are still
        // in the list. For first 1 and last 2, rows 1 and 2 are noted.
        if (auto* document = qobject_cast<DocumentModel*>(documents->at(i)))
            m_documentsLeaving.append(document);
    }
}

void Backend::clearRoisOfDocumentsLeft()
{
    // Whichever way a document goes (a workspace switch closes them without their views'
    // clean-up), its ROIs must not stay behind as entries without a ROI.
    const QList<QPointer<DocumentModel>> left = std::exchange(m_documentsLeaving, {});
    // The member list was emptied before this loop, so a document noted while the ROIs are being
    // cleared waits for the next call. One destroyed since it was noted reads null and is passed
    // over.
    for (DocumentModel* document : left) {
        if (document)
            clearRoisForCamera(document, false);
    }
}

// With keepImageRoi the document stays in use: its IMAGE entries remain, and the selection moves
// to its active ROI. Without it all entries of the document go, and the selection has to pass to
// another document's ROI.
void Backend::clearRoisForCamera(DocumentModel* document, bool keepImageRoi)
{
    for (int i = 0; i < m_globalRoiListModel.size();) {
        GlobalRoiModel* entry = entryAt(m_globalRoiListModel, i);
        if (entry->documentModel() != document) {
            ++i;
            continue;
        }
        RoiModel* roi = entry->roiModel();
        // An entry whose ROI is already null fails this test and is removed like the others, even
        // when the image ROI is kept.
        if (keepImageRoi && roi && roi->type() == RoiModel::IMAGE) {
            if (document && document->rois())
                document->rois()->setActiveRoi(roi);
            ++i;
            continue;
        }
        entry->cleanForRemoval();
        m_globalRoiListModel.removeAt(i);
    }
    if (keepImageRoi) {
        if (document && document->rois())
            setSelectedGlobalRoiModelIndexByLocalRoiModel(document->rois()->activeRoi());
        return;
    }
    // A view closing (its document's ROIs go first, the view and the document after) hands the
    // tool bar to the view its tab shows, by the tab change's rule; the first document's only
    // when the tab shows no other.
    ObjectListModel* documents = m_ostrixModel.documents();
    // An empty list has nothing to hand over to, so -1 marks that no entry is selected.
    if (m_globalRoiListModel.size() == 0) {
        setSelectedGlobalRoiModelIndex(-1);
        return;
    }
    // The closing document is passed along because its view may still be in the layout and must
    // not be picked again.
    if (nameRoiToolBarView(document))
        return;
    if (documents->size() == 0) {
        setSelectedGlobalRoiModelIndex(0);
    } else if (auto* first = qobject_cast<DocumentModel*>(documents->at(0)); first && first->rois()) {
        setSelectedGlobalRoiModelIndexByLocalRoiModel(first->rois()->activeRoi());
    }
}

void Backend::cleanGlobalRoiListModel()
{
    // Going from the end keeps the indexes still to be visited valid. The selected index is not
    // touched, but selectedGlobalRoiEntry() reads it as no selection while the list is empty.
    for (int i = m_globalRoiListModel.size() - 1; i >= 0; --i) {
        entryAt(m_globalRoiListModel, i)->cleanForRemoval();
        m_globalRoiListModel.removeAt(i);
    }
}

Module* Backend::findModelOfImageryViewFromRoi(RoiModel* roi) const
{
    Module* found = nullptr;
    Frame* lastFrame = nullptr;
    bool frameMatched = false;
    for (const ModuleRef& ref : allModules()) {
        // The flag is reset whenever the frame changes, which relies on the modules of one frame
        // following each other in allModules(). If frames A and B both show the ROI, the first
        // match in B is returned.
        if (ref.frame != lastFrame) {
            lastFrame = ref.frame;
            frameMatched = false;
        }
        // Each frame counts only its first match; the last frame with one wins.
        if (frameMatched)
            continue;
        auto* view = qobject_cast<ImageryViewModule*>(ref.module);
        DocumentModel* document = view ? view->documentModel() : nullptr;
        if (document && listHolds(document->rois(), roi)) {
            found = view;
            frameMatched = true;
        }
    }
    return found;
}

Frame* Backend::roiToolBarFrame() const
{
    return roiToolBarFrameWithout(nullptr);
}

Frame* Backend::roiToolBarFrameWithout(DocumentModel* leaving) const
{
    // The active frame is one for all tabs: a tab chosen by its label keeps none of its own,
    // so the tool bar follows the view a user sees first there.
    Frame* first = nullptr;
    for (const ModuleRef& ref : allModules()) {
        // A candidate must be in the selected tab and be the module its frame shows. The kind is
        // tested before the document is read, since the static_cast is valid only for an imagery
        // view.
        if (ref.tab != m_selectedTabIndex || ref.module != ref.frame->selectedModule()
            || ref.module->kind() != ModuleKind::IMAGERY_VIEW
            || (leaving && static_cast<ImageryViewModule*>(ref.module)->documentModel() == leaving))
            continue;
        // An active frame wins at once, even over a candidate found earlier; the first candidate
        // is used only if no active frame qualifies.
        if (ref.frame->isActive())
            return ref.frame;
        if (!first)
            first = ref.frame;
    }
    return first;
}

// Selects the active ROI of the view that roiToolBarFrameWithout() picks. False means that there
// was no such view, no active ROI, or no entry for it; the selection is then unchanged and the
// caller can fall back.
bool Backend::nameRoiToolBarView(DocumentModel* leaving)
{
    Frame* frame = roiToolBarFrameWithout(leaving);
    auto* view = frame ? qobject_cast<ImageryViewModule*>(frame->selectedModule()) : nullptr;
    RoiListModel* rois = view ? view->roiListModel() : nullptr;
    RoiModel* active = rois ? rois->activeRoi() : nullptr;
    for (int i = 0; active && i < m_globalRoiListModel.size(); ++i) {
        if (entryAt(m_globalRoiListModel, i)->roiModel() == active) {
            setSelectedGlobalRoiModelIndex(i);
            return true;
        }
    }
    return false;
}

QString Backend::findDefaultNameOfImageryViewFromRoi(RoiModel* roi) const
{
    Module* module = findModelOfImageryViewFromRoi(roi);
    return module ? module->defaultName() : QString();
}

// Names are compared in lower case, so "Spot" clashes with "spot". The ROI given as except is
// skipped, which lets a ROI being renamed keep its own name. Without a document or a ROI list
// every name counts as unique.
bool Backend::isRoiNameUniqueWithinSource(const QString& name, DocumentModel* document, RoiModel* except) const
{
    RoiListModel* rois = document ? document->rois() : nullptr;
    if (!rois)
        return true;
    const QString wanted = name.toLower();
    for (int i = 0; i < rois->count(); ++i) {
        RoiModel* roi = rois->roiAt(i);
        if (roi && roi != except && roi->name().toLower() == wanted)
            return false;
    }
    return true;
}

void Backend::cleanIsothermsAndSegmentation(DocumentModel* document)
{
    if (!document)
        return;
    if (SegmentationModel* segmentation = document->segmentation(); segmentation && segmentation->enabled())
        segmentation->setEnabled(false);
    if (RoiListModel* rois = document->rois()) {
        // Runs backwards because removeRoi() shortens the list; going forwards would skip the ROI
        // after each one removed.
        for (int i = rois->count() - 1; i >= 0; --i) {
            RoiModel* roi = rois->roiAt(i);
            if (roi && roi->type() == RoiModel::ISOTHERM)
                rois->removeRoi(roi);
        }
    }
}
