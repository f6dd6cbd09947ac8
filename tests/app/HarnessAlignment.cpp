// Mode "alignment": the sample with a visible picture paused at its first frame, its
// alignment window opened from the imagery view, four points placed on both images, and the
// aligned preview made on the worker; then its spatial calibration window, which applies a
// calibration from the field of view and shows it back as manual entry; then an alignment
// of moved points applied (the parallax proposal saying why a recording cannot give one),
// the recording closed and opened again, and the window showing the same points, from which
// the same matrix is applied again.
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "alignment/AlignmentImageView.h"
#include "alignment/AlignmentModel.h"
#include "alignment/SpatialCalibrationModel.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/FovModel.h"
#include "imageview/RoiImageView.h"
#include "modules/ImageryViewModule.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

using namespace harness;

namespace {

// The window opened from the imagery view's bar: its rules, a calibration applied from
// 0.5 rad over 640 pixels, and the document's answer shown as manual entry.
void checkSpatialCalibration(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* moduleView,
    const QString& folder)
{
    // A failed check does not leave the function, so what the next steps need is tested again and
    // ends this part early.
    ImageryViewModule* module = firstImageryView(backend);
    SpatialCalibrationModel* model = module ? module->spatialCalibrationModel() : nullptr;
    check(model != nullptr, "the imagery view has its spatial calibration model");
    if (!model)
        return;
    check(clickItem(window, findNamed(moduleView, QStringLiteral("spatialCalibrationButton"))),
        "the bar's spatial calibration button is clicked");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("spatialCalibrationWindowLoader"));
    // The loaded item is a window and not a QQuickItem, so it is read as a QObject and then cast.
    auto* calibration = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
    // Both sides have to agree: the model's flag says the window is wanted, exposure says that it
    // really is on the screen.
    check(model->windowVisible() && calibration && waitUntil([&] { return calibration->isExposed(); }, 10000),
        "the spatial calibration window is shown");
    if (!calibration)
        return;
    check(calibration->width() == 480 && calibration->height() == 600 &&
            calibration->title() == QStringLiteral("Spatial Calibration"),
        "the window is 480 x 600, titled \"Spatial Calibration\"");
    QQuickItem* content = calibration->contentItem();
    QQuickItem* status = findNamed(content, QStringLiteral("statusText"));
    check(status && status->property("text").toString() == QStringLiteral("Spatial calibration is not set."),
        "the sample starts without a calibration");
    // The values go straight into the model instead of being typed, so the flags that tell a
    // user's edit from a loaded value are set by hand too. The last one comes after the values,
    // and the status text is read once the bindings have settled.
    model->setUserUpdatedMethodViaWindow(true);
    model->setSelectedMethodIndex(SpatialCalibrationModel::SCM_CALC_FROM_FOV);
    model->setFpaWidthInPixels(640);
    model->setHorizontalFov(0.5);
    model->setUserMadeChanges(true);
    settle(200);
    check(status && status->property("text").toString() == QStringLiteral("Changes have not been saved."),
        "an edit is reported unsaved");
    // 0.5 rad over 640 pixels is 0.00078125 rad a pixel, or 781.25 microradians. Only "781" is
    // looked for, so the number of decimals shown does not matter.
    QQuickItem* result = findNamed(content, QStringLiteral("resultText"));
    check(result && result->property("text").toString().contains(QStringLiteral("781")),
        "the result shows 781.25 microradians");
    calibration->grabWindow().save(folder + "/spatial_calibration.png");
    check(clickItem(calibration, findNamed(content, QStringLiteral("applyButton"))), "Apply is clicked");
    // The value comes back through the document, which takes time, hence the wait. 781.25 has an
    // exact binary form, so it is compared without a tolerance.
    check(waitUntil([&] { return document->fovModel()->valid() && document->fovModel()->ihFov() == 781.25; }, 10000),
        "the document's field of view becomes 781.25 microradians");
    check(waitUntil([&] {
        return status && status->property("text").toString() == QStringLiteral("Spatial calibration is set.");
    }, 5000),
        "the window says the calibration is set");
    // Apply leaves the window open, so Cancel is what closes it here. The model's flag must go
    // down along with the window.
    check(clickItem(calibration, findNamed(content, QStringLiteral("cancelButton"))), "Cancel is clicked");
    check(waitUntil([&] { return !calibration->isVisible() && !model->windowVisible(); }, 5000),
        "Cancel closes the window");
}

