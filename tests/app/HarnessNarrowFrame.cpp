// Mode "narrowframe": the calibrated sample at 1200 x 800 in the left of two frames side by
// side, the divider between them dragged by a hand as far left as it goes, so the imagery
// view's frame has the layouts' smallest width. Every control of the view (its tool bar, the
// scrub bar's row, the side bar, the colour bar's column, the frame's header) lies whole
// inside the frame, and no two of the tool bar's buttons overlap; those the tool bar folds
// are offered by "More Actions", whose menu opens with a click and whose entry does what the
// button did. The same holds once the sample is made live, whose bar holds more, and for each
// other module in the right frame dragged to the same width (narrowframe_*.png).
#include "HarnessHand.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "cameralayer/CameraRealtime.h"
#include "document/DocumentModel.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "layout/Tab.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace harness {

namespace {

// The frame item (a layout's place for one frame) holding `item`.
QQuickItem* frameAround(QQuickItem* item)
{
    while (item && !(item->property("frameModel").isValid() && item->property("frameIndex").isValid()))
        item = item->parentItem();
    return item;
}

// Every shown control at or below `root`, leaving out what a flickable holds: its user
// scrolls to that.
void collectControls(QQuickItem* root, std::vector<QQuickItem*>& found)
{
    if (!root || !root->isVisible() || root->opacity() == 0)
        return;
    if (root->inherits("QQuickFlickable"))
        return;
    if (root->inherits("QQuickAbstractButton") || root->inherits("QQuickComboBox") || root->inherits("QQuickSpinBox")
        || root->inherits("QQuickSlider") || root->inherits("QQuickRangeSlider"))
        found.push_back(root);
    for (QQuickItem* child : root->childItems())
        collectControls(child, found);
}

QString nameOf(QQuickItem* item)
{
    QString name = item->objectName();
    if (name.isEmpty())
        name = item->property("text").toString();
    if (name.isEmpty())
        name = item->property("toolTipText").toString();
    if (name.isEmpty())
        name = QString::fromLatin1(item->metaObject()->className());
    return name;
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Each shown control of the frame lies whole inside it.
void checkControlsInside(QQuickItem* frame, const QString& when)
{
    const QRectF inside = sceneRect(frame).adjusted(-0.5, -0.5, 0.5, 0.5);
    std::vector<QQuickItem*> controls;
    collectControls(frame, controls);
    check(!controls.empty(), QStringLiteral("%1: the frame shows controls").arg(when));
    for (QQuickItem* control : controls) {
        const QRectF r = sceneRect(control);
        check(inside.contains(r), QStringLiteral("%1: %2 lies whole inside the frame %3 (at %4)")
                                      .arg(when, nameOf(control), rectText(sceneRect(frame)), rectText(r)));
    }
}

// The tool bar's buttons, the menu entry each one's folding gives, the popup it opens, and
// the bar's property that tells whether the document has the button at all (none: always).
struct SFoldable {
    const char* button;
    const char* entry;
    const char* popup;
    const char* applies;
};
const SFoldable foldables[] = {
    {"objectParametersButton", "Object Parameters", "objectParameters", nullptr},
    {"filtersButton", "Manage Filters", "filters", nullptr},
    {"enhancementButton", "Image Enhancement", "enhancement", nullptr},
    {"spatialCalibrationButton", "Spatial Calibration", nullptr, nullptr},
    {"paletteButton", "Palettes", "palette", nullptr},
    {"userCorrectionButton", "User Correction and User Calibration", "userCorrection", "isLive"},
    {"tableModulesButton", "Table-based Modules", "tabular", nullptr},
    {"plotModulesButton", "Plot-based Modules", "plots", nullptr},
    {"badPixelToggle", "Bad Pixel Correction", nullptr, "badPixelToggleShown"},
    {"nucToggle", "User Correction", nullptr, "nucToggleShown"},
    {"presetsButton", "Presets", "presets", "presetsShown"},
    {"cameraControllerButton", "Camera Controller", nullptr, "isLive"},
    {"unitsButton", "Units", "units", nullptr},
};

// The shown entry of an open menu reading `text`, or `text` and a state in brackets.
QQuickItem* menuEntry(QQuickWindow* window, const QString& text)
{
    return findItem(windowRoot(window), [&](QQuickItem* item) {
        return item->inherits("QQuickMenuItem") && item->height() > 0
            && (item->property("text").toString() == text || item->property("text").toString().startsWith(text + " ("));
    });
}

// The tool bar of `moduleView` inside its frame, its buttons clear of each other, and what it
// folds offered by "More Actions": each folded button the document has reads in the menu,
// and the last such entry with a popup opens it.
void checkToolBar(QQuickWindow* window, QQuickItem* moduleView, const QString& when)
{
    QQuickItem* bar = findNamed(moduleView, "imageryToolBar");
    QQuickItem* frame = frameAround(moduleView);
    check(bar && frame, QStringLiteral("%1: the view has its tool bar and frame").arg(when));
    if (!bar || !frame)
        return;
    checkControlsInside(frame, when);
    std::vector<QQuickItem*> buttons;
    collectControls(bar, buttons);
    QStringList overlapping;
    for (size_t i = 0; i < buttons.size(); ++i) {
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const QRectF overlap = sceneRect(buttons[i]).intersected(sceneRect(buttons[j]));
            if (overlap.width() >= 0.5 && overlap.height() >= 0.5)
                overlapping << nameOf(buttons[i]) + " and " + nameOf(buttons[j]);
        }
    }
    check(overlapping.isEmpty(),
        QStringLiteral("%1: no two of the tool bar's buttons overlap (%2)").arg(when, overlapping.join(", ")));
    QQuickItem* more = findNamed(bar, QStringLiteral("moreActionsButton"));
    check(more && more->isVisible(), QStringLiteral("%1: \"More Actions\" shows").arg(when));
    for (const char* name : {"playbackButtons", "cameraButtons"}) {
        QQuickItem* row = findNamed(bar, QString::fromLatin1(name));
        if (row)
            check(sceneRect(frame).contains(sceneRect(row)), QStringLiteral("%1: the %2 lie inside the frame").arg(when, name));
    }
    if (!more || !more->isVisible())
        return;
    hand::click(window, sceneRect(more).center());
    const SFoldable* last = nullptr;
    for (const SFoldable& one : foldables) {
        if (one.applies && !bar->property(one.applies).toBool())
            continue;
        QQuickItem* button = findNamed(bar, QString::fromLatin1(one.button));
        if (button && button->isVisible())
            continue;
        QQuickItem* entry = nullptr;
        waitUntil([&] { return (entry = menuEntry(window, QString::fromLatin1(one.entry))) != nullptr; }, 3000);
        check(entry != nullptr, QStringLiteral("%1: the folded %2 is offered in \"More Actions\" as \"%3\"")
                                    .arg(when, one.button, one.entry));
        if (entry && one.popup)
            last = &one;
    }
    check(last != nullptr, QStringLiteral("%1: the tool bar folds a button with a popup").arg(when));
    if (!last)
        return;
    QQuickItem* entry = menuEntry(window, QString::fromLatin1(last->entry));
    check(entry && clickItem(window, entry), QStringLiteral("%1: \"%2\" in the menu is clicked").arg(when, last->entry));
    const auto popupOpen = [&] {
        QVariant open;
        QMetaObject::invokeMethod(moduleView, "popupOpen", Q_RETURN_ARG(QVariant, open),
            Q_ARG(QVariant, QString::fromLatin1(last->popup)));
        return open.toBool();
    };
    check(waitUntil(popupOpen, 5000),
        QStringLiteral("%1: \"%2\" from the menu opens its popup").arg(when, last->entry));
    hand::click(window, sceneRect(frame).center() + QPointF(0, -100));
    waitUntil([&] { return !popupOpen(); }, 3000);
    settle(300);
}

// Drags the divider of the side-by-side tab as far as it goes towards `left` or the right;
// checks the frame of `view` is then at the layouts' smallest width.
void narrowFrameOf(QQuickWindow* window, QQuickItem* view, bool left, const QString& when)
{
    QQuickItem* root = windowRoot(window);
    QQuickItem* frame = frameAround(view);
    QQuickItem* handle = findNamed(root, QStringLiteral("splitHandle"));
    QQuickItem* container = findItem(root, [](QQuickItem* item) { return item->property("layoutItem").isValid()
                                                                       && item->property("minimumFrameWidth").isValid(); });
    check(frame && handle && container, QStringLiteral("%1: the frame, its divider and the layout show").arg(when));
    if (!frame || !handle || !container)
        return;
    const QPointF grip = sceneRect(handle).center();
    const QPointF to(left ? 20 : window->width() - 20, grip.y());
    hand::drag(window, grip, to, {6, 15, 0});
    settle(500);
    const double minimum = container->property("minimumFrameWidth").toDouble();
    check(std::abs(frame->width() - minimum) <= 1,
        QStringLiteral("%1: the frame is dragged to the layouts' smallest width %2 (%3)").arg(when).arg(minimum).arg(frame->width()));
}

} // namespace

