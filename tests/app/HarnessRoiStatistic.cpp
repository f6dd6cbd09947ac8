// Mode "roistat": a rectangle made by a click holds no pixel and reads "N/A" for its centre on
// its label and in its statistics module. ROI Properties' "On-Image Statistic" shows the ROI's
// own statistic each time it opens, whatever ROI it showed before. On a copy of the calibrated sample, a rectangle and
// a cursor are drawn with the mouse and their statistics chosen in the dialog ("Value" for the
// cursor, "Maximum", then "Mean" for the rectangle), the dialog going from one kind of ROI to
// the other and back. The recording is closed from the open-files list with "Save All" and
// opened again through "Open File...", then a workspace holding it is saved through "Save
// Workspace As" (xmllint reads it naming the recording), left for a new one and opened again
// through "Open Workspace": each time both ROIs show their statistics (the cursor's "Value"
// and the rectangle's "Mean", both at index 1 of their lists), and Save untouched keeps them.
#include "HarnessDialogs.h"
#include "HarnessHand.h"
#include "HarnessKeys.h"
#include "HarnessPlotUnits.h"
#include "HarnessRoiShapes.h"
#include "HarnessSaveClose.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Frame.h"
#include "layout/Module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>

using namespace harness;

namespace {

constexpr int kWait = 15000;

struct SDrawn {
    QString cursor;
    QString rectangle;
};

RoiModel* roiNamed(DocumentModel* document, const QString& name)
{
    for (int i = 0; document && i < document->rois()->count(); ++i) {
        if (RoiModel* roi = document->rois()->roiAt(i); roi && roi->name() == name)
            return roi;
    }
    return nullptr;
}

// ROI Properties opened for `roi` as a user reaches it: picked in the tool bar's ROI list, then
// the tool bar's ROI Properties. Its statistic combo, or null.
QQuickItem* openStatisticOf(QQuickWindow* window, RoiModel* roi, QObject*& dialog)
{
    check(pickInRoiList(window, roi), roi->name() + " is picked in the ROI tool bar's list");
    QQuickItem* bar = findNamed(windowRoot(window), QStringLiteral("roiSelectionToolbar"));
    check(clickItem(window, findNamed(bar, QStringLiteral("propertiesButton"))), "ROI Properties is clicked");
    dialog = openedFor(window, roi);
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    return content ? findNamed(content, QStringLiteral("statisticBox")) : nullptr;
}

void closeWith(QQuickWindow* window, QObject* dialog, const QString& button)
{
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    check(clickItem(window, content ? findNamed(content->parentItem(), button) : nullptr), button + " is clicked");
    check(dialog && waitUntil([&] { return !dialog->property("visible").toBool(); }, kWait), "ROI Properties closes");
}

// Opens ROI Properties for `roi`: its combo must read `shown` at `index`, with the eye button
// on exactly when a statistic is chosen. With `choose`, that statistic is chosen in the combo
// and saved; without, Save untouched must keep the ROI's statistic.
void checkStatistic(QQuickWindow* window, RoiModel* roi, const QString& shown, int index, const QString& when,
    const QString& choose = {}, int chosenIndex = -1)
{
    if (!roi) {
        check(false, when + ": the ROI is there");
        return;
    }
    QObject* dialog = nullptr;
    QQuickItem* combo = openStatisticOf(window, roi, dialog);
    if (!combo)
        return;
    const QString what = QStringLiteral("%1: ROI Properties of %2").arg(when, roi->name());
    check(roi->onImageStat() == index, QStringLiteral("%1 is for a ROI whose statistic is %2: %3")
        .arg(what).arg(index).arg(roi->onImageStat()));
    check(combo->property("displayText").toString() == shown && combo->property("currentIndex").toInt() == index,
        QStringLiteral("%1 reads \"%2\" (index %3) in \"On-Image Statistic\": \"%4\" (index %5)")
            .arg(what, shown).arg(index).arg(combo->property("displayText").toString())
            .arg(combo->property("currentIndex").toInt()));
    QQuickItem* eye = findNamed(combo->parentItem(), QStringLiteral("statisticButton"));
    check(eye && eye->property("shown").toBool() == (index != RoiModel::STAT_NONE),
        what + QStringLiteral(": its eye button is %1").arg(index != RoiModel::STAT_NONE ? "on" : "off"));
    if (!choose.isEmpty()) {
        check(chooseInCombo(window, combo, choose), what + ": \"" + choose + "\" is chosen");
        check(waitUntil([&] { return combo->property("displayText").toString() == choose; }, kWait),
            what + ": the combo reads \"" + choose + "\"");
    }
    closeWith(window, dialog, QStringLiteral("saveButton"));
    const int kept = choose.isEmpty() ? index : chosenIndex;
    check(waitUntil([&] { return roi->onImageStat() == kept; }, kWait),
        QStringLiteral("%1: Save leaves the statistic %2: %3").arg(what).arg(kept).arg(roi->onImageStat()));
}

// Both ROIs of the reopened document show and keep their statistics; the cursor's is asked
// first, while the dialog last showed a ROI of the other kind.
void checkReopened(QQuickWindow* window, DocumentModel* document, const SDrawn& drawn, const QString& when)
{
    check(document && waitUntil([&] { return roiNamed(document, drawn.cursor) && roiNamed(document, drawn.rectangle); },
                          kWait),
        when + ": the recording holds both ROIs again");
    checkStatistic(window, roiNamed(document, drawn.cursor), QStringLiteral("Value"), RoiModel::STAT_MEAN, when);
    checkStatistic(window, roiNamed(document, drawn.rectangle), QStringLiteral("Mean"), RoiModel::STAT_MEAN, when);
}

// A rectangle made by a click, without a drag, holds no pixel. With "Center Value" chosen in
// ROI Properties its label on the image reads "Center: N/A", and its statistics module, placed
// from the view's table actions, reads N/A for its centre as for its mean: no pixel's value
// stands for the centre of a ROI that covers none. The module is closed again.
void checkClickedRectangle(QQuickWindow* window, Backend* backend, DocumentModel* document, RoiImageView* view,
    QQuickItem* moduleView)
{
    RoiListModel* rois = document->rois();
    const int before = rois->count();
    check(clickItem(window, findNamed(window->contentItem(), QStringLiteral("polygonFamilyButton"))),
        "the rectangle tool is chosen");
    const SImageViewGeometry& geometry = view->drawState().geometry;
    hand::click(window, view->mapToScene(geometry.RealToVisible(QPoint(300, 260))), QPointF(0, 0));
    check(waitUntil([&] { return rois->count() == before + 1; }, kWait), "a click in the image makes a ROI");
    RoiModel* dot = rois->count() > before ? rois->roiAt(before) : nullptr;
    check(dot && dot->type() == RoiModel::RECT
            && waitUntil([&] { return dot->hasStats() && dot->numPixels() == 0; }, kWait),
        QString("it is a rectangle holding no pixel (%1)").arg(dot ? dot->numPixels() : -1));
    if (!dot)
        return;
    checkStatistic(window, dot, QStringLiteral("None"), RoiModel::STAT_NONE, "made by a click",
        QStringLiteral("Center Value"), RoiModel::STAT_CENTER);
    QString label;
    const bool labelled = waitUntil([&] {
        const SRoiDrawState& state = view->drawState();
        for (const SRoiDrawItem& item : state.rois) {
            if (item.name == dot->name())
                label = RoiImageView::StatisticText(item, state);
        }
        return label == QStringLiteral("Center: N/A");
    }, kWait);
    check(labelled, "the rectangle's label on the image reads \"Center: N/A\": \"" + label + "\"");

    check(clickTableAction(window, moduleView, QStringLiteral("statisticsModuleAction")), "\"Statistics Module\" is clicked");
    check(clickWhenShown(window, window->contentItem(),
              QStringLiteral("roiChoice%1").arg(rois->rois()->indexOf(dot))),
        "the clicked rectangle is chosen");
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, kWait), "a statistics module is offered");
    Module* module = backend->newModuleWaitingToBeFramedByUser();
    QQuickItem* stats = placeOfferedModuleOnRight(window, backend, module);
    const auto cellText = [&](const QString& column) {
        QQuickItem* cell = stats ? findNamed(stats, QStringLiteral("statsCell_") + column) : nullptr;
        return cell ? cell->property("text").toString() : QStringLiteral("(no cell)");
    };
    check(stats && waitUntil([&] { return cellText("numPixels") == "0"; }, kWait), "the statistics module counts 0 pixels");
    for (const QString& column : {QStringLiteral("mean"), QStringLiteral("center")})
        check(cellText(column) == "N/A", QString("the module's %1 reads N/A: \"%2\"").arg(column, cellText(column)));
    Frame* frame = module ? module->frame() : nullptr;
    check(frame && clickItem(window, closeButtonOf(window, module))
            && waitUntil([&] { return frame->moduleCount() == 0; }, kWait),
        "the statistics module is closed with its frame's Close");
}

