// Opening, phase 3: the measurement functions and the analysis modules made from the
// records, the error log, and the frames' selected modules.

#include "Workspace.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "layout/DocumentRegistry.h"
#include "layout/Frame.h"
#include "layout/ModuleKind.h"
#include "layout/Tab.h"
#include "modules/InfoModules.h"
#include "modules/ModuleFactory.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"
#include "plots/LineProfileItemModel.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"

#include <QColor>

namespace {

// Both bounds count as inside: with 0 and 1 as limits, 0 and 1 pass while -1 and 2 do not.
bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// A text size the views do not have shows small text.
TextSize::TextSizeEnum textSizeOf(unsigned size)
{
    // The size is unsigned, so checking the upper bound is enough before the cast; a negative
    // value could not arrive here.
    return size <= TextSize::LARGE ? TextSize::TextSizeEnum(size) : TextSize::SMALL;
}

// Gives null for a document without a region list, for an index outside the list and for an entry
// that is not a `RoiModel`. With three regions, indexes 0 to 2 can succeed and 3 gives null.
// Callers skip the item on null, so a plot or table comes back with the regions that still exist.
RoiModel* roiAt(DocumentModel* document, int index)
{
    ObjectListModel* rois = documentRoiList(document);
    if (!rois || index < 0 || index >= rois->size())
        return nullptr;
    return qobject_cast<RoiModel*>(rois->at(index));
}

// Delta measurements refer to regions by name, unlike plots, which use the index. The comparison
// is exact, and if two regions share a name the first in list order is taken.
RoiModel* roiNamed(DocumentModel* document, const QString& name)
{
    ObjectListModel* rois = documentRoiList(document);
    if (!rois)
        return nullptr;
    for (RoiModel* roi : rois->toList<RoiModel>()) {
        if (roi->name() == name)
            return roi;
    }
    return nullptr;
}

// Values outside their enumeration are left at the item's own.
void applyTemporalItem(TemporalPlotItemModel* item, const RoiTemporalPlotItemSettings& settings)
{
    // Callers pass the result of `addPlot` straight in, so a null item is accepted here and its
    // settings are dropped.
    if (!item)
        return;
    if (inRange(settings.axis, 0, 1))
        item->setAxis(settings.axis);
    item->setVisible(settings.visible);
    if (inRange(settings.statIndex, 0, 3))
        item->setStatIndex(settings.statIndex);
}

void applyLineProfileItem(LineProfileItemModel* item, const RoiLineProfileItemSettings& settings)
{
    if (!item)
        return;
    if (inRange(settings.axis, 0, 1))
        item->setAxis(settings.axis);
    item->setVisible(settings.visible);
    // The statistic and type indexes mean something only for a thick profile; for a thin one the
    // item keeps its own values.
    if (!settings.thick)
        return;
    if (inRange(settings.thickStatIndex, 0, 4))
        item->setThickProfileStatIndex(settings.thickStatIndex);
    if (inRange(settings.thickTypeIndex, 0, 1))
        item->setThickProfileTypeIndex(settings.thickTypeIndex);
}

} // namespace

// The module comes back in no frame. Callers hand it to `placeModule`, directly or through
// `placeWithTextSize`, which either puts it in a frame or deletes it.
Module* Workspace::restoreModule(int kind, const QString& name, DocumentModel* document, RoiModel* roi,
    MeasurementFunctionModel* function, ModuleOptions* options)
{
    return ModuleFactory::createRestoredModule(kind, name, document, roi, function, options,
        m_backend->appSettingsModel(), m_backend->documentRegistry());
}

// Takes over the module whatever the outcome. On false the tab or frame of the saved place does
// not exist and the module has already been deleted, so the caller must drop its pointer and go on
// to the next record.
bool Workspace::placeModule(Module* module, const ModulePlace& place)
{
    Tab* tab = m_backend->tabAt(place.tabIndex);
    Frame* frame = tab ? tab->frameAt(place.frameIndex) : nullptr;
    if (!frame) {
        delete module;
        return false;
    }
    attachAtSavedPosition(frame, module, place.position);
    return true;
}

