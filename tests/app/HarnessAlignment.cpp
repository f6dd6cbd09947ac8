// Mode "alignment": the sample with a visible picture paused at its first frame, its
// alignment window opened from the imagery view, four points placed on both images, and the
// aligned preview made on the worker; then its spatial calibration window, which applies a
// calibration from the field of view and shows it back as manual entry.
#include "HarnessSupport.h"

#include "Backend.h"
#include "alignment/AlignmentImageView.h"
#include "alignment/AlignmentModel.h"
#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/models/FovModel.h"
#include "imageview/RoiImageView.h"
#include "modules/ImageryViewModule.h"
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

using namespace harness;

namespace {

// The window opened from the imagery view's bar: its rules, a calibration applied from
// 0.5 rad over 640 pixels, and the document's answer shown as manual entry.
void checkSpatialCalibration(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* moduleView,
    const QString& folder)
{
    ImageryViewModule* module = firstImageryView(backend);
    SpatialCalibrationModel* model = module ? module->spatialCalibrationModel() : nullptr;
    check(model != nullptr, "the imagery view has its spatial calibration model");
    if (!model)
        return;
    check(clickItem(window, findNamed(moduleView, QStringLiteral("spatialCalibrationButton"))),
        "the bar's spatial calibration button is clicked");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("spatialCalibrationWindowLoader"));
    auto* calibration = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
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
    model->setUserUpdatedMethodViaWindow(true);
    model->setSelectedMethodIndex(SpatialCalibrationModel::SCM_CALC_FROM_FOV);
    model->setFpaWidthInPixels(640);
    model->setHorizontalFov(0.5);
    model->setUserMadeChanges(true);
    settle(200);
    check(status && status->property("text").toString() == QStringLiteral("Changes have not been saved."),
        "an edit is reported unsaved");
    QQuickItem* result = findNamed(content, QStringLiteral("resultText"));
    check(result && result->property("text").toString().contains(QStringLiteral("781")),
        "the result shows 781.25 microradians");
    calibration->grabWindow().save(folder + "/spatial_calibration.png");
    check(clickItem(calibration, findNamed(content, QStringLiteral("applyButton"))), "Apply is clicked");
    check(waitUntil([&] { return document->fovModel()->valid() && document->fovModel()->ihFov() == 781.25; }, 10000),
        "the document's field of view becomes 781.25 microradians");
    check(waitUntil([&] {
        return status && status->property("text").toString() == QStringLiteral("Spatial calibration is set.");
    }, 5000),
        "the window says the calibration is set");
    check(clickItem(calibration, findNamed(content, QStringLiteral("cancelButton"))), "Cancel is clicked");
    check(waitUntil([&] { return !calibration->isVisible() && !model->windowVisible(); }, 5000),
        "Cancel closes the window");
}

} // namespace

namespace harness {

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
    clickItem(alignment, findNamed(alignment->contentItem(), QStringLiteral("fourPoints")));
    check(model->numPoints() == 4, "four point pairs are chosen");
    clickItem(alignment, findNamed(alignment->contentItem(), QStringLiteral("nextButton")));
    check(model->step() == AlignmentModel::STEP_ALIGN, "the points page follows");
    check(waitUntil([&] { return model->irPoints().size() == 4 && model->visiblePoints().size() == 4; }, 10000),
        "the preview places four default points on each image");
    check(waitUntil([&] { return model->alignedImage().size() == document->irImage().size() * 2; }, 10000),
        QString("the aligned preview is twice the infrared size (%1 x %2)")
            .arg(model->alignedImage().width())
            .arg(model->alignedImage().height()));
    // Default points on a picture twice the infrared size: the identity.
    check(waitUntil([&] { return !document->visibleImage().isNull(); }, 5000), "the visible picture arrived");
    for (const QString& pane : {QStringLiteral("irPane"), QStringLiteral("visPane")}) {
        QQuickItem* paneItem = findNamed(alignment->contentItem(), pane);
        auto* view = paneItem ? qobject_cast<AlignmentImageView*>(
                                    findNamed(paneItem, QStringLiteral("alignmentImageView")))
                              : nullptr;
        check(view && waitUntil([&] { return view->points().size() == 4 && !view->image().isNull(); }, 5000),
            QString("the %1 shows its image with four crosses").arg(pane));
    }
    settle(500);
    alignment->grabWindow().save(folder + "/alignment_points.png");
    alignment->close();
    check(waitUntil([&] { return !document->wantIR() && !document->wantVisible(); }, 5000),
        "closing the window stops wanting both images");
    checkSpatialCalibration(window, backend, document, moduleView, folder);
    QCoreApplication::quit();
}

} // namespace harness