// The alignment file as Python's json module reads it: the count, the four infrared and
// the four visible points and the nine matrix elements, as exact decimal texts; empty when
// it cannot be read.
QStringList alignmentFileNumbers(const QString& path)
{
    // Reading with another JSON parser shows that the file is valid JSON, not merely something the
    // application can read back. Python's repr of a float is the shortest text that converts back
    // to the same double, so nothing is lost on the way and equal texts mean equal numbers.
    static const char* script = "import json, sys\n"
                                "d = json.load(open(sys.argv[1]))\n"
                                "v = [d['numPoints']] + [c for p in d['irPoints'] + d['visiblePoints'] "
                                "for c in (p['x'], p['y'])] + d['transformMatrix']\n"
                                "print(' '.join(repr(float(x)) for x in v))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // A Python that cannot be started, runs too long or fails on the file gives an empty list,
    // which the callers' checks turn into a failure.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(' ');
}

// Whether the numbers of the file hold `ir` and `visible` as its four pairs.
bool fileHoldsPoints(const QStringList& numbers, const QList<QPointF>& ir, const QList<QPointF>& visible)
{
    // Four pairs give 1 count, 8 infrared and 8 visible coordinates and 9 matrix elements: 26
    // numbers. The size is tested first, so the indexes below stay in range.
    if (numbers.size() != 26 || numbers[0].toDouble() != 4.0 || ir.size() != 4 || visible.size() != 4)
        return false;
    // Infrared pair i is at 1 + 2i and 2 + 2i, the visible one 8 places further. For i = 3 these
    // are 7 and 8, then 15 and 16; the matrix, from 17 on, is not compared here. Equality is
    // exact, as the numbers went through the file without rounding.
    for (int i = 0; i < 4; ++i) {
        if (numbers[1 + 2 * i].toDouble() != ir[i].x() || numbers[2 + 2 * i].toDouble() != ir[i].y() ||
            numbers[9 + 2 * i].toDouble() != visible[i].x() || numbers[10 + 2 * i].toDouble() != visible[i].y())
            return false;
    }
    return true;
}

// The alignment window of the module's view, shown on its points page with four pairs and
// their preview; null (the failure checked) when it does not get there.
QQuickWindow* alignmentOnPointsPage(QQuickItem* moduleView, AlignmentModel* model, DocumentModel* document)
{
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("alignmentWindowLoader"));
    if (!loader)
        return nullptr;
    // The QML function is called directly, so the loader's item can be read right after it.
    QMetaObject::invokeMethod(loader, "open");
    auto* alignment = qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>());
    check(alignment && waitUntil([&] { return alignment->isExposed(); }, 10000) &&
            waitUntil([&] { return model->step() == AlignmentModel::STEP_ALIGN_METHOD; }, 5000),
        "the alignment window is shown on its method page");
    if (!alignment)
        return nullptr;
    // A recording with a restored alignment already has four pairs; then the choice is left as it
    // stands.
    if (model->numPoints() != 4)
        clickItem(alignment, findNamed(alignment->contentItem(), QStringLiteral("fourPoints")));
    clickItem(alignment, findNamed(alignment->contentItem(), QStringLiteral("nextButton")));
    // The preview is made on the worker and arrives later than the page change. Its size, twice
    // the infrared picture each way, is the sign that it is there.
    check(model->step() == AlignmentModel::STEP_ALIGN && waitUntil([&] {
        return model->irPoints().size() == 4 && model->alignedImage().size() == document->irImage().size() * 2;
    }, 10000),
        "the points page shows four pairs and their preview");
    return alignment;
}

