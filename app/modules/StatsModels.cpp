// The models behind a statistics table: ROI trackers, deltas and display entries.
#include "modules/StatsModule.h"

#include "document/DocumentModel.h"
#include "document/models/FovModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"

#include <QCoreApplication>
#include <QJSEngine>

// Null at any link of the chain gives null, so callers need only one check. A non-null result also
// proves that the document and its rois() are there.
ObjectListModel* documentRoiList(const DocumentModel* document)
{
    return document && document->rois() ? document->rois()->rois() : nullptr;
}

// A null ROI, a null document or a document without a ROI list all count as "no".
bool documentHasRoi(const DocumentModel* document, RoiModel* roi)
{
    const ObjectListModel* rois = documentRoiList(document);
    return roi && rois && rois->contains(roi);
}

namespace {

bool isTemperature(DocumentModel::EUNIT unit)
{
    return unit == DocumentModel::TEMPERATURE_USER || unit == DocumentModel::TEMPERATURE_FACTORY;
}

bool isRadiance(DocumentModel::EUNIT unit)
{
    return unit == DocumentModel::RADIANCE_USER || unit == DocumentModel::RADIANCE_FACTORY;
}

}  // namespace

// ---- tracker --------------------------------------------------------------------------------

StatsRoiTrackerModel::StatsRoiTrackerModel(DocumentModel* document, bool useAllRois, RoiModel* roi, QObject* parent)
    : QObject(parent), m_documentModel(document), m_useAllRoisInDocument(useAllRois), m_roisTracked(false, nullptr)
{
    // The list is a plain member, not a heap object. Without this call a QML engine could take a
    // parentless object as its own and try to delete it.
    QJSEngine::setObjectOwnership(&m_roisTracked, QJSEngine::CppOwnership);
    // In "all ROIs" mode a given ROI is ignored and the list stays empty; the flag alone says that
    // everything is tracked.
    if (!useAllRois && roi)
        m_roisTracked.append(roi);
}

void StatsRoiTrackerModel::setDocumentModel(DocumentModel* document)
{
    if (document == m_documentModel)
        return;
    m_documentModel = document;
    emit documentModelChanged();
}

void StatsRoiTrackerModel::setUseAllRoisInDocument(bool useAll)
{
    if (useAll == m_useAllRoisInDocument)
        return;
    m_useAllRoisInDocument = useAll;
    emit useAllRoisInDocumentChanged();
}

// Takes a ROI only if the tracker's current document holds it, and only once. Other ROIs are
// ignored without a message.
void StatsRoiTrackerModel::attachRoiModel(RoiModel* roi)
{
    if (roi && !m_roisTracked.contains(roi) && documentHasRoi(m_documentModel, roi))
        m_roisTracked.append(roi);
}

void StatsRoiTrackerModel::detachRoiModel(RoiModel* roi)
{
    m_roisTracked.detach(roi);
}

// Leaves a tracker that refers to no document and no ROI. The two setters emit only on a change,
// so calling this again repeats neither of their signals.
void StatsRoiTrackerModel::cleanUp()
{
    setUseAllRoisInDocument(false);
    setDocumentModel(nullptr);
    m_roisTracked.detachAll();
}

// ---- delta ----------------------------------------------------------------------------------

StatsDeltaModel::StatsDeltaModel(DocumentModel* firstDoc, RoiModel* firstRoi, DocumentModel* secondDoc,
    RoiModel* secondRoi, bool prefixSourceName, QObject* parent)
    : QObject(parent), m_firstDoc(firstDoc), m_secondDoc(secondDoc), m_firstRoi(firstRoi), m_secondRoi(secondRoi),
      m_prefixSourceName(prefixSourceName)
{
    // The connections are stored so that cleanUp() can cut them one by one. They are not unique:
    // for two ROIs of one document, that document is connected twice and a unit change is
    // signalled twice.
    for (RoiModel* roi : {firstRoi, secondRoi}) {
        if (!roi)
            continue;
        m_connections.push_back(connect(roi, &RoiModel::nameChanged, this, &StatsDeltaModel::nameChanged));
        m_connections.push_back(connect(roi, &RoiModel::statsChanged, this, &StatsDeltaModel::deltasChanged));
    }
    for (DocumentModel* document : {firstDoc, secondDoc}) {
        if (!document)
            continue;
        m_connections.push_back(
            connect(document, &DocumentModel::unitChanged, this, &StatsDeltaModel::hasDocUnitsAgreementChanged));
        if (FovModel* fov = document->fovModel())
            m_connections.push_back(
                connect(fov, &FovModel::modelChanged, this, &StatsDeltaModel::bothDocsHaveFovValidChanged));
    }
}

// The guard behind the values here: after cleanUp() it is false, so the getters answer with false,
// zero or an empty name instead of following a null pointer.
bool StatsDeltaModel::sourcesAreValid() const
{
    return m_firstDoc && m_secondDoc && m_firstRoi && m_secondRoi;
}

bool StatsDeltaModel::hasValues() const
{
    return sourcesAreValid() && m_firstRoi->hasStats() && m_secondRoi->hasStats();
}

bool StatsDeltaModel::hasPixelValues() const
{
    return sourcesAreValid() && m_firstRoi->hasValues() && m_secondRoi->hasValues();
}

