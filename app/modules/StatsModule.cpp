/*
 * Keeps the content of a statistics table as a list of groups: tracker groups, each following ROIs
 * of a document, and at most one group of deltas, which comes last. Requests from the user add or
 * remove entries, while signals from documents and their ROI lists prune entries whose sources are
 * gone. Groups and deltas hold plain pointers, so an entry has to leave the list before its
 * sources are cleared. The documents used by deltas are listed separately, which keeps their
 * signals connected once however many deltas share them.
 */
#include "modules/StatsModule.h"

#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "modules/ImageryViewModule.h"

#include <QCoreApplication>
#include <QJSEngine>

StatsModule::StatsModule(const QString& name, DocumentModel* document, RoiModel* roi, bool useAllRois,
    DocumentRegistry* registry)
    : Module(ModuleKind::STATS, name), m_registry(registry), m_statsMixedDisplayListModel(true, nullptr),
      m_deltaDocuments(false, nullptr)
{
    // The list is a member of the module, so a QML engine must not treat it as its own and delete
    // it.
    QJSEngine::setObjectOwnership(&m_statsMixedDisplayListModel, QJSEngine::CppOwnership);
    setDocumentModelToBeAdded(document);
    setRoiModelToBeAdded(roi);
    if (document) {
        // "All ROIs" overrides a given ROI. With neither, no group is made, yet the document's
        // closing is followed already. attachDocumentAndRoiModel may connect the same signal
        // later; the unique connection keeps that from calling documentClosed twice.
        if (useAllRois || roi)
            addTrackerGroup(document, useAllRois ? nullptr : roi, useAllRois);
        connect(document, &DocumentModel::closed, this, &StatsModule::documentClosed, Qt::UniqueConnection);
    }
    setRoiAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(false);
}

StatsModule::~StatsModule()
{
    m_deltaDocuments.detachAll();
    // The view may outlive the module by a moment: its rows go before the groups forget
    // their documents.
    const QList<StatsMixedDisplayModel*> groups = m_statsMixedDisplayListModel.toList<StatsMixedDisplayModel>();
    // The groups were copied out beforehand because the loop below still needs them once the list
    // is empty.
    m_statsMixedDisplayListModel.detachAll();
    for (StatsMixedDisplayModel* group : groups) {
        group->cleanUp();
        group->deleteLater();
    }
}

int StatsModule::precisionGroupForUnit(int unit)
{
    return ImageryViewModule::precisionGroupForUnit(unit);
}

// Shared body of the flag setters: the field is changed before the signal is emitted, so a handler
// reads the new value, and an equal value emits nothing.
void StatsModule::storeFlag(bool& field, bool value, void (StatsModule::*signal)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*signal)();
}

void StatsModule::setNameColumnWidth(int width)
{
    if (width == m_nameColumnWidth)
        return;
    m_nameColumnWidth = width;
    emit nameColumnWidthChanged();
}

DocumentRegistry* StatsModule::ostrixModel() const
{
    return m_registry.get();
}

// Null is ignored, so a registry once set can be replaced here but not cleared.
void StatsModule::setOstrixModel(DocumentRegistry* registry)
{
    if (registry)
        m_registry = registry;
}

// Looks only at the last entry, which is enough as long as the delta group stays at the end. An
// empty list, or a tracker in last place, gives null.
StatsMixedDisplayModel* StatsModule::deltaGroup() const
{
    const int size = m_statsMixedDisplayListModel.size();
    auto* last = size > 0 ? static_cast<StatsMixedDisplayModel*>(m_statsMixedDisplayListModel.at(size - 1)) : nullptr;
    return last && last->deltaListModel() ? last : nullptr;
}

// With the list [T1, D] the size is 2, so the new group goes in at index 1 and the result is [T1,
// T2, D].
void StatsModule::addTrackerGroup(DocumentModel* document, RoiModel* roi, bool useAllRois)
{
    auto* group = new StatsMixedDisplayModel(new StatsRoiTrackerModel(document, useAllRois, roi, nullptr), nullptr, nullptr);
    // Trackers come before the delta group, which stays last.
    if (deltaGroup())
        m_statsMixedDisplayListModel.insertAt(m_statsMixedDisplayListModel.size() - 1, group);
    else
        m_statsMixedDisplayListModel.append(group);
}

void StatsModule::removeGroup(StatsMixedDisplayModel* group)
{
    m_statsMixedDisplayListModel.remove(group);
}

