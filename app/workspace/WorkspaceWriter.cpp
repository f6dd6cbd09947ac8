// Saving: the writer of the workspace file, the one definition of its element order.

#include "Workspace.h"

#include "WorkspacePaths.h"
#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/FovModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/RoiModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "layout/DocumentRegistry.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/ModuleNamingUtility.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "modules/InfoModules.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"
#include "plots/LineProfileItemModel.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"
#include "toolkit/DialogPaths.h"
#include "zvk/Log.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamWriter>

namespace {

// Holds the one hook shared by every Workspace in the process. The local static is built empty on
// first use, so save() skips the hook until setSaveHookForTests() stores one.
std::function<void()>& saveHook()
{
    static std::function<void()> hook;
    return hook;
}

/// The element writers of one save: the workspace folder for relative paths and the
/// documents whose settings are to be stored afterwards.
class Writer {
public:
    // Keeps a reference to the stream writer, which must outlive this object, and its own copy of
    // the folder.
    Writer(QXmlStreamWriter& xml, const QDir& folder) : m_xml(xml), m_folder(folder) {}

    // Every value below passes through here. writeTextElement() escapes characters such as < and
    // &, so module names, titles and expressions need no preparation by the caller. Element names
    // must be Latin-1 literals.
    void text(const char* name, const QString& value) { m_xml.writeTextElement(QLatin1String(name), value); }
    void number(const char* name, long long value) { text(name, QString::number(value)); }
    void flag(const char* name, bool value) { text(name, value ? QStringLiteral("1") : QStringLiteral("0")); }
    // The shortest text that reads back as the same double, so view ranges and fields of
    // view survive a save and reopen exactly.
    void real(const char* name, double value) { text(name, QString::number(value, 'g', QLocale::FloatingPointShortest)); }
    // Each start() needs its own end(). end() takes no name and closes the innermost open element,
    // so a missing one would silently nest everything that follows one level too deep.
    void start(const char* name) { m_xml.writeStartElement(QLatin1String(name)); }
    void end() { m_xml.writeEndElement(); }

    // A frame's shares of its tab, written only once a divider has moved them from the even
    // split every frame starts with, so that a workspace whose dividers were never dragged
    // keeps the form it has always had.
    void frameShares(const Frame* frame)
    {
        // 0.5 has an exact binary form, so comparing with == is reliable here. Both shares must be
        // even to be left out: a frame with 0.3 and 0.5 gets both elements.
        if (frame->percentageLayoutWidth() == 0.5 && frame->percentageLayoutHeight() == 0.5)
            return;
        real("percentagelayoutwidth", frame->percentageLayoutWidth());
        real("percentagelayoutheight", frame->percentageLayoutHeight());
    }

    // Accepts null. A true result also guarantees a file player, which relativeName() and the
    // writers of file details dereference without a further check.
    static bool isFileDocument(const DocumentModel* document) { return document && document->isFile() && document->filePlayer(); }
    QString relativeName(const DocumentModel* document) const
    {
        // Call only for a document that passed isFileDocument(); the player is not tested again.
        return workspacepaths::makeRelativeIfPossible(m_folder, document->filePlayer()->filename());
    }
    // Writes nothing for a null document or one that is not a file. The caller's `document`
    // element is still written then, just without a source.
    void sourceReference(const DocumentModel* document)
    {
        if (!isFileDocument(document))
            return;
        text("sourcetype", QStringLiteral("file"));
        text("identity", relativeName(document));
    }

    void module(Module* module, int position, bool saveDocumentSettings);
    // Filled by imageryDetails() while the XML is written and read by save() only after the file
    // is committed, so a failed save stores no document settings.
    QList<DocumentModel*> documentsToSave;

private:
    void imageryDetails(ImageryViewModule* module, bool saveDocumentSettings);
    void spatialCal(ImageryViewModule* module, const FovModel* fov);
    void metadataDetails(MetadataModule* module);
    void statsDetails(StatsModule* module);
    void temporalPlotDetails(TemporalPlotModule* module);
    void lineProfileDetails(LineProfilePlotModule* module);
    void sourceInfoDetails(SourceInfoModule* module);
    void recordInfoDetails(RecordInfoModule* module);
    void functionsDetails(Module* module);

