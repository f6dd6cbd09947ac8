/*
 * Mirrors a record of samples that a worker fills into lists on the GUI side, which the graph
 * reads through typed buffers. The record comes from the document for a ROI curve and from the
 * function's registry for a function curve, and their signals name the record they concern. Update
 * copies under the record's mutex and signals once it is released; reset empties both sides and
 * then goes through Update, so that listeners learn of it the same way. The dirty and building
 * flags follow what the source reports about builds.
 */
#include "plots/TemporalPlotItemModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"
#include "functions/Utils.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "functions/engine/MeasFuncWorkerData.h"
#include "plots/TemporalPlotModel.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// The item's list resized to the record's and filled from `from` on.
template <typename T>
void CopyFrom(QList<T>& own, const QList<T>& record, qsizetype from)
{
    // With 5 samples held, 8 in the record and `from` at 4, the list grows to 8 and indexes 4 to 7
    // are copied. The std::min calls keep both iterators inside a list shorter than `from`.
    own.resize(record.size());
    std::copy(record.cbegin() + std::min(from, record.size()), record.cend(), own.begin() + std::min(from, own.size()));
}

}  // namespace

TemporalPlotItemModel::TemporalPlotItemModel(QObject* parent)
    : PlotCurveItemModel(parent), m_valuesBuffer(QtTypedBuffer::applicationOwned(new QtTypedBuffer(&m_values))),
      m_timesBuffer(QtTypedBuffer::applicationOwned(new QtTypedBuffer(&m_times))),
      m_frameNumbersBuffer(QtTypedBuffer::applicationOwned(new QtTypedBuffer(&m_frameNumbers)))
{
}

// Both the document and the ROI are dereferenced here, so neither may be null.
TemporalPlotItemModel::TemporalPlotItemModel(TemporalPlotModel* model, DocumentModel* doc, RoiModel* roi,
    EAXIS_UNIT unit, ESTAT stat)
    : TemporalPlotItemModel(model)
{
    m_model = model;
    m_document = doc;
    m_roi = roi;
    m_stat = stat;
    m_axisUnit = unit;
    m_record = doc->CreateTemporalPlotData(roi->ref());
    // Connected before the statistic is sent, so that the stale report this causes reaches the
    // curve.
    connect(doc, &DocumentModel::temporalPlotBuilt, this, &TemporalPlotItemModel::temporalPlotBuiltWorker);
    connect(doc, &DocumentModel::temporalPlotDirty, this, &TemporalPlotItemModel::temporalPlotDirtyWorker);
    doc->SetTemporalPlotSettings(m_record, ETemporalPlotStat(m_stat));
    m_valuesUnit = sourceUnit();
    ConnectUnitTo(model);
}

// The function and its registry must exist. The alignment goes in with the request for the record,
// so later changes need UpdateFunctionData to reach it.
TemporalPlotItemModel::TemporalPlotItemModel(TemporalPlotModel* model, MeasurementFunctionModel* func,
    EAXIS_UNIT unit, EALIGN align)
    : TemporalPlotItemModel(model)
{
    m_model = model;
    m_func = func;
    m_axisUnit = unit;
    m_align = align;
    m_record = func->CreateTemporalPlotData(MeasFuncAlign(align));
    MeasurementFunctionsModel* registry = func->registry();
    connect(registry, &MeasurementFunctionsModel::temporalPlotBuilt, this, &TemporalPlotItemModel::temporalPlotBuiltWorker);
    connect(registry, &MeasurementFunctionsModel::temporalPlotDirty, this, &TemporalPlotItemModel::temporalPlotDirtyWorker);
    connect(func, &MeasurementFunctionModel::dirtyPlots, this, &TemporalPlotItemModel::temporalPlotDirtyFunc);
    connect(func, &MeasurementFunctionModel::invalidated, this, &TemporalPlotItemModel::invalidatedFunc);
    connect(func, &MeasurementFunctionModel::isFileChanged, this, &TemporalPlotItemModel::isFileChanged);
    m_valuesUnit = sourceUnit();
    ConnectUnitTo(model);
}

