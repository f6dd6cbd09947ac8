// The temporal plot's curves: adding and removing them with the connections to their
// documents and ROIs, building, new samples, and the units of the two y axes. The x axis is
// in TemporalPlotModelAxis.cpp, the CSV file in TemporalPlotModelCsv.cpp.

#include "plots/TemporalPlotModel.h"

#include "document/DocumentModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "functions/engine/MeasFuncWorkerData.h"

#include "zvk/Log.h"

#include <algorithm>

namespace {

// The open documents a function curve's worker data reads; none for a ROI curve. A
// document that has closed left its entry without one.
QList<DocumentModel*> FunctionDocuments(const TemporalPlotItemModel* item)
{
    QList<DocumentModel*> documents;
    if (!item->func() || !item->ref())
        return documents;
    // The worker data is read under the record's mutex, the one invalidatedFunc holds when it
    // changes it. The documents are returned as a copy, so callers can connect and disconnect
    // without the lock.
    QMutexLocker lock(&item->ref()->mutex);
    if (item->ref()->func) {
        for (const zvk::SMeasFuncDocumentContextInfo& entry : item->ref()->func->documents) {
            if (entry.document)
                documents.append(entry.document);
        }
    }
    return documents;
}

}  // namespace

TemporalPlotModel::TemporalPlotModel(QObject* parent) : PlotListModel(parent) {}

TemporalPlotModel::~TemporalPlotModel()
{
    // The workers would otherwise keep filling records that no curve shows any more.
    for (TemporalPlotItemModel* item : plots())
        retire(item);
}

// Ends a running build and gives the record back. The cancelling is a step of its own because
// forget does not touch the record's building flag.
void TemporalPlotModel::retire(TemporalPlotItemModel* item)
{
    item->cancelBuild();
    forget(item);
}

// The record returns to whoever handed it out: the document of a ROI curve, or the registry of a
// function curve. If the source object has been deleted there is nobody left to tell, and nothing
// is called.
void TemporalPlotModel::forget(TemporalPlotItemModel* item)
{
    if (!item->ref())
        return;
    if (DocumentModel* doc = item->document())
        doc->RemoveTemporalPlotData(item->ref());
    else if (MeasurementFunctionModel* func = item->func())
        func->registry()->RemoveTemporalPlotData(item->ref());
}

// Counts ROI curves of the document as well as function curves whose worker data reads it. Only
// items in the list are looked at, so a caller that drops a curve must take it out of the list
// before asking.
bool TemporalPlotModel::readsFrameInfo(DocumentModel* doc) const
{
    const QList<TemporalPlotItemModel*> all = plots();
    return std::any_of(all.cbegin(), all.cend(),
        [doc](const TemporalPlotItemModel* p) { return p->document() == doc || FunctionDocuments(p).contains(doc); });
}

// A curve whose function object has been deleted no longer counts, because its weak pointer reads
// null.
bool TemporalPlotModel::hasFunctionCurve() const
{
    const QList<TemporalPlotItemModel*> all = plots();
    return std::any_of(all.cbegin(), all.cend(), [](const TemporalPlotItemModel* p) { return p->func(); });
}

// Worked out from the items on each call, with nothing cached to fall out of step; watchItem
// passes on each item's change as the model's own signal.
bool TemporalPlotModel::dirty() const
{
    const QList<TemporalPlotItemModel*> all = plots();
    return std::any_of(all.cbegin(), all.cend(), [](const TemporalPlotItemModel* p) { return p->dirty(); });
}

bool TemporalPlotModel::building() const
{
    const QList<TemporalPlotItemModel*> all = plots();
    return std::any_of(all.cbegin(), all.cend(), [](const TemporalPlotItemModel* p) { return p->building(); });
}

