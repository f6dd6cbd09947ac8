// Mode "popupplaces": the imagery view's large popups on the sample, each opened with its own
// button in layouts 0, 1 and 3. Where the module's frame has room around it a popup lies
// outside the frame; where it has none (one frame) it lies next to its button inside the
// module; in no layout does it cover the main tool bar or open far from its button. With
// segmentation switched on in the single frame, the narrowed segmentation popup leaves the
// colour bar's slider free. At the smallest size the same popups, opened from the view moved
// into each frame of the 2 x 2 layout and of the side-by-side one, never cover its frame's
// header or its buttons; and none dims more than the tab's other frames.
// Mode "chooserkeys": Escape in the ROI chooser that "Plot-based Modules" > "Temporal Plot
// Module" and "Table-based Modules" > "Statistics Module" open beside their popup, with the
// pointer still on the entry that opened it: the first Escape closes the chooser alone, the
// second the popup beneath. And the cascade to a rectangle's line-profile statistics, each
// level clear of the one it came from where the window's edge leaves no room on the right.
#include "HarnessPopupPlaces.h"

#include "HarnessKeys.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"

#include <QCoreApplication>
#include <QLineF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace harness {

namespace {

// A popup of the view and the button that opens it.
struct SOpener {
    QString button;
    QString popup;
    // The colour bar's popups, which open beside the buttons at its foot.
    bool besideColourBar = false;
    // The entry of "More Actions" that stands for the button where the bar is too narrow.
    QString overflowEntry = {};
};

// The popup covers neither its frame's header nor the module's tool bar and colour-bar buttons.
void checkControlsFree(const QRectF& area, QQuickItem* view, ImageryViewModule* module, const QString& what)
{
    const QRectF whole = sceneRect(frameItemOf(module)), inside = sceneRect(view);
    const QRectF header(whole.left(), whole.top(), whole.width(), inside.top() - whole.top());
    check(!area.intersects(header.adjusted(1, 1, -1, -1)),
        QStringLiteral("%1 leaves its frame's header free (%2; the header %3)").arg(what, rectText(area), rectText(header)));
    for (const char* name : {"imageryToolBar", "isothermsButton", "segmentationButton"}) {
        const QRectF bar = sceneRect(findNamed(view, QString::fromLatin1(name)));
        check(!bar.isEmpty() && !area.intersects(bar.adjusted(1, 1, -1, -1)),
            QStringLiteral("%1 leaves the module's %2 free (%3; it at %4)").arg(what, name, rectText(area), rectText(bar)));
    }
}

// Opens the popup with its button, or through "More Actions" where the bar hides the button:
// the control clicked, or null when the popup does not open.
QQuickItem* openWith(QQuickWindow* window, QQuickItem* view, const SOpener& opener)
{
    QQuickItem* button = view ? findNamed(view, opener.button) : nullptr;
    bool clicked = false;
    if (!button && view && !opener.overflowEntry.isEmpty()) {
        button = findNamed(view, QStringLiteral("moreActionsButton"));
        clicked = clickItem(window, button) && clickPath(window, {opener.overflowEntry});
    } else {
        clicked = clickItem(window, button);
    }
    return clicked && waitOpen(window, opener.popup) ? button : nullptr;
}

// Qt's dimming behind a modal popup: an item of the overlay as large as the window.
QQuickItem* windowDimmer(QQuickWindow* window)
{
    const QRectF shown(0, 0, window->width(), window->height());
    for (QQuickItem* child : windowRoot(window)->childItems()) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem* layer : child->childItems()) {
            if (layer->isVisible() && layer->opacity() > 0 && sceneRect(layer).contains(shown))
                return layer;
        }
    }
    return nullptr;
}