// Modules are created kind by kind, not in their order within a frame, so each is inserted before
// the first module with a higher saved position. If positions 2, 0 and 1 arrive in that order, 2
// goes to index 0, then 0 goes before it, then 1 lands between them. Equal positions keep their
// order of arrival.
void Workspace::attachAtSavedPosition(Frame* frame, Module* module, int position)
{
    auto savedPosition = [this](const Module* placed) {
        for (const auto& [known, saved] : std::as_const(m_savedPositions)) {
            if (known == placed)
                return saved;
        }
        // A module that was not placed from a record gets -1, which is not above any saved
        // position from 0 up, so restored modules are not put in front of it on its account.
        return -1;
    };
    int index = frame->moduleCount();
    for (int i = 0; i < frame->moduleCount(); ++i) {
        if (savedPosition(frame->moduleAt(i)) > position) {
            index = i;
            break;
        }
    }
    // The `QPointer` turns null when its module is destroyed, so a later module that happens to
    // get the same address is not mistaken for the old one.
    m_savedPositions.append({QPointer<Module>(module), position});
    frame->insertModule(module, index);
}

// Sets the text size and the pixel size that follows from it before the module enters its frame.
// As with `placeModule`, false means the module is gone.
bool Workspace::placeWithTextSize(Module* module, unsigned textSize, const ModulePlace& place)
{
    module->setTextSize(textSizeOf(textSize));
    module->updatePixelSizeFromTextSize();
    return placeModule(module, place);
}

// Last step for modules that list recordings. `attached` is how many of the record's sources the
// caller could use: with three sources and two attached the module is listed as incomplete, yet
// still counted and shown. The view is created last, so the caller has to finish its settings
// before calling this.
void Workspace::finishTracker(Module* module, const AnalysisModuleWorkspaceMetadata& record, int attached)
{
    countModule();
    if (attached != record.dataSources.size())
        noteProblem(record.moduleName);
    module->createView();
}

void Workspace::countModule()
{
    m_progressModel.setAnalysisModulesCreated(m_progressModel.analysisModulesCreated() + 1);
}

// Sets the flag together with the entry because `writeErrorLog` prints the collected entries only
// when the flag is set.
void Workspace::noteProblem(const QString& entry)
{
    m_progressModel.setErrorOnAnalysisModuleCreation(true);
    m_moduleProblems.append(entry);
}

// Only file sources can be found again by their identity. Any other source type gives null, which
// callers treat like a missing recording.
DocumentModel* Workspace::sourceDocument(const DataSourceMetadata& source) const
{
    return source.sourceType == SOURCE_FILE ? findDocumentModelByFilename(source.identity) : nullptr;
}

// Each missing source gets its own entry with its identity, so a plot that lacks two recordings
// appears twice in the log.
DocumentModel* Workspace::plotSource(const AnalysisModuleWorkspaceMetadata& record, const DataSourceMetadata& source)
{
    DocumentModel* document = sourceDocument(source);
    if (!document)
        noteProblem(record.moduleName + QStringLiteral(" - ") + tr("data source missing") + QLatin1Char(' ') + source.identity);
    return document;
}

// Called for a plot that came back with nothing in it. A record that names no sources is no
// problem here; one that does has lost its content, for instance when its recordings opened but
// its regions are gone. The list check avoids repeating the module's name.
void Workspace::noteEmptyPlot(const AnalysisModuleWorkspaceMetadata& record)
{
    if (record.dataSources.isEmpty())
        return;
    m_progressModel.setErrorOnAnalysisModuleCreation(true);
    if (!stringExistsInList(m_moduleProblems, record.moduleName, false))
        m_moduleProblems.append(record.moduleName);
}

// The order matters. Functions come first because temporal plots look them up by name. The log is
// written after all creators have added their problems, and selections are restored once every
// module is in its frame, since they are found by module name. The dirty flag is cleared last, so
// that changes made while restoring do not count as the user's.
void Workspace::openPhase3_CreateAnalysisModules()
{
    m_progressModel.setCreatingAnalysisModules(true);
    createFunctions();
    createTemporalPlots();
    createLineProfiles();
    createStatsModules();
    createTrackerModules();
    createRecordInfoModules();
    m_progressModel.setCreatingAnalysisModules(false);
    m_progressModel.setDoneCreatingAnalysisModules(true);
    writeErrorLog();
    restoreSelectedModules();
    m_backend->setAllImageryViewModuleDocModelsAutoSaveWorkspaceDefaults();
    m_backend->setWorkspaceDirty(false);
}

