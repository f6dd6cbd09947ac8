import QtQuick
import QtQuick.Controls

// A frame number of the playback bar (1-based) that turns into an editor when clicked: the
// current frame, or the first or last frame of the playback range. Accepting jumps or moves
// the range end; cancelling puts back the value the edit started from.
Item {
    id: control
    enum ValueKind { BoundStart = 0, FrameNumber = 1, BoundEnd = 2 }

    property var filePlayer: null
    property var playbackSlider: null
    property int valueKind: CountsClickToEditLabel.ValueKind.FrameNumber
    // 0-based frame numbers.
    property int frameNumber: 0
    property int numFrames: 0
    property int boundStart: 0
    property int boundEnd: 0
    property bool forceBorderHighlight: false
    property int minFieldWidth: 90
    readonly property alias frameNumberEditor: editor
    readonly property bool editing: editor.visible
    signal editCancelled()

    readonly property color accentBlue: "#18aae2"
    readonly property color barForeground: "#cccccc"
    readonly property bool isFrame: valueKind === CountsClickToEditLabel.ValueKind.FrameNumber
    // The 0-based value the edit started from.
    property int remembered: 0

    // The shown 0-based value; while the scrub bar is not being dragged, its last frame.
    function shownValue() {
        if (valueKind === CountsClickToEditLabel.ValueKind.BoundStart)
            return boundStart
        if (valueKind === CountsClickToEditLabel.ValueKind.BoundEnd)
            return boundEnd
        if (playbackSlider && !playbackSlider.active && playbackSlider.lastActiveFrameNumber !== undefined)
            return playbackSlider.lastActiveFrameNumber
        return frameNumber
    }
    function lowest() {
        if (valueKind === CountsClickToEditLabel.ValueKind.BoundEnd)
            return boundStart + 1
        if (valueKind === CountsClickToEditLabel.ValueKind.BoundStart)
            return 1
        return boundStart + 1
    }
    function highest() {
        if (valueKind === CountsClickToEditLabel.ValueKind.BoundEnd)
            return numFrames
        return boundEnd + 1
    }
    // Writes a 0-based value through the call that belongs to this kind.
    function write(value) {
        if (!filePlayer)
            return
        if (valueKind === CountsClickToEditLabel.ValueKind.FrameNumber)
            filePlayer.jumpTo(value)
        else if (valueKind === CountsClickToEditLabel.ValueKind.BoundStart)
            filePlayer.boundStart = value
        else
            filePlayer.boundEnd = value
    }
    function escapeTarget() {
        return typeof app !== "undefined" && app && app.filteredEscapeWasPressedSignal ? app : null
    }
    function startEdit() {
        if (filePlayer)
            filePlayer.playSpeed = 0
        var target = escapeTarget()
        if (target)
            target.filteredEscapeWasPressedSignal.connect(cancel)
        remembered = shownValue()
        field.text = String(remembered + 1)
        label.visible = false
        editor.visible = true
        field.forceActiveFocus()
    }
    function finish() {
        var target = escapeTarget()
        if (target)
            target.filteredEscapeWasPressedSignal.disconnect(cancel)
        editor.visible = false
        label.visible = true
    }
    // The range-end buttons accept without asking the field's validator.
    function acceptValue(oneBased) {
        if (!editor.visible)
            return
        write(oneBased - 1)
        finish()
    }
    function accept() {
        if (field.acceptableInput)
            acceptValue(parseInt(field.text, 10))
    }
    function cancel() {
        if (!editor.visible)
            return
        write(remembered)
        finish()
        editCancelled()
    }

    implicitWidth: editor.visible ? editor.implicitWidth : Math.max(label.implicitWidth + 12, 40)
    implicitHeight: 30

    Rectangle {
        id: label
        anchors.fill: parent
        color: hover.hovered ? "black" : "transparent"
        border.width: 1
        border.color: hover.hovered || control.forceBorderHighlight ? control.accentBlue : "transparent"
        Text {
            objectName: "frameNumberText"
            anchors.centerIn: parent
            text: String(control.shownValue() + 1)
            font.pixelSize: control.isFrame ? 17 : 16
            font.bold: control.isFrame
            color: control.isFrame ? control.accentBlue : control.barForeground
        }
        HoverHandler { id: hover }
        // A mouse area rather than a tap handler: the frame's own press handling below takes
        // a press that a handler holds only passively, and the tap never comes.
        ClickArea {
            anchors.fill: parent
            onClicked: control.startEdit()
        }
        ToolTip.visible: hover.hovered
        ToolTip.text: control.valueKind === CountsClickToEditLabel.ValueKind.BoundStart
                      ? qsTr("First Frame of the Selected Range")
                      : control.valueKind === CountsClickToEditLabel.ValueKind.BoundEnd
                        ? qsTr("Last Frame of the Selected Range") : qsTr("Current Frame")
    }

    Row {
        id: editor
        visible: false
        height: parent.height
        spacing: 2
        RangeEndButtons {
            visible: control.valueKind === CountsClickToEditLabel.ValueKind.BoundStart
            height: parent.height
            forStart: true
            frameNumber: control.frameNumber
            resetEnabled: control.boundStart !== 0
            onFrameChosen: function(oneBased) { control.acceptValue(oneBased) }
        }
        TextField {
            id: field
            objectName: "frameNumberField"
            width: control.minFieldWidth
            height: parent.height
            selectByMouse: true
            validator: IntValidator { bottom: control.lowest(); top: control.highest() }
            background: Rectangle { color: field.acceptableInput ? "black" : "#660000" }
            color: "white"
            Keys.onReturnPressed: control.accept()
            Keys.onEnterPressed: control.accept()
            Keys.onEscapePressed: control.cancel()
        }
        IconButton {
            objectName: "applyFrameNumber"
            glyph: "\uf00c"
            enabled: field.acceptableInput
            toolTipText: qsTr("Apply")
            onClicked: control.accept()
        }
        IconButton {
            objectName: "cancelFrameNumber"
            glyph: "\uf00d"
            toolTipText: qsTr("Cancel")
            onClicked: control.cancel()
        }
        RangeEndButtons {
            visible: control.valueKind === CountsClickToEditLabel.ValueKind.BoundEnd
            height: parent.height
            forStart: false
            frameNumber: control.frameNumber
            numFrames: control.numFrames
            resetEnabled: control.boundEnd !== control.numFrames - 1
            onFrameChosen: function(oneBased) { control.acceptValue(oneBased) }
        }
    }
}