// From the points page to the final preview and "Finish": the alignment file written anew.
QStringList finishAlignment(QQuickWindow* alignment, AlignmentModel* model, const QString& file)
{
    // With the old file gone, its existence further down proves that this run wrote it. Without
    // this the second call would be satisfied by the file of the first.
    QFile::remove(file);
    clickItem(alignment, findNamed(alignment->contentItem(), QStringLiteral("nextButton")));
    check(model->step() == AlignmentModel::STEP_PREVIEW, "Next leads to the final preview");
    // The same button serves as "Finish" on the last page, so it is found by the same name.
    clickItem(alignment, findNamed(alignment->contentItem(), QStringLiteral("nextButton")));
    // Closing and writing may end in either order, so both are waited for before the file is read.
    check(waitUntil([&] { return !alignment->isVisible() && QFileInfo::exists(file); }, 10000),
        "Finish closes the window and writes " + file);
    return alignmentFileNumbers(file);
}

// An alignment applied, the recording closed and opened again: the wizard has the points
// back, and applying them again writes the same matrix. On the way, the parallax proposal
// says that a recording gives no sensor windows.
void checkAlignmentRestored(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* moduleView,
    const QString& folder)
{
    auto* model = qobject_cast<AlignmentModel*>(document->alignment());
    QQuickWindow* alignment = alignmentOnPointsPage(moduleView, model, document);
    if (!alignment)
        return;
    QQuickItem* content = alignment->contentItem();
    check(clickItem(alignment, findNamed(content, QStringLiteral("paramsButton"))), "\"Params\" is clicked");
    QQuickItem* update = nullptr;
    // The popup's button is looked up anew at each poll and kept in the variable outside. The
    // click stands after the wait because it needs the item found there.
    check(waitUntil([&] { return (update = visibleItem(content, QStringLiteral("parallaxUpdateButton"))) != nullptr; },
              5000) && clickItem(alignment, update),
        "its \"Update\" asks for the points from the camera geometry");
    QQuickItem* message = findNamed(content, QStringLiteral("parallaxMessage"));
    check(message && message->isVisible() &&
            message->property("text").toString().contains(QStringLiteral("does not give the sensor sizes and windows")),
        "the window says that the recording gives no sensor windows: " +
            (message ? message->property("text").toString() : QStringLiteral("(no message)")));
    alignment->grabWindow().save(folder + "/alignment_parallax.png");
    // The message lies outside the popup, so clicking it is the click beside it.
    clickItem(alignment, message);
    check(waitUntil([&] { return !visibleItem(content, QStringLiteral("parallaxUpdateButton")); }, 5000),
        "a click beside the popup closes it");

    // The first infrared cross moved with the keyboard, six pixels right and three down.
    const QList<QPointF> defaults = model->irPoints();
    // Both panes hold a view of the same name, so the search starts inside the infrared pane.
    QQuickItem* irPane = findNamed(content, QStringLiteral("irPane"));
    QQuickItem* irView = irPane ? findNamed(irPane, QStringLiteral("alignmentImageView")) : nullptr;
    // Key presses reach the focused item of the active window, so activation and focus come before
    // the first key.
    alignment->requestActivate();
    waitUntil([&] { return alignment->isActive(); }, 5000);
    if (irView)
        irView->forceActiveFocus();
    // Tab selects the first cross; after that each arrow key moves it by one pixel.
    QTest::keyClick(alignment, Qt::Key_Tab);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(alignment, Qt::Key_Right);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(alignment, Qt::Key_Down);
    // Reading with value(0) gives a null point for an empty list instead of an invalid access, so
    // polling is possible while the list changes.
    check(waitUntil([&] { return model->irPoints().value(0) == defaults.value(0) + QPointF(6, 3); }, 5000),
        "the keys move the first infrared cross by (6, 3)");
    // Copied now, because the recording and its model are closed before these points are compared
    // with the restored ones.
    const QList<QPointF> ir = model->irPoints();
    const QList<QPointF> visible = model->visiblePoints();
    const QUrl url(document->filePlayer()->filename());
    const QFileInfo recording(url.toLocalFile());
    // The alignment file lies beside the recording and drops only the last suffix: "run.1.fts"
    // would give "run.1-align.json".
    const QString file = recording.absolutePath() + "/" + recording.completeBaseName() + "-align.json";
    const QStringList applied = finishAlignment(alignment, model, file);
    check(fileHoldsPoints(applied, ir, visible), "Python reads the four pairs back from the file: " + applied.join(' '));

    // Closed and opened again, as the window does it.
    QMetaObject::invokeMethod(window, "removeImageryModuleAndDeleteDocument", Q_ARG(QVariant, QVariant::fromValue(document)));
    // An empty document list means that the recording is gone. From here on the old document,
    // model and window must not be used; the steps below find their successors.
    check(waitUntil([&] { return backend->ostrixModel()->documents()->size() == 0; }, 10000), "the recording is closed");
    QMetaObject::invokeMethod(window, "openFile", Q_ARG(QVariant, url.toString()));
    QQuickItem* place = nullptr;
    // The question where to put the recording does not have to appear. If it does not come within
    // five seconds, the test goes on without a click.
    if (waitUntil([&] { return (place = visibleItem(window->contentItem(), "Place In This Frame")) != nullptr; }, 5000))
        clickItem(window, place);
    ImageryViewModule* module = nullptr;
    QQuickItem* view = nullptr;
    DocumentModel* reopened = nullptr;
    // Every poll looks up the module, its view and its document again, since they come into being
    // one after another. Opening is complete only when the player says so.
    check(waitUntil([&] {
        module = firstImageryView(backend);
        view = loadedView(module);
        reopened = module ? module->documentModel() : nullptr;
        return view && reopened && reopened->filePlayer()->opened();
    }, 20000), "the recording opens again in an imagery view");
    auto* again = reopened ? qobject_cast<AlignmentModel*>(reopened->alignment()) : nullptr;
    if (!again)
        return;
    // The points are read back after the recording has opened, so they get their own wait. The
    // visible ones are compared after that wait has succeeded.
    check(waitUntil([&] { return again->numPoints() == 4 && SameAlignmentPoints(again->irPoints(), ir); }, 10000) &&
            SameAlignmentPoints(again->visiblePoints(), visible),
        "the reopened recording's wizard has the applied points back");
    // The new view has a loader of its own, so this is a newly made window and not the one closed
    // before.
    QQuickWindow* second = alignmentOnPointsPage(view, again, reopened);
    if (!second)
        return;
    check(SameAlignmentPoints(again->irPoints(), ir) && SameAlignmentPoints(again->visiblePoints(), visible),
        "the points page shows them");
    second->grabWindow().save(folder + "/alignment_restored.png");
    const QStringList reapplied = finishAlignment(second, again, file);
    // Two failed reads would both give empty lists and compare equal, so an empty result is ruled
    // out first. The comparison covers all the numbers as text, so a matrix that differs in its
    // last digit fails.
    check(!reapplied.isEmpty() && reapplied == applied,
        "applied again, they give the same file, matrix included: " + reapplied.join(' '));
}

