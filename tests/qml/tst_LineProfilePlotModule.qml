import QtQuick
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0

// The line-profile module's view over a recording's profiles: its graph follows the curves,
// the configuration popup sets each curve and the x unit, the export menu offers both files
// and messages come and go.
Item {
    id: root
    width: 900
    height: 500

    Backend { id: backend }
    readonly property var registry: backend.ostrixModel

    LineProfileModel { id: plots }
    // Stands for the module object: what the view reads of it.
    QtObject {
        id: fakeModule
        property var lineProfileModel: plots
        property var documentModelToBeAdded: null
        property var roiModelToBeAdded: null
        property string displayMessage: ""
        property var options: null
        property var frame: null
    }

    Loader { id: loader; anchors.fill: parent }

    TestCase {
        name: "LineProfilePlotModule"
        when: windowShown

        property var document: null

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
        function texts(item, found) {
            if (item.text !== undefined && item.visible)
                found.push(String(item.text))
            for (var i = 0; i < item.children.length; ++i)
                texts(item.children[i], found)
            return found
        }

        function initTestCase() {
            document = registry.createDocument(testRecordingUrl)
            tryCompare(document.filePlayer, "opened", true, 20000)
        }
        function init() {
            plots.removeAllPlots()
            fakeModule.documentModelToBeAdded = null
            loader.setSource("qrc:/modules/LineProfilePlotModule.qml", { moduleModel: fakeModule })
            tryCompare(loader, "status", Loader.Ready)
        }
        function cleanup() {
            loader.source = ""
            plots.removeAllPlots()
        }

        function test_curves_follow_the_model() {
            verify(texts(loader.item, []).indexOf("This Line Profile Plot Module is not tracking any ROIs") >= 0)
            // The module object asks for a curve of a document's ROI.
            fakeModule.roiModelToBeAdded = document.rois.roiAt(0)
            fakeModule.documentModelToBeAdded = document
            compare(plots.items.size, 1)
            var graph = find(loader.item, "graph")
            verify(graph !== null)
            compare(graph.items.size, 1)
            compare(graph.items.at(0).ref, plots.items.at(0))
            compare(plots.items.at(0).thickProfileType, LineProfileItemModel.TYPE_VERT)
            compare(graph.xAxisTitle, "Pixel")
            compare(graph.xAxisFormat, "%d")
            tryVerify(function () { return plots.items.at(0).values.size > 0 }, 10000)
            verify(texts(loader.item, []).indexOf("This Line Profile Plot Module is not tracking any ROIs") < 0)
        }

        function test_configuration_sets_each_curve() {
            var curve = plots.addPlot(document, document.rois.roiAt(0), 0, LineProfileItemModel.STAT_MEAN)
            var graph = find(loader.item, "graph")
            var item = loader.item.addGraphItem(curve)
            verify(item.valid)
            // Thick curves offer statistic and direction; the index goes to the curve.
            compare(curve.thickProfileStatStrings, ["Min", "Max", "Mean", "Sum", "Std. Dev."])
            curve.thickProfileStatIndex = LineProfileItemModel.STAT_SUM
            compare(curve.thickProfileStat, LineProfileItemModel.STAT_SUM)
            // Hiding the only curve shows the hidden text; showing it again the graph.
            loader.item.toggleCurve(item)
            verify(!curve.visible)
            tryCompare(graph, "itemsPopulatedButNoneVisible", true)
            loader.item.toggleCurve(item)
            tryCompare(graph, "itemsPopulatedButNoneVisible", false)
            // The axis button moves the curve to the right axis.
            curve.axis = 1
            compare(item.axis, 1)
            // Removing the last curve leaves the model empty.
            loader.item.removeCurve(curve)
            compare(plots.items.size, 0)
        }

        function test_x_unit_needs_lengths() {
            var curve = plots.addPlot(document, document.rois.roiAt(0), 0, 2)
            loader.item.addGraphItem(curve)
            tryVerify(function () { return curve.values.size > 0 }, 10000)
            verify(!plots.lengthValid, "the test recording has no field of view")
            // Switching units keeps the view (no lengths: nothing to map by).
            loader.item.chooseLengthUnit(LineProfileItemModel.LENGTH_CENTIMETERS)
            compare(plots.lengthUnit, LineProfileItemModel.LENGTH_CENTIMETERS)
            compare(find(loader.item, "graph").xAxisTitle, "Centimeters")
            compare(find(loader.item, "graph").xAxisFormat, "%0.2f")
            plots.lengthUnitIndex = 0
        }

        function test_export_menu_offers_both_files() {
            var curve = plots.addPlot(document, document.rois.roiAt(0), 0, 2)
            loader.item.addGraphItem(curve)
            var exportButton = find(loader.item, "export")
            verify(exportButton.visible)
            compare(exportButton.toolTipText, "Export Options")
            exportButton.clicked()
            var popup = null
            for (var i = 0; i < loader.item.resources.length; ++i)
                if (loader.item.resources[i].objectName === "exportPopup")
                    popup = loader.item.resources[i]
            if (!popup)
                popup = find(loader.item, "exportPopup")
            verify(popup !== null)
            tryCompare(popup, "opened", true)
            var labels = texts(popup.contentItem, [])
            verify(labels.join("|").indexOf("Export measurements to CSV") >= 0, labels)
            verify(labels.join("|").indexOf("Export image to PNG") >= 0, labels)
            popup.close()
        }

        function test_messages_come_and_go() {
            loader.item.showMessage("CSV file saved.\r\n/tmp/x.csv", false)
            compare(fakeModule.displayMessage, "CSV file saved.\r\n/tmp/x.csv")
            tryCompare(fakeModule, "displayMessage", "", 5000)
        }
    }
}