void Workspace::createFunctions()
{
    DocumentRegistry* registry = m_backend->documentRegistry();
    // The view models are made anew below, one for each restored function, so those from before
    // have to go first.
    registry->removeAllFunctionViewModels();
    MeasurementFunctionsModel* functions = registry->measurementFunctions();
    // Every function exists with a placeholder before any expression is set, so that one
    // may use a function listed after it.
    for (const FunctionMetadata& record : m_open.functions) {
        // The saved unit is used only if the function had its unit overridden; otherwise `Error`
        // is passed in its place.
        const auto unit = record.unitOverridden ? zvk::StandardUnit(record.overrideUnit) : zvk::StandardUnit::Error;
        functions->createFunction(record.name, QColor::fromString(record.color), QStringLiteral("0"), unit);
    }
    for (const FunctionMetadata& record : m_open.functions) {
        // The function is looked up by name again, and a record whose name gives no function gets
        // neither an expression nor a view model.
        if (MeasurementFunctionModel* function = functions->getByName(record.name)) {
            function->setExpression(record.expression);
            registry->createFunctionViewModelFromFunc(function);
        }
    }
    for (const FunctionsModuleWorkspaceMetadata& record : m_open.functionsModules) {
        ModuleOptions options;
        Module* module = restoreModule(ModuleKind::MEASUREMENT_FUNCTIONS, record.moduleName, nullptr, nullptr,
            nullptr, &options);
        // The module's own class keeps the width (see the writer).
        module->setProperty("baseNameColumnWidth", record.baseNameColumnWidth);
        if (!placeWithTextSize(module, record.textSize, record.place))
            continue;
        module->createView();
        countModule();
    }
}

void Workspace::createTemporalPlots()
{
    ModuleOptions options;
    MeasurementFunctionsModel* functions = m_backend->documentRegistry()->measurementFunctions();
    for (const AnalysisModuleWorkspaceMetadata& record : m_open.analysis[LIST_TEMPORAL_PLOT]) {
        TemporalPlotModule* module = nullptr;
        // Creates and places the module for this record. It runs at the first item that can be
        // drawn, because the factory takes that item's document, region or function as the
        // module's starting content.
        auto make = [&](DocumentModel* document, RoiModel* roi, MeasurementFunctionModel* function) {
            auto* made = static_cast<TemporalPlotModule*>(
                restoreModule(ModuleKind::TEMPORAL_PLOT, record.moduleName, document, roi, function, &options));
            // `placeModule` has deleted the module on failure, so `module` goes back to null. All
            // later steps test `module`, and the last attempt below then skips the record.
            module = placeModule(made, record.place) ? made : nullptr;
            return module != nullptr;
        };
        for (const DataSourceMetadata& source : record.dataSources) {
            DocumentModel* document = plotSource(record, source);
            if (!document)
                continue;
            for (const RoiTemporalPlotItemSettings& item : source.temporalItems) {
                RoiModel* roi = roiAt(document, item.roiIndex);
                if (!roi)
                    continue;
                // The first region found creates the module, and the plot item that came with it
                // takes the saved settings. Later regions are added to the same plot. If region 0
                // is gone and 1 and 2 exist, 1 creates the module and 2 is added.
                if (!module) {
                    if (!make(document, roi, nullptr))
                        break;
                    TemporalPlotModel* plot = module->temporalPlotModel();
                    if (plot && plot->items()->size() > 0)
                        applyTemporalItem(plot->plots().first(), item);
                    module->createView();
                } else if (TemporalPlotModel* plot = module->temporalPlotModel()) {
                    // `addPlot` gets the saved statistic as it stands; `applyTemporalItem` then
                    // sets it again only if it lies within 0 to 3.
                    applyTemporalItem(plot->addPlot(document, roi, item.statIndex), item);
                }
            }
        }
        // Functions follow the regions and may be the first content, when the plot had no regions
        // or none was found. A function that no longer exists by that name is skipped without an
        // entry in the log.
        for (const FunctionTemporalPlotItemSettings& item : record.plottedFunctions) {
            MeasurementFunctionModel* function = functions->getByName(item.functionName);
            if (!function)
                continue;
            // A saved alignment that is not valid is replaced by 1 before the cast, so the
            // enumeration does not receive an unknown value.
            const auto alignment = TemporalPlotItemModel::EALIGN(temporalAlignmentValid(item.alignment) ? item.alignment : 1);
            bool fresh = false;
            if (!module) {
                if (!make(nullptr, nullptr, function))
                    break;
                // Remembers that this function created the module, so the view is created only
                // once and only after the item's axis and visibility are set.
                fresh = true;
            }
            TemporalPlotModel* plot = module->temporalPlotModel();
            if (plot && (!fresh || plot->items()->size() > 0)) {
                if (TemporalPlotItemModel* plotted = plot->addPlotForFunction(function, alignment)) {
                    if (inRange(item.axis, 0, 1))
                        plotted->setAxis(item.axis);
                    plotted->setVisible(item.visible);
                }
            }
            if (fresh)
                module->createView();
        }
        // Nothing could be drawn, but the module is still restored empty, so that the frame keeps
        // it and its saved axis and follow settings apply.
        if (!module) {
            if (!make(nullptr, nullptr, nullptr))
                continue;
            noteEmptyPlot(record);
            module->createView();
        }
        TemporalPlotModel* plot = module->temporalPlotModel();
        if (!plot)
            continue;
        if (inRange(record.axisUnitIndex, 0, 2))
            plot->setAxisUnitIndex(record.axisUnitIndex);
        // The plot is built and its view reset before the saved range is set below; a reset
        // afterwards would discard that range.
        plot->buildAll();
        plot->resetView();
        for (TemporalPlotItemModel* item : plot->plots())
            item->setDirty(false);
        plot->setFollow(record.follow);
        // A plot that follows chooses its own range, so the saved limits are set only when
        // following is off.
        if (!plot->follow()) {
            plot->setXViewMin(record.viewMinimum);
            plot->setXViewMax(record.viewMaximum);
        }
        countModule();
    }
}