// The document named `name` once it is the active one with its imagery view loaded; null when
// it is not in time.
DocumentModel* shownDocument(Backend* backend, const QString& name)
{
    DocumentModel* shown = nullptr;
    const bool ready = waitUntil([&] {
        shown = backend->ostrixModel()->activeDocument();
        return shown && shown->name() == name && loadedView(firstImageryView(backend));
    }, 30000);
    return ready ? shown : nullptr;
}

} // namespace

namespace harness {

void driveRoiStatistic(QQuickWindow* window, Backend* backend, const QString& recording, const QString& home,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* view = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!view) {
        QCoreApplication::exit(1);
        return;
    }
    RoiModel* rectangle = drawRoiWithMouse(window, view, document, QStringLiteral("polygonFamilyButton"),
        QPoint(120, 100), QPoint(220, 180));
    RoiModel* cursor =
        drawRoiWithMouse(window, view, document, QStringLiteral("cursorFamilyButton"), QPoint(60, 60), QPoint(60, 60));
    check(rectangle && rectangle->type() == RoiModel::RECT && cursor && cursor->type() == RoiModel::CURSOR,
        "a rectangle and a cursor are drawn");
    if (!rectangle || !cursor) {
        QCoreApplication::exit(1);
        return;
    }
    const SDrawn drawn{cursor->name(), rectangle->name()};
    const QString none = QStringLiteral("None");
    checkClickedRectangle(window, backend, document, view, moduleView);
    window->grabWindow().save(folder + QStringLiteral("/roistat_clicked.png"));

