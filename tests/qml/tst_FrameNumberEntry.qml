import QtQuick
import QtTest
import "qrc:/controls"

// The frame-number entry of the playback bar: its 1-based limits per kind, accepting and
// cancelling through the player.
Item {
    id: root
    width: 600
    height: 200

    QtObject {
        id: player
        property real playSpeed: 1
        property int boundStart: 9
        property int boundEnd: 19
        property var jumps: []
        function jumpTo(frame) { jumps.push(frame) }
    }

    CountsClickToEditLabel {
        id: current
        filePlayer: player
        frameNumber: 12
        numFrames: 30
        boundStart: player.boundStart
        boundEnd: player.boundEnd
    }
    CountsClickToEditLabel {
        id: end
        y: 50
        valueKind: CountsClickToEditLabel.ValueKind.BoundEnd
        filePlayer: player
        frameNumber: 12
        numFrames: 30
        boundStart: player.boundStart
        boundEnd: player.boundEnd
    }

    TestCase {
        name: "FrameNumberEntry"
        when: windowShown

        function init() {
            player.boundStart = 9
            player.boundEnd = 19
            player.jumps = []
        }

        function field(control) {
            return findChild(control, "frameNumberField")
        }

        function test_the_current_frame_is_entered_within_the_playback_range() {
            player.jumps = []
            current.startEdit()
            compare(player.playSpeed, 0, "an edit pauses playback")
            verify(current.editing)
            compare(field(current).text, "13")
            var cases = [["9", false], ["10", true], ["20", true], ["21", false], ["x", false]]
            for (var i = 0; i < cases.length; ++i) {
                field(current).text = cases[i][0]
                compare(field(current).acceptableInput, cases[i][1], cases[i][0])
            }
            field(current).text = "15"
            current.accept()
            compare(player.jumps, [14])
            verify(!current.editing)

            // Cancelling jumps back to where the edit started.
            current.startEdit()
            field(current).text = "18"
            current.cancel()
            compare(player.jumps, [14, 12])
        }

        function test_the_range_end_buttons_accept_without_the_field() {
            end.startEdit()
            field(end).text = "31"
            verify(!field(end).acceptableInput)
            end.accept()
            verify(end.editing, "an unacceptable text is not taken")
            end.acceptValue(end.frameNumber + 1)
            compare(player.boundEnd, 12)
            verify(!end.editing)
            // After an accepted edit a late cancel changes nothing.
            end.cancel()
            compare(player.boundEnd, 12)
        }
    }
}
