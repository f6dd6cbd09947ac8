/*
 * Keeps the open documents and the lists of views over them, and renders still previews of
 * recordings. A new document is listed and made active before any file is opened in it, and a
 * closed one leaves the list before its deletion is scheduled. Signals about function plots are
 * passed on through the measurement functions model. The preview path uses none of the registry's
 * state: each call opens its own pipeline, picks palette, unit and frame, and renders into a fresh
 * image. The image provider at the end puts that path behind QML image requests.
 */
#include "OstrixModel.h"

#include "alignment/AlignmentModel.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "imageview/ImageView.h"
#include "imageview/PaletteImageProvider.h"
#include "document/models/PaletteListModel.h"
#include "imageview/RoiImageView.h"
#include "imageview/SegmentedPaletteView.h"
#include "plots/TemporalPlotItemModel.h"
#include "formats/QZRFileSystem.h"

#include "zvk/File.h"
#include "zvk/XMLFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

#include <QJSEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QtQml/qqml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

OstrixModel::OstrixModel(QObject* parent)
    : QObject(parent), m_documents(true, nullptr), m_lineProfiles(true, nullptr), m_histograms(true, nullptr),
      m_temporalPlots(true, nullptr), m_functionViews(true, nullptr)
{
    m_palettes = new PaletteListModel(this);
    m_quickCollection = new QuickCollectionModel(this);
    m_recordMemoryLimit = new RecordMemoryLimitModel(this);
    m_measurementFunctions = new MeasurementFunctionsModel(this, this);
    // The lists are members, not heap objects, and have no QObject parent, so the QML engine's
    // garbage collector must be told never to delete them.
    for (ObjectListModel* list : {&m_documents, &m_lineProfiles, &m_histograms, &m_temporalPlots, &m_functionViews})
        QJSEngine::setObjectOwnership(list, QJSEngine::CppOwnership);

    QSettings settings;
    m_globalRecordCount = settings.value(QStringLiteral("recordCount"), 1u).toUInt();
    auto* factory = zvk::file::imagerFileFactory();
    // With no stored setting the factory's current preference is the default, so writing it back
    // changes nothing.
    const bool preferAts = settings.value(QStringLiteral("preferAtsFormat"), factory->preferAtsFormat()).toBool();
    factory->setPreferAtsFormat(preferAts);
}

// The lists go in the reverse order of their construction; the QObject base then deletes
// the remaining children (documents among them) at once.
OstrixModel::~OstrixModel() = default;

QString OstrixModel::configDir() const
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return QUrl::fromLocalFile(dir).toString();
}

void OstrixModel::setShowAllRois(bool show)
{
    // An unchanged value emits nothing, which keeps bindings from being evaluated again and
    // two-way bindings from looping. The three setters below work the same way.
    if (show == m_showAllRois)
        return;
    m_showAllRois = show;
    emit showAllRoisChanged();
}

void OstrixModel::setDrawRoiNames(bool draw)
{
    if (draw == m_drawRoiNames)
        return;
    m_drawRoiNames = draw;
    emit drawRoiNamesChanged();
}

void OstrixModel::setDrawMinMaxMarkers(bool draw)
{
    if (draw == m_drawMinMaxMarkers)
        return;
    m_drawMinMaxMarkers = draw;
    emit drawMinMaxMarkersChanged();
}

void OstrixModel::setDrawRoiOnImageStat(bool draw)
{
    if (draw == m_drawRoiOnImageStat)
        return;
    m_drawRoiOnImageStat = draw;
    emit drawRoiOnImageStatChanged();
}

void OstrixModel::someDocumentModelWorkerUpdatedTheGlobalRecordCount(uint value)
{
    // Stored and announced without a comparison, so an unchanged count also emits the signal.
    m_globalRecordCount = value;
    emit globalRecordCountChanged();
}

void OstrixModel::documentRecordedFile(const QString& url) { m_quickCollection->addRecentItem(url); }

void OstrixModel::functionTemporalPlotUpdated(TemporalPlotDataPtr data)
{
    // The signal emitted is the functions model's own, so its listeners need no connection to the
    // document that produced the data. The next two methods do the same.
    emit m_measurementFunctions->temporalPlotUpdated(data);
}

void OstrixModel::functionTemporalPlotDirty(TemporalPlotDataPtr data)
{
    emit m_measurementFunctions->temporalPlotDirty(data);
}

void OstrixModel::functionTemporalPlotBuilt(TemporalPlotDataPtr data, bool success)
{
    emit m_measurementFunctions->temporalPlotBuilt(data, success);
}

// Null is allowed and leaves no document active.
void OstrixModel::setActiveDocument(DocumentModel* document)
{
    if (document == m_activeDocument)
        return;
    DocumentModel* previous = m_activeDocument;
    // The member changes before either flag does, so code reacting to a flag already reads the new
    // active document. The old document is switched off first, so the two are not flagged active
    // together.
    m_activeDocument = document;
    if (previous)
        previous->setIsActive(false);
    if (document)
        document->setIsActive(true);
    emit activeDocumentChanged(document);
}