void TemporalPlotItemModel::ConnectUnitTo(TemporalPlotModel* model)
{
    if (model)
        connect(this, &TemporalPlotItemModel::valuesUnitChanged, model, &TemporalPlotModel::unitChangedDocument);
}

TemporalPlotItemModel::~TemporalPlotItemModel()
{
    // The buffers have no parent: QML must never own them, so the item deletes them.
    delete m_valuesBuffer;
    delete m_timesBuffer;
    delete m_frameNumbersBuffer;
}

MeasurementFunctionModel* TemporalPlotItemModel::func() const
{
    return m_func;
}

zvk::StandardUnit TemporalPlotItemModel::unit() const
{
    return m_values.isEmpty() ? sourceUnit() : m_valuesUnit;
}

zvk::StandardUnit TemporalPlotItemModel::sourceUnit() const
{
    // A function curve has no document, so the function is asked first. When the source object has
    // gone, both pointers read null and the unit is Error.
    if (m_func)
        return m_func->unit();
    if (!m_document)
        return zvk::StandardUnit::Error;
    return DocUnitToStandardUnit(m_document->unit(), m_document->tempType());
}

QStringList TemporalPlotItemModel::statStrings()
{
    // In the order of ESTAT, because statIndex is used as an index into this list.
    return {tr("Min"), tr("Max"), tr("Mean"), tr("Sum")};
}

QtTypedBuffer* TemporalPlotItemModel::xData() const
{
    return m_axisUnit == AXIS_FRAME ? m_frameNumbersBuffer : m_timesBuffer;
}

const QList<uint64_t>& TemporalPlotItemModel::xList() const
{
    return m_axisUnit == AXIS_FRAME ? m_frameNumbers : m_times;
}

bool TemporalPlotItemModel::isFile() const
{
    if (m_func)
        return m_func->isFile();
    return m_document && m_document->isFile();
}

void TemporalPlotItemModel::setStat(ESTAT stat)
{
    if (stat == m_stat)
        return;
    m_stat = stat;
    emit statChanged();
    // The worker starts the record over and reports it stale, which clears a live curve and
    // marks a file's curve dirty.
    if (m_document && m_record)
        m_document->SetTemporalPlotSettings(m_record, ETemporalPlotStat(m_stat));
}

void TemporalPlotItemModel::setDirty(bool dirty)
{
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
}

void TemporalPlotItemModel::setBuilding(bool building)
{
    if (building == m_building)
        return;
    m_building = building;
    emit buildingChanged();
}

void TemporalPlotItemModel::setAlign(EALIGN align)
{
    if (align == m_align)
        return;
    // The running build used the old alignment, so it is cancelled. The dirty flag makes the next
    // build hand the new one over through UpdateFunctionData.
    m_align = align;
    emit alignChanged();
    cancelBuild();
    setDirty(true);
}

void TemporalPlotItemModel::setAxisUnit(EAXIS_UNIT unit)
{
    if (unit == m_axisUnit)
        return;
    // Going from relative to absolute time signals too, although xData stays the same times
    // buffer.
    m_axisUnit = unit;
    emit xDataChanged();
}

