import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/modules"

// The imagery view's side bar over a scripted document and view: the zoom steps and their
// limits, the zoom field's apply and cancel, and the rotation's turn.
Item {
    id: root
    width: 200
    height: 600

    QtObject {
        id: document
        property real imageViewZoom: 0
        property int imageViewAngle: 0
        property bool imageViewHFlip: false
        property bool imageViewVFlip: false
        property var filePlayer: null
        property var imageSize: Qt.size(16, 12)
    }
    // The view's zoom in force: the stored one, or the fitted one while fitting.
    QtObject {
        id: view
        property real fitted: 0.75
        readonly property real actualZoom: document.imageViewZoom > 0 ? document.imageViewZoom : fitted
        // What the minimap reads of the view.
        readonly property real zoom: document.imageViewZoom
        property size adjustedImageSize: Qt.size(16, 12)
        property bool hFlip: false
        property bool vFlip: false
        property int angle: 0
        property point pan: Qt.point(0, 0)
        property real width: 640
        property real height: 480
    }
    QtObject {
        id: fakeModule
        property bool allButtonsEnabled: true
    }

    ImageryViewSideBar {
        id: bar
        height: root.height
        module: fakeModule
        document: document
        view: view
        moduleHeight: root.height
    }

    TestCase {
        name: "ImageryViewSideBar"
        when: windowShown

        function init() {
            document.imageViewZoom = 0
            document.imageViewAngle = 0
            view.fitted = 0.75
        }

        function test_zoom_steps_follow_the_wheel_and_stay_in_range() {
            var steps = [
                {from: 0, fitted: 0.75, action: "in", to: 0.8},
                {from: 2.95, action: "in", to: 3.0},
                {from: 3.0, action: "in", to: 3.2},
                {from: 5.0, action: "in", to: 5.5},
                {from: 2.3, action: "out", to: 2.2},
                {from: 0.2, action: "out", to: 0.1},
                {from: 0.15, action: "out", to: 0.15},
                {from: 10, action: "in", to: 10}
            ]
            for (var i = 0; i < steps.length; ++i) {
                var s = steps[i]
                document.imageViewZoom = s.from
                if (s.fitted !== undefined)
                    view.fitted = s.fitted
                if (s.action === "in")
                    bar.zoomIn()
                else
                    bar.zoomOut()
                fuzzyCompare(document.imageViewZoom, s.to, 1e-9, s.action + " from " + s.from)
            }
            bar.zoomToFit()
            compare(document.imageViewZoom, 0)
        }

        function test_the_zoom_field_applies_acceptable_text_at_once_and_cancel_restores() {
            document.imageViewZoom = 0.5
            mouseClick(findChild(bar, "zoomReadout"))
            verify(bar.editInProgress)
            verify(!fakeModule.allButtonsEnabled, "the other controls rest while the field is open")
            var field = findChild(bar, "zoomField")
            compare(field.text, "50")
            field.text = "5"
            compare(document.imageViewZoom, 0.5, "5% is below the range and not applied")
            field.text = "250"
            compare(document.imageViewZoom, 2.5)
            field.text = "1001"
            compare(document.imageViewZoom, 2.5)
            bar.cancelZoomField()
            compare(document.imageViewZoom, 0.5, "cancel restores the zoom, not fit mode")
            verify(!bar.editInProgress)
            verify(fakeModule.allButtonsEnabled)

            mouseClick(findChild(bar, "zoomReadout"))
            field.text = "120"
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(!bar.editInProgress)
            compare(document.imageViewZoom, 1.2)
        }

        function test_rotation_turns_counter_clockwise_and_wraps() {
            var shown = []
            for (var i = 0; i < 4; ++i) {
                bar.rotate()
                shown.push(document.imageViewAngle + " " + bar.rotationText())
            }
            compare(shown, ["-90 90\u00b0", "-180 180\u00b0", "-270 270\u00b0", "0 0\u00b0"])
        }
    }
}