// The recording of the first imagery view closed with its frame's close button, its
// alignment window made and still there.
void closeFromItsFrame(QQuickWindow* window, Backend* backend)
{
    ImageryViewModule* module = firstImageryView(backend);
    QQuickItem* view = loadedView(module);
    QQuickItem* loader = view ? findNamed(view, QStringLiteral("alignmentWindowLoader")) : nullptr;
    // The window was hidden by "Finish" but the loader still holds it. That is the state wanted
    // here: the frame must close while a hidden window still hangs on the recording.
    check(loader && loader->property("item").value<QObject*>() != nullptr, "the recording has its alignment window");
    QQuickItem* close = closeButtonOf(window, module);
    check(clickItem(window, close), "the recording's frame is closed with its close button");
    // The question about saving comes only if there is something to save, so its absence is no
    // failure. When it shows, it has to be answered or the recording stays open.
    QQuickItem* dontSave = nullptr;
    if (waitUntil([&] { return (dontSave = visibleItem(window->contentItem(), "dontSaveButton")) != nullptr; }, 2000))
        clickItem(window, dontSave);
    check(waitUntil([&] { return backend->ostrixModel()->documents()->size() == 0; }, 10000), "the recording is closed");
    // Gives bindings that lose their objects time to report, before the caller checks for QML
    // warnings.
    settle(500);
}

} // namespace