void checkPlace(QQuickWindow* window, ImageryViewModule* module, int layout, const SOpener& opener)
{
    QQuickItem* view = loadedView(module);
    const QString what = QStringLiteral("%1 in layout %2").arg(opener.popup).arg(layout);
    QQuickItem* button = openWith(window, view, opener);
    if (!button) {
        check(false, what + " opens with its button " + opener.button);
        closeLeftovers(window);
        return;
    }
    const QRectF area = popupArea(namedPopup(window, opener.popup)), at = sceneRect(button), inside = sceneRect(view);
    const QRectF toolBar = sceneRect(findNamed(windowRoot(window), QStringLiteral("mainToolBar")));
    const QRectF shown(0, 0, window->width(), window->height());
    const QString where = QStringLiteral("(%1, %2 %3 x %4; its button at %5, %6; the module %7, %8 to %9, %10)")
                              .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
                              .arg(at.x()).arg(at.y()).arg(inside.left()).arg(inside.top())
                              .arg(inside.right()).arg(inside.bottom());
    check(!toolBar.isEmpty() && !area.intersects(toolBar), what + " leaves the main tool bar free " + where);
    Frame* frame = module->frame();
    // Outside the frame a popup follows the frame's edge, which the tool bar's buttons may
    // stand some way along; the colour bar's buttons stand at the frame's edge.
    const double farthest = opener.besideColourBar || !frameHasRoom(frame) ? 60 : 320;
    check(gapBetween(area, at) <= farthest,
        QStringLiteral("%1 opens next to its button, %2 pixels away %3").arg(what).arg(gapBetween(area, at)).arg(where));
    if (frameHasRoom(frame) && (opener.besideColourBar || fitsASide(window, module, area.size()))) {
        check(outsideOnOfferedSide(area, inside, frame, shown),
            what + " lies outside the module's frame on a side with room " + where);
    } else if (frameHasRoom(frame)) {
        // Too large for every side with room: next to its button in the module, over neither
        // the frame's header nor the module's controls.
        check(area.top() >= inside.top() - 1 && area.bottom() <= inside.bottom() + 1,
            what + " fits no side and lies within the module's height " + where);
        checkControlsFree(area, view, module, what);
    } else {
        check(inside.adjusted(-1, -1, 1, 1).contains(area), what + " lies inside the module " + where);
    }
    checkDimming(window, module, what);
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitGone(window, opener.popup), what + " closes on Escape");
    closeLeftovers(window);
}

// In the single frame the segmentation popup, switched on, narrows off the colour bar's slider.
void checkSliderFree(QQuickWindow* window, ImageryViewModule* module, const QString& folder)
{
    QQuickItem* view = loadedView(module);
    if (!clickItem(window, view ? findNamed(view, QStringLiteral("segmentationButton")) : nullptr)
        || !waitOpen(window, QStringLiteral("segmentationPopup"))) {
        check(false, "the segmentation popup opens again");
        return;
    }
    QObject* popup = namedPopup(window, QStringLiteral("segmentationPopup"));
    check(clickItem(window, findNamed(windowRoot(window), QStringLiteral("segmentationSwitch"))),
        "\"Enable Segmentation\" is switched on");
    QQuickItem* slider = findNamed(view, QStringLiteral("segmentationSlider"));
    const bool narrowed = waitUntil([&] {
        return slider && slider->isVisible() && popup->property("width").toInt() == 470
               && !popupArea(popup).intersects(sceneRect(slider));
    }, 5000);
    const QRectF area = popupArea(popup), bar = sceneRect(slider);
    window->grabWindow().save(folder + QStringLiteral("/popupplaces_segmentation.png"));
    check(narrowed && sceneRect(view).adjusted(-1, -1, 1, 1).contains(area),
        QStringLiteral("the popup, 470 wide inside the module, leaves the slider free (%1 to %2; slider %3 to %4)")
            .arg(area.left()).arg(area.right()).arg(bar.left()).arg(bar.right()));
    check(clickItem(window, findNamed(windowRoot(window), QStringLiteral("segmentationSwitch"))),
        "and switched off again");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitGone(window, QStringLiteral("segmentationPopup")), "Escape closes it");
}