namespace {

// Why the curves of the functions of these names are not built.
QString NotBuiltMessage(const QStringList& functions)
{
    QStringList quoted;
    for (const QString& name : functions)
        quoted.append(QStringLiteral("\"%1\"").arg(name));
    // Two whole sentences rather than a spliced verb, so that a translation words each freely.
    const QString text = quoted.size() > 1
        ? TemporalPlotModel::tr("Not built: %1 are not valid. A ROI, recording or function that it reads has been "
                                "removed or renamed; edit the function or restore what it reads, then build again.")
        : TemporalPlotModel::tr("Not built: %1 is not valid. A ROI, recording or function that it reads has been "
                                "removed or renamed; edit the function or restore what it reads, then build again.");
    // The names are joined before the single call of arg, so a name that itself contains a place
    // marker is not filled in again. Two functions named Gain and Offset give "Gain", "Offset" in
    // the plural sentence.
    return text.arg(quoted.join(QStringLiteral(", ")));
}

}  // namespace

// Run once for each new item, before it is listed. Qt drops these connections when the item is
// deleted, so no method undoes them.
void TemporalPlotModel::watchItem(TemporalPlotItemModel* item)
{
    // The raw item pointer is good here, since the lambda runs only when that item emits. Its
    // function may be gone by then, hence the check.
    connect(item, &TemporalPlotItemModel::buildRefused, this, [this, item] {
        if (item->func())
            emit notBuilt(NotBuiltMessage({item->func()->name()}));
    });
    connect(item, &TemporalPlotItemModel::dirtyChanged, this, &TemporalPlotModel::dirtyChanged);
    connect(item, &TemporalPlotItemModel::buildingChanged, this, &TemporalPlotModel::buildingChanged);
    // A curve that moves to the other axis can start or end a unit conflict on either one, so both
    // axes are judged again.
    connect(item, &TemporalPlotItemModel::axisChanged, this, &TemporalPlotModel::unitChangedDocument);
}

bool TemporalPlotModel::canBuildAll() const
{
    const QList<TemporalPlotItemModel*> all = plots();
    return std::any_of(all.cbegin(), all.cend(), [](const TemporalPlotItemModel* p) { return p->isFile(); });
}

// With file and live curves in one plot both this and canBuildAll are true; with no curves both
// are false.
bool TemporalPlotModel::canClearLiveDataOnAll() const
{
    const QList<TemporalPlotItemModel*> all = plots();
    return std::any_of(all.cbegin(), all.cend(), [](const TemporalPlotItemModel* p) { return !p->isFile(); });
}

// Follows a document for its ROI curves. Switching on must happen for the first curve only: three
// of the connections are not unique, and a second call would run their slots twice for each
// signal.
void TemporalPlotModel::connectDocument(DocumentModel* doc, bool on)
{
    if (!doc)
        return;
    if (on) {
        connect(doc, &DocumentModel::temporalPlotUpdated, this, &TemporalPlotModel::temporalPlotUpdated);
        connect(doc, &DocumentModel::closed, this, &TemporalPlotModel::documentClosed);
        connect(doc, &DocumentModel::unitChanged, this, &TemporalPlotModel::unitChangedDocument);
        // A function curve that reads this document may have connected the same frame information
        // already, so this one has to be unique.
        if (doc->frameInfo())
            connect(doc->frameInfo(), &FrameInfoModel::updated, this, &TemporalPlotModel::updatedFrameInfo,
                Qt::UniqueConnection);
    } else {
        disconnect(doc, &DocumentModel::temporalPlotUpdated, this, &TemporalPlotModel::temporalPlotUpdated);
        disconnect(doc, &DocumentModel::closed, this, &TemporalPlotModel::documentClosed);
        disconnect(doc, &DocumentModel::unitChanged, this, &TemporalPlotModel::unitChangedDocument);
        // The frame information is shared with function curves, so it stays connected while one of
        // them still reads the document. The ROI curves must have left the list by now, or they
        // would be counted as readers.
        if (doc->frameInfo() && !readsFrameInfo(doc))
            disconnect(doc->frameInfo(), &FrameInfoModel::updated, this, &TemporalPlotModel::updatedFrameInfo);
    }
}

