import QtQuick
import QtTest
import com.vyra.zvkcamui 1.0

// The camera layer's window editor over a 640 x 480 sensor drawn 320 x 240: windows from
// 32 x 16 up to the sensor, placed and sized in steps of 16 x 8.
Item {
    id: root
    width: 400
    height: 300

    WindowEditor {
        id: editor
        x: 0
        y: 0
        width: 320
        height: 240
        maximumSize: Qt.size(640, 480)
        minimumSize: Qt.size(32, 16)
        increment: Qt.point(16, 8)
        currentWindow: Qt.rect(0, 0, 640, 480)
    }

    SignalSpy {
        id: windowSpy
        target: editor
        signalName: "windowChanged"
    }

    TestCase {
        name: "WindowEditor"
        when: windowShown

        function init() {
            editor.window = Qt.rect(64, 48, 320, 240)
            windowSpy.clear()
        }

        function within(rect) {
            return rect.x >= 0 && rect.y >= 0 && rect.x % 16 === 0 && rect.y % 8 === 0
                && rect.width % 16 === 0 && rect.height % 8 === 0
                && rect.width >= 32 && rect.height >= 16
                && rect.x + rect.width <= 640 && rect.y + rect.height <= 480
        }

        function test_assigned_windows_are_constrained_data() {
            return [
                { tag: "already valid", asked: Qt.rect(64, 48, 320, 240), got: Qt.rect(64, 48, 320, 240) },
                { tag: "off the step", asked: Qt.rect(70, 51, 325, 243), got: Qt.rect(64, 48, 320, 240) },
                { tag: "too small", asked: Qt.rect(0, 0, 3, 2), got: Qt.rect(0, 0, 32, 16) },
                { tag: "too large", asked: Qt.rect(0, 0, 5000, 5000), got: Qt.rect(0, 0, 640, 480) },
                { tag: "negative position", asked: Qt.rect(-100, -7, 64, 32), got: Qt.rect(0, 0, 64, 32) },
                { tag: "past the far edge", asked: Qt.rect(600, 470, 128, 64), got: Qt.rect(512, 416, 128, 64) },
            ]
        }

        function test_assigned_windows_are_constrained(data) {
            editor.window = data.asked
            compare(editor.window, data.got)
            verify(within(editor.window))
        }

        function test_a_drag_moves_the_window_in_steps_and_stays_inside() {
            // The window's middle in item pixels (half the sensor's), dragged far right and down.
            mousePress(editor, 112, 84)
            mouseMove(editor, 117, 86)
            mouseMove(editor, 400, 300)
            mouseRelease(editor, 400, 300)
            verify(windowSpy.count > 0)
            compare(editor.window, Qt.rect(320, 240, 320, 240))
            verify(within(editor.window))
        }

        function test_a_corner_drag_resizes_within_the_limits() {
            // The bottom-right corner of (64, 48, 320, 240) is item (192, 144).
            mousePress(editor, 191, 143)
            mouseMove(editor, 5, 5)
            mouseRelease(editor, 5, 5)
            compare(editor.window.x, 64)
            compare(editor.window.y, 48)
            compare(editor.window.width, 32)
            compare(editor.window.height, 16)
            mousePress(editor, 64 / 2 + 16 - 1, 48 / 2 + 8 - 1)
            mouseMove(editor, 319, 239)
            mouseRelease(editor, 319, 239)
            compare(editor.window, Qt.rect(64, 48, 576, 432))
        }

        function test_new_limits_reconstrain_the_held_window() {
            editor.increment = Qt.point(100, 100)
            verify(editor.window.x % 100 === 0 && editor.window.width % 100 === 0)
            editor.increment = Qt.point(16, 8)
            editor.maximumSize = Qt.size(160, 120)
            verify(editor.window.x + editor.window.width <= 160)
            verify(editor.window.y + editor.window.height <= 120)
            editor.maximumSize = Qt.size(640, 480)
        }
    }
}