QString StatsDeltaModel::name() const
{
    if (!sourcesAreValid())
        return {};
    // With the prefix a name reads "[DocA].[Roi1] - [DocB].[Roi2]", without it "[Roi1] - [Roi2]".
    // The names go into one arg() call, which replaces in a single pass, so a "%1" inside a name
    // is left as it is.
    if (m_prefixSourceName)
        return QStringLiteral("[%1].[%2] - [%3].[%4]")
            .arg(m_firstDoc->name(), m_firstRoi->name(), m_secondDoc->name(), m_secondRoi->name());
    return QStringLiteral("[%1] - [%2]").arg(m_firstRoi->name(), m_secondRoi->name());
}

// Takes the getter as a member pointer, so the sign is the same for each value: first minus
// second, 30.5 and 28.0 giving 2.5. Missing sources also give 0.0, which looks like a real zero;
// hasValues() tells them apart.
double StatsDeltaModel::difference(double (RoiModel::*value)() const) const
{
    return sourcesAreValid() ? (m_firstRoi->*value)() - (m_secondRoi->*value)() : 0.0;
}

double StatsDeltaModel::mean() const
{
    return difference(&RoiModel::mean);
}

double StatsDeltaModel::sum() const
{
    return difference(&RoiModel::sum);
}

double StatsDeltaModel::intensity() const
{
    return difference(&RoiModel::intensity);
}

// The difference of the two deviations, not the deviation of a difference: 1.5 and 0.5 give 1.0.
double StatsDeltaModel::stdDev() const
{
    return difference(&RoiModel::stdDev);
}

double StatsDeltaModel::min() const
{
    return difference(&RoiModel::minValue);
}

double StatsDeltaModel::max() const
{
    return difference(&RoiModel::maxValue);
}

double StatsDeltaModel::center() const
{
    return difference(&RoiModel::centerValue);
}

double StatsDeltaModel::pixelArea() const
{
    return difference(&RoiModel::pixelArea);
}

qint64 StatsDeltaModel::numPixels() const
{
    if (!sourcesAreValid())
        return 0;
    // Both counts are converted before the subtraction, so 10 and 25 pixels give -15 even if the
    // counts are unsigned.
    return static_cast<qint64>(m_firstRoi->numPixels()) - static_cast<qint64>(m_secondRoi->numPixels());
}

// Both ROIs need a valid field of view; with only one, the subtraction would mix a real area with
// a meaningless one.
bool StatsDeltaModel::hasArea() const
{
    return sourcesAreValid() && m_firstRoi->fovValid() && m_secondRoi->fovValid();
}

double StatsDeltaModel::area() const
{
    return hasArea() ? difference(&RoiModel::area) : 0.0;
}

// A length is offered only when neither shape is filled, and on top of that the conditions for an
// area must hold.
bool StatsDeltaModel::hasLength() const
{
    return hasArea() && !m_firstRoi->isFilled() && !m_secondRoi->isFilled();
}

double StatsDeltaModel::length() const
{
    return hasLength() ? difference(&RoiModel::length) : 0.0;
}

// Tells whether the two documents' values may be subtracted in a meaningful way. User and factory
// variants of one quantity agree, so RADIANCE_USER matches RADIANCE_FACTORY; temperatures must
// also share the temperature type. Other units have to be identical.
bool StatsDeltaModel::hasDocUnitsAgreement() const
{
    if (!sourcesAreValid())
        return false;
    const DocumentModel::EUNIT first = m_firstDoc->unit();
    const DocumentModel::EUNIT second = m_secondDoc->unit();
    if (isTemperature(first))
        return isTemperature(second) && m_firstDoc->tempType() == m_secondDoc->tempType();
    if (isRadiance(first))
        return isRadiance(second);
    return first == second;
}

bool StatsDeltaModel::bothDocsHaveFovValid() const
{
    if (!sourcesAreValid())
        return false;
    const FovModel* first = m_firstDoc->fovModel();
    const FovModel* second = m_secondDoc->fovModel();
    return first && second && first->valid() && second->valid();
}

// The connections go first, so no source can signal through this object any more. The signal comes
// last, when all four pointers are null, so whoever reads the delta in response finds it empty.
void StatsDeltaModel::cleanUp()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_firstDoc = nullptr;
    m_secondDoc = nullptr;
    m_firstRoi = nullptr;
    m_secondRoi = nullptr;
    emit documentsChanged();
}

// ---- display entry --------------------------------------------------------------------------

StatsMixedDisplayModel::StatsMixedDisplayModel(StatsRoiTrackerModel* tracker, ObjectListModel* deltaList,
    QObject* parent)
    : QObject(parent)
{
    // An entry wraps one thing: if both are given, the tracker wins and the delta list is neither
    // stored nor adopted. The parent set here makes the entry the owner, so the wrapped object is
    // deleted with it.
    if (tracker) {
        tracker->setParent(this);
        m_roiTrackerModel = tracker;
        m_useRoiTrackerModel = true;
    } else if (deltaList) {
        deltaList->setParent(this);
        m_deltaListModel = deltaList;
        m_useDeltaListModel = true;
    }
}

// Empties the wrapped objects but does not delete them; they stay reachable until the entry itself
// dies. No signal is emitted for the two flags.
void StatsMixedDisplayModel::cleanUp()
{
    m_useRoiTrackerModel = false;
    m_useDeltaListModel = false;
    if (m_roiTrackerModel)
        m_roiTrackerModel->cleanUp();
    if (m_deltaListModel) {
        for (int i = m_deltaListModel->size() - 1; i >= 0; --i)
            static_cast<StatsDeltaModel*>(m_deltaListModel->at(i))->cleanUp();
    }
}
