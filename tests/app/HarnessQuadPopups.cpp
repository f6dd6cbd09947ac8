// Mode "quadpopups": the sample's view at 1200 x 800 in the 2 x 2 layout, with a rectangle.
// Moved into the bottom-right frame, its Filters popup (through "More Actions", where the bar
// hides the button) lies beside its view on a side its frame offers, level with the frame.
// Moved into the top-left frame at 250 % zoom, "Add Plot-Based Analysis" opens inside the view
// above its button, and each level of its cascade (a plot's ROI chooser, then the statistics
// of the rectangle or of the active ROI) lies beside the level it came from, clear of every
// level before it, inside the window.
#include "HarnessKeys.h"
#include "HarnessPopupPlaces.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "modules/ImageryViewModule.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

namespace harness {

namespace {

// The bottom-right frame's Filters popup, opened through "More Actions".
void checkFiltersBeside(QQuickWindow* window, Backend* backend, ImageryViewModule* module, const QString& folder)
{
    check(moveViewToFrame(window, backend, module, 3), "the view moves into the bottom-right frame");
    settle(300);
    QQuickItem* view = loadedView(module);
    check(clickItem(window, view ? findNamed(view, QStringLiteral("moreActionsButton")) : nullptr)
            && clickPath(window, {QStringLiteral("Manage Filters")}) && waitOpen(window, QStringLiteral("filtersPopup")),
        "the bottom-right view's Filters popup opens through More Actions");
    waitForFrame(window, 5000);
    const QRectF area = popupArea(namedPopup(window, QStringLiteral("filtersPopup"))), inside = sceneRect(view);
    const QRectF frame = sceneRect(frameItemOf(module)), shown(0, 0, window->width(), window->height());
    const QString where = QStringLiteral("(%1; the view %2; its frame %3)").arg(rectText(area), rectText(inside), rectText(frame));
    check(inside.adjusted(-1, -1, 1, 1).contains(area) || outsideOnOfferedSide(area, inside, module->frame(), shown),
        "the Filters popup lies in or beside its own view " + where);
    check(area.top() >= frame.top() - 1 && area.bottom() <= frame.bottom() + 1,
        "the Filters popup is level with its own frame " + where);
    window->grabWindow().save(folder + QStringLiteral("/quadpopups_filters.png"));
    closeLeftovers(window);
}

// "Add Plot-Based Analysis" > `action` > `choice`: each level beside the one it came from and
// clear of every one before it.
void checkCascade(QQuickWindow* window, QQuickItem* view, const QString& action, const QString& choice,
    const QString& folder)
{
    const QString actions = QStringLiteral("plotActionsPopup"), chooser = QStringLiteral("roiChooserPopup"),
                  statistic = QStringLiteral("plotStatisticPopup");
    check(clickItem(window, findNamed(view, QStringLiteral("plotModulesButton"))) && waitOpen(window, actions),
        "\"Add Plot-Based Analysis\" opens");
    check(clickPath(window, {action}) && waitOpen(window, chooser), action + " opens the ROI chooser");
    check(clickPath(window, {choice}) && waitOpen(window, statistic), choice + " opens the statistics");
    waitForFrame(window, 5000);
    const QRectF first = popupArea(namedPopup(window, actions)), second = popupArea(namedPopup(window, chooser)),
                 last = popupArea(namedPopup(window, statistic)), inside = sceneRect(view),
                 shown(0, 0, window->width(), window->height());
    const QString what = action + " > " + choice;
    const QString where = QStringLiteral("(the plot actions %1; the ROI chooser %2; the statistics %3; the view %4)")
                              .arg(rectText(first), rectText(second), rectText(last), rectText(inside));
    check(inside.adjusted(-1, -1, 1, 1).contains(first), what + ": the plot actions open inside their view " + where);
    check(!second.intersects(first) && gapBetween(second, first) <= 2,
        what + ": the ROI chooser lies beside the plot actions " + where);
    check(!last.intersects(second) && gapBetween(last, second) <= 2,
        what + ": the statistics lie beside the ROI chooser " + where);
    check(!last.intersects(first), what + ": the statistics leave the plot actions in sight " + where);
    check(shown.contains(first) && shown.contains(second) && shown.contains(last), what + ": all inside the window " + where);
    window->grabWindow().save(QStringLiteral("%1/quadpopups_%2.png").arg(folder, action));
    closeLeftovers(window);
    check(isGone(namedPopup(window, actions)) && isGone(namedPopup(window, chooser)) && isGone(namedPopup(window, statistic)),
        what + ": Escape closes the cascade");
}

} // namespace

void driveQuadPopups(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(activateForKeys(window), "the main window has the keyboard");
    ImageryViewModule* module = firstImageryView(backend);
    takeSmallestSize(window);
    chooseLayout(window, int(Layout::TwoByTwoQuadrant));
    check(backend->selectedTabLayoutType() == int(Layout::TwoByTwoQuadrant), "the tab is laid out 2 x 2");
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    checkFiltersBeside(window, backend, module, folder);

    check(moveViewToFrame(window, backend, module, 0), "the view moves into the top-left frame");
    settle(300);
    QQuickItem* view = loadedView(module);
    check(clickItem(window, view ? findNamed(view, QStringLiteral("zoomReadout")) : nullptr), "the zoom readout opens its field");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeAscii(window, QStringLiteral("250"));
    QTest::keyClick(window, Qt::Key_Return);
    check(waitUntil([&] { return std::abs(document->property("imageViewZoom").toDouble() - 2.5) < 1e-6; }, 5000), "the view zooms to 250 %");
    const QString rectangle = QStringLiteral("roiChoice%1").arg(document->rois()->rois()->indexOf(rect));
    checkCascade(window, view, QStringLiteral("temporalPlotAction"), rectangle, folder);
    checkCascade(window, view, QStringLiteral("lineProfilePlotAction"), rectangle, folder);
    checkCascade(window, view, QStringLiteral("lineProfilePlotAction"), QStringLiteral("activeRoiButton"), folder);
    QCoreApplication::quit();
}

} // namespace harness