void TemporalPlotItemModel::Update()
{
    if (!m_record)
        return;
    quint64 baseTime = 0;
    const zvk::StandardUnit before = unit();
    {
        QMutexLocker lock(&m_record->mutex);
        // Holding 10 samples with 12 in the record starts at index 9: the tenth is refreshed and
        // two are added. A record with fewer than 10 was started over and is copied from 0.
        const qsizetype held = m_values.size();
        const qsizetype now = m_record->values.size();
        const qsizetype from = now < held ? 0 : std::max<qsizetype>(held - 1, 0);
        CopyFrom(m_values, m_record->values, from);
        CopyFrom(m_times, m_record->times, from);
        CopyFrom(m_frameNumbers, m_record->frameNumbers, from);
        baseTime = m_record->baseTime;
    }
    // Signalled outside the lock, so that slots neither hold up the worker nor lock the mutex a
    // second time.
    emit updated();
    emit m_valuesBuffer->updated();
    emit m_timesBuffer->updated();
    emit m_frameNumbersBuffer->updated();
    if (baseTime != m_baseTime) {
        m_baseTime = baseTime;
        emit baseTimeChanged();
    }
    // The first samples of an empty curve bring the unit it was emptied in.
    if (unit() != before)
        emit valuesUnitChanged();
}

void TemporalPlotItemModel::reset()
{
    const zvk::StandardUnit before = unit();
    // Renewed before the lists are emptied, so that samples the worker adds between the clearing
    // and Update already count as being in the present unit.
    m_valuesUnit = sourceUnit();
    m_values.clear();
    m_times.clear();
    m_frameNumbers.clear();
    // The record is emptied as well, or Update would copy the old samples straight back.
    if (m_record) {
        QMutexLocker lock(&m_record->mutex);
        m_record->values.clear();
        m_record->times.clear();
        m_record->frameNumbers.clear();
    }
    Update();
    if (unit() != before)
        emit valuesUnitChanged();
}

void TemporalPlotItemModel::build()
{
    if (m_building || !m_record)
        return;
    // Refused before reset, so a refusal changes neither the samples nor the flags.
    if (m_func && !m_func->valid()) {
        emit buildRefused();
        return;
    }
    reset();
    setBuilding(true);
    if (m_func) {
        // reset leaves the dirty flag alone, so it still tells here whether the worker data is out
        // of date.
        if (m_dirty)
            UpdateFunctionData();
        m_func->registry()->BuildTemporalPlot(m_record);
    } else if (m_document) {
        m_document->BuildTemporalPlot(m_record);
    }
}

void TemporalPlotItemModel::UpdateFunctionData()
{
    if (m_func && m_record)
        m_func->registry()->UpdateTemporalPlotData(m_record, m_func, MeasFuncAlign(m_align));
}

void TemporalPlotItemModel::temporalPlotDirtyFunc()
{
    if (isFile()) {
        setDirty(true);
        return;
    }
    // New worker data goes in first, so that samples recorded on the old data up to then are
    // cleared by the reset.
    UpdateFunctionData();
    reset();
}

void TemporalPlotItemModel::invalidatedFunc()
{
    if (!m_record)
        return;
    {
        // The lock ends with this block because reset takes the same mutex.
        QMutexLocker lock(&m_record->mutex);
        if (m_record->func)
            m_record->func->enabled = false;
        m_record->building = false;
    }
    // The old curve would go on showing values of a ROI (or recording) that no longer exists.
    reset();
    if (isFile())
        setDirty(true);
}

void TemporalPlotItemModel::cancelBuild()
{
    if (!m_record)
        return;
    // Only the record's flag is cleared. The item goes on reporting a build until
    // temporalPlotBuiltWorker receives the worker's answer.
    QMutexLocker lock(&m_record->mutex);
    m_record->building = false;
}

void TemporalPlotItemModel::temporalPlotBuiltWorker(TemporalPlotDataPtr data, bool success)
{
    // The source signals for the records of all its curves, so each curve picks out its own.
    if (data != m_record)
        return;
    // Dirty is settled before building ends, so that a slot on buildingChanged already sees the
    // outcome.
    setDirty(!success);
    setBuilding(false);
}

void TemporalPlotItemModel::temporalPlotDirtyWorker(TemporalPlotDataPtr data)
{
    if (data != m_record)
        return;
    // A file's samples stay until the next build; a live source refills as frames arrive.
    if (isFile())
        setDirty(true);
    else
        reset();
}

#include "moc_TemporalPlotItemModel.cpp"