DocumentModel* OstrixModel::createDocument()
{
    auto* document = new DocumentModel(this, this);
    document->attachAlignment(new AlignmentModel(document));
    // Listed before it is activated, so that whoever hears of the new active document can already
    // find it in `documents`.
    m_documents.append(document);
    setActiveDocument(document);
    m_measurementFunctions->documentAdded(document);
    return document;
}

DocumentModel* OstrixModel::createDocument(const QString& fname)
{
    DocumentModel* document = createDocument();
    // By now the document is listed, active and known to the functions model, so anything the open
    // reports reaches a registered document.
    document->filePlayer()->open(fname);
    return document;
}

DocumentModel* OstrixModel::createDualDocument(const QString& irFname, const QString& visibleFname)
{
    DocumentModel* document = createDocument();
    document->filePlayer()->openDual(irFname, visibleFname);
    return document;
}

void OstrixModel::deleteDocument(DocumentModel* document)
{
    // Removal doubles as the membership test: a second call for the same document finds nothing to
    // remove and stops here, so `closed` is not emitted twice.
    if (!document || !m_documents.remove(document))
        return;
    // The document is already out of the list, so row 0 is a remaining one: with A, B, C and B
    // active, deleting B activates A, while deleting C leaves B active. The last document's
    // removal sets null.
    if (document == m_activeDocument)
        setActiveDocument(m_documents.size() > 0 ? static_cast<DocumentModel*>(m_documents.at(0)) : nullptr);
    emit document->closed(document);
    // Deletion waits for the event loop, so slots of `closed` and callers still on the stack can
    // use the pointer until they return.
    document->deleteLater();
}

DocumentModel* OstrixModel::documentFromUuid(const QUuid& uuid) const
{
    for (DocumentModel* document : m_documents.toList<DocumentModel>())
        if (document->uuid() == uuid)
            return document;
    return nullptr;
}

DocumentModel* OstrixModel::documentFromModuleName(const QString& name) const
{
    // The first match in list order wins if several documents share a name.
    for (DocumentModel* document : m_documents.toList<DocumentModel>())
        if (document->moduleName() == name)
            return document;
    return nullptr;
}

// ---- File preview ----------------------------------------------------------------------------

namespace {

// Best effort: a missing record, unreadable XML or an unknown palette name leaves the pipeline's
// palette as it was, and the preview goes on.
void ApplyStoredPalette(zvk::ir::CPipeline& pipeline)
{
    auto record = pipeline.reduceObjects().GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, false);
    PaletteListModel* palettes = PaletteListModel::instance();
    if (!record || record->xml.empty() || !palettes)
        return;
    zvk::CXMLFile xml;
    if (!xml.LoadFromString(record->xml))
        return;
    zvk::CXMLFile::CNode* root = xml.root;
    // The settings element need not be the first top-level node; comments or other nodes before it
    // are skipped.
    while (root && !(root->type == zvk::CXMLFile::NODE_ELEMENT && root->name == "workspaceFileSettings"))
        root = root->next;
    if (!root)
        return;
    zvk::CXMLFile::CNode* element = root->FindChild("palette");
    if (!element)
        return;
    const QString name = zvk::toqstr(element->GetAttribute("name"));
    if (name.isEmpty())
        return;
    if (const auto palette = palettes->paletteByName(name))
        pipeline.SetPalette(palette.data());
}

// A package keeps the document's stored view settings in its settings stream, not among
// the recording's records; a document's open copies them into the "Workspace" record, so
// the preview does the same before it reads the palette from there.
void LoadPackageSettings(CQZRFileSystem& container, zvk::ir::CPipeline& pipeline)
{
    const std::unique_ptr<zvk::IFile> settings = container.OpenSettings();
    if (!settings)
        return;
    const int64_t size = settings->GetSize();
    // View settings are a few kilobytes of text; anything beyond this is damage.
    constexpr int64_t kMaxSettingsBytes = int64_t{64} << 20;
    if (size <= 0 || size > kMaxSettingsBytes)
        return;
    std::string text(static_cast<size_t>(size), '\0');
    settings->Seek(0, 1);
    // The size limit above is 67108864 bytes, so the cast to 32 bits loses nothing. A short read
    // drops the text and leaves the record untouched, rather than storing cut-off XML.
    if (settings->Read(text.data(), static_cast<uint32_t>(size)) != static_cast<uint32_t>(size))
        return;
    if (auto record = pipeline.reduceObjects().GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, true))
        record->xml = std::move(text);
}

}  // namespace

