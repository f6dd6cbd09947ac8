import QtQuick
import QtTest
import com.vyra.zvkui 1.0

Item {
    id: root
    width: 600
    height: 600

    // Laid out as the style lays it out: each handle at its visual position along the
    // available width, the gutter between the two handle centres. 200 px of travel for
    // 100 units, so 2 px move a value by 1.
    RangeSliderEx {
        id: slider
        x: 10
        y: 10
        width: 220
        height: 20
        from: 0
        to: 100
        first.handle: Rectangle {
            width: 20
            height: 20
            x: slider.leftPadding + slider.first.visualPosition * (slider.availableWidth - width)
        }
        second.handle: Rectangle {
            width: 20
            height: 20
            x: slider.leftPadding + slider.second.visualPosition * (slider.availableWidth - width)
        }
        gutter: Rectangle {
            height: 20
            x: slider.first.handle.x + 10
            width: slider.second.handle.x - slider.first.handle.x
        }
    }

    // 256 units over 256 px of travel, snapping to steps of 5.
    RangeSliderEx {
        id: vertical
        x: 300
        y: 10
        width: 20
        height: 266
        orientation: Qt.Vertical
        from: 0
        to: 256
        stepSize: 5
        snapMode: RangeSliderEx.SnapAlways
        first.handle: Rectangle {
            width: 20
            height: 10
            y: vertical.topPadding + vertical.first.visualPosition * (vertical.availableHeight - height)
        }
        second.handle: Rectangle {
            width: 20
            height: 10
            y: vertical.topPadding + vertical.second.visualPosition * (vertical.availableHeight - height)
        }
    }

    Component {
        id: bare
        RangeSliderEx {}
    }

    SignalSpy { id: firstMoved; target: slider.first; signalName: "moved" }
    SignalSpy { id: secondMoved; target: slider.second; signalName: "moved" }
    SignalSpy { id: gutterMoved; target: slider; signalName: "gutterMoved" }

    TestCase {
        name: "RangeSlider"
        when: windowShown

        function init() {
            slider.gutter.enabled = true
            slider.gutter.x = Qt.binding(function() { return slider.first.handle.x + 10 })
            slider.gutter.width = Qt.binding(function() { return slider.second.handle.x - slider.first.handle.x })
            slider.setValues(20, 40)
            firstMoved.clear()
            secondMoved.clear()
            gutterMoved.clear()
        }

        function press(x) {
            mousePress(slider, x, 10)
            var which = slider.first.pressed ? "first" : slider.second.pressed ? "second"
                      : slider.gutterPressed ? "gutter" : "none"
            mouseRelease(slider, x, 10)
            return which
        }

        function drag(fromX, toX) {
            mousePress(slider, fromX, 10)
            mouseMove(slider, toX, 10, -1, Qt.LeftButton)
        }

        function test_a_new_slider_starts_empty() {
            var s = createTemporaryObject(bare, root)
            compare(s.from, 0)
            compare(s.to, 1)
            compare(s.first.value, 0)
            compare(s.second.value, 0)
            verify(s.horizontal)
            compare(s.padding, 0)
            compare(s.snapMode, RangeSliderEx.NoSnap)
            compare(s.stepSize, 0)
        }

        function test_position_with_an_empty_range() {
            var s = createTemporaryObject(bare, root, { from: 5, to: 5 })
            s.first.value = 6
            compare(s.first.position, 1)
            s.first.value = 5
            compare(s.first.position, 0)
            s.first.value = 4
            compare(s.first.position, 0)
        }

        function test_overlapping_handles_go_to_the_one_that_can_move() {
            var cases = [
                { first: 0, second: 0, x: 10, expect: "second" },
                { first: 100, second: 100, x: 210, expect: "first" },
                // Handles at 80..100 and 90..110: the nearer outer edge wins, a tie the second.
                { first: 40, second: 45, x: 92, expect: "first" },
                { first: 40, second: 45, x: 99, expect: "second" },
                { first: 40, second: 45, x: 95, expect: "second" },
                { first: 20, second: 40, x: 50, expect: "first" },
                { first: 20, second: 40, x: 70, expect: "gutter" }
            ]
            for (var i = 0; i < cases.length; ++i) {
                slider.setValues(cases[i].first, cases[i].second)
                compare(press(cases[i].x), cases[i].expect, "case " + i)
            }
        }

        function test_the_grabbed_handle_is_raised() {
            slider.setValues(40, 45)
            mousePress(slider, 99, 10)
            verify(slider.second.handle.z > slider.first.handle.z)
            mouseRelease(slider, 99, 10)
            mousePress(slider, 92, 10)
            verify(slider.first.handle.z > slider.second.handle.z)
            mouseRelease(slider, 92, 10)
        }

        function test_a_drag_moves_relative_to_the_press() {
            // The first handle covers 40..60; pressing off its centre does not make it jump.
            mousePress(slider, 45, 10)
            compare(slider.first.value, 20)
            mouseMove(slider, 65, 10, -1, Qt.LeftButton)
            compare(slider.first.value, 30)
            compare(firstMoved.count, 1)
            mouseMove(slider, 25, 10, -1, Qt.LeftButton)
            compare(slider.first.value, 10)
            mouseRelease(slider, 25, 10)
            verify(!slider.first.pressed)
            compare(secondMoved.count, 0)
        }

        function test_handles_stop_at_each_other_and_at_the_range_ends() {
            drag(50, 250)
            compare(slider.first.value, 40)
            mouseRelease(slider, 250, 10)
            drag(90, 500)
            compare(slider.second.value, 100)
            // Back past the first handle: the second stops at the first's value.
            mouseMove(slider, -300, 10, -1, Qt.LeftButton)
            compare(slider.second.value, 40)
            compare(slider.first.value, 40)
            mouseRelease(slider, -300, 10)
        }

        function test_the_gutter_pans_with_a_fixed_span() {
            drag(70, 270)
            compare(slider.first.value, 80)
            compare(slider.second.value, 100)
            compare(gutterMoved.count, 1)
            compare(gutterMoved.signalArguments[0][0], 80)
            compare(gutterMoved.signalArguments[0][1], 100)
            mouseMove(slider, -200, 10, -1, Qt.LeftButton)
            compare(slider.first.value, 0)
            compare(slider.second.value, 20)
            mouseMove(slider, 70, 10, -1, Qt.LeftButton)
            fuzzyCompare(slider.first.value, 20, 1e-9)
            fuzzyCompare(slider.second.value, 40, 1e-9)
            mouseRelease(slider, 70, 10)
            compare(firstMoved.count, 0)
        }

        function test_a_gutter_drag_puts_reversed_values_in_order() {
            slider.setValues(60, 30)
            slider.gutter.x = 10
            slider.gutter.width = 200
            // The pointer lies on neither handle (60..80 and 120..140).
            drag(100, 102)
            compare(slider.first.value, 61)
            compare(slider.second.value, 91)
            mouseRelease(slider, 102, 10)
        }

        function test_a_press_on_the_bare_track_moves_nothing() {
            slider.gutter.enabled = false
            drag(120, 200)
            compare(slider.first.value, 20)
            compare(slider.second.value, 40)
            verify(!slider.first.pressed && !slider.second.pressed && !slider.gutterPressed)
            mouseRelease(slider, 200, 10)
            compare(firstMoved.count + secondMoved.count + gutterMoved.count, 0)
        }

        function test_vertical_snapping_moves_up_in_whole_steps() {
            vertical.setValues(0, 200)
            mousePress(vertical, 10, 260)
            verify(vertical.first.pressed)
            // 9 px up is 9 units, snapped to 10; 23 px up is 23 units, snapped to 25.
            mouseMove(vertical, 10, 251, -1, Qt.LeftButton)
            compare(vertical.first.value, 10)
            mouseMove(vertical, 10, 237, -1, Qt.LeftButton)
            compare(vertical.first.value, 25)
            mouseRelease(vertical, 10, 237)
        }

        function test_range_changes_keep_values_and_report_positions() {
            var s = createTemporaryObject(bare, root)
            s.setValues(0.25, 0.75)
            var spy = createTemporaryObject(signalSpy, root, { target: s.first, signalName: "positionChanged" })
            var spy2 = createTemporaryObject(signalSpy, root, { target: s.second, signalName: "visualPositionChanged" })
            s.to = 2
            compare(s.first.value, 0.25)
            compare(s.second.value, 0.75)
            compare(spy.count, 1)
            compare(spy2.count, 1)
            compare(s.second.position, 0.375)
        }

        function test_stepping_stops_at_the_end_silently() {
            var s = createTemporaryObject(bare, root)
            s.second.value = 1
            var spy = createTemporaryObject(signalSpy, root, { target: s.second, signalName: "valueChanged" })
            s.second.increase()
            compare(s.second.value, 1)
            compare(spy.count, 0)
            s.second.decrease()
            fuzzyCompare(s.second.value, 0.9, 1e-12)
        }

        function test_padding_signals_once() {
            var s = createTemporaryObject(bare, root)
            var names = ["paddingChanged", "leftPaddingChanged", "rightPaddingChanged", "topPaddingChanged",
                         "bottomPaddingChanged", "availableWidthChanged", "availableHeightChanged"]
            var spies = []
            for (var i = 0; i < names.length; ++i)
                spies.push(createTemporaryObject(signalSpy, root, { target: s, signalName: names[i] }))
            s.padding = 4
            s.padding = 4
            for (i = 0; i < names.length; ++i)
                compare(spies[i].count, 1, names[i])
            compare(s.leftPadding, 4)
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