    QXmlStreamWriter& m_xml;
    QDir m_folder;
};

// The file refers to a ROI by its position in the document's list, not by name, so the reference
// holds only while that list keeps its order. A document without a list gives -1.
int roiPosition(const DocumentModel* document, RoiModel* roi)
{
    const ObjectListModel* rois = documentRoiList(document);
    return rois ? rois->indexOf(roi) : -1;
}

// Writes the part common to all modules, then hands over to the writer of the module's kind for
// what goes inside `kinddetails`. `position` is the module's place in its frame and becomes the
// `index` attribute.
void Writer::module(Module* module, int position, bool saveDocumentSettings)
{
    start("module");
    m_xml.writeAttribute(QStringLiteral("index"), QString::number(position));
    text("name", module->name());
    text("defaultName", module->defaultName());
    number("kind", module->kind());
    flag("analysisOnlyAcceptsDocsAndNoRois", module->analysisOnlyAcceptsDocsAndNoRois());
    flag("roiAnalysisCanBeAdded", module->roiAnalysisCanBeAdded());
    start("kinddetails");
    // The static casts trust kind(): a class that reported another class's kind would be read as
    // the wrong type. A kind without a case here still gets its common part, with an empty
    // `kinddetails`.
    switch (module->kind()) {
    case ModuleKind::IMAGERY_VIEW:
        imageryDetails(static_cast<ImageryViewModule*>(module), saveDocumentSettings);
        break;
    case ModuleKind::METADATA:
        metadataDetails(static_cast<MetadataModule*>(module));
        break;
    case ModuleKind::STATS:
        statsDetails(static_cast<StatsModule*>(module));
        break;
    case ModuleKind::TEMPORAL_PLOT:
        temporalPlotDetails(static_cast<TemporalPlotModule*>(module));
        break;
    case ModuleKind::LINE_PROFILE_PLOT:
        lineProfileDetails(static_cast<LineProfilePlotModule*>(module));
        break;
    case ModuleKind::SOURCE_INFO:
        sourceInfoDetails(static_cast<SourceInfoModule*>(module));
        break;
    case ModuleKind::RECORD_INFO:
        recordInfoDetails(static_cast<RecordInfoModule*>(module));
        break;
    case ModuleKind::MEASUREMENT_FUNCTIONS:
        functionsDetails(module);
        break;
    default:
        break;
    }
    // Closes `kinddetails`; the next call closes `module`.
    end();
    end();
}

void Writer::imageryDetails(ImageryViewModule* module, bool saveDocumentSettings)
{
    DocumentModel* document = module->documentModel();
    // A view without a document leaves `kinddetails` empty.
    if (!document)
        return;
    // Only noted here, because the settings are to be stored once the workspace file itself is in
    // place.
    if (saveDocumentSettings)
        documentsToSave.append(document);
    // Applies to recordings only. Another kind of document skips these three elements but can
    // still have its calibration written below.
    if (isFileDocument(document)) {
        text("fileurl", relativeName(document));
        number("sliderdisplayunit", module->sliderDisplayUnit());
        // Stored as a digit count: 6 when microseconds are shown, 3 when they are not.
        number("fractionalsecondsprecision", document->filePlayer()->showMicrosecondsInTimes() ? 6 : 3);
    }
    const FovModel* fov = document->fovModel();
    if (fov && fov->valid())
        spatialCal(module, fov);
}

// Writes only the inputs of the selected method, so the elements present depend on `method`. The
// calibration model supplies the inputs, while `fov` supplies the resulting field of view for the
// manual method and for a disabled calibration. The caller has already checked that `fov` is
// valid.
void Writer::spatialCal(ImageryViewModule* module, const FovModel* fov)
{
    const SpatialCalibrationModel* cal = module->spatialCalibrationModel();
    if (!cal)
        return;
    start("spatialcal");
    // For indexes 1 to 5 the number written equals the selected index; every other index falls to
    // the default branch and is written as 3.
    switch (cal->selectedMethodIndex()) {
    case 1:
        number("method", 1);
        number("horizontalfovunit", cal->selectedHorizontalFovUnitIndex());
        number("fpawidthinpixels", cal->fpaWidthInPixels());
        real("horizontalfov", cal->horizontalFov());
        break;
    case 2:
        number("method", 2);
        real("pixelpitchinmicrons", cal->pixelPitchInMicrons());
        real("focallengthinmillimeters", cal->focalLengthInMillimeters());
        break;
    case 3:
        number("method", 3);
        // The manual values come from the field of view in force, not from the calibration model,
        // which supplies only the unit.
        real("manualihfov", fov->ihFov());
        real("manualivfov", fov->ivFov());
        number("manualfovunit", cal->selectedManualFovUnitIndex());
        break;
    case 4: {
        number("method", 4);
        number("roidistanceunit", cal->selectedDistanceUnitIndex());
        number("roilengthunit", cal->selectedLineRoiLengthUnitIndex());
        real("measuredroidistance", cal->measuredDistance());
        real("measuredroilinelength", cal->measuredLineRoiLength());
        const int selected = cal->selectedLineRoiIndex();
        const QStringList names = cal->lineRoiStringList();
        // The line ROI is stored by name, looked up from its index in the list. With nothing
        // selected, or an index beyond the list, the element is left out rather than written
        // empty.
        if (selected >= 0 && selected < names.size())
            text("lineroiname", names.at(selected));
        break;
    }
    case 5:
        number("method", 5);
        break;
    default:
        // A disabled calibration keeps the field of view in force as a manual one.
        number("method", 3);
        real("manualihfov", fov->ihFov());
        real("manualivfov", fov->ivFov());
        number("manualfovunit", 1);
        break;
    }
    end();
}

// Writes one `document` per tracked document with the names of the fields its filter lets through,
// then the text size.
void Writer::metadataDetails(MetadataModule* module)
{
    start("data");
    for (DocumentModel* document : module->documentTrackerListModel()->toList<DocumentModel>()) {
        start("document");
        sourceReference(document);
        start("filtertothesefields");
        const FrameInfoModel* info = document->frameInfo();
        const FrameInfoModelFilter* filter = document->frameInfoFilter();
        if (info && filter) {
            // Walks the rows of the frame information and not the filter, so the fields come out
            // in row order, and a filter name that has no row at the moment is not written. If
            // either model is absent, the element stays empty.
            for (int row = 0; row < info->rowCount(); ++row) {
                const QString name = info->nameAt(row);
                if (filter->isInFilter(name))
                    text("field", name);
            }
        }
        end();
        end();
    }
    end();
    start("config");
    number("textsize", module->textSize());
    end();
}

// The module's list mixes two sorts of entries: ROI trackers, each written as a `document`, and a
// list of deltas, written as `deltastracked`. The flags on the entry decide which of its models
// counts.
void Writer::statsDetails(StatsModule* module)
{
    start("data");
    const QList<StatsMixedDisplayModel*> entries = module->statsMixedDisplayListModel()->toList<StatsMixedDisplayModel>();
    for (int i = 0; i < entries.size(); ++i) {
        StatsMixedDisplayModel* entry = entries.at(i);
        if (entry->useRoiTrackerModel() && entry->roiTrackerModel()) {
            StatsRoiTrackerModel* tracker = entry->roiTrackerModel();
            start("document");
            sourceReference(tracker->documentModel());
            flag("useallrois", tracker->useAllRoisInDocument());
            // The single ROIs are listed only when the module does not follow all of them;
            // otherwise `useallrois` is 1 and there is no `roistracked` element.
            if (!tracker->useAllRoisInDocument()) {
                start("roistracked");
                for (RoiModel* roi : tracker->roisTracked()->toList<RoiModel>())
                    number("roi", roiPosition(tracker->documentModel(), roi));
                end();
            }
            // A delta list is written only when it is the last entry, so the data holds at most
            // one `deltastracked`, after all the documents.
            end();
        } else if (entry->useDeltaListModel() && entry->deltaListModel() && i == entries.size() - 1) {
            start("deltastracked");
            for (StatsDeltaModel* delta : entry->deltaListModel()->toList<StatsDeltaModel>()) {
                start("delta");
                // Deltas name their files in full, unlike `identity` elsewhere, which goes through
                // relativeName(). A source that is not a file gets neither element, but the ROI
                // name is written in any case, empty when there is no ROI.
                if (isFileDocument(delta->firstDoc())) {
                    text("firstdocsourcetype", QStringLiteral("file"));
                    text("firstdocidentity", delta->firstDoc()->filePlayer()->filename());
                }
                text("firstroi", delta->firstRoi() ? delta->firstRoi()->name() : QString());
                if (isFileDocument(delta->secondDoc())) {
                    text("seconddocsourcetype", QStringLiteral("file"));
                    text("seconddocidentity", delta->secondDoc()->filePlayer()->filename());
                }
                text("secondroi", delta->secondRoi() ? delta->secondRoi()->name() : QString());
                flag("prefixsourcename", delta->prefixSourceName());
                end();
            }
            end();
        }
    }
    end();
    start("config");
    start("showncolumns");
    // Pairs each column's switch with its name in the file. The table's order is the order of the
    // `column` elements, and a hidden column is simply absent, so the names must stay as they are
    // for existing files to be understood.
    const std::pair<bool, const char*> columns[] = {{module->showMean(), "mean"}, {module->showSum(), "sum"},
        {module->showIntensity(), "intensity"}, {module->showStdDev(), "stddev"},
        {module->showCenterPosition(), "centerposition"}, {module->showMinimumPosition(), "minimumposition"},
        {module->showMaximumPosition(), "maximumposition"}, {module->showNumPixels(), "numpixels"},
        {module->showSinglePixelArea(), "singlepixelarea"}, {module->showArea(), "area"},
        {module->showLength(), "length"}, {module->showEmissivity(), "emissivity"},
        {module->showDistance(), "distance"}};
    for (const auto& [shown, name] : columns) {
        if (shown)
            text("column", QLatin1String(name));
    }
    end();
    number("namecolumnwidth", module->nameColumnWidth());
    number("textsize", module->textSize());
    end();
}

/// The groups of a plot's items by data source, in the order the sources first occur.
template <typename Item>
QList<DataSourceMetadata> groupBySource(const QList<Item*>& items, bool fileSourcesOnly, const Writer& writer,
    void (*add)(DataSourceMetadata&, Item*))
{
    // Collects the items by a linear search over the groups made so far, which keeps both the
    // groups and the items within them in list order. Items from files A, B, A give two groups: A
    // with the first and third item, then B with the second.
    QList<DataSourceMetadata> groups;
    for (Item* item : items) {
        // A plot item may have no document, as a plotted measurement function does;
        // temporalPlotDetails() writes those separately.
        if (!item || !item->document())
            continue;
        const bool file = Writer::isFileDocument(item->document());
        if (!file && fileSourcesOnly)
            continue;
        // Sources that are not files all get the same type and an empty identity, so they compare
        // equal below and end up in one common group.
        const int type = file ? SOURCE_FILE : SOURCE_OTHER;
        const QString identity = file ? writer.relativeName(item->document()) : QString();
        auto group = std::find_if(groups.begin(), groups.end(),
            [&](const DataSourceMetadata& g) { return g.sourceType == type && g.identity == identity; });
        if (group == groups.end()) {
            groups.append(DataSourceMetadata());
            groups.last().sourceType = type;
            groups.last().identity = identity;
            // append() may move the list's storage and invalidate iterators, so `group` is taken
            // afresh from the end before it is used.
            group = groups.end() - 1;
        }
        add(*group, item);
    }
    return groups;
}

// Goes through the plot's items twice: first those with a file document, grouped by source, then
// those without a document that plot a measurement function. An item whose document is not a file
// appears in neither part.
void Writer::temporalPlotDetails(TemporalPlotModule* module)
{
    TemporalPlotModel* plot = module->temporalPlotModel();
    start("data");
    if (plot) {
        const QList<TemporalPlotItemModel*> items = plot->plots();
        // The item type is spelled out because a lambda converts to the function pointer parameter
        // only when the template argument need not be deduced from it. For the same reason the
        // lambda can capture nothing.
        const QList<DataSourceMetadata> groups = groupBySource<TemporalPlotItemModel>(items, true, *this,
            [](DataSourceMetadata& group, TemporalPlotItemModel* item) {
                // The braces fill RoiTemporalPlotItemSettings by position. The axis and the
                // statistic are both int, so swapping them, or reordering the struct's members,
                // would compile and store wrong values.
                group.temporalItems.append({roiPosition(item->document(), item->roi()), item->axis(),
                    item->statIndex(), item->visible()});
            });
        for (const DataSourceMetadata& group : groups) {
            start("document");
            text("sourcetype", QStringLiteral("file"));
            text("identity", group.identity);
            start("roistracked");
            for (const RoiTemporalPlotItemSettings& roi : group.temporalItems) {
                start("roi");
                number("index", roi.roiIndex);
                number("statindex", roi.statIndex);
                flag("visible", roi.visible);
                number("axis", roi.axis);
                end();
            }
            end();
            end();
        }
        for (TemporalPlotItemModel* item : items) {
            if (!item || item->document() || !item->func())
                continue;
            start("temporalplottedfunction");
            text("name", item->func()->name());
            // An alignment that is not valid is stored as 1, the default of
            // FunctionTemporalPlotItemSettings, so the file holds only valid ones.
            number("temporalalignment", Workspace::temporalAlignmentValid(item->align()) ? item->align() : 1);
            number("axis", item->axis());
            flag("visible", item->visible());
            end();
        }
    }
    end();
    start("config");
    // Without a plot model both `data` and `config` are still written, but empty.
    if (plot) {
        number("axisunitindex", plot->axisUnitIndex());
        flag("follow", plot->follow());
        real("xviewmin", plot->xViewMin());
        real("xviewmax", plot->xViewMax());
    }
    end();
}

// Works like the temporal plot's writer, except that it passes false for `fileSourcesOnly`, so
// profiles of sources that are not files are kept too.
void Writer::lineProfileDetails(LineProfilePlotModule* module)
{
    LineProfileModel* plot = module->lineProfileModel();
    start("data");
    if (plot) {
        const QList<DataSourceMetadata> groups = groupBySource<LineProfileItemModel>(plot->items()->toList<LineProfileItemModel>(), false, *this,
            [](DataSourceMetadata& group, LineProfileItemModel* item) {
                // Filled by position: the thick type comes before the thick statistic, as in
                // RoiLineProfileItemSettings, although the elements below are written the other
                // way round.
                group.lineProfileItems.append({roiPosition(item->document(), item->roi()), item->axis(),
                    item->isThick(), item->thickProfileTypeIndex(), item->thickProfileStatIndex(), item->visible()});
            });
        for (const DataSourceMetadata& group : groups) {
            start("document");
            // The group of the other sources gets no source elements; its ROIs follow all the
            // same.
            if (group.sourceType == SOURCE_FILE) {
                text("sourcetype", QStringLiteral("file"));
                text("identity", group.identity);
            }
            start("roistracked");
            for (const RoiLineProfileItemSettings& roi : group.lineProfileItems) {
                start("roi");
                number("index", roi.roiIndex);
                flag("visible", roi.visible);
                number("axis", roi.axis);
                flag("isthick", roi.thick);
                // A thin profile has no use for the two thick settings, so they are left out; the
                // record's defaults for them are -1.
                if (roi.thick) {
                    number("thickstat", roi.thickStatIndex);
                    number("thicktype", roi.thickTypeIndex);
                }
                end();
            }
            end();
            end();
        }
    }
    end();
    start("config");
    if (plot) {
        number("lengthunitindex", plot->lengthUnitIndex());
        flag("autoscale", plot->autoScale());
    }
    end();
}

void Writer::sourceInfoDetails(SourceInfoModule* module)
{
    start("data");
    for (DocumentModel* document : module->documentTrackerListModel()->toList<DocumentModel>()) {
        start("document");
        sourceReference(document);
        end();
    }
    end();
    start("config");
    number("textsize", module->textSize());
    end();
}

// Stores the camera identity and, when the module has a document, an empty `document` element that
// records only that there was one. This kind writes no `config`.
void Writer::recordInfoDetails(RecordInfoModule* module)
{
    start("data");
    text("cameraidentitytoreunite", module->cameraIdentityToUseForReunitingDocModel());
    if (module->documentModel()) {
        start("document");
        end();
    }
    end();
}

void Writer::functionsDetails(Module* module)
{
    // The functions module's own class keeps the name column's width; it is read through
    // its property so that the file does not depend on how that class is built.
    const QVariant width = module->property("baseNameColumnWidth");
    start("config");
    // If the module has no such property, the record's default of 220 is written, which keeps that
    // default in one place.
    number("basenamecolumnwidth", width.isValid() ? width.toInt() : FunctionsModuleWorkspaceMetadata().baseNameColumnWidth);
    number("textsize", module->textSize());
    end();
}

} // namespace