namespace harness {

// The order of the parts matters. The calibration check needs the document opened here, the
// restore check closes that document and opens it again, and the last part closes the reopened one
// with its window already made. Warnings are checked after that, when everything has been torn
// down.
void driveAlignment(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    auto* model = qobject_cast<AlignmentModel*>(document->alignment());
    check(model != nullptr, "the document has its alignment wizard");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("alignmentWindowLoader"));
    check(loader != nullptr, "the imagery view offers the alignment window");
    if (!model || !loader) {
        // Without the wizard or its window nothing further can be driven, so the run ends with a
        // failing exit code.
        QCoreApplication::exit(1);
        return;
    }
    QMetaObject::invokeMethod(loader, "open");
    auto* alignment = qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>());
    check(alignment && waitUntil([&] { return alignment->isExposed(); }, 10000), "the alignment window is shown");
    check(waitUntil([&] { return model->step() == AlignmentModel::STEP_ALIGN_METHOD; }, 5000),
        "the wizard starts on the method page");
    check(alignment && alignment->width() == 960 && alignment->height() == 768, "the window is 960 x 768");
    if (!alignment) {
        QCoreApplication::exit(1);
        return;
    }
    checkReadable(alignment, "the alignment window",
        {"Use 3 points (recommended)", "Use 4 points (may result in image distortion)"},
        folder + "/alignment_method.png");
    clickItem(alignment, findNamed(alignment->contentItem(), QStringLiteral("fourPoints")));
    check(model->numPoints() == 4, "four point pairs are chosen");
    clickItem(alignment, findNamed(alignment->contentItem(), QStringLiteral("nextButton")));
    check(model->step() == AlignmentModel::STEP_ALIGN, "the points page follows");
    // The points are not there as soon as the page shows; they come with the first preview, so
    // they are waited for.
    check(waitUntil([&] { return model->irPoints().size() == 4 && model->visiblePoints().size() == 4; }, 10000),
        "the preview places four default points on each image");
    // An infrared picture of 320 x 256, for example, has to give a preview of 640 x 512.
    check(waitUntil([&] { return model->alignedImage().size() == document->irImage().size() * 2; }, 10000),
        QString("the aligned preview is twice the infrared size (%1 x %2)")
            .arg(model->alignedImage().width())
            .arg(model->alignedImage().height()));
    // Default points on a picture twice the infrared size: the identity.
    check(waitUntil([&] { return !document->visibleImage().isNull(); }, 5000), "the visible picture arrived");
    // The model having its points is not enough: each pane's own view must have received the
    // picture and the four crosses.
    for (const QString& pane : {QStringLiteral("irPane"), QStringLiteral("visPane")}) {
        QQuickItem* paneItem = findNamed(alignment->contentItem(), pane);
        auto* view = paneItem ? qobject_cast<AlignmentImageView*>(
                                    findNamed(paneItem, QStringLiteral("alignmentImageView")))
                              : nullptr;
        check(view && waitUntil([&] { return view->points().size() == 4 && !view->image().isNull(); }, 5000),
            QString("the %1 shows its image with four crosses").arg(pane));
    }
    // Leaves time for the crosses to be painted before the window is captured.
    settle(500);
    alignment->grabWindow().save(folder + "/alignment_points.png");
    alignment->close();
    // The window's interest makes the document supply both pictures. Closed here without "Finish",
    // the window must withdraw it for the infrared and the visible one alike.
    check(waitUntil([&] { return !document->wantIR() && !document->wantVisible(); }, 5000),
        "closing the window stops wanting both images");
    checkSpatialCalibration(window, backend, document, moduleView, folder);
    checkAlignmentRestored(window, backend, document, moduleView, folder);
    closeFromItsFrame(window, backend);
    checkNoQmlWarnings("once the recordings with an alignment window are closed");
    QCoreApplication::quit();
}

} // namespace harness