void Workspace::createLineProfiles()
{
    ModuleOptions options;
    for (const AnalysisModuleWorkspaceMetadata& record : m_open.analysis[LIST_LINE_PROFILE]) {
        LineProfilePlotModule* module = nullptr;
        // Here `module` is set before placing and is not cleared on failure, unlike in
        // `createTemporalPlots`. The returned value, kept in `placed`, therefore decides whether
        // `module` may still be used.
        auto make = [&](DocumentModel* document, RoiModel* roi) {
            module = static_cast<LineProfilePlotModule*>(
                restoreModule(ModuleKind::LINE_PROFILE_PLOT, record.moduleName, document, roi, nullptr, &options));
            return placeModule(module, record.place);
        };
        bool placed = true;
        for (const DataSourceMetadata& source : record.dataSources) {
            DocumentModel* document = plotSource(record, source);
            if (!document)
                continue;
            for (const RoiLineProfileItemSettings& item : source.lineProfileItems) {
                RoiModel* roi = roiAt(document, item.roiIndex);
                if (!roi)
                    continue;
                if (!module) {
                    // When placing fails, both loops end and the record is skipped. Without that,
                    // the next item would find `module` set and use a deleted object.
                    if (!(placed = make(document, roi)))
                        break;
                    LineProfileModel* plot = module->lineProfileModel();
                    if (plot && plot->items()->size() > 0)
                        applyLineProfileItem(static_cast<LineProfileItemModel*>(plot->items()->at(0)), item);
                    module->createView();
                } else if (LineProfileModel* plot = module->lineProfileModel()) {
                    // Mind the argument order: `addPlot` takes the type before the statistic.
                    // Their ranges differ, 0 to 1 and 0 to 4, and `applyLineProfileItem` checks
                    // each one.
                    applyLineProfileItem(plot->addPlot(document, roi, item.thickTypeIndex, item.thickStatIndex), item);
                }
            }
            if (!placed)
                break;
        }
        if (!placed)
            continue;
        // With `placed` still true, a null `module` means that no region was found, so an empty
        // plot module takes its place.
        if (!module) {
            if (!make(nullptr, nullptr))
                continue;
            noteEmptyPlot(record);
            module->createView();
        }
        LineProfileModel* plot = module->lineProfileModel();
        if (!plot)
            continue;
        plot->setAutoScale(record.autoScale);
        if (inRange(record.lengthUnitIndex, 0, 4))
            plot->setLengthUnitIndex(record.lengthUnitIndex);
        countModule();
    }
}