// Returns null when the document, the ROI or its data is missing, and when this ROI already has a
// curve of the same statistic. The statistic is tested as unsigned, so -1 becomes a huge number
// and ends up as the mean, just as 7 does.
TemporalPlotItemModel* TemporalPlotModel::addPlot(DocumentModel* doc, RoiModel* roi, int stat)
{
    if (!doc || !roi || !roi->ref())
        return nullptr;
    // Clamped first, so that an out-of-range request can't add a second mean curve.
    const auto requested = unsigned(stat) <= TemporalPlotItemModel::STAT_SUM ? TemporalPlotItemModel::ESTAT(stat)
                                                                             : TemporalPlotItemModel::STAT_MEAN;
    bool firstOfDocument = true;
    for (const TemporalPlotItemModel* item : plots()) {
        if (item->document() != doc)
            continue;
        firstOfDocument = false;
        // One ROI can have several curves as long as their statistics differ, so four at the most.
        if (item->roi() == roi && item->stat() == requested)
            return nullptr;
    }
    auto* item = new TemporalPlotItemModel(this, doc, roi, m_axisUnit, requested);
    watchItem(item);
    // Listed before the document is connected, because the slots find the curve for a record by
    // walking the list.
    m_items.push_back(item);
    if (firstOfDocument)
        connectDocument(doc, true);
    // Several curves of one ROI share this connection; without uniqueness roiRemoved would run
    // once for each of them.
    connect(roi, &RoiModel::removed, this, &TemporalPlotModel::roiRemoved, Qt::UniqueConnection);
    // Started only now that the item is watched and the document connected, so that the build's
    // state and first samples reach the model.
    if (doc->isFile())
        item->build();
    emit canBuildAllChanged();
    emit canClearLiveDataOnAllChanged();
    unitChangedDocument();
    updateTarget();
    return item;
}

// A function has one curve at most. Asking again only changes the alignment of the curve it has,
// which setAlign marks stale, and returns that curve without starting a build.
TemporalPlotItemModel* TemporalPlotModel::addPlotForFunction(MeasurementFunctionModel* func,
    TemporalPlotItemModel::EALIGN align)
{
    if (!func)
        return nullptr;
    for (TemporalPlotItemModel* item : plots()) {
        if (item->func() == func) {
            item->setAlign(align);
            return item;
        }
    }
    // Asked before the new curve is listed, since afterwards the answer would always be yes.
    const bool firstFunction = !hasFunctionCurve();
    auto* item = new TemporalPlotItemModel(this, func, m_axisUnit, align);
    watchItem(item);
    m_items.push_back(item);
    if (firstFunction) {
        // One connection to the registry serves the curves of all functions;
        // temporalPlotUpdatedFunc tells them apart by record.
        connect(func->registry(), &MeasurementFunctionsModel::temporalPlotUpdated, this,
            &TemporalPlotModel::temporalPlotUpdatedFunc, Qt::UniqueConnection);
    }
    // Taking a curve off the plot leaves this connection and the next in place, so a function
    // plotted a second time would be connected twice if they were not unique.
    connect(func, &MeasurementFunctionModel::removed, this, &TemporalPlotModel::funcRemoved, Qt::UniqueConnection);
    connect(func, &MeasurementFunctionModel::unitChanged, this, &TemporalPlotModel::unitChangedDocument,
        Qt::UniqueConnection);
    // Only the frame information of these documents is followed. The fuller set of connections in
    // connectDocument is kept for documents that have ROI curves.
    for (DocumentModel* doc : FunctionDocuments(item)) {
        if (doc && doc->frameInfo())
            connect(doc->frameInfo(), &FrameInfoModel::updated, this, &TemporalPlotModel::updatedFrameInfo,
                Qt::UniqueConnection);
    }
    if (func->isFile())
        item->build();
    emit canBuildAllChanged();
    emit canClearLiveDataOnAllChanged();
    unitChangedDocument();
    updateTarget();
    return item;
}

