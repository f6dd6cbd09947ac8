// ROI Properties over every kind of ROI at the window's size: the whole-image ROI and the
// isotherms picked in the ROI tool bar's list, then one ROI of each shape the shapes popup
// offers, drawn with the mouse as its description says. Each time the dialog is 800 wide and
// nothing it shows reaches past its border.
#include "HarnessRoiShapes.h"
#include "HarnessSupport.h"

#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <vector>

namespace harness {

namespace {

constexpr int kWait = 15000;

// How a shape is drawn: one drag, or a drag that lays the first segment and clicks that add
// points, then a right click that ends the shape.
enum class EGesture { Drag, PolygonClicks, LineClicks };

struct SShape {
    const char* button;
    RoiModel::ETYPE type;
    EGesture gesture;
    // The drag's ends and the clicked points, as fractions of the image's width and height.
    QPointF from, to;
};

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where `item` draws in the window: a text that runs past its item, unclipped and not elided,
// counts with its whole run.
QRectF drawnRect(QQuickItem* item)
{
    QRectF r = sceneRect(item);
    if (!item->inherits("QQuickText") || item->clip())
        return r;
    const qreal run = item->property("contentWidth").toReal();
    if (run <= r.width())
        return r;
    const int align = item->property("horizontalAlignment").toInt();
    if (align & Qt::AlignRight)
        r.setLeft(r.right() - run);
    else if (align & Qt::AlignHCenter)
        r.adjust(-(run - r.width()) / 2, 0, (run - r.width()) / 2, 0);
    else
        r.setWidth(run);
    return r;
}

QString describe(QQuickItem* item)
{
    const QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                       : item->objectName();
    const QString text = item->property("text").toString();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text.left(40));
}

// Each shown item at or below `item` that draws outside `area`.
void collectOutside(QQuickItem* item, const QRectF& area, QStringList& outside)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->width() > 0 && item->height() > 0) {
        const QRectF drawn = drawnRect(item);
        if (!area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
            outside << describe(item) + ' ' + rectText(drawn);
    }
    for (QQuickItem* child : item->childItems())
        collectOutside(child, area, outside);
}

// ROI Properties for `roi` opened with the tool bar's button: everything it shows lies inside
// it, `named` among them; then Cancel closes it.
void checkFits(QQuickWindow* window, RoiModel* roi, const QStringList& named, const QString& what,
    const QString& folder)
{
    QQuickItem* bar = findNamed(windowRoot(window), QStringLiteral("roiSelectionToolbar"));
    check(clickItem(window, findNamed(bar, QStringLiteral("propertiesButton"))), what + ": ROI Properties is clicked");
    QObject* dialog = openedFor(window, roi);
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* shown = content ? content->parentItem() : nullptr;
    if (!shown)
        return;
    // Layouts settle in the frame after the dialog's values are loaded.
    settle(200);
    window->grabWindow().save(folder + QStringLiteral("/roiprops_fit_%1.png").arg(what));
    const QRectF area = sceneRect(shown);
    check(area.width() == 800 && QRectF(0, 0, window->width(), window->height()).contains(area),
        what + ": the dialog is 800 wide inside the window " + rectText(area));
    for (const QString& name : named) {
        QQuickItem* item = findNamed(shown, name);
        check(item && item->isVisible() && area.contains(drawnRect(item)),
            QStringLiteral("%1: %2 shows inside the dialog %3").arg(what, name, item ? rectText(drawnRect(item)) : "-"));
    }
    QStringList outside;
    collectOutside(shown, area, outside);
    check(outside.isEmpty(), QStringLiteral("%1: everything shown lies inside the dialog %2%3")
        .arg(what, rectText(area), outside.isEmpty() ? QString() : ": not " + outside.join(QStringLiteral(", "))));
    check(clickItem(window, findNamed(shown, QStringLiteral("cancelButton"))), what + ": Cancel is clicked");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, kWait), what + ": ROI Properties closes");
}

// A click of `button` at the window point `at`, the pointer moved there first.
void clickAt(QQuickWindow* window, Qt::MouseButton button, QPointF at)
{
    QTest::mouseMove(window, at.toPoint());
    QTest::mouseClick(window, button, Qt::NoModifier, at.toPoint());
    settle(100);
}

// The shape drawn with the shapes popup's button and the mouse; null when none is made.
RoiModel* drawShape(QQuickWindow* window, RoiImageView* view, RoiListModel* rois, QSize image, const SShape& shape)
{
    QQuickItem* bar = findNamed(windowRoot(window), QStringLiteral("roiSelectionToolbar"));
    QObject* popup = bar ? bar->property("shapesPopup").value<QObject*>() : nullptr;
    if (!popup || !clickItem(window, findNamed(bar, QStringLiteral("shapesButton")))
        || !waitUntil([&] { return popup->property("opened").toBool(); }, kWait))
        return nullptr;
    QQuickItem* content = popup->property("contentItem").value<QQuickItem*>();
    if (!clickItem(window, findNamed(content, QString::fromLatin1(shape.button)))
        || !waitUntil([&] { return !popup->property("visible").toBool(); }, kWait))
        return nullptr;
    const auto at = [&](QPointF fraction) {
        const QPoint pixel(qRound(fraction.x() * image.width()), qRound(fraction.y() * image.height()));
        return view->mapToScene(view->drawState().geometry.RealToVisible(pixel));
    };
    const int before = rois->count();
    dragMouse(window, at(shape.from), at(shape.to));
    // Points beyond the drag: one more for a line, two more for a polygon, beside its end.
    const QPointF step(0.06, 0.08);
    if (shape.gesture == EGesture::PolygonClicks) {
        clickAt(window, Qt::LeftButton, at(shape.to));
        clickAt(window, Qt::LeftButton, at(shape.to + step));
        clickAt(window, Qt::LeftButton, at(shape.from + QPointF(0, step.y())));
    }
    if (shape.gesture == EGesture::LineClicks) {
        clickAt(window, Qt::LeftButton, at(shape.to));
        clickAt(window, Qt::LeftButton, at(shape.to + step));
    }
    if (shape.gesture != EGesture::Drag)
        clickAt(window, Qt::RightButton, at(shape.to + step));
    if (!waitUntil([&] { return rois->count() == before + 1; }, kWait))
        return nullptr;
    RoiModel* roi = rois->roiAt(before);
    return roi && roi->type() == shape.type ? roi : nullptr;
}

} // namespace