void driveNarrowFrame(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    takeSmallestSize(window);
    backend->setSelectedTabLayoutType(Layout::TwoVertical);
    settle(1500);
    narrowFrameOf(window, moduleView, true, "a recording");
    settle(500);
    window->grabWindow().save(folder + "/narrowframe_recording.png");
    checkToolBar(window, moduleView, "a recording");

    // Live, the bar holds the camera's buttons and more perception buttons.
    auto* realtime = new CameraRealtime(document);
    document->attachRealtimeForTest(realtime);
    QQuickItem* bar = findNamed(moduleView, "imageryToolBar");
    check(waitUntil([&] { return document->isLive() && bar && findNamed(bar, "cameraButtons"); }, 5000),
        "the live sample shows the camera buttons");
    settle(500);
    window->grabWindow().save(folder + "/narrowframe_live.png");
    checkToolBar(window, moduleView, "a camera");

    // Every other module in the right frame, dragged to the same width.
    Tab* tab = backend->tabAt(backend->selectedTabIndex());
    static const ModuleKind::ModuleKindEnum kinds[] = {ModuleKind::TEMPORAL_PLOT, ModuleKind::LINE_PROFILE_PLOT,
        ModuleKind::STATS, ModuleKind::MEASUREMENT_FUNCTIONS, ModuleKind::METADATA, ModuleKind::SOURCE_INFO};
    bool first = true;
    for (ModuleKind::ModuleKindEnum kind : kinds) {
        Frame* right = tab->frameAt(1);
        const QString name = backend->getNextModuleName(kind);
        right->addModule(kind, name, document, QString());
        backend->incrementModuleNameSuffix(kind);
        Module* module = right->selectedModule();
        check(waitUntil([&] { return module && module->view() && module->view()->isVisible(); }, 15000),
            QStringLiteral("the module %1 shows in the right frame").arg(name));
        if (!module || !module->view())
            continue;
        if (first)
            narrowFrameOf(window, module->view(), false, name);
        first = false;
        settle(800);
        window->grabWindow().save(folder + QStringLiteral("/narrowframe_%1.png").arg(int(kind)));
        checkControlsInside(frameAround(module->view()), name);
    }
    checkNoQmlWarnings("the narrow frames");
    QCoreApplication::quit();
}

} // namespace harness
