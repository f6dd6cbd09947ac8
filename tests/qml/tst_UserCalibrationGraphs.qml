import QtQuick
import QtTest
import com.vyra.zvkir 1.0

// The calibration graph dialog over a new graph and over a clone, and the Coefficients
// page's graph, which appears with the preset's default graph.
Item {
    id: root
    width: 1200
    height: 800

    UserCalibrationModel { id: calibration }
    Loader { id: loader; anchors.fill: parent }

    TestCase {
        name: "UserCalibrationGraphs"
        when: windowShown

        function find(item, name) {
            if (!item)
                return null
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
        function addPoint(temperature, counts) {
            var row = calibration.createRow()
            row.temperature = temperature
            row.measurements.at(0).value = counts
            row.measurements.at(0).enabled = true
            calibration.addRow(row)
            row.destroy()
        }

        function init() {
            calibration.create(1)
        }
        function cleanup() {
            loader.source = ""
        }

        function test_dialog_adds_items_and_previews_them() {
            loader.setSource("qrc:/usercal/CalibrationGraphDialog.qml", { graph: calibration.createGraph() })
            tryCompare(loader, "status", Loader.Ready)
            var dialog = loader.item
            compare(dialog.title, "Add Calibration Graph")
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(find(dialog.contentItem, "itemCount").text, "0 items")
            verify(dialog.graph.canAddPlanckItem)
            dialog.addPlanck(false, "30.0", "1.0")
            compare(find(dialog.contentItem, "itemCount").text, "1 item")
            dialog.graph.addItemByType(UserCalibrationGraphItem.TYPE_SPECTRAL_RESPONSE)
            dialog.configurePreview()
            compare(find(dialog.contentItem, "itemCount").text, "2 items")
            compare(find(dialog.contentItem, "previewGraph").items.size, 2)
            compare(dialog.axisName(dialog.graph.yAxisRightTypeString), "Spectral Response")
            dialog.close()
        }

        function test_editing_works_on_a_clone() {
            addPoint(20, 1000)
            addPoint(60, 3000)
            compare(calibration.graphs.size, 1)
            var kept = calibration.graphs.at(0)
            var copy = kept.clone()
            loader.setSource("qrc:/usercal/CalibrationGraphDialog.qml", { graph: copy, editing: true })
            tryCompare(loader, "status", Loader.Ready)
            compare(loader.item.title, "Edit Calibration Graph")
            copy.removeAllItems()
            compare(kept.items.size, 2)
            copy.destroy()
        }

        function test_coefficients_page_shows_the_default_graph() {
            loader.setSource("qrc:/usercal/UserCalibrationCoefficientsPage.qml", { calibration: calibration })
            tryCompare(loader, "status", Loader.Ready)
            var page = loader.item
            page.showGraphs = true
            verify(find(page, "noGraphsLabel").visible)
            addPoint(20, 1000)
            addPoint(60, 3000)
            var combo = find(page, "graphCombo")
            tryCompare(combo, "currentIndex", 0)
            compare(combo.currentText, "Cal Curve PS0")
            tryCompare(find(page, "coefficientsGraph").items, "size", 2)
        }
    }
}
