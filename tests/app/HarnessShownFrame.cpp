// Mode "shownframe": the sample paused, 50 typed into the frame number and a rectangle drawn
// with the mouse. The current image is exported as CSV through the export dialog (the format
// chosen in its list, the path typed into its file dialog); then a temporal plot of the
// rectangle's mean is built over all 100 frames from "Plot-based Modules", and a function
// plot from the functions module, each followed by the same export: numpy finds every CSV
// equal to the first. The radiometric JPEG of the current image carries frame 50 of the
// recording, and with both play limits typed as 50 the extract dialog copies that frame
// alone; both are read against the recording's own frame.

#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "export/ExportModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "OstrixModel.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"
#include "toolkit/ObjectListModel.h"

#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/RadiometricJpeg.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/ReduceObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace harness {

namespace {

// The frame number typed, 1-based as the bar shows it, and the recording's frame it is.
constexpr int kTypedFrame = 50;
constexpr uint32_t kShownFrame = kTypedFrame - 1;

// Clicks the item named `name` once it shows at or below `root`.
bool clickShown(QQuickWindow* window, QQuickItem* root, const QString& name)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = findNamed(root, name)) != nullptr && item->isVisible(); }, 10000);
    settle(300);
    return clickItem(window, item);
}

// Types `text` into the frame field the bar's label `labelName` opens, and presses Return.
bool typeFrame(QQuickWindow* window, QQuickItem* moduleView, const QString& labelName, const QString& text)
{
    QQuickItem* label = findNamed(moduleView, labelName);
    QTest::mouseMove(window, sceneRect(label).center().toPoint());
    settle(300);
    if (!clickItem(window, label))
        return false;
    QQuickItem* field = nullptr;
    if (!waitUntil([&] { return (field = findNamed(label, QStringLiteral("frameNumberField"))) && field->hasActiveFocus(); },
            3000))
        return false;
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    return waitUntil([&] { return !findNamed(label, QStringLiteral("frameNumberField")); }, 3000);
}

// Export > Export Current Image..., the format picked in the dialog's list by its text, the
// path typed into the file dialog, Export: true once the document reports it written.
bool exportCurrentImage(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document, const QString& format,
    const QString& path)
{
    const auto step = [](bool done, const QString& what) {
        if (!done)
            check(false, "exporting the current image: " + what);
        return done;
    };
    QQuickItem* root = window->contentItem();
    if (!step(clickItem(window, findNamed(moduleView, QStringLiteral("exportButton"))), "the Export button is clicked")
        || !step(clickShown(window, root, QStringLiteral("exportCurrentImageButton")), "its first entry is chosen"))
        return false;
    QObject* dialog = openedPopup(moduleView, QStringLiteral("exportDialogLoader"));
    if (!step(dialog && dialog->property("title").toString() == QStringLiteral("Export Current Image"),
            "the dialog opens titled \"Export Current Image\""))
        return false;
    auto* content = dialog->property("contentItem").value<QQuickItem*>();
    auto* model = dialog->property("model").value<ExportModel*>();
    const auto chosen = [&] {
        return model && model->availableExportFormatStrings().value(model->exportFormatIndex()) == format;
    };
    // The dialog keeps the format chosen last; another one is picked from its list.
    if (!chosen()) {
        QQuickItem* combo = findNamed(content, QStringLiteral("formatChoice"));
        if (!step(clickItem(window, combo), "the format list opens"))
            return false;
        QQuickItem* entry = nullptr;
        waitUntil([&] {
            entry = findItem(windowRoot(window), [&](QQuickItem* item) {
                return item != combo && item->property("highlighted").isValid()
                    && item->property("text").toString() == format;
            });
            return entry != nullptr;
        }, 5000);
        settle(300);
        if (!step(clickItem(window, entry) && waitUntil(chosen, 5000), format + " is chosen"))
            return false;
    }
    if (!step(clickItem(window, findNamed(content, QStringLiteral("chooseFileButton")))
                && waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000)
                && typeIntoQuickFileDialog(window, path),
            "the path is typed into the file dialog"))
        return false;
    QSignalSpy done(document, &DocumentModel::exportDone);
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    if (!step(clickItem(window, findNamed(footer, QStringLiteral("startExportButton"))), "Export is clicked"))
        return false;
    return step(waitUntil([&] { return done.count() == 1; }, 60000) && done[0][0].toBool() && QFileInfo::exists(path),
        "the export is reported written: " + (done.isEmpty() ? QString() : done[0][1].toString()));
}