// The common ending of each removal, run once the items are out of the list. The flags are
// signalled without a comparison, because the curve taken may have been the last dirty, building,
// file or live one and does not report that itself.
void TemporalPlotModel::plotsRemoved()
{
    emit dirtyChanged();
    emit buildingChanged();
    emit canBuildAllChanged();
    emit canClearLiveDataOnAllChanged();
    calcMinMaxX(false);
    // An empty plot goes back to following, so a view the user had moved does not carry over to
    // the next curve.
    if (m_items.size() == 0) {
        setFollow(true);
        emit allPlotsRemoved();
    }
    unitChangedDocument();
}

void TemporalPlotModel::removePlot(TemporalPlotItemModel* plot)
{
    // Ignores null and a curve that is not, or no longer, in this list, so a repeated request does
    // nothing.
    if (!plot || !m_items.contains(plot))
        return;
    plot->cancelBuild();
    m_items.remove(plot);  // deleted through the event loop
    forget(plot);
    // Asked after the removal, so that the curve does not count itself. For a function curve the
    // document is null, and connectDocument returns at once if it is reached.
    if (!hasDocument(plot->document()))
        connectDocument(plot->document(), false);
    disconnectFunctionCurve(plot);
    plotsRemoved();
}

void TemporalPlotModel::removeAllPlots()
{
    // Walks backwards because each removal shortens the list. The list is empty only after the
    // last step, so allPlotsRemoved is emitted once.
    for (int i = m_items.size() - 1; i >= 0; --i)
        removePlot(qobject_cast<TemporalPlotItemModel*>(m_items.at(i)));
}

void TemporalPlotModel::documentClosed(DocumentModel* doc)
{
    // Function curves have no document of their own and so stay in the plot, even if they read the
    // one that closed.
    const auto taken = TakeItems<TemporalPlotItemModel>(
        [doc](const TemporalPlotItemModel* item) { return item->document() == doc; }, [](TemporalPlotItemModel*) {});
    if (taken.isEmpty())
        return;
    // The document's worker ends with the document: nothing to tell it.
    connectDocument(doc, false);
    plotsRemoved();
}

void TemporalPlotModel::roiRemoved(RoiModel* roi)
{
    const auto taken = TakeItems<TemporalPlotItemModel>(
        [roi](const TemporalPlotItemModel* item) { return item->roi() == roi; },
        // Otherwise the worker would keep a live record growing that nobody shows.
        [this](TemporalPlotItemModel* item) { retire(item); });
    if (taken.isEmpty())
        return;
    // A document keeps its connections while another of its ROIs, or another document-bound curve,
    // is still plotted.
    ReleaseDocuments(taken);
    plotsRemoved();
}

// Call this after the curve has left the list: readsFrameInfo and hasFunctionCurve look at the
// list, and would otherwise find this curve and keep everything connected. If two function curves
// read one document, dropping the first leaves its frame information connected for the second. ROI
// curves return early.
void TemporalPlotModel::disconnectFunctionCurve(TemporalPlotItemModel* plot)
{
    MeasurementFunctionModel* func = plot->func();
    if (!func)
        return;
    for (DocumentModel* doc : FunctionDocuments(plot)) {
        if (doc && doc->frameInfo() && !readsFrameInfo(doc))
            disconnect(doc->frameInfo(), &FrameInfoModel::updated, this, &TemporalPlotModel::updatedFrameInfo);
    }
    if (!hasFunctionCurve())
        disconnect(func->registry(), &MeasurementFunctionsModel::temporalPlotUpdated, this,
            &TemporalPlotModel::temporalPlotUpdatedFunc);
}

void TemporalPlotModel::funcRemoved(MeasurementFunctionModel* func)
{
    const auto taken = TakeItems<TemporalPlotItemModel>(
        [func](const TemporalPlotItemModel* item) { return item->func() == func; },
        // Otherwise a worker or the registry would keep growing a record nobody shows.
        [this](TemporalPlotItemModel* item) {
            // TakeItems has already removed the item when it calls this, which is the order that
            // disconnectFunctionCurve needs.
            retire(item);
            disconnectFunctionCurve(item);
        });
    if (!taken.isEmpty())
        plotsRemoved();
}