void Workspace::createStatsModules()
{
    // Pairs the name a column has in the workspace file with the member function that shows or
    // hides it. A new column needs a row in this table to be restored.
    struct SColumn {
        const char* key;
        void (StatsModule::*setter)(bool);
    };
    static constexpr SColumn columns[] = {{"mean", &StatsModule::setShowMean}, {"sum", &StatsModule::setShowSum},
        {"intensity", &StatsModule::setShowIntensity}, {"stddev", &StatsModule::setShowStdDev},
        {"centerposition", &StatsModule::setShowCenterPosition},
        {"minimumposition", &StatsModule::setShowMinimumPosition},
        {"maximumposition", &StatsModule::setShowMaximumPosition}, {"numpixels", &StatsModule::setShowNumPixels},
        {"singlepixelarea", &StatsModule::setShowSinglePixelArea}, {"area", &StatsModule::setShowArea},
        {"length", &StatsModule::setShowLength}, {"emissivity", &StatsModule::setShowEmissivity},
        {"distance", &StatsModule::setShowDistance}};
    ObjectListModel* documents = m_backend->documentRegistry()->documents();
    for (const AnalysisModuleWorkspaceMetadata& record : m_open.analysis[LIST_STATS]) {
        auto* module = static_cast<StatsModule*>(
            restoreModule(ModuleKind::STATS, record.moduleName, nullptr, nullptr, nullptr, nullptr));
        if (!placeWithTextSize(module, record.textSize, record.place))
            continue;
        int attached = 0;
        for (const DataSourceMetadata& source : record.dataSources) {
            DocumentModel* document = sourceDocument(source);
            if (!document)
                continue;
            // A null region stands for the whole document: it is attached once instead of region
            // by region.
            if (source.useAllRois) {
                module->attachDocumentAndRoiModel(document, nullptr);
            } else {
                for (int index : source.trackedRoiIndexes) {
                    // An index without a region is passed over, but the source still counts as
                    // attached. Missing regions alone therefore do not put a statistics module in
                    // the log; a missing recording does.
                    if (RoiModel* roi = roiAt(document, index))
                        module->attachDocumentAndRoiModel(document, roi);
                }
            }
            ++attached;
        }
        // A delta is restored only if both ends are file sources and both regions are found by
        // name; otherwise it is dropped without an entry in the log.
        for (const DeltaMetadata& delta : record.deltas) {
            if (delta.firstSourceType != SOURCE_FILE || delta.secondSourceType != SOURCE_FILE)
                continue;
            DocumentModel* first = findDocumentModelByFilename(delta.firstIdentity);
            DocumentModel* second = findDocumentModelByFilename(delta.secondIdentity);
            RoiModel* firstRoi = first ? roiNamed(first, delta.firstRoiName) : nullptr;
            RoiModel* secondRoi = second ? roiNamed(second, delta.secondRoiName) : nullptr;
            if (!firstRoi || !secondRoi)
                continue;
            // The module takes positions, not pointers: each document's index in the registry's
            // list and each region's index in its document's list.
            module->addDeltaMeasurement(documents->indexOf(first), documentRoiList(first)->indexOf(firstRoi),
                documents->indexOf(second), documentRoiList(second)->indexOf(secondRoi), delta.prefixSourceName);
        }
        // All columns are hidden first, so the result depends on the record and not on the
        // module's defaults. If the record lists "mean" and "area", exactly these two are shown; a
        // name not in the table matches nothing and is ignored.
        for (const SColumn& column : columns)
            (module->*column.setter)(false);
        module->setNameColumnWidth(record.nameColumnWidth);
        for (const QString& shown : record.shownColumns) {
            for (const SColumn& column : columns) {
                if (shown == QLatin1String(column.key))
                    (module->*column.setter)(true);
            }
        }
        finishTracker(module, record, attached);
    }
}

void Workspace::createTrackerModules()
{
    // The metadata modules come first, then the source information modules; only the
    // metadata modules skip a recording that did not open and take its field filter.
    for (const int kind : {ModuleKind::METADATA, ModuleKind::SOURCE_INFO}) {
        const bool metadata = kind == ModuleKind::METADATA;
        for (const AnalysisModuleWorkspaceMetadata& record : m_open.analysis[metadata ? LIST_METADATA : LIST_SOURCE_INFO]) {
            auto* module = static_cast<DocumentTrackerModule*>(
                restoreModule(kind, record.moduleName, nullptr, nullptr, nullptr, nullptr));
            if (!placeWithTextSize(module, record.textSize, record.place))
                continue;
            int attached = 0;
            for (const DataSourceMetadata& source : record.dataSources) {
                DocumentModel* document = sourceDocument(source);
                // A recording can have a document although its file did not open. A metadata
                // module leaves it out, and since it is then not counted as attached, the module
                // is listed as incomplete. A source information module attaches it.
                if (!document
                    || (metadata && document->isFile() && document->filePlayer() && !document->filePlayer()->opened()))
                    continue;
                module->attachDocument(document);
                FrameInfoModelFilter* filter = metadata ? document->frameInfoFilter() : nullptr;
                // The filter comes from the document, not from the module. If two metadata modules
                // name the same recording, the fields of the later record replace those of the
                // earlier one.
                if (filter) {
                    filter->unselectAll();
                    for (const QString& field : source.filterFields)
                        filter->addToFilter(field);
                }
                ++attached;
            }
            finishTracker(module, record, attached);
        }
    }
}