// Each document has one tracker, so the first match settles the request and the function returns.
// A null ROI means the whole document: it widens an existing tracker to all ROIs, while a single
// ROI never narrows one that already follows all.
void StatsModule::attachDocumentAndRoiModel(DocumentModel* document, RoiModel* roi)
{
    if (!document)
        return;
    for (StatsMixedDisplayModel* group : m_statsMixedDisplayListModel.toList<StatsMixedDisplayModel>()) {
        StatsRoiTrackerModel* tracker = group->roiTrackerModel();
        if (!tracker || tracker->documentModel() != document)
            continue;
        if (tracker->useAllRoisInDocument()) {
            setDisplayMessage(QObject::tr("All ROIs are already being tracked for this imagery source."));
        } else if (!roi) {
            // The list is emptied before the flag is set, so handlers of the flag's signal already
            // find the single ROIs gone.
            tracker->roisTracked()->detachAll();
            tracker->setUseAllRoisInDocument(true);
        } else if (tracker->roisTracked()->contains(roi)) {
            setDisplayMessage(QObject::tr("This ROI is already being tracked"));
        } else {
            tracker->roisTracked()->append(roi);
        }
        return;
    }
    addTrackerGroup(document, roi, roi == nullptr);
    connect(document, &DocumentModel::closed, this, &StatsModule::documentClosed, Qt::UniqueConnection);
}

void StatsModule::removeRoiFromStats(StatsRoiTrackerModel* tracker, RoiModel* roi)
{
    if (!tracker)
        return;
    // Taking one ROI out of "all" turns the flag into an explicit list: with R1, R2 and R3 in the
    // document, removing R2 leaves R1 and R3. ROIs drawn later are then no longer picked up by
    // themselves. The list can be filled without a duplicate check because it is empty while the
    // flag is set.
    if (tracker->useAllRoisInDocument()) {
        tracker->setUseAllRoisInDocument(false);
        if (const ObjectListModel* rois = documentRoiList(tracker->documentModel())) {
            for (QObject* other : rois->toList<QObject>()) {
                if (other != roi)
                    tracker->roisTracked()->append(other);
            }
        }
    } else {
        tracker->roisTracked()->detach(roi);
    }
    if (tracker->roisTracked()->size() > 0)
        return;
    // No ROI is left, so the whole group goes. The disconnect needs the document and therefore
    // precedes clearing it.
    if (DocumentModel* document = tracker->documentModel())
        disconnect(document, &DocumentModel::closed, this, &StatsModule::documentClosed);
    tracker->setDocumentModel(nullptr);
    // The group is the display entry that wraps this tracker.
    for (StatsMixedDisplayModel* group : m_statsMixedDisplayListModel.toList<StatsMixedDisplayModel>()) {
        if (group->roiTrackerModel() == tracker) {
            removeGroup(group);
            return;
        }
    }
}

void StatsModule::addDeltaMeasurement(int firstDocIndex, int firstRoiIndex, int secondDocIndex, int secondRoiIndex,
    bool prefixSourceName)
{
    if (!m_registry)
        return;
    ObjectListModel* documents = m_registry->documents();
    auto* firstDoc = static_cast<DocumentModel*>(documents->at(firstDocIndex));
    auto* secondDoc = static_cast<DocumentModel*>(documents->at(secondDocIndex));
    const ObjectListModel* firstRois = documentRoiList(firstDoc);
    const ObjectListModel* secondRois = documentRoiList(secondDoc);
    auto* firstRoi = firstRois ? static_cast<RoiModel*>(firstRois->at(firstRoiIndex)) : nullptr;
    auto* secondRoi = secondRois ? static_cast<RoiModel*>(secondRois->at(secondRoiIndex)) : nullptr;
    // Having both ROIs proves that both documents and their ROI lists exist, which the code below
    // relies on without asking again.
    if (!firstRoi || !secondRoi)
        return;

    if (StatsMixedDisplayModel* group = deltaGroup()) {
        ObjectListModel* deltas = group->deltaListModel();
        deltas->append(new StatsDeltaModel(firstDoc, firstRoi, secondDoc, secondRoi, prefixSourceName, deltas));
    } else {
        // The new list gets its first delta before it is shown, so the group never appears empty.
        // Appending is right here: there is no delta group yet, and this one must be last.
        auto* deltas = new ObjectListModel(true, nullptr);
        deltas->append(new StatsDeltaModel(firstDoc, firstRoi, secondDoc, secondRoi, prefixSourceName, deltas));
        m_statsMixedDisplayListModel.append(new StatsMixedDisplayModel(nullptr, deltas, nullptr));
    }
    // For a delta between two ROIs of one document the second pass finds it already listed. The
    // connections below are not unique, so this check is what keeps them single.
    for (DocumentModel* document : {firstDoc, secondDoc}) {
        if (m_deltaDocuments.contains(document))
            continue;
        m_deltaDocuments.append(document);
        connect(document->rois(), &RoiListModel::roisChanged, this, &StatsModule::removeDocsTrackedNoLongerInDeltas);
        // The deltas hold the document by a plain pointer, so its closing must prune them
        // even when no tracker group follows it.
        connect(document, &DocumentModel::closed, this, &StatsModule::removeDocsTrackedNoLongerInDeltas);
    }
}

void StatsModule::removeDeltaFromStats(StatsDeltaModel* delta)
{
    StatsMixedDisplayModel* group = deltaGroup();
    if (!group)
        return;
    // The group is dropped with its last delta, so a shown delta group has at least one row.
    group->deltaListModel()->remove(delta);
    if (group->deltaListModel()->size() == 0)
        removeGroup(group);
}