// Places the module the back end offers with the first enabled place button of that tool
// tip: its loaded view, or null.
QQuickItem* placeOffered(QQuickWindow* window, Backend* backend, const QString& tip)
{
    if (!waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000))
        return nullptr;
    Module* module = backend->newModuleWaitingToBeFramedByUser();
    // The rightmost of them: the first frame holds the image.
    QQuickItem* place = nullptr;
    waitUntil([&] {
        findItem(window->contentItem(), [&](QQuickItem* item) {
            if (item->isEnabled()
                && (item->property("toolTipText").toString() == tip || item->property("text").toString() == tip)
                && (!place || sceneRect(item).x() > sceneRect(place).x()))
                place = item;
            return false;
        });
        return place != nullptr;
    }, 5000);
    settle(300);
    if (!clickItem(window, place) || !waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000))
        return nullptr;
    QQuickItem* view = nullptr;
    waitUntil([&] { return module && module->qmlLoaderDone() && (view = module->view()) && view->isVisible(); }, 15000);
    return view;
}

// A temporal plot of the rectangle from the imagery view's "Plot-based Modules", placed on
// the right and built over all 100 frames.
TemporalPlotModule* buildTemporalPlot(QQuickWindow* window, Backend* backend, QQuickItem* moduleView,
    DocumentModel* document, RoiModel* rect)
{
    QQuickItem* overlay = window->contentItem();
    const int index = int(document->rois()->rois()->indexOf(rect));
    check(clickItem(window, findNamed(moduleView, QStringLiteral("plotModulesButton"))), "\"Plot-based Modules\" is clicked");
    check(clickShown(window, overlay, QStringLiteral("temporalPlotAction")), "\"Temporal Plot Module\" is clicked");
    check(clickShown(window, overlay, QStringLiteral("roiChoice%1").arg(index)), "the rectangle is chosen");
    check(clickShown(window, overlay, QStringLiteral("statistic2")), "its mean is chosen");
    auto* module = waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000)
        ? qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser())
        : nullptr;
    if (!module || !placeOfferedModuleOnRight(window, backend, module))
        return nullptr;
    auto* curve = qobject_cast<TemporalPlotItemModel*>(module->temporalPlotModel()->items()->at(0));
    check(curve && curve->roi() == rect, "the module plots the rectangle");
    return waitUntil([&] { return curve && !curve->building() && curve->valueList().size() == 100; }, 60000) ? module
                                                                                                         : nullptr;
}

// The functions module with "Warm" (the rectangle's mean) added through its dialog, and the
// temporal plot its "Create Temporal Plot" places, built over all 100 frames.
bool buildFunctionPlot(QQuickWindow* window, Backend* backend, DocumentModel* document, RoiModel* rect)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::MEASUREMENT_FUNCTIONS, document, QString(), nullptr, nullptr,
        false);
    auto* module = waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000)
        ? qobject_cast<MeasurementFunctionsModule*>(backend->newModuleWaitingToBeFramedByUser())
        : nullptr;
    // The frame the temporal plot left empty.
    QQuickItem* view = module ? placeOffered(window, backend, QStringLiteral("Place In This Frame")) : nullptr;
    check(view != nullptr, QString("the functions module is placed (offered %1, framing %2)")
                               .arg(module != nullptr)
                               .arg(backend->newModuleFramingInProgress()));
    if (!view)
        window->grabWindow().save(QDir::tempPath() + QStringLiteral("/shownframe_functions.png"));
    if (!view || !clickItem(window, visibleItem(view, QStringLiteral("addFirstFunctionButton"))))
        return false;
    auto* dialog = view->property("functionDialog").value<QObject*>();
    if (!dialog || !waitUntil([&] { return dialog->property("opened").toBool(); }, 5000))
        return false;
    auto* content = dialog->property("contentItem").value<QQuickItem*>();
    QQuickItem* name = findNamed(content, QStringLiteral("nameField"));
    QQuickItem* editor = findNamed(content, QStringLiteral("formulaEditor"));
    if (!name || !editor)
        return false;
    name->setProperty("text", QStringLiteral("Warm"));
    editor->setProperty("text",
        module->chipifyFunction(QStringLiteral("doc[%1].roi[%2].mean").arg(document->moduleName(), rect->name())));
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    if (!clickItem(window, findNamed(content, QStringLiteral("validateButton"))))
        return false;
    settle(300);
    if (!clickItem(window, findNamed(footer, QStringLiteral("confirmFunctionButton")))
        || !waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000))
        return false;
    auto* row = qobject_cast<FunctionViewModel*>(backend->ostrixModel()->functionViewListModel()->at(0));
    if (!row || !row->func() || !row->func()->valid()
        || !clickItem(window, visibleItem(view, QStringLiteral("createPlotButton")))
        || !waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000))
        return false;
    auto* plot = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    check(plot && placeOffered(window, backend, QStringLiteral("Split And Place On Bottom")),
        "the function's temporal plot is placed");
    if (!plot)
        return false;
    TemporalPlotModel* plots = plot->temporalPlotModel();
    auto* curve = qobject_cast<TemporalPlotItemModel*>(plots->items()->at(0));
    // As the functions mode does: the placed plot is built by its model's build.
    plots->buildAll();
    return waitUntil([&] { return curve && !curve->building() && curve->values()->size() == 100; }, 120000);
}