// The chooser `entry` of the popup `beneath` opens, the pointer still on `entry`: Escape
// closes the chooser alone, and a second Escape the popup beneath.
void checkChooserEscape(QQuickWindow* window, QQuickItem* moduleView, const QString& button, const QString& beneath,
    const QString& entry)
{
    const QString chooser = QStringLiteral("roiChooserPopup");
    check(clickItem(window, findNamed(moduleView, button)) && waitOpen(window, beneath), beneath + " opens");
    check(clickPath(window, {entry}) && waitOpen(window, chooser), entry + " opens the ROI chooser beside it");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitGone(window, chooser), "Escape closes the ROI chooser opened from " + entry);
    check(isOpen(namedPopup(window, beneath)), beneath + " stays open under it");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitGone(window, beneath) && isGone(namedPopup(window, chooser)), "a second Escape closes " + beneath);
    closeLeftovers(window);
}

// At the smallest size, from each frame of the layout: the popup covers neither its frame's
// header nor the module's tool bar and colour-bar buttons, wherever it finds room.
void checkClearOfOwnFrame(QQuickWindow* window, Backend* backend, ImageryViewModule* module, int layout,
    const SOpener& opener, const QString& folder)
{
    for (int index = 0; index < Layout::maxFrames; ++index) {
        Frame* frame = module->frame();
        Frame* target = frame && frame->tab() ? frame->tab()->frameAt(index) : nullptr;
        if (!target || !target->container())
            continue;
        const QString what = QStringLiteral("%1 in layout %2, frame %3 at 1200 px").arg(opener.popup).arg(layout).arg(index);
        if (!moveViewToFrame(window, backend, module, index)) {
            check(false, "the imagery view moves into the frame of " + what);
            continue;
        }
        settle(300);
        QQuickItem* view = loadedView(module);
        if (!openWith(window, view, opener)) {
            check(false, what + " opens with its button " + opener.button);
            closeLeftovers(window);
            continue;
        }
        const QRectF area = popupArea(namedPopup(window, opener.popup));
        checkControlsFree(area, view, module, what);
        checkDimming(window, module, what);
        if (opener.popup == QStringLiteral("enhancementPopup"))
            window->grabWindow().save(
                QStringLiteral("%1/popupplaces_small_layout%2_frame%3.png").arg(folder).arg(layout).arg(index));
        QTest::keyClick(window, Qt::Key_Escape);
        check(waitGone(window, opener.popup), what + " closes on Escape");
        closeLeftovers(window);
    }
}

// "Plot-based Modules" > "Line Profile Plot Module" > the rectangle `roiIndex`: where the
// window has no room right of the ROI chooser for the statistic popup, that popup opens
// clear of the chooser, as the chooser does of the plot actions, each inside the window.
void checkCascadeClear(QQuickWindow* window, QQuickItem* moduleView, int roiIndex)
{
    const QString actions = QStringLiteral("plotActionsPopup"), chooser = QStringLiteral("roiChooserPopup"),
                  statistic = QStringLiteral("plotStatisticPopup");
    check(clickItem(window, findNamed(moduleView, QStringLiteral("plotModulesButton"))) && waitOpen(window, actions),
        "\"Plot-based Modules\" opens");
    check(clickPath(window, {QStringLiteral("lineProfilePlotAction")}) && waitOpen(window, chooser),
        "\"Line Profile Plot Module\" opens the ROI chooser");
    check(clickPath(window, {QStringLiteral("roiChoice%1").arg(roiIndex)}) && waitOpen(window, statistic),
        "the rectangle opens \"Statistics by Thickness Orientation\"");
    const QRectF first = popupArea(namedPopup(window, actions)), second = popupArea(namedPopup(window, chooser)),
                 last = popupArea(namedPopup(window, statistic)), shown(0, 0, window->width(), window->height());
    const QString where = QStringLiteral("(the plot actions %1; the ROI chooser %2; the statistics %3)")
                              .arg(rectText(first), rectText(second), rectText(last));
    check(second.right() + last.width() > shown.right(),
        "the window has no room for the statistics right of the ROI chooser " + where);
    check(!last.isEmpty() && !last.intersects(second), "the statistics lie clear of the ROI chooser " + where);
    check(!second.isEmpty() && !second.intersects(first), "the ROI chooser lies clear of the plot actions " + where);
    check(shown.contains(last) && shown.contains(second), "both inside the window " + where);
    closeLeftovers(window);
    check(isGone(namedPopup(window, actions)) && isGone(namedPopup(window, chooser)) && isGone(namedPopup(window, statistic)),
        "Escape closes the cascade");
}

} // namespace