void Workspace::createRecordInfoModules()
{
    for (const AnalysisModuleWorkspaceMetadata& record : m_open.analysis[LIST_RECORD_INFO]) {
        auto* module = static_cast<RecordInfoModule*>(
            restoreModule(ModuleKind::RECORD_INFO, record.moduleName, nullptr, nullptr, nullptr, nullptr));
        // Set before the module is placed, so it is already known when the module enters its
        // frame.
        module->setCameraIdentityToUseForReunitingDocModel(record.cameraIdentityToReunite);
        if (!placeModule(module, record.place))
            continue;
        // Its camera is not reunited here, so every source it names counts as missing.
        finishTracker(module, record, 0);
    }
}

// Writes up to three sections: files that did not open, modules restored in part, and parts the
// reader could not use. A section with nothing to report leaves out its heading too.
void Workspace::writeErrorLog()
{
    // Two kinds of failure count: a document whose player did not open its file, and a file record
    // found missing or unreadable beforehand.
    bool somethingFailed = false;
    const QList<DocumentModel*> documents = m_backend->documentRegistry()->documents()->toList<DocumentModel>();
    for (DocumentModel* document : documents) {
        if (document->isFile() && document->filePlayer() && !document->filePlayer()->opened())
            somethingFailed = true;
    }
    for (const FileWorkspaceMetadata& file : m_open.files) {
        if (!file.exists || !file.readable)
            somethingFailed = true;
    }
    WorkspaceProgressModel& log = m_progressModel;
    const QString newline = QStringLiteral("\n");
    if (!m_open.files.isEmpty() && somethingFailed && log.errorOnFileOpen()) {
        log.appendToErrorLog(tr("These files failed to open:") + newline);
        for (const FileWorkspaceMetadata& file : m_open.files) {
            if (!file.exists) {
                log.appendToErrorLog(tr("File not found: ") + file.fileUrl + newline);
            } else if (!file.readable) {
                log.appendToErrorLog(tr("File found, but unable to open: ") + file.fileUrl + newline);
            } else {
                // The file was there and readable, so only its player can tell whether opening
                // worked. The document is matched by file name, and a file that opened adds no
                // line.
                for (DocumentModel* document : documents) {
                    if (document->isFile() && document->filePlayer() && !document->filePlayer()->opened()
                        && document->filePlayer()->filename() == file.fileUrl)
                        log.appendToErrorLog(tr("File found, but unable to open: ") + document->filePlayer()->filename() + newline);
                }
            }
        }
        log.appendToErrorLog(newline);
    }
    if (log.errorOnAnalysisModuleCreation()) {
        log.appendToErrorLog(
            tr("These modules were not completely restored because of missing ROIs, cameras, or files:") + newline);
        for (const QString& entry : m_moduleProblems)
            log.appendToErrorLog(QStringLiteral("   - ") + entry + newline);
    }
    // What the reader could not use (a damaged file, a module in no frame) comes last.
    if (!m_open.problems.isEmpty()) {
        log.appendToErrorLog(tr("These parts of the workspace file could not be restored:") + newline);
        for (const QString& problem : m_open.problems)
            log.appendToErrorLog(QStringLiteral("   - ") + problem + newline);
    }
}

void Workspace::restoreSelectedModules()
{
    for (Tab* tab : m_backend->tabs()->toList<Tab>()) {
        for (Frame* frame : tab->frames()->toList<Frame>()) {
            // Clears whatever selection the insertions left; a frame without modules stays at -1.
            frame->setSelectedModuleIndex(-1);
            const QString wanted = frame->moduleNameToSetIndexFromAfterWorkspaceLoaded();
            bool found = false;
            for (int i = 0; i < frame->moduleCount(); ++i) {
                // The first module with the saved name is selected, and the name is then cleared
                // because it has served its purpose.
                if (frame->moduleAt(i)->name() == wanted) {
                    frame->setSelectedModuleIndex(i);
                    frame->setModuleNameToSetIndexFromAfterWorkspaceLoaded(QString());
                    found = true;
                    break;
                }
            }
            // If the saved module was not restored, the last one is selected, index 2 of three, so
            // that a frame with modules does not end up without a selection.
            if (!found && frame->moduleCount() > 0)
                frame->setSelectedModuleIndex(frame->moduleCount() - 1);
        }
    }
}
