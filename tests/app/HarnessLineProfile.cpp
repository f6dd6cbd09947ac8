// Mode "lineprofile": the sample recording paused at frame 0, a line ROI across row 256 and a
// rectangle ROI, and a line-profile module for the line, placed through the module offer
// that every tab shows. The module's two exports go through its export popup and the file
// dialog, the CSV with the whole path typed, the PNG with a bare name that lands in the
// folder the first dialog remembered; with a screenshot they go to the output folder, and
// Python checks the CSV against astropy's reading of the recording and the PNG's size
// against the module's. Both exports again with names typed below the folder shown, read
// back the same way from where they were typed; then each dialog opened after such a name
// proposes the file's own name, which writes the file again. Last, laid out in four quadrants
// through Change Layout, the plot shows no zero line standing apart from its frame.

#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "modules/PlotModules.h"
#include "plots/GraphView.h"
#include "plots/LineProfileModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

namespace harness {

namespace {

// Through the tab's Change Layout in four quadrants, the graph's plot shows no vertical line
// of the x-zero colour: the profile starts at pixel 0, at the frame's side, where the zero
// line lies under the frame.
void checkNoStrayLine(QQuickWindow* window, QQuickItem* view, const QString& folder)
{
    chooseLayout(window, Layout::TwoByTwoQuadrant);
    auto* graph = view ? qobject_cast<GraphView*>(findNamed(view, QStringLiteral("graph"))) : nullptr;
    const QColor zeroLine(128, 192, 255);
    QList<int> columns;
    QRectF plot;
    waitUntil([&] {
        plot = graph ? graph->mapRectToScene(graph->plotRect()) : QRectF();
        // Once the graph has taken its quadrant and painted there.
        if (plot.width() < 50 || graph->width() > window->width() / 2.0)
            return false;
        const QImage shot = window->grabWindow();
        columns.clear();
        for (int x = int(plot.left()) + 2; x < int(plot.right()) - 1; ++x) {
            int marked = 0;
            for (int y = int(plot.top()) + 2; y < int(plot.bottom()) - 1; ++y)
                marked += shot.pixelColor(x, y) == zeroLine ? 1 : 0;
            if (marked > plot.height() / 4)
                columns << x;
        }
        return columns.isEmpty();
    }, 5000);
    window->grabWindow().save(folder + "/lineprofile_quadrants.png");
    QStringList at;
    for (const int x : columns)
        at << QString::number(x);
    check(!plot.isEmpty() && columns.isEmpty(),
        QString("in four quadrants the plot (%1 to %2) shows no dashed zero line beside its frame (columns %3)")
            .arg(plot.left()).arg(plot.right()).arg(at.join(", ")));
}

} // namespace

void driveLineProfile(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    RoiModel* line = document->rois()->createRoi(RoiModel::LINE);
    line->setPoints({QPointF(64, 256), QPointF(575, 256)});
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    settle(500);

    backend->beginNewModuleInsertOnAllTabs(ModuleKind::LINE_PROFILE_PLOT, document, QString(), line, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "the line-profile module is offered");
    auto* module = qobject_cast<LineProfilePlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    check(module != nullptr, "the offered module is a line-profile module");
    QQuickItem* view = placeOfferedModuleOnRight(window, backend, module);
    check(view != nullptr, "the line-profile module is shown");
    LineProfileModel* plots = module ? module->lineProfileModel() : nullptr;
    auto* curve = plots ? qobject_cast<LineProfileItemModel*>(plots->items()->at(0)) : nullptr;
    check(waitUntil([&] { return curve && curve->valueList().size() == 512; }, 15000),
        QString("the line's profile has 512 points (%1)").arg(curve ? curve->valueList().size() : -1));
    settle(1000);
    window->grabWindow().save(folder + "/lineprofile.png");

    const QString csv = folder + "/lineprofile.csv";
    const QString png = folder + "/lineprofile_export.png";
    QFile::remove(csv);
    QFile::remove(png);
    check(view && exportThroughDialog(window, view, "exportCsv", csv), "the CSV export goes through its dialog");
    check(waitUntil([&] { return QFileInfo::exists(csv); }, 10000), "the module saves its CSV file");
    check(messageShownAndGone(module, "CSV file saved.\r\n" + csv), "the module reports the saved CSV file");
    check(view && exportThroughDialog(window, view, "exportPng", "lineprofile_export"),
        "the PNG export goes through its dialog");
    check(waitUntil([&] { return QFileInfo::exists(png); }, 10000), "the module saves its PNG image");
    check(messageShownAndGone(module, "PNG file saved.\r\n" + png), "the module reports the saved PNG image");
    settle(500);
    const QSize size = view ? QSize(int(view->width()), int(view->height())) : QSize();
    checkWithPython(script, {csv, recording, png, QString::number(size.width()), QString::number(size.height())});
    // Names typed with a folder below the folder shown, which the last export left.
    const QStringList typed = exportWithTypedFolders(window, view, module, folder, QStringLiteral("lpB"));
    checkWithPython(script, {typed.value(0), recording, typed.value(1), QString::number(size.width()),
        QString::number(size.height())});
    // Typed so once more, then each dialog accepted with the name it proposes.
    const QStringList proposed =
        exportProposalsAgain(window, view, module, QFileInfo(typed.value(1)).path(), QStringLiteral("lpC"));
    checkWithPython(script, {proposed.value(0), recording, proposed.value(1), QString::number(size.width()),
        QString::number(size.height())});
    checkNoStrayLine(window, view, folder);
    QCoreApplication::quit();
}

} // namespace harness
