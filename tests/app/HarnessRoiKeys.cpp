// Mode "roikeys": the sample paused on its first frame, two rectangles drawn with the mouse;
// the arrow keys move the selected one pixel by pixel, Tab selects the other and Delete removes
// it, as the user presses them over the image; the ROIs are then saved by the program and the
// moved rectangle's corners read back by xmllint.
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace harness;

namespace {

// A rectangle dragged from `from` to `to` (image pixels) in the rectangle mode of the ROI
// tool bar; the new ROI, or null.
RoiModel* drawRectangle(QQuickWindow* window, RoiImageView* view, RoiListModel* rois, QPoint from, QPoint to)
{
    QQuickItem* family = findNamed(window->contentItem(), QStringLiteral("polygonFamilyButton"));
    if (!clickItem(window, family))
        return nullptr;
    const int before = rois->count();
    const SImageViewGeometry& geometry = view->drawState().geometry;
    dragMouse(window, view->mapToScene(geometry.RealToVisible(from)), view->mapToScene(geometry.RealToVisible(to)));
    if (!waitUntil([&] { return rois->count() == before + 1; }, 5000))
        return nullptr;
    auto* roi = static_cast<RoiModel*>(rois->rois()->at(before));
    return roi->type() == RoiModel::RECT ? roi : nullptr;
}

QPointF topLeft(const RoiModel* roi)
{
    QPointF corner = roi->points().value(0);
    for (const QPointF& point : roi->points())
        corner = QPointF(std::min(corner.x(), point.x()), std::min(corner.y(), point.y()));
    return corner;
}

QString pointText(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

} // namespace

namespace harness {

void driveRoiKeys(QQuickWindow* window, Backend* backend, const QString& script, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* view = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!view)
        return;
    settle(500);
    RoiListModel* rois = document->rois();
    RoiModel* first = drawRectangle(window, view, rois, QPoint(120, 100), QPoint(200, 160));
    RoiModel* second = drawRectangle(window, view, rois, QPoint(300, 200), QPoint(380, 260));
    check(first && second, "two rectangles are drawn");
    if (!first || !second) {
        QCoreApplication::quit();
        return;
    }
    check(second->isSelected() && !first->isSelected(), "the rectangle drawn last is selected");

    // The keys go where the user's pointer and last click were: over the image.
    const QPointF start = topLeft(second);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left})
        QTest::keyClick(window, key);
    check(waitUntil([&] { return topLeft(second) == start + QPointF(2, 1); }, 5000),
        "Right three times, Down and Left move it by (2, 1): " + pointText(start) + " to " + pointText(topLeft(second)));
    check(topLeft(first) != start + QPointF(2, 1), "the other rectangle stays");

    // Tab walks the list, from the last rectangle around to the whole image, then to the first.
    QTest::keyClick(window, Qt::Key_Tab);
    check(waitUntil([&] { return rois->activeRoi() == rois->imageRoi(); }, 5000), "Tab goes around to the whole image");
    QTest::keyClick(window, Qt::Key_Tab);
    check(waitUntil([&] { return first->isActive() && first->isSelected() && !second->isSelected(); }, 5000),
        "Tab again selects the first rectangle alone");
    const QString kept = second->name();
    QTest::keyClick(window, Qt::Key_Delete);
    check(waitUntil([&] { return rois->count() == 2; }, 5000), "Delete removes the selected rectangle");
    check(rois->count() == 2 && static_cast<RoiModel*>(rois->rois()->at(1))->name() == kept,
        "the moved rectangle is the one left beside the whole image");
    window->grabWindow().save(folder + QStringLiteral("/roi_keys.png"));

    const QString file = folder + QStringLiteral("/roi keys.sroi");
    QFile::remove(file);
    view->saveRois(file);
    check(waitUntil([&] { return QFile::exists(file) && QFile(file).size() > 0; }, 10000), "the ROIs are saved");
    const QPointF moved = start + QPointF(2, 1);
    checkWithPython(script, {QStringLiteral("xml"), file,
        QStringLiteral("count(//*[@x='%1' and @y='%2'])").arg(moved.x()).arg(moved.y()), QStringLiteral("1")});
    QCoreApplication::quit();
}

} // namespace harness