namespace {

// The recording behind a preview's identifier opened, with at least one frame and its source
// information.
bool OpenForPreview(const QString& url, CQZRFileSystem& container, zvk::ir::CPipeline& pipeline)
{
    const std::string path =
        zvk::topath(url.startsWith(QLatin1String("file:")) ? QUrl(url, QUrl::TolerantMode).toLocalFile() : url);
    if (CQZRFileSystem::IsQZRFile(path)) {
        if (!container.Open(zvk::fileSystem(), path) || !pipeline.Open(&container, container.defaultFile()))
            return false;
        // Must follow the pipeline's open, since the settings go into that recording's reduce
        // objects. Its failure does not fail the preview.
        LoadPackageSettings(container, pipeline);
    } else if (!pipeline.Open(path)) {
        return false;
    }
    // `generateFilePreview` relies on both checks: it dereferences the source information without
    // a test and computes `frames - 1`, which would wrap around at zero frames.
    return pipeline.numFrames() > 0 && pipeline.reduceObjects().GetSourceInfo(false);
}

}  // namespace

bool OstrixModel::filePreviewOpens(const QString& url)
{
    zvk::ir::CPipeline pipeline;
    CQZRFileSystem container;
    // True promises only the open; reading, reducing or rendering the frame can still fail later.
    return OpenForPreview(url, container, pipeline);
}

QImage OstrixModel::generateFilePreview(const QString& url)
{
    zvk::ir::CPipeline pipeline;
    CQZRFileSystem container;
    if (!OpenForPreview(url, container, pipeline))
        return {};
    const uint32_t frames = pipeline.numFrames();
    const auto info = pipeline.reduceObjects().GetSourceInfo(false);
    ApplyStoredPalette(pipeline);
    if (info->dataType == zvk::RGB24 || info->dataType == zvk::RGB48)
        pipeline.SetScaleOptions(zvk::ir::EScaleMode::RGB, 2, 5, 0, false);
    std::vector<zvk::EUnit> units;
    if (pipeline.GetUnits(units) && !units.empty()) {
        zvk::EUnit unit = units.front();
        // The outer loop runs over the preferences, so their order decides, not the file's: units
        // {COUNTS, TEMPERATURE_USER} give TEMPERATURE_USER. With none of the four on offer the
        // file's first unit stays.
        for (zvk::EUnit preferred : {zvk::TEMPERATURE_FACTORY, zvk::TEMPERATURE_USER, zvk::RGB_AVERAGE, zvk::COUNTS}) {
            if (std::find(units.begin(), units.end(), preferred) != units.end()) {
                unit = preferred;
                break;
            }
        }
        pipeline.setUnit(unit);
    }
    bool read = false;
    if (info->superframing) {
        uint32_t frame = 0;
        bool outOfRange = false, discarded = false;
        bool found = pipeline.FirstFrame(-2, frame, outOfRange, 0, frames - 1, 0xFFFFFFFFu, &discarded);
        // A recording may hold nothing but incomplete superframes. When the search came up empty
        // because some were discarded, it is repeated with discarding off, so that such a file
        // still gets a preview.
        if (!found && discarded) {
            pipeline.filePlayer().setDiscardIncompleteSuperframes(false);
            found = pipeline.FirstFrame(-2, frame, outOfRange, 0, frames - 1, 0xFFFFFFFFu, &discarded);
        }
        read = found && pipeline.GetSuperframe(frame);
    } else {
        read = pipeline.GetFrame(0);
    }
    if (!read || !pipeline.Reduce())
        return {};
    pipeline.UpdateSegmentation();
    pipeline.UpdateStats();
    pipeline.UpdateScale();
    const zvk::SSize size = pipeline.renderedSize();
    if (size.width == 0 || size.height == 0)
        return {};
    QImage image(static_cast<int>(size.width), static_cast<int>(size.height), QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // The view points into the QImage's own buffer, so rendering needs no second copy. The row
    // stride must come from the image, because QImage pads rows to 4 bytes: a width of 5 takes 15
    // bytes of pixels but a stride of 16.
    zvk::TypedImageView view;
    view.type = zvk::RGB24;
    view.data = image.bits();
    view.width = size.width;
    view.height = size.height;
    view.depth = 1;
    view.rowStride = static_cast<uint64_t>(image.bytesPerLine());
    view.planeStride = view.rowStride * size.height;
    if (!pipeline.RenderImage(view))
        return {};
    return image;
}

QImage PreviewImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image = OstrixModel::generateFilePreview(id);
    // A request with a zero or negative side keeps the rendered size. Otherwise the image is
    // stretched to exactly the requested size: 640x480 asked for as 160x160 loses its proportions.
    if (!image.isNull() && requestedSize.width() > 0 && requestedSize.height() > 0 && requestedSize != image.size())
        image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (size)
        *size = image.size();
    return image;
}

#include "moc_OstrixModel.cpp"
