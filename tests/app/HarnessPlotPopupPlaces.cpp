// Mode "plotpopupplaces": every popup of a temporal plot (Configure, View Mode, Export) and of
// a line-profile plot (Configure, Export), each opened with its button from every frame of
// the 2 x 2 and the side-by-side layouts, at 1200 x 800 and 1600 x 1000. Each lies inside
// the window, below its header (the main tool bar and the tabs free), and level with its
// frame. Configure lies beside the frame on a side with room where it fits there, else next
// to its button, and dims the tab's other frames; View Mode and Export open at their button.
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
#include "layout/ModuleKind.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>

#include <algorithm>
#include <vector>

namespace harness {

namespace {

// A popup of a plot module and the button of its tool column that opens it.
struct SPlotPopup {
    QString button;
    QString popup;
    // Opened beside the module's frame where a side has room for it (Configure).
    bool besideFrame = false;
};

// A plot module with its popups.
struct SPlotModule {
    Module* module = nullptr;
    QString name;
    std::vector<SPlotPopup> popups;
};

// Whether `area` stands level with `frame`: across the side it lies on (or inside the frame)
// the two overlap as far as the shorter of them allows, less the margin a popup keeps from
// the window's edges.
bool levelWith(const QRectF& area, const QRectF& frame)
{
    const double slack = 12;
    if (area.top() >= frame.bottom() - 1 || area.bottom() <= frame.top() + 1) {
        const double overlap = std::min(area.right(), frame.right()) - std::max(area.left(), frame.left());
        return overlap >= std::min(area.width(), frame.width()) - slack;
    }
    const double overlap = std::min(area.bottom(), frame.bottom()) - std::max(area.top(), frame.top());
    return overlap >= std::min(area.height(), frame.height()) - slack;
}

void checkPlotPopup(QQuickWindow* window, Module* module, const SPlotPopup& which, const QString& what)
{
    QQuickItem* view = module->view();
    QQuickItem* button = view ? findNamed(view, which.button) : nullptr;
    QObject* popup = view ? view->findChild<QObject*>(which.popup) : nullptr;
    if (!clickItem(window, button) || !waitUntil([&] { return isOpen(popup); }, 5000)) {
        check(false, what + " opens with its button");
        closeLeftovers(window);
        return;
    }
    const QRectF area = popupArea(popup), at = sceneRect(button), whole = sceneRect(frameItemOf(module));
    const QRectF content = sceneRect(window->property("contentItem").value<QQuickItem*>());
    const QRectF toolBar = sceneRect(findNamed(windowRoot(window), QStringLiteral("mainToolBar")));
    const QRectF shown(0, 0, window->width(), window->height());
    const QString where = QStringLiteral("(%1; its button %2; its frame %3; below the header from %4)")
                              .arg(rectText(area), rectText(at), rectText(whole)).arg(content.top());
    check(shown.contains(area), what + " lies inside the window " + where);
    check(!toolBar.isEmpty() && !area.intersects(toolBar) && area.top() >= content.top(),
        what + " leaves the main tool bar and the tabs free " + where);
    check(levelWith(area, whole), what + " stands level with its frame " + where);
    Frame* frame = module->frame();
    if (which.besideFrame && frameHasRoom(frame) && fitsASide(window, module, area.size())) {
        check(outsideOnOfferedSide(area, sceneRect(view), frame, shown),
            what + " lies beside its frame on a side with room " + where);
    } else {
        check(gapBetween(area, at) <= (which.besideFrame ? 60 : 8), what + " opens next to its button " + where);
    }
    if (which.besideFrame)
        checkDimming(window, module, what);
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return isGone(popup); }, 3000), what + " closes on Escape");
    closeLeftovers(window);
}

// The module offered for `roi` placed in the empty quadrant (`right`, `bottom`) of the 2 x 2 tab.
Module* placedPlot(QQuickWindow* window, Backend* backend, int kind, DocumentModel* document, RoiModel* roi,
    bool right, bool bottom)
{
    backend->beginNewModuleInsertOnAllTabs(kind, document, QString(), roi, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a plot module is offered");
    Module* module = backend->newModuleWaitingToBeFramedByUser();
    check(module && placeInQuadrant(window, backend, right, bottom), "the plot module is shown in its quadrant");
    return module;
}

} // namespace

void drivePlotPopupPlaces(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(activateForKeys(window), "the main window has the keyboard");
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 80), QPointF(260, 80), QPointF(260, 180), QPointF(100, 180)});
    chooseLayout(window, Layout::TwoByTwoQuadrant);
    const SPlotModule plots[] = {
        {placedPlot(window, backend, ModuleKind::TEMPORAL_PLOT, document, rect, true, false),
            QStringLiteral("the temporal plot's"),
            {{QStringLiteral("configure"), QStringLiteral("configPopup"), true},
                {QStringLiteral("viewMode"), QStringLiteral("viewModePopup")},
                {QStringLiteral("export"), QStringLiteral("exportPopup")}}},
        {placedPlot(window, backend, ModuleKind::LINE_PROFILE_PLOT, document, rect, false, true),
            QStringLiteral("the line profile's"),
            {{QStringLiteral("configure"), QStringLiteral("configPopup"), true},
                {QStringLiteral("export"), QStringLiteral("exportPopup")}}},
    };
    for (const QSize size : {QSize(1200, 800), QSize(1600, 1000)}) {
        window->resize(size);
        check(waitUntil([&] { return window->size() == size; }, 5000),
            QStringLiteral("the window takes %1 x %2").arg(size.width()).arg(size.height()));
        for (const int layout : {int(Layout::TwoByTwoQuadrant), int(Layout::TwoVertical)}) {
            if (backend->selectedTabLayoutType() != layout)
                chooseLayout(window, layout);
            check(backend->selectedTabLayoutType() == layout, QStringLiteral("the tab is laid out as %1").arg(layout));
            for (const SPlotModule& plot : plots) {
                for (int index = 0; plot.module && index < Layout::numberOfFramesInLayout(layout); ++index) {
                    const QString in = QStringLiteral(" in layout %1, frame %2, at %3 x %4")
                                           .arg(layout).arg(index).arg(size.width()).arg(size.height());
                    if (!moveViewToFrame(window, backend, plot.module, index)) {
                        check(false, plot.name + " module moves into the frame" + in);
                        continue;
                    }
                    settle(300);
                    for (const SPlotPopup& which : plot.popups)
                        checkPlotPopup(window, plot.module, which, plot.name + " " + which.popup + in);
                }
            }
            window->grabWindow().save(
                QStringLiteral("%1/plotpopupplaces_layout%2_%3.png").arg(folder).arg(layout).arg(size.width()));
        }
    }
    checkNoQmlWarnings("after the plot popups");
    QCoreApplication::quit();
}

} // namespace harness