// Restarts each file curve that is not building already. Function curves are started one by one
// inside the loop, while ROI curves are gathered by document and started together after it.
void TemporalPlotModel::buildAll()
{
    // The two lists run in parallel: records[i] belongs to documents[i]. Curves on documents A, B
    // and A give the documents A, B and the records of the first and third curve under A, that of
    // the second under B.
    QList<DocumentModel*> documents;
    QList<QList<TemporalPlotDataPtr>> records;
    QStringList invalid;
    // Each curve emptied takes the unit it is rebuilt in: judged one by one, the first in a
    // new unit would conflict with the others still holding samples of the old.
    m_unitsHeld = true;
    for (TemporalPlotItemModel* item : plots()) {
        if (item->building() || !item->isFile() || !item->ref())
            continue;
        if (MeasurementFunctionModel* func = item->func()) {
            // Clean curves are built too; only stale ones take new worker data first.
            if (!func->valid()) {
                // Skipped before the reset, and only named in the message sent at the end, so one
                // such function does not stop the others from being built.
                invalid.append(func->name());
                continue;
            }
            const bool stale = item->dirty();
            item->reset();
            item->setBuilding(true);
            if (stale)
                item->UpdateFunctionData();
            func->registry()->BuildTemporalPlot(item->ref());
            continue;
        }
        if (!item->document())
            continue;
        qsizetype index = documents.indexOf(item->document());
        if (index < 0) {
            index = documents.size();
            documents.append(item->document());
            records.append(QList<TemporalPlotDataPtr>());
        }
        records[index].append(item->ref());
        // Emptied before the document is asked to build, so that the build fills an empty record.
        item->reset();
        item->setBuilding(true);
    }
    // Released before the call below, which returns at once while the hold is on. The axes are
    // then judged a single time, with the curves already emptied.
    m_unitsHeld = false;
    unitChangedDocument();
    // One pass over each file for all its curves.
    for (qsizetype i = 0; i < documents.size(); ++i)
        documents[i]->BuildTemporalPlots(records[i]);
    // Silence would leave the user pressing a Build that does nothing.
    if (!invalid.isEmpty())
        emit notBuilt(NotBuiltMessage(invalid));
}

void TemporalPlotModel::clearLiveDataOnAll()
{
    // Held for the same reason as in buildAll: a curve cleared early could take a new unit while
    // the others still hold samples in the old one.
    m_unitsHeld = true;
    for (TemporalPlotItemModel* item : plots()) {
        // File curves keep their samples, since only a new build could bring them back.
        if (!item->isFile())
            item->reset();
    }
    m_unitsHeld = false;
    unitChangedDocument();
}

void TemporalPlotModel::temporalPlotUpdated(DocumentModel*, TemporalPlotDataPtr data)
{
    // The record alone identifies the curve, so the document is not needed and both kinds of
    // source share one path.
    temporalPlotUpdatedFunc(data);
}

void TemporalPlotModel::temporalPlotUpdatedFunc(TemporalPlotDataPtr data)
{
    bool any = false;
    // Measured over all curves, not just the updated one, and after the update, so the view is
    // given the longest x list of the whole plot.
    qsizetype longest = 0;
    for (TemporalPlotItemModel* item : plots()) {
        if (item->ref() == data) {
            item->Update();
            any = true;
        }
        longest = std::max(longest, item->xList().size());
    }
    // A late signal for a record whose curve has been removed matches nothing and leaves the view
    // alone.
    if (any)
        ViewAfterNewSamples(longest);
}