QRectF popupArea(QObject* popup)
{
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return sceneRect(content ? content->parentItem() : nullptr);
}

double gapBetween(const QRectF& a, const QRectF& b)
{
    const double dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const double dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

bool frameHasRoom(Frame* frame)
{
    return frame && (frame->canDisplayPopupAboveFrame() || frame->canDisplayPopupBelowFrame()
                        || frame->canDisplayPopupToLeftOfFrame() || frame->canDisplayPopupToRightOfFrame());
}

bool outsideOnOfferedSide(const QRectF& area, const QRectF& module, Frame* frame, const QRectF& shown)
{
    const double near = 12;
    const bool right = frame->canDisplayPopupToRightOfFrame()
                       && ((area.left() >= module.right() && area.left() - module.right() <= near)
                           || (area.width() > shown.right() - module.right() && shown.right() - area.right() <= near));
    const bool left = frame->canDisplayPopupToLeftOfFrame()
                      && ((area.right() <= module.left() && module.left() - area.right() <= near)
                          || (area.width() > module.left() - shown.left() && area.left() - shown.left() <= near));
    const bool below = frame->canDisplayPopupBelowFrame() && area.top() >= module.bottom()
                       && area.top() - module.bottom() <= near;
    const bool above = frame->canDisplayPopupAboveFrame() && area.bottom() <= module.top()
                       && module.top() - area.bottom() <= near;
    return right || left || below || above;
}

QQuickItem* frameItemOf(Module* module)
{
    QQuickItem* item = module->frame() ? module->frame()->container() : nullptr;
    while (item && !item->property("frameModel").isValid())
        item = item->parentItem();
    return item;
}

bool fitsASide(QQuickWindow* window, Module* module, const QSizeF& size)
{
    Frame* frame = module->frame();
    const QRectF whole = sceneRect(frameItemOf(module));
    const QRectF content = sceneRect(window->property("contentItem").value<QQuickItem*>());
    const double gap = 4;
    return (frame->canDisplayPopupToRightOfFrame() && whole.right() + gap + size.width() <= content.right())
           || (frame->canDisplayPopupToLeftOfFrame() && whole.left() - gap - size.width() >= content.left())
           || (frame->canDisplayPopupBelowFrame() && whole.bottom() + gap + size.height() <= content.bottom())
           || (frame->canDisplayPopupAboveFrame() && whole.top() - gap - size.height() >= content.top());
}

void checkDimming(QQuickWindow* window, Module* module, const QString& what)
{
    Frame* own = module->frame();
    Tab* tab = own ? own->tab() : nullptr;
    bool othersDimmed = tab != nullptr;
    for (int f = 0; tab && f < Layout::maxFrames; ++f) {
        Frame* frame = tab->frameAt(f);
        if (frame && frame != own && frame->container())
            othersDimmed = othersDimmed && frame->dimmed();
    }
    check(own && !own->dimmed() && othersDimmed, what + " dims every other frame of the tab, not its own");
    check(!windowDimmer(window), what + " leaves the main tool bar and its own module undimmed");
}

bool moveViewToFrame(QQuickWindow* window, Backend* backend, Module* module, int index)
{
    Frame* from = module->frame();
    Tab* tab = from ? from->tab() : nullptr;
    Frame* to = tab ? tab->frameAt(index) : nullptr;
    if (!to || from == to)
        return to != nullptr;
    QQuickItem* frameView = frameItemOf(module);
    // The frame moves the module it shows: one of several is shown first with its tab.
    if (from->selectedModule() != module) {
        QQuickItem* tabName = frameView ? findItem(frameView, [&](QQuickItem* item) {
            return item->objectName() == QStringLiteral("moduleTabName") && item->property("text").toString() == module->name();
        }) : nullptr;
        if (!clickItem(window, tabName) || !waitUntil([&] { return from->selectedModule() == module; }, 5000))
            return false;
    }
    if (!clickItem(window, frameView ? findNamed(frameView, QStringLiteral("moveModuleButton")) : nullptr)
        || !waitUntil([&] { return backend->moduleIsMoving(); }, 5000))
        return false;
    const QRectF target = sceneRect(to->container());
    QQuickItem* place = nullptr;
    waitUntil([&] {
        place = findItem(window->contentItem(), [&](QQuickItem* item) {
            return item->property("text").toString() == QStringLiteral("Place In This Frame") && item->isEnabled()
                   && target.contains(sceneRect(item).center());
        });
        return place != nullptr;
    }, 5000);
    return clickItem(window, place) && waitUntil([&] {
        return !backend->moduleIsMoving() && module->frame() == to && module->qmlLoaderDone()
               && module->view() && module->view()->isVisible();
    }, 10000);
}

void drivePopupPlaces(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(activateForKeys(window), "the main window has the keyboard");
    ImageryViewModule* module = firstImageryView(backend);
    const SOpener openers[] = {
        {QStringLiteral("segmentationButton"), QStringLiteral("segmentationPopup"), true},
        {QStringLiteral("isothermsButton"), QStringLiteral("isothermsPopup"), true},
        {QStringLiteral("objectParametersButton"), QStringLiteral("objectParametersPopup"), false,
            QStringLiteral("Object Parameters")},
        {QStringLiteral("filtersButton"), QStringLiteral("filtersPopup"), false, QStringLiteral("Manage Filters")},
        {QStringLiteral("enhancementButton"), QStringLiteral("enhancementPopup")},
        {QStringLiteral("paletteButton"), QStringLiteral("palettePopup")},
    };
    for (const int layout : {0, 1, 3}) {
        if (backend->selectedTabLayoutType() != layout)
            chooseLayout(window, layout);
        check(backend->selectedTabLayoutType() == layout
                  && waitUntil([&] { return loadedView(module) && loadedView(module)->isVisible(); }, 10000),
            QStringLiteral("the imagery view is shown in layout %1").arg(layout));
        for (const SOpener& opener : openers)
            checkPlace(window, module, layout, opener);
        window->grabWindow().save(folder + QStringLiteral("/popupplaces_layout%1.png").arg(layout));
    }
    chooseLayout(window, 0);
    checkSliderFree(window, module, folder);
    takeSmallestSize(window);
    for (const int layout : {int(Layout::TwoByTwoQuadrant), int(Layout::TwoVertical)}) {
        chooseLayout(window, layout);
        check(backend->selectedTabLayoutType() == layout, QStringLiteral("the tab is laid out as %1").arg(layout));
        // The widest popup, and the one that dimmed more than the other frames; the others
        // share their placement and dimming.
        for (const SOpener& opener : openers) {
            if (opener.popup == QStringLiteral("enhancementPopup") || opener.popup == QStringLiteral("filtersPopup"))
                checkClearOfOwnFrame(window, backend, module, layout, opener, folder);
        }
    }
    checkNoQmlWarnings("after the popups");
    QCoreApplication::quit();
}

void driveChooserKeys(QQuickWindow* window, Backend* backend, const QString& folder)
{
    Q_UNUSED(folder);
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(activateForKeys(window), "the main window has the keyboard");
    // The statistics module asks for a ROI only when the recording has one.
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    checkChooserEscape(window, moduleView, QStringLiteral("plotModulesButton"), QStringLiteral("plotActionsPopup"),
        QStringLiteral("temporalPlotAction"));
    checkChooserEscape(window, moduleView, QStringLiteral("tableModulesButton"), QStringLiteral("tabularActionsPopup"),
        QStringLiteral("statisticsModuleAction"));
    checkCascadeClear(window, moduleView, int(document->rois()->rois()->indexOf(rect)));
    checkNoQmlWarnings("after the choosers");
    QCoreApplication::quit();
}

} // namespace harness
