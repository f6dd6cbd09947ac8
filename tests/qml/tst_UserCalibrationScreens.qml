import QtQuick
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import com.vyra.zvkcamui 1.0
import "qrc:/usercal"
import "qrc:/icons"

// Screenshots, under a real X server, of the Coefficients step and of a calibration graph
// over a fixture calibration (one preset with five points from 20 to 100 °C), of the points
// page's tutorial with its pictures, of the correction window awaiting its source, and of
// the correction toggles in each state.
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

    UserCalibrationWindowModel { id: calibrationWindowModel }
    UserCorrectionWindowModel { id: correctionWindowModel }
    CameraRealtime { id: camera }
    QtObject {
        id: moduleModel
        property var userCorrectionWindowModel: correctionWindowModel
        property var userCalibrationWindowModel: calibrationWindowModel
        property int effectivePresetNumber: 0
        property string effectivePresetOrAllText: "Preset 0"
        property string cameraModeText: ""
    }
    QtObject {
        id: liveDocument
        property var realtime: camera
        property bool isLive: true
        property int availablePresets: 1
        property int hasNucMask: 0
        property int hasBPMask: 0
        property bool applyNuc: true
        property bool applyBP: true
        property bool showBadPixels: false
        property bool hasUserCal: false
        property bool isSequencing: false
        property bool isSuperframing: false
    }
    Component {
        id: calibrationWindowComponent
        UserCalibrationWindow { imageryViewModuleModel: moduleModel }
    }
    Component {
        id: correctionWindowComponent
        UserCorrectionWindow { imageryViewModuleModel: moduleModel; documentModel: liveDocument }
    }
    Row {
        id: toggles
        visible: false
        spacing: 8
        padding: 8
        NucToggleIcon { width: 34; height: 34; on: false }
        NucToggleIcon { width: 34; height: 34; on: true }
        NucToggleIcon { width: 34; height: 34; on: true; bothOn: true }
        NucToggleIcon { width: 34; height: 34; usable: false }
        BadPixelToggleIcon { width: 34; height: 34; on: true }
        BadPixelToggleIcon { width: 34; height: 34; on: false }
        BadPixelToggleIcon { width: 34; height: 34; usable: false }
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

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            var children = item.children || []
            for (var i = 0; i < children.length; ++i) {
                var found = findNamed(children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item)
                return findNamed(item.contentItem, name)
            return null
        }

        function test_points_tutorial() {
            var win = createTemporaryObject(calibrationWindowComponent, root)
            calibrationWindowModel.windowVisible = true
            tryVerify(function() { return win.userCalConfigItem !== null }, 10000)
            var item = win.userCalConfigItem
            item.configNewCalWithoutDocumentModel()
            item.selectedIndex = 4
            wait(0)
            var sections = findNamed(item, "pointsTutorialSections")
            for (var i = 0; i < sections.count; ++i)
                sections.itemAt(i).expanded = true
            wait(300)
            save(findNamed(item, "tutorialPane"), "usercal_points_tutorial.png")
            calibrationWindowModel.windowVisible = false
        }

        function test_correction_window_awaiting_its_source() {
            camera.userCorrection.nucType = UserCorrectionModel.ONE_POINT
            camera.userCorrection.init()
            var win = createTemporaryObject(correctionWindowComponent, root)
            correctionWindowModel.windowVisible = true
            tryCompare(win, "visible", true)
            camera.userCorrection.start()
            compare(win.formStack.currentItem.objectName, "acquireForm")
            wait(300)
            save(win.formStack.currentItem, "usercorrection_awaiting_source.png")
            correctionWindowModel.windowVisible = false
        }

        function test_correction_toggles() {
            toggles.visible = true
            wait(200)
            save(toggles, "usercorrection_toggles.png")
            toggles.visible = false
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
