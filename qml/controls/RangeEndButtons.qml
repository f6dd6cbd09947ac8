import QtQuick
import QtQuick.Controls

// The two buttons beside the editor of a playback range end: put the current frame there
// ("{" for the start, "}" for the end) or reset the end to the recording's own. They give a
// 1-based frame number, which the editor takes without asking its field's validator.
Row {
    id: buttons
    property bool forStart: true
    // 0-based current frame and the recording's frame count.
    property int frameNumber: 0
    property int numFrames: 0
    property bool resetEnabled: true
    signal frameChosen(int oneBased)

    spacing: 2
    IconButton {
        visible: !buttons.forStart
        glyph: "}"
        toolTipText: qsTr("Set End to Current Frame (%1)").arg(buttons.frameNumber + 1)
        onClicked: buttons.frameChosen(buttons.frameNumber + 1)
    }
    IconButton {
        visible: buttons.forStart
        glyph: "{"
        toolTipText: qsTr("Set Start to Current Frame (%1)").arg(buttons.frameNumber + 1)
        onClicked: buttons.frameChosen(buttons.frameNumber + 1)
    }
    IconButton {
        enabled: buttons.resetEnabled
        glyph: "\uf0e2"
        toolTipText: buttons.forStart ? qsTr("Reset Playback Start Range to 1")
                                      : qsTr("Reset Playback End Range to %1").arg(buttons.numFrames)
        onClicked: buttons.frameChosen(buttons.forStart ? 1 : buttons.numFrames)
    }
}