// Replaces the hook for all workspaces; passing an empty function removes it.
void Workspace::setSaveHookForTests(std::function<void()> hook)
{
    saveHook() = std::move(hook);
}

// Writes the whole workspace to `path` and returns whether the file was put in place. The
// workspace's URL, its dirty and untitled marks and the remembered file name change only after a
// successful commit, so a failed save leaves them as they were. With `saveDocumentSettings`, the
// stores of the shown documents are then requested; true does not mean that they have finished.
bool Workspace::save(const QString& path, bool saveDocumentSettings)
{
    const QString local = dialogpaths::localPath(path);
    // Logs the reason, tells the user if there is a main window, and returns false so that each
    // check can end with `return fail(...)`. The reason goes to the log only; the user's message
    // names just the file.
    auto fail = [&](const QString& why) {
        zvk::logger().WriteLine(("The workspace could not be saved to " + path + ": " + why).toStdString());
        if (m_backend) {
            m_backend->setMessageBoxTextToShowImmediately(QString());
            m_backend->setMessageBoxTextToShowImmediately(
                tr("The workspace could not be saved to %1.").arg(local.isEmpty() ? path : local));
        }
        return false;
    };
    // An untitled workspace has no file: nothing to tell the user, who is asked for one.
    if (path.isEmpty()) {
        zvk::logger().WriteLine("The workspace has no file to be saved to.");
        return false;
    }
    if (!m_backend)
        return fail(QStringLiteral("there is no main window"));
    if (local.isEmpty())
        return fail(QStringLiteral("it names no local file"));
    const QFileInfo target(local);
    // The canonical path resolves symbolic links, so relative names start from the real folder. It
    // is empty for a folder that does not exist, which is why the next check must come before
    // `folder` is used.
    const QDir folder(target.absoluteDir().canonicalPath());
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("its folder does not exist"));
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Every return
    // before that leaves an existing workspace file untouched.
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    Writer writer(xml, folder);
    xml.writeStartDocument();
    xml.writeComment(
        QStringLiteral("Please do not modify this workspace file. The behavior of the application may be adversely affected."));
    xml.writeStartElement(QStringLiteral("workspace"));
    writer.start("tabs");
    // The window's dimensions sit inside `tabs`, ahead of the first `tab`.
    writer.start("dimensions");
    // Never stores less than the minimum: with a minimum of 800, a window 640 wide is written as
    // 800.
    writer.number("width", std::max(WorkspaceHost::minimumWindowWidth(), m_backend->windowWidth()));
    writer.number("height", std::max(WorkspaceHost::minimumWindowHeight(), m_backend->windowHeight()));
    writer.flag("ismaximized", m_backend->isMaximized());
    writer.flag("isfullscreen", m_backend->isFullScreen());
    writer.end();
    const QList<Tab*> tabs = m_backend->tabs()->toList<Tab>();
    for (int t = 0; t < tabs.size(); ++t) {
        writer.start("tab");
        xml.writeAttribute(QStringLiteral("index"), QString::number(t));
        writer.text("title", tabs.at(t)->title());
        writer.number("layouttype", tabs.at(t)->layoutType());
        writer.start("frames");
        const QList<Frame*> frames = tabs.at(t)->frames()->toList<Frame>();
        for (int f = 0; f < frames.size(); ++f) {
            writer.start("frame");
            xml.writeAttribute(QStringLiteral("index"), QString::number(f));
            xml.writeAttribute(QStringLiteral("selectedmoduleindex"), QString::number(frames.at(f)->selectedModuleIndex()));
            writer.start("modules");
            for (int m = 0; m < frames.at(f)->moduleCount(); ++m)
                writer.module(frames.at(f)->moduleAt(m), m, saveDocumentSettings);
            writer.end();
            // The shares follow the closed `modules` element, still inside `frame`.
            writer.frameShares(frames.at(f));
            writer.end();
        }
        writer.end();
        writer.end();
    }
    writer.end();
    if (saveHook()) {
        // Flushing first hands what is buffered in the file object to the temporary file before
        // the hook runs. At this point the tabs are complete and the target has not been replaced.
        file.flush();
        saveHook()();
    }
    const ModuleNamingUtility* names = m_backend->moduleNamingUtility();
    // The seven suffixes are kept in this order in WorkspaceFileContent::suffixes too, so a change
    // of order here has to be matched there.
    writer.start("lastusedsuffixes");
    writer.number("statssuffix", names->statsModuleLastUsedSuffix());
    writer.number("temporalplotsuffix", names->temporalPlotLastUsedSuffix());
    writer.number("lineprofilesuffix", names->lineProfilePlotLastUsedSuffix());
    writer.number("metadatasuffix", names->metadataLastUsedSuffix());
    writer.number("sourceinfosuffix", names->sourceInfoLastUsedSuffix());
    writer.number("recordinfosuffix", names->recordInfoLastUsedSuffix());
    writer.number("measfuncsuffix", names->measFuncLastUsedSuffix());
    writer.end();
    writer.start("functions");
    if (MeasurementFunctionsModel* functions = m_backend->documentRegistry()->measurementFunctions()) {
        // The functions module's rows give the order the user arranged; a function with no
        // row (none can be made without one today) follows in the registry's order.
        QList<MeasurementFunctionModel*> ordered;
        QSet<MeasurementFunctionModel*> seen;
        // Adds a function on its first appearance and ignores null and repeats. With rows B, A and
        // a registry of A, B, C the result is B, A, C.
        auto take = [&](MeasurementFunctionModel* function) {
            if (function && !seen.contains(function)) {
                seen.insert(function);
                ordered.append(function);
            }
        };
        for (FunctionViewModel* row : m_backend->documentRegistry()->functionViewListModel()->toList<FunctionViewModel>())
            take(row ? row->func() : nullptr);
        for (MeasurementFunctionModel* function : functions->functions())
            take(function);
        for (MeasurementFunctionModel* function : ordered) {
            writer.start("function");
            writer.text("name", function->name());
            // HexRgb gives the form #rrggbb, so an alpha value is not stored.
            writer.text("color", function->color().name(QColor::HexRgb));
            writer.text("expression", function->expression());
            // Both elements are left out together when the unit is not overridden, which matches
            // the defaults of FunctionMetadata.
            if (function->unitOverridden()) {
                writer.flag("unitoverridden", true);
                writer.number("overridewiththisunit", static_cast<int>(function->overrideUnit()));
            }
            writer.end();
        }
    }
    writer.end();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The stream writer remembers a failed write to its device, so one check at the end covers all
    // the elements above. cancelWriting() keeps the incomplete text from ever replacing the
    // target.
    if (xml.hasError()) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    // The target is replaced here, and this step can still fail, so nothing in the application's
    // state may change before it.
    if (!file.commit())
        return fail(file.errorString());

    setUrl(path);
    m_backend->setWorkspaceDirty(false);
    m_backend->setWorkspaceUntitled(false);
    m_backend->appSettingsModel()->setWorkspaceFilename(path);
    for (DocumentModel* document : writer.documentsToSave)
        postSettingsSave(document);
    return true;
}

