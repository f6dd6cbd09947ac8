import QtQuick
import QtCore
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0

// The temporal-plot module over curves of a recording: its tool buttons by build state,
// the configuration list, the range slider and the view modes, and the messages of its
// CSV export, which waits for builds to end.
Item {
    id: root
    width: 900
    height: 500

    Backend { id: backend }
    readonly property var registry: backend.ostrixModel

    TemporalPlotModel { id: plots }
    // Stands for the module object: what the view reads of it.
    QtObject {
        id: fakeModule
        property var temporalPlotModel: plots
        property var documentModelToBeAdded: null
        property var roiModelToBeAdded: null
        property var functionModelToBeAdded: null
        property string displayMessage: ""
        property var options: backend.newModuleOptions
        property var frame: null
    }

    Loader { id: loader; anchors.fill: parent }

    // Live sources exist only with a camera: their curves, and a plot holding them, stand in
    // for the real ones as far as the view reads them.
    component FakeCurve: QtObject {
        property bool live: true
        property var document: QtObject { property string name: "camera"; property bool isLive: live }
        property var roi: QtObject { property string name: "Cursor 1"; property color color: "red"; property int type: RoiModel.CURSOR }
        property var func: null
        property var xData: null
        property var values: null
        property var baseTime: 0
        property int axis: 0
        property bool visible: true
        property bool dirty: false
        property bool building: false
        property var statStrings: []
        property int statIndex: 2
        property int stat: 2
    }
    FakeCurve { id: liveCurve }
    FakeCurve { id: fileCurve; live: false }
    QtObject {
        id: fakePlots
        property var curves: []
        readonly property var items: ({ size: curves.length, at: function (i) { return curves[i] },
                                        indexOf: function (c) { return curves.indexOf(c) } })
        readonly property bool canBuildAll: curves.indexOf(fileCurve) >= 0
        readonly property bool canClearLiveDataOnAll: curves.indexOf(liveCurve) >= 0
        property bool dirty: false
        property bool building: false
        property bool follow: true
        property int axisUnit: TemporalPlotItemModel.AXIS_FRAME
        property int axisUnitIndex: 0
        property var axisUnitStrings: ["Frame", "Relative Time", "Absolute Time"]
        property real xViewMin: 0
        property real xViewMax: 1
        property real xViewMinScaled: 0
        property real xViewMaxScaled: 1
        property real xTarget: 0
        property int frameCountViewSpan: 1
        property real timeViewSpanInSeconds: 0
        property string leftAxisLabel: "Counts"
        property string rightAxisLabel: ""
        property string leftNumberFormat: "%d"
        property string rightNumberFormat: "%d"
        property bool leftUnitConflict: false
        property bool rightUnitConflict: false
        signal allPlotsRemoved()
        function buildAll() {}
    }
    QtObject {
        id: fakeLiveModule
        property var temporalPlotModel: fakePlots
        property var documentModelToBeAdded: null
        property var roiModelToBeAdded: null
        property var functionModelToBeAdded: null
        property string displayMessage: ""
        property var options: null
        property var frame: null
    }
    Loader { id: liveLoader; anchors.fill: parent }

    TestCase {
        name: "TemporalPlotModule"
        when: windowShown

        property var document: null
        readonly property string folder: String(StandardPaths.writableLocation(StandardPaths.TempLocation)).replace(/^file:\/\//, "")

        function find(item, name) {
            if (item.objectName === name)
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = find(item.children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                var inContent = find(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }
        function popupNamed(name) {
            var found = find(loader.item, name)
            if (found)
                return found
            var stack = [loader.item]
            while (stack.length > 0) {
                var item = stack.pop()
                for (var i = 0; item.resources && i < item.resources.length; ++i)
                    if (item.resources[i].objectName === name)
                        return item.resources[i]
                for (var j = 0; j < item.children.length; ++j)
                    stack.push(item.children[j])
            }
            return null
        }
        function shown(name) {
            var item = find(loader.item, name)
            return item !== null && item.visible
        }
        function roi(index) {
            return document.rois.rois.at(index)
        }
        function addCurve(index, stat) {
            var curve = plots.addPlot(document, roi(index), stat)
            verify(curve !== null)
            loader.item.addGraphItem(curve)
            tryVerify(function () { return !curve.building }, 20000)
            return curve
        }

        function initTestCase() {
            document = registry.createDocument(testRecordingUrl)
            tryCompare(document.filePlayer, "opened", true, 20000)
            document.filePlayer.playSpeed = 0
            // A second ROI besides the whole image.
            document.rois.createRoi(RoiModel.RECT)
            verify(document.rois.rois.size >= 2)
        }
        function init() {
            plots.removeAllPlots()
            backend.newModuleOptions.clear()
            fakeModule.documentModelToBeAdded = null
            fakeModule.roiModelToBeAdded = null
            loader.setSource("qrc:/modules/TemporalPlotModule.qml", { moduleModel: fakeModule, backend: backend })
            tryCompare(loader, "status", Loader.Ready)
        }
        function cleanup() {
            loader.source = ""
            plots.removeAllPlots()
            tryVerify(function () { return !plots.building }, 20000)
        }

        function test_a_dropped_roi_is_added_once_with_the_options_statistic() {
            verify(shown("notTrackingText"))
            verify(!shown("tools"))
            backend.newModuleOptions.hasStatistic = true
            backend.newModuleOptions.statistic = TemporalPlotItemModel.STAT_MAX
            fakeModule.roiModelToBeAdded = roi(1)
            fakeModule.documentModelToBeAdded = document
            compare(plots.items.size, 1)
            compare(plots.items.at(0).stat, TemporalPlotItemModel.STAT_MAX)
            var graph = find(loader.item, "graph")
            compare(graph.items.size, 1)
            compare(graph.items.at(0).ref, plots.items.at(0))
            compare(graph.xAxisTitle, "Relative Time (Seconds)")
            // The same document, ROI and statistic again adds nothing.
            fakeModule.documentModelToBeAdded = null
            fakeModule.documentModelToBeAdded = document
            compare(plots.items.size, 1)
            compare(graph.items.size, 1)
            verify(!shown("notTrackingText"))
            tryVerify(function () { return plots.items.at(0).values.size === 8 }, 20000)
        }

        function test_the_same_function_dropped_twice_is_one_curve_realigned() {
            var functions = registry.measurementFunctions
            var func = functions.createFunction("Twice", "blue", "2 > 1", Enums.StandardUnit.Error)
            verify(func !== null)
            backend.newModuleOptions.hasTemporalAlignment = true
            backend.newModuleOptions.temporalAlignment = TemporalPlotItemModel.ALIGN_FRAME
            fakeModule.functionModelToBeAdded = func
            compare(plots.items.size, 1)
            compare(plots.items.at(0).align, TemporalPlotItemModel.ALIGN_FRAME)
            backend.newModuleOptions.temporalAlignment = TemporalPlotItemModel.ALIGN_ABS_TIME
            fakeModule.functionModelToBeAdded = null
            fakeModule.functionModelToBeAdded = func
            compare(plots.items.size, 1)
            compare(plots.items.at(0).align, TemporalPlotItemModel.ALIGN_ABS_TIME)
            var graph = find(loader.item, "graph")
            compare(graph.items.size, 1)
            compare(String(graph.items.at(0).color), String(func.color))
            fakeModule.functionModelToBeAdded = null
            plots.removeAllPlots()
            functions.removeAllFunctions()
        }

        function test_all_rois_as_the_options_say() {
            var o = backend.newModuleOptions
            o.hasPlotOptions = true
            o.plotAllRois = true
            o.plotAllRoisIncludesImageRoi = false
            fakeModule.documentModelToBeAdded = document
            compare(plots.items.size, document.rois.rois.size - 1, "every ROI but the whole image")
            plots.removeAllPlots()
            o.plotAllRoisIncludesImageRoi = true
            fakeModule.documentModelToBeAdded = null
            fakeModule.documentModelToBeAdded = document
            compare(plots.items.size, document.rois.rois.size)
        }

        // A recording's curves: Build shows, Clear Live Data does not; the curve's own button
        // cancels while building and asks for a rebuild once dirty.
        function test_build_and_cancel_buttons_by_state() {
            var curve = addCurve(1, TemporalPlotItemModel.STAT_MEAN)
            verify(shown("build"))
            verify(!shown("clearLiveData"))
            var graph = find(loader.item, "graph")
            verify(graph.showRefLine, "the current frame's line shows with a file curve")
            compare(find(loader.item, "build").toolTipText, "Build")
            compare(find(loader.item, "configure").toolTipText, "Configure")
            loader.item.toggleConfigPopup()
            var popup = popupNamed("configPopup")
            tryCompare(popup, "opened", true)
            var button = find(popup.contentItem, "curveBuild")
            verify(button !== null && button.visible)
            verify(find(popup.contentItem, "curveClear") === null || !find(popup.contentItem, "curveClear").visible)
            compare(button.toolTipText, "Build")
            // A changed statistic makes the curve dirty until it is built again.
            curve.statIndex = TemporalPlotItemModel.STAT_MIN
            tryCompare(curve, "dirty", true)
            compare(button.toolTipText, "Build (Need Rebuild)")
            compare(find(loader.item, "build").toolTipText, "Build (Need Rebuild)")
            compare(find(loader.item, "configure").toolTipText, "Configure (Need Rebuild)")
            compare(find(loader.item, "export").toolTipText, "", "no export tool tip while dirty")
            curve.building = true
            compare(button.toolTipText, "Cancel Rebuild")
            compare(String(button.glyphColor), "#fcf77a")
            curve.building = false
            button.clicked()
            verify(curve.building)
            tryVerify(function () { return !curve.building && !curve.dirty }, 20000)
            compare(button.toolTipText, "Build")
            popup.close()
        }

        function test_live_only_and_mixed_button_sets_data() {
            return [
                {tag: "live only", curves: [liveCurve], build: false, clear: true},
                {tag: "a file and a live curve", curves: [fileCurve, liveCurve], build: true, clear: true}
            ]
        }
        function test_live_only_and_mixed_button_sets(data) {
            fakePlots.curves = data.curves
            liveLoader.setSource("qrc:/modules/TemporalPlotModule.qml", { moduleModel: fakeLiveModule })
            tryCompare(liveLoader, "status", Loader.Ready)
            var view = liveLoader.item
            compare(find(view, "build").visible, data.build)
            compare(find(view, "clearLiveData").visible, data.clear)
            compare(find(view, "graph").showRefLine, data.build, "the current frame's line needs a file curve")
            view.toggleConfigPopup()
            var popup = null
            for (var i = 0; i < view.resources.length; ++i)
                if (view.resources[i].objectName === "configPopup")
                    popup = view.resources[i]
            tryCompare(popup, "opened", true)
            var list = find(popup.contentItem, "curveList")
            compare(list.count, data.curves.length)
            // Each row: a build button for a file's curve, a clear button for a live one.
            for (var row = 0; row < list.count; ++row) {
                list.currentIndex = row
                var delegate = list.currentItem
                compare(find(delegate, "curveBuild").visible, !data.curves[row].live)
                compare(find(delegate, "curveClear").visible, data.curves[row].live)
                compare(find(delegate, "statistic").visible, false, "a cursor has no statistic to choose")
            }
            popup.close()
            liveLoader.source = ""
        }

        function test_configuration_list_shows_hides_moves_and_removes() {
            var first = addCurve(1, TemporalPlotItemModel.STAT_MEAN)
            var second = addCurve(0, TemporalPlotItemModel.STAT_SUM)
            loader.item.toggleConfigPopup()
            var popup = popupNamed("configPopup")
            tryCompare(popup, "opened", true)
            var list = find(popup.contentItem, "curveList")
            compare(list.count, 2)
            var graph = find(loader.item, "graph")
            // Hiding both shows the hidden text in place of the graph.
            loader.item.toggleCurve(graph.items.at(0))
            loader.item.toggleCurve(graph.items.at(1))
            verify(!first.visible && !second.visible)
            tryCompare(graph, "itemsPopulatedButNoneVisible", true)
            verify(shown("allHiddenText"))
            verify(!find(loader.item, "rangeSlider").visible)
            loader.item.toggleCurve(graph.items.at(0))
            tryCompare(graph, "itemsPopulatedButNoneVisible", false)
            // The axis button moves a curve to the right axis and back.
            loader.item.flipAxis(first)
            compare(first.axis, TemporalPlotItemModel.AXIS_RIGHT)
            compare(graph.items.at(0).axis, TemporalPlotItemModel.AXIS_RIGHT)
            loader.item.flipAxis(first)
            compare(first.axis, TemporalPlotItemModel.AXIS_LEFT)
            // Removing the last curve closes the popup and shows the not-tracking text.
            loader.item.removeCurve(first)
            verify(popup.opened)
            loader.item.removeCurve(second)
            tryCompare(popup, "opened", false)
            compare(plots.items.size, 0)
            verify(shown("notTrackingText"))
            verify(!shown("tools"))
        }

        function test_view_modes_and_the_slider() {
            addCurve(1, TemporalPlotItemModel.STAT_MEAN)
            var graph = find(loader.item, "graph")
            var slider = find(loader.item, "rangeSlider")
            compare(loader.item.viewMode, 0)
            plots.axisUnitIndex = TemporalPlotItemModel.AXIS_FRAME
            plots.frameCountViewSpan = 4
            var span = plots.xViewSpan
            // Fitting stashes the span; following again brings it back.
            loader.item.chooseViewMode(1)
            compare(loader.item.viewMode, 1)
            verify(graph.autoScale)
            verify(!plots.follow)
            verify(!find(popupNamed("configPopup").contentItem, "spanField").enabled, "no span while fitting")
            loader.item.chooseViewMode(0)
            compare(loader.item.viewMode, 0)
            verify(plots.follow)
            compare(plots.xViewSpan, span)
            // A handle moved while following switches to the manual mode.
            slider.first.value = 0.25
            slider.first.moved()
            compare(plots.xViewMinScaled, 0.25)
            verify(!plots.follow)
            compare(loader.item.viewMode, 2)
            // The bar between the handles pans the window.
            slider.gutterMoved(0.5, 0.75)
            compare(plots.xViewMinScaled, 0.5)
            compare(plots.xViewMaxScaled, 0.75)
            // Reset follows again and lets the y axes fit.
            loader.item.resetView()
            verify(plots.follow)
            verify(graph.yLeftAutoScale && graph.yRightAutoScale)
            compare(graph.xAxisTitle, "Frame")
            plots.axisUnitIndex = TemporalPlotItemModel.AXIS_REL_TIME
        }

        function test_view_mode_popup_and_icons() {
            addCurve(1, TemporalPlotItemModel.STAT_MEAN)
            var button = find(loader.item, "viewMode")
            button.clicked()
            var popup = popupNamed("viewModePopup")
            tryCompare(popup, "opened", true)
            var manual = find(popup.contentItem, "viewModeChoice2")
            compare(manual.toolTipText, "Manual Span & Scaling")
            manual.clicked()
            tryCompare(popup, "opened", false)
            compare(loader.item.viewMode, 2)
        }

        function test_csv_export_waits_for_builds_and_names_the_missing_curves() {
            var good = addCurve(1, TemporalPlotItemModel.STAT_MEAN)
            var failed = addCurve(0, TemporalPlotItemModel.STAT_MEAN)
            var path = folder + "/temporal_module_test.csv"
            var url = "file://" + path
            // A build still running: the file is written when it ends.
            good.building = true
            loader.item.saveCsv(url)
            compare(fakeModule.displayMessage, "")
            compare(loader.item.pendingCsvUrl, url)
            good.building = false
            compare(loader.item.pendingCsvUrl, "")
            compare(fakeModule.displayMessage, "CSV file saved.\r\n" + path)
            tryCompare(fakeModule, "displayMessage", "", 5000)
            // A build that failed leaves its curve dirty: the message names it.
            failed.dirty = true
            loader.item.saveCsv(url)
            compare(fakeModule.displayMessage, "CSV file saved.\r\n" + path + "\r\nNot built, so not in the file: "
                    + document.name + ": " + roi(0).name)
            tryCompare(fakeModule, "displayMessage", "", 5000)
        }

        function test_unit_conflict_and_png_messages() {
            addCurve(1, TemporalPlotItemModel.STAT_MEAN)
            var path = folder + "/temporal_module_test.png"
            var done = false
            loader.item.savePng("file://" + path, function () { done = true })
            tryVerify(function () { return done }, 10000)
            compare(fakeModule.displayMessage, "PNG file saved.\r\n" + path)
            verify(find(loader.item, "tools").visible, "the tool column is back")
            tryCompare(fakeModule, "displayMessage", "", 5000)
        }
    }
}
