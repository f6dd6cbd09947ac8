// Mode "alignment": the sample with a visible picture paused at its first frame, its
// alignment window opened from the imagery view, four points placed on both images, and the
// aligned preview made on the worker.
#include "HarnessSupport.h"

#include "Backend.h"
#include "alignment/AlignmentImageView.h"
#include "alignment/AlignmentModel.h"
#include "document/DocumentModel.h"
#include "imageview/RoiImageView.h"
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

using namespace harness;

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
    QCoreApplication::quit();
}

} // namespace harness
