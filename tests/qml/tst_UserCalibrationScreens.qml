import QtQuick
import QtTest
import com.vyra.zvkir 1.0

// Screenshots, under a real X server, of the Coefficients step and of a calibration graph
// over a fixture calibration: one preset with five points from 20 to 100 °C.
Item {
    id: root
    width: 1200
    height: 900

    UserCalibrationModel { id: calibration }
    Loader { id: loader; anchors.fill: parent }
    GraphView {
        id: graphView
        width: 800
        height: 500
        visible: false
    }

    TestCase {
        name: "UserCalibrationScreens"
        when: windowShown

        function initTestCase() {
            calibration.create(1)
            var counts = [1010, 1590, 2440, 3610, 5180]
            for (var i = 0; i < counts.length; ++i) {
                var row = calibration.createRow()
                row.temperature = 20 + 20 * i
                row.measurements.at(0).value = counts[i]
                row.measurements.at(0).enabled = true
                calibration.addRow(row)
                row.destroy()
            }
            compare(calibration.graphs.size, 1)
        }

        function save(item, name) {
            var folder = testSupport.screenshotFolder()
            verify(folder.length > 0, "VELMORA_SCREENSHOT_DIR names the folder")
            var saved = false
            var done = false
            item.grabToImage(function(result) {
                saved = result.saveToFile(folder + "/" + name)
                done = true
            })
            tryVerify(function() { return done }, 10000)
            verify(saved, name)
        }

        function test_coefficients_page() {
            loader.setSource("qrc:/usercal/UserCalibrationCoefficientsPage.qml", { calibration: calibration })
            tryCompare(loader, "status", Loader.Ready)
            loader.item.showGraphs = true
            wait(200)
            save(loader.item, "usercal_coefficients.png")
            loader.source = ""
        }

        function test_calibration_graph() {
            var graph = calibration.graphs.at(0)
            graphView.visible = true
            graph.configureGraphView(graphView)
            compare(graphView.items.size, 2)
            wait(200)
            save(graphView, "usercal_graph.png")
        }
    }
}
