import QtQuick
import QtTest
import "qrc:/controls"

// The time entry of the playback bar over a stand-in player: which of the player's texts
// each kind shows and edits, and what accepting and cancelling write back.
Item {
    id: root
    width: 800
    height: 200

    QtObject {
        id: player
        property real playSpeed: 1
        property int boundStart: 2
        property int boundEnd: 7
        property bool yearRolloverExists: false
        property string inputMaskForRelTimeFields: "999:99:99:99.999999;_"
        property string inputMaskForAbsTimeFields: "999:99:99:99.999999;_"
        property string frameRelTimeDisplayString: "000:00:00:00.100000"
        property string frameAbsTimeDisplayString: "153:12:00:00.100000"
        property string boundEndRelTimeDisplayString: "000:00:00:00.350000"
        property string frameRelTimeEditString: "000:00:00:00.100000"
        property string frameAbsTimeEditString: "153:12:00:00.100000"
        property var jumps: []
        function jumpTo(frame) { jumps.push(frame) }
    }

    TimeClickToEditLabel {
        id: current
        filePlayer: player
        frameNumber: 4
        numFrames: 10
        boundStart: player.boundStart
        boundEnd: player.boundEnd
    }
    TimeClickToEditLabel {
        id: end
        y: 50
        valueKind: TimeClickToEditLabel.ValueKind.BoundEnd
        filePlayer: player
        frameNumber: 4
        numFrames: 10
        boundStart: player.boundStart
        boundEnd: player.boundEnd
    }

    TestCase {
        name: "TimeEntry"
        when: windowShown

        function test_a_click_opens_the_editor_on_the_edit_string() {
            player.jumps = []
            compare(findChild(current, "timeLabelText").text, "000:00:00:00.100000")
            compare(findChild(end, "timeLabelText").text, "000:00:00:00.350000")
            // The pointer comes over the label first, which shows its tool tip.
            mouseMove(current, 20, 10)
            wait(50)
            mouseClick(current)
            verify(current.editing, "a click opens the editor")
            compare(player.playSpeed, 0, "an edit pauses playback")
            compare(current.timeField.text, "000:00:00:00.100000")
            verify(current.timeField.activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!current.editing)
            compare(player.jumps, [4], "cancelling jumps back to the frame the edit started from")
        }
    }
}