// Frame `frame` of the recording at `path`, raw, as the imager-file registry reads it;
// empty when it cannot be read. `frames` gets the recording's frame count.
QByteArray recordedFrame(const QString& path, uint32_t frame, uint32_t& frames)
{
    frames = 0;
    const std::shared_ptr<zvk::file::IImagerFile> file
        = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path.toStdString(), 0);
    zvk::file::IImagerFileStream* stream = file ? file->stream(0) : nullptr;
    if (!stream)
        return {};
    frames = stream->numFrames();
    const uint64_t row = uint64_t{stream->width()} * zvk::DataTypeWidth(stream->dataType());
    QByteArray pixels(qsizetype(row * stream->height()), '\0');
    zvk::TypedImageView view{stream->dataType(), pixels.data(), stream->width(), stream->height(), 1, row,
        uint64_t(pixels.size())};
    zvk::reduce::CReduceObjectArray records;
    uint8_t preset = 0;
    if (frame >= frames || pixels.isEmpty() || !stream->GetFrame(view, frame, preset, records))
        return {};
    return pixels;
}

// Numpy's reading of each CSV's grid of values against the first's: "ok", or what differs.
QString numpyCompares(const QStringList& csvs)
{
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QStringLiteral(R"py(
import sys
import numpy as np
def grid(path):
    rows = []
    for line in open(path, encoding="utf-8-sig"):
        cells = [c for c in line.strip().split(",") if c]
        try:
            rows.append([float(c) for c in cells])
        except ValueError:
            continue
    return np.array([r for r in rows if len(r) > 1])
shown = grid(sys.argv[1])
if shown.size < 1000:
    print("the frame's CSV holds %d values" % shown.size)
    sys.exit(1)
for path in sys.argv[2:]:
    other = grid(path)
    if other.shape != shown.shape or not np.array_equal(other, shown):
        off = np.abs(other - shown).max() if other.shape == shown.shape else other.shape
        print("%s is not the frame shown (off by %s)" % (path, off))
        sys.exit(1)
print("ok")
)py")} + csvs);
    if (!python.waitForFinished(60000))
        return QStringLiteral("python did not finish");
    return QString::fromUtf8(python.readAll()).trimmed();
}

}  // namespace