// Works out the unit and the conflict flag of both axes from the curves on them. The first curve
// with a known unit decides: Celsius, Celsius and Kelvin on the left give Celsius with a conflict.
// An axis without curves has the unit Error and no conflict.
void TemporalPlotModel::unitChangedDocument()
{
    // Whoever sets the hold must call this again after releasing it, because changes in between
    // are not remembered.
    if (m_unitsHeld)
        return;
    struct SAxis {
        zvk::StandardUnit unit = zvk::StandardUnit::Error;
        bool conflict = false;
    } axes[2];
    for (const TemporalPlotItemModel* item : plots()) {
        SAxis& axis = axes[item->axis() == TemporalPlotItemModel::AXIS_LEFT ? 0 : 1];
        const zvk::StandardUnit unit = item->unit();
        if (axis.unit == zvk::StandardUnit::Error)
            axis.unit = unit;
        else if (unit != axis.unit)
            axis.conflict = true;
    }
    // Each Store is a statement of its own. Written inside the || conditions below, the second
    // would be skipped whenever the first reported a change, and its field would keep the old
    // value.
    const bool leftUnit = Store(m_leftUnit, axes[0].unit);
    const bool rightUnit = Store(m_rightUnit, axes[1].unit);
    const bool leftConflict = Store(m_leftUnitConflict, axes[0].conflict);
    const bool rightConflict = Store(m_rightUnitConflict, axes[1].conflict);
    // The unit's signal is also the notify of the axis label, which ends in " *" on a conflict:
    // it fires when either changes, or a label bound in QML would keep its old text.
    EmitChanged(this, {{leftUnit || leftConflict, &TemporalPlotModel::leftUnitChanged},
        {rightUnit || rightConflict, &TemporalPlotModel::rightUnitChanged},
        {leftConflict, &TemporalPlotModel::leftUnitConflictChanged},
        {rightConflict, &TemporalPlotModel::rightUnitConflictChanged}});
}

// Builds the name, then the symbol in brackets, then the conflict mark. A Kelvin axis in conflict
// reads Temperature, its symbol in brackets and an asterisk.
QString TemporalPlotModel::AxisLabel(zvk::StandardUnit unit, bool conflict)
{
    const zvk::SStandardUnitInfo info = zvk::GetStandardUnitInfo(unit);
    QString label = QString::fromUtf8(info.name);
    // This range test relies on the temperature units standing next to each other in the enum; a
    // unit of another kind placed between them would be labelled as a temperature.
    if (unit >= zvk::StandardUnit::Fahrenheit && unit <= zvk::StandardUnit::Kelvin)
        label = QStringLiteral("Temperature");
    if (unit == zvk::StandardUnit::InBandRadiance)
        label = QStringLiteral("Radiance");
    // Units with an empty symbol get no brackets. The first character is read directly, so the
    // symbol may be empty but not null.
    if (*info.symbol)
        label += QStringLiteral(" [ ") + QString::fromUtf8(info.symbol) + QStringLiteral(" ]");
    if (conflict)
        label += QStringLiteral(" *");
    return label;
}

QString TemporalPlotModel::leftNumberFormat() const
{
    // The format follows the unit the axis settled on, even when other curves on it are in
    // conflict.
    return QString::fromUtf8(zvk::GetStandardUnitInfo(m_leftUnit).format);
}

QString TemporalPlotModel::rightNumberFormat() const
{
    return QString::fromUtf8(zvk::GetStandardUnitInfo(m_rightUnit).format);
}

// Returns null when no curve leads to an open document. Function curves count only while their
// function is valid, and then through the documents they read.
DocumentModel* TemporalPlotModel::firstActiveDocument() const
{
    DocumentModel* result = nullptr;
    for (const TemporalPlotItemModel* item : plots()) {
        QList<DocumentModel*> met;
        if (item->document())
            met.append(item->document());
        else if (item->func() && item->func()->valid())
            met = FunctionDocuments(item);
        for (DocumentModel* doc : std::as_const(met)) {
            // The first document met is a fallback that an active one replaces. With A, B and C of
            // which only B is active, A is taken, B replaces it and C does not.
            if (doc && (!result || doc->isActive()))
                result = doc;
        }
    }
    return result;
}

#include "moc_TemporalPlotModel.cpp"