QObject* openedFor(QQuickWindow* window, RoiModel* roi)
{
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("editRoiPropertiesDialog"));
    const bool opened = dialog && waitUntil([&] {
        return dialog->property("opened").toBool() && dialog->property("roi").value<RoiModel*>() == roi;
    }, kWait);
    check(opened, "ROI Properties opens for " + (roi ? roi->name() : QString()));
    return opened ? dialog : nullptr;
}

bool pickInRoiList(QQuickWindow* window, RoiModel* roi)
{
    QQuickItem* combo = findNamed(windowRoot(window), QStringLiteral("roiComboBox"));
    QObject* list = combo ? combo->property("popup").value<QObject*>() : nullptr;
    if (!list || !clickItem(window, combo) || !waitUntil([&] { return list->property("opened").toBool(); }, kWait))
        return false;
    QQuickItem* entry = nullptr;
    waitUntil([&] {
        entry = findItem(windowRoot(window), [&](QQuickItem* item) {
            QObject* global = item->inherits("QQuickItemDelegate") ? item->property("item").value<QObject*>() : nullptr;
            return global && global->property("roiModel").value<QObject*>() == roi;
        });
        return entry != nullptr;
    }, kWait);
    return clickItem(window, entry) && waitUntil([&] { return !list->property("visible").toBool(); }, kWait);
}

void checkRoiPropertiesFitEveryRoi(QQuickWindow* window, RoiImageView* view, DocumentModel* document,
    const QString& folder)
{
    RoiListModel* rois = document->rois();
    // The emissivity row's parts, which the drawn shapes show.
    const QStringList rows = {QStringLiteral("paletteStrip"), QStringLiteral("emissivityField"),
        QStringLiteral("calculateEmissivityButton"), QStringLiteral("emissivityInfoIcon"),
        QStringLiteral("emissivitySwitch"), QStringLiteral("distanceSwitch"), QStringLiteral("saveButton")};

    // The ROIs that the tool bar's list reaches: the whole image and the isotherms.
    std::vector<RoiModel*> listed = {rois->imageRoi()};
    for (int i = 1; i < rois->count(); ++i) {
        if (rois->roiAt(i)->type() == RoiModel::ISOTHERM)
            listed.push_back(rois->roiAt(i));
    }
    check(listed.size() >= 2, "the recording has its whole-image ROI and an isotherm");
    for (RoiModel* roi : listed) {
        const bool image = roi->type() == RoiModel::IMAGE;
        const QString what = image ? QStringLiteral("image") : QStringLiteral("isotherm_") + roi->name();
        check(pickInRoiList(window, roi), what + ": it is picked in the tool bar's list");
        checkFits(window, roi, {QStringLiteral("paletteStrip"), QStringLiteral("saveButton")}, what, folder);
    }

    // Each in a cell of its own, clear of the others.
    const std::vector<SShape> shapes = {
        {"rectangleShapeButton", RoiModel::RECT, EGesture::Drag, {0.05, 0.05}, {0.2, 0.2}},
        {"squareShapeButton", RoiModel::SQUARE, EGesture::Drag, {0.3, 0.05}, {0.42, 0.2}},
        {"ellipseShapeButton", RoiModel::ELLIPSE, EGesture::Drag, {0.55, 0.05}, {0.7, 0.2}},
        {"circleShapeButton", RoiModel::CIRCLE, EGesture::Drag, {0.78, 0.05}, {0.9, 0.2}},
        {"lineShapeButton", RoiModel::LINE, EGesture::Drag, {0.05, 0.35}, {0.2, 0.45}},
        {"multiLineShapeButton", RoiModel::MULTI_LINE, EGesture::LineClicks, {0.3, 0.35}, {0.38, 0.4}},
        {"freehandShapeButton", RoiModel::FREEHAND, EGesture::Drag, {0.55, 0.35}, {0.7, 0.45}},
        {"polygonShapeButton", RoiModel::POLYGON, EGesture::PolygonClicks, {0.78, 0.35}, {0.86, 0.38}},
        {"cursorShapeButton", RoiModel::CURSOR, EGesture::Drag, {0.1, 0.7}, {0.1, 0.7}},
        {"measurementCursorShapeButton", RoiModel::MEASUREMENT_CURSOR, EGesture::Drag, {0.35, 0.7}, {0.35, 0.7}},
        {"crosshairShapeButton", RoiModel::CROSSHAIR, EGesture::Drag, {0.6, 0.7}, {0.6, 0.7}},
    };
    for (const SShape& shape : shapes) {
        const QString what = QString::fromLatin1(shape.button).remove(QStringLiteral("ShapeButton"));
        RoiModel* roi = drawShape(window, view, rois, document->imageSize(), shape);
        check(roi != nullptr, what + ": the shape is drawn with the mouse");
        if (roi)
            checkFits(window, roi, rows, what, folder);
    }
}

} // namespace harness