void driveShownFrame(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    // Keys reach the file dialog's location field only in the active window.
    check(activateForKeys(window), "the window is active for the keyboard");
    FilePlayerModel* player = document->filePlayer();
    check(typeFrame(window, moduleView, QStringLiteral("frameNumberLabel"), QString::number(kTypedFrame))
            && waitUntil([&] { return player->frameNumber() == kShownFrame; }, 5000),
        QString("%1 typed into the frame number shows frame %1 (index %2)").arg(kTypedFrame).arg(player->frameNumber()));
    RoiModel* rect = drawRoiWithMouse(window, painted, document, QStringLiteral("polygonFamilyButton"), QPoint(420, 180),
        QPoint(600, 330));
    check(rect && rect->type() == RoiModel::RECT, "a rectangle is drawn with the mouse");
    if (!rect) {
        QCoreApplication::quit();
        return;
    }
    settle(500);

    const QString out = folder + QStringLiteral("/shownframe");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    const QString csv = QStringLiteral("Comma Separated Value (CSV)");
    const QString shown = out + QStringLiteral("/shown.csv");
    check(exportCurrentImage(window, moduleView, document, csv, shown), "the frame shown is exported as CSV");

    TemporalPlotModule* temporal = buildTemporalPlot(window, backend, moduleView, document, rect);
    check(temporal != nullptr, "a temporal plot of the rectangle is built over the 100 frames");
    check(player->frameNumber() == kShownFrame, "the view still shows frame 50");
    const QString afterTemporal = out + QStringLiteral("/after temporal.csv");
    check(exportCurrentImage(window, moduleView, document, csv, afterTemporal),
        "the current image is exported as CSV after the temporal plot");
    // Its frame closed again, the functions module takes the place beside the image.
    check(temporal && clickItem(window, closeButtonOf(window, temporal)), "the temporal plot's frame is closed");
    settle(500);

    check(buildFunctionPlot(window, backend, document, rect), "a function plot of its mean is built over the 100 frames");
    const QString afterFunction = out + QStringLiteral("/after function.csv");
    check(exportCurrentImage(window, moduleView, document, csv, afterFunction),
        "the current image is exported as CSV after the function plot");
    const QString compared = numpyCompares({shown, afterTemporal, afterFunction});
    check(compared == QStringLiteral("ok"), "numpy finds each CSV equal to the frame shown: " + compared);

    uint32_t frames = 0;
    const QByteArray recorded = recordedFrame(recording, kShownFrame, frames);
    check(!recorded.isEmpty() && frames == 100, "the registry reads frame 50 of the recording");

    const QString jpeg = out + QStringLiteral("/radiometric.jpg");
    check(exportCurrentImage(window, moduleView, document, QStringLiteral("JPEG (Radiometric)"), jpeg),
        "the current image is exported as a radiometric JPEG");
    zvk::CMemFile payload;
    const bool extracted = zvk::ExtractRadiometricJpeg(zvk::fileSystem(), jpeg.toStdString(), &payload);
    const QString embedded = out + QStringLiteral("/embedded") + QFileInfo(recording).suffix().prepend('.');
    QFile embeddedFile(embedded);
    if (extracted && embeddedFile.open(QIODevice::WriteOnly)) {
        embeddedFile.write(reinterpret_cast<const char*>(payload.data()), qint64(payload.size()));
        embeddedFile.close();
    }
    uint32_t embeddedFrames = 0;
    check(extracted && recordedFrame(embedded, 0, embeddedFrames) == recorded && embeddedFrames == 1,
        QString("the radiometric JPEG carries frame 50 alone (%1 frames)").arg(embeddedFrames));

    // Both play limits at 50, then Export > Extract File... into a folder typed in its dialog.
    check(typeFrame(window, moduleView, QStringLiteral("boundEndLabel"), QString::number(kTypedFrame))
            && typeFrame(window, moduleView, QStringLiteral("boundStartLabel"), QString::number(kTypedFrame))
            && waitUntil([&] { return player->boundStart() == kShownFrame && player->boundEnd() == kShownFrame; }, 5000),
        QString("both play limits are typed as 50 (%1, %2)").arg(player->boundStart()).arg(player->boundEnd()));
    QSignalSpy done(document, &DocumentModel::exportDone);
    check(clickItem(window, findNamed(moduleView, QStringLiteral("exportButton")))
            && clickShown(window, window->contentItem(), QStringLiteral("extractFileButton")),
        "\"Extract File...\" is chosen");
    QObject* extract = openedPopup(moduleView, QStringLiteral("extractDialogLoader"));
    auto* content = extract ? extract->property("contentItem").value<QQuickItem*>() : nullptr;
    const QString copies = out + QStringLiteral("/copies");
    QDir().mkpath(copies);
    check(content && clickItem(window, findNamed(content, QStringLiteral("chooseFolderButton")))
            && waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000)
            && throughQuickFileDialog(window, false, QStringLiteral("copies"), out),
        "the extraction's folder is chosen in its dialog");
    QQuickItem* name = content ? findNamed(content, QStringLiteral("baseFilename")) : nullptr;
    check(clickItem(window, name) && waitUntil([&] { return name->hasActiveFocus(); }, 3000), "the name field has the keyboard");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("frame50"))
        QTest::keyClick(window, c.toLatin1());
    auto* footer = extract ? extract->property("footer").value<QQuickItem*>() : nullptr;
    check(footer && clickItem(window, findNamed(footer, QStringLiteral("extractButton"))), "Extract is clicked");
    check(waitUntil([&] { return done.count() == 1; }, 60000) && done[0][0].toBool(),
        "the extraction is reported complete: " + (done.isEmpty() ? QString() : done[0][1].toString()));
    // The recording is written in the format the registry proposes, with its suffix; the
    // message names it.
    const QString copy = done.isEmpty() ? QString() : done[0][1].toString().section(QStringLiteral("\r\n"), 1);
    check(QFileInfo(copy).dir() == QDir(copies) && QFileInfo(copy).completeBaseName() == QStringLiteral("frame50"),
        "the copy is named as typed in the typed folder: " + copy);
    uint32_t copied = 0;
    check(recordedFrame(copy, 0, copied) == recorded && copied == 1,
        QString("the extracted recording is frame 50 alone (%1 frames)").arg(copied));
    settle(500);
    window->grabWindow().save(folder + QStringLiteral("/shownframe.png"));
    QCoreApplication::quit();
}

}  // namespace harness