// Requests the store of one document's settings and counts it. `posted` is the total of the
// current round and `pending` what is still open: three documents give 3 and 3, and pending then
// falls to 0. If another save adds one document while 2 are pending, the counts become 4 and 3, in
// the same round.
void Workspace::postSettingsSave(DocumentModel* document)
{
    // Must come before whenPostedRequestsDone() below, so that the continuation waits for this
    // very store.
    document->saveWorkspace();
    // A save after the last one has been carried out starts a new count.
    if (m_settingsSavesPending == 0)
        m_settingsSavesPosted = 0;
    ++m_settingsSavesPosted;
    ++m_settingsSavesPending;
    emit settingsSavesChanged();
    // The worker runs its requests in order: this one runs once the store has been made.
    // A worker that goes first drops it, which cancels it: either way the count goes down.
    // A continuation attached to a request the worker has already finished runs at once,
    // inside this call: counting it done from the event loop keeps a save's stores all
    // counted before any is done, or the next one would start a new count.
    auto done = [this] {
        // The queued call runs in the thread this object lives in, and Qt drops it if the object
        // is destroyed first, so the lambda does not touch a dead workspace.
        QMetaObject::invokeMethod(
            this,
            [this] {
                --m_settingsSavesPending;
                emit settingsSavesChanged();
            },
            Qt::QueuedConnection);
    };
    document->whenPostedRequestsDone(this, done);
}