bool StatsModule::documentIsOpen(DocumentModel* document) const
{
    return document && m_registry && m_registry->documents()->contains(document);
}

// The order matters: a document's ROI list is read only after the registry has confirmed that the
// document is still open. Without a registry no source counts as existing.
bool StatsModule::deltaSourcesExist(const StatsDeltaModel* delta) const
{
    return documentIsOpen(delta->firstDoc()) && documentHasRoi(delta->firstDoc(), delta->firstRoi())
        && documentIsOpen(delta->secondDoc()) && documentHasRoi(delta->secondDoc(), delta->secondRoi());
}

// First drops deltas with a lost source, then stops following documents no remaining delta uses.
// With deltas A-B and A-C, losing B's ROI removes A-B; B is disconnected, while A stays because of
// A-C. Both loops run backwards, since a removal shifts the entries after it.
void StatsModule::removeDocsTrackedNoLongerInDeltas()
{
    StatsMixedDisplayModel* group = deltaGroup();
    if (!group)
        return;
    ObjectListModel* deltas = group->deltaListModel();
    for (int i = deltas->size() - 1; i >= 0; --i) {
        const auto* delta = static_cast<StatsDeltaModel*>(deltas->at(i));
        if (!deltaSourcesExist(delta))
            deltas->removeAt(i);
    }
    for (int i = m_deltaDocuments.size() - 1; i >= 0; --i) {
        auto* document = static_cast<DocumentModel*>(m_deltaDocuments.at(i));
        bool used = false;
        for (const StatsDeltaModel* delta : deltas->toList<StatsDeltaModel>())
            used = used || delta->firstDoc() == document || delta->secondDoc() == document;
        if (used)
            continue;
        disconnect(document->rois(), &RoiListModel::roisChanged, this, &StatsModule::removeDocsTrackedNoLongerInDeltas);
        disconnect(document, &DocumentModel::closed, this, &StatsModule::removeDocsTrackedNoLongerInDeltas);
        m_deltaDocuments.detachAt(i);
    }
    // Done last, because `deltas` belongs to the group and is used up to this point.
    if (deltas->size() == 0)
        removeGroup(group);
}

void StatsModule::removeTrackedRoisNoLongerInDocument()
{
    for (int g = m_statsMixedDisplayListModel.size() - 1; g >= 0; --g) {
        // Removing a ROI below can take away a whole group, so the index is checked against the
        // current size before use.
        if (g >= m_statsMixedDisplayListModel.size())
            continue;
        auto* group = static_cast<StatsMixedDisplayModel*>(m_statsMixedDisplayListModel.at(g));
        if (StatsRoiTrackerModel* tracker = group->roiTrackerModel()) {
            // A tracker of all ROIs keeps no list of its own, so there is nothing to prune.
            if (tracker->useAllRoisInDocument())
                continue;
            // Works on a copy, as removeRoiFromStats changes the tracker's list, and drops the
            // group together with its last ROI.
            const QList<RoiModel*> rois = tracker->roisTracked()->toList<RoiModel>();
            for (auto it = rois.rbegin(); it != rois.rend(); ++it) {
                if (!documentHasRoi(tracker->documentModel(), *it))
                    removeRoiFromStats(tracker, *it);
            }
        } else if (ObjectListModel* deltas = group->deltaListModel()) {
            for (int i = deltas->size() - 1; i >= 0; --i) {
                auto* delta = static_cast<StatsDeltaModel*>(deltas->at(i));
                if (deltaSourcesExist(delta))
                    continue;
                // The row leaves the list first, then the delta lets go of its sources, and the
                // memory is freed later from the event loop. Anything that still holds the delta
                // until then reads an empty one.
                deltas->detachAt(i);
                delta->cleanUp();
                delta->deleteLater();
            }
            if (deltas->size() == 0) {
                m_statsMixedDisplayListModel.detach(group);
                group->cleanUp();
                group->deleteLater();
            }
        }
    }
}

void StatsModule::documentClosed(DocumentModel* document)
{
    // The loop runs over a copy, since groups are detached on the way. The delta group has no
    // tracker and is passed over here.
    for (StatsMixedDisplayModel* group : m_statsMixedDisplayListModel.toList<StatsMixedDisplayModel>()) {
        StatsRoiTrackerModel* tracker = group->roiTrackerModel();
        if (!tracker || tracker->documentModel() != document)
            continue;
        disconnect(document, &DocumentModel::closed, this, &StatsModule::documentClosed);
        // Out of the list before its tracker lets go of the document: the view's rows of a
        // shown group read the document as long as they exist.
        m_statsMixedDisplayListModel.detach(group);
        group->cleanUp();
        group->deleteLater();
    }
    // Deltas are judged by whether the registry still lists their documents and the ROIs are still
    // in them, not by which document has just closed.
    removeDocsTrackedNoLongerInDeltas();
}

#include "moc_StatsModule.cpp"