    // Back and forth between the two kinds of ROI, whose lists both have a statistic at index 1;
    // the cursor is shown last, as before the close.
    checkStatistic(window, cursor, none, RoiModel::STAT_NONE, "drawn", QStringLiteral("Value"), RoiModel::STAT_MEAN);
    checkStatistic(window, rectangle, none, RoiModel::STAT_NONE, "drawn", QStringLiteral("Maximum"),
        RoiModel::STAT_MAXIMUM);
    checkStatistic(window, cursor, QStringLiteral("Value"), RoiModel::STAT_MEAN, "after the rectangle's Maximum");
    checkStatistic(window, rectangle, QStringLiteral("Maximum"), RoiModel::STAT_MAXIMUM, "after the cursor",
        QStringLiteral("Mean"), RoiModel::STAT_MEAN);
    checkStatistic(window, cursor, QStringLiteral("Value"), RoiModel::STAT_MEAN, "after the rectangle's Mean");
    checkStatistic(window, rectangle, QStringLiteral("Mean"), RoiModel::STAT_MEAN, "after the cursor's Value");
    checkStatistic(window, cursor, QStringLiteral("Value"), RoiModel::STAT_MEAN, "after the rectangle again");
    window->grabWindow().save(folder + QStringLiteral("/roistat_drawn.png"));

    const QString name = document->name();
    closeThroughOpenFiles(window, backend, name, false, {name + " on"}, QStringLiteral("saveAllButton"));
    closeQuietTab(window, backend);
    check(throughMenuDialog(window, QStringLiteral("Open File..."), recording), "the recording is opened again");
    checkReopened(window, shownDocument(backend, name), drawn, "the recording reopened");

    const QString workspace = home + QStringLiteral("/statistics.qzrwsp");
    check(throughMenuDialog(window, QStringLiteral("saveWorkspaceAsEntry"), workspace)
            && waitUntil([&] { return QFileInfo::exists(workspace) && !backend->workspaceDirty(); }, kWait),
        "Save Workspace As writes " + workspace);
    const QString named = xpath(workspace, QStringLiteral("string(//module/kinddetails/fileurl)"));
    check(named.endsWith(name), "xmllint reads the workspace naming the recording: " + named);
    check(clickPath(window, {QStringLiteral("mainMenuButton"), QStringLiteral("newWorkspaceEntry")})
            && waitUntil([&] { return backend->numberOfTabsOpen() == 0 && !loadedView(firstImageryView(backend)); }, kWait),
        "New Workspace leaves the window empty");
    check(throughMenuDialog(window, QStringLiteral("openWorkspaceEntry"), workspace), "the workspace is opened again");
    DocumentModel* fromWorkspace = shownDocument(backend, name);
    check(fromWorkspace && waitUntil([&] { return roiNamed(fromWorkspace, drawn.cursor) != nullptr; }, kWait),
        "the workspace opens the recording again");
    QObject* progress = window->findChild<QObject*>(QStringLiteral("workspaceProgressDialog"));
    check(waitUntil([&] { return !progress || !progress->property("visible").toBool(); }, kWait),
        "the workspace's progress dialog has closed");
    checkReopened(window, fromWorkspace, drawn, "the workspace reopened");
    window->grabWindow().save(folder + QStringLiteral("/roistat_workspace.png"));
    checkNoQmlWarnings("from start to end");
    QCoreApplication::quit();
}

} // namespace harness
