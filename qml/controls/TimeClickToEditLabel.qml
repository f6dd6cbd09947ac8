import QtQuick
import QtQuick.Controls
import com.vyra 1.0

// A time of the playback bar, relative to the recording's first frame or absolute, that
// turns into an editor when clicked: the current frame's time, or the time of the first or
// last frame of the playback range. A typed time is taken only when it is complete and
// inside the range the kind allows; accepting seeks to it, cancelling puts back the frame
// the edit started from.
Item {
    id: control
    // The kinds match those of the frame-number label.
    enum ValueKind { BoundStart = 0, FrameNumber = 1, BoundEnd = 2 }

    property var filePlayer: null
    property int valueKind: TimeClickToEditLabel.ValueKind.FrameNumber
    property bool relative: true
    // 0-based frame numbers.
    property int frameNumber: 0
    property int numFrames: 0
    property int boundStart: 0
    property int boundEnd: 0
    property bool forceBorderHighlight: false
    property int minFieldWidth: 180
    // The most the shown time may take; a longer one is drawn smaller to fit.
    property real maxWidth: Number.POSITIVE_INFINITY
    readonly property alias timeEditor: editor
    // The editor's own width, whatever the label shows.
    readonly property real editorWidth: editor.implicitWidth
    readonly property alias timeField: field
    // Held apart from the editor's visibility, which follows the control's own: a user of the
    // control may show or hide it by whether it is editing.
    readonly property bool editing: editorOpen
    property bool editorOpen: false
    signal editCancelled()

    readonly property color accentBlue: "#18aae2"
    readonly property color barForeground: "#cccccc"
    readonly property bool isFrame: valueKind === TimeClickToEditLabel.ValueKind.FrameNumber
    readonly property bool isStart: valueKind === TimeClickToEditLabel.ValueKind.BoundStart
    readonly property bool isEnd: valueKind === TimeClickToEditLabel.ValueKind.BoundEnd
    // The player's property names of this kind's time: "frame", "boundStart", "boundEnd".
    readonly property string timeName: isStart ? "boundStart" : isEnd ? "boundEnd" : "frame"
    readonly property string formName: relative ? "RelTime" : "AbsTime"
    readonly property string shownText: filePlayer ? filePlayer[timeName + formName + "DisplayString"] : ""
    // The 0-based frame the edit started from.
    property int remembered: 0

    function shownFrame() {
        return isStart ? boundStart : isEnd ? boundEnd : frameNumber
    }
    // Moves to a 0-based frame through the call that belongs to this kind.
    function writeFrame(value) {
        if (!filePlayer)
            return
        if (isFrame)
            filePlayer.jumpTo(value)
        else if (isStart)
            filePlayer.boundStart = value
        else
            filePlayer.boundEnd = value
    }
    function escapeTarget() {
        return typeof app !== "undefined" && app && app.filteredEscapeWasPressedSignal ? app : null
    }
    function startEdit() {
        if (!filePlayer)
            return
        filePlayer.playSpeed = 0
        var target = escapeTarget()
        if (target)
            target.filteredEscapeWasPressedSignal.connect(cancel)
        remembered = shownFrame()
        field.text = filePlayer[timeName + formName + "EditString"]
        editorOpen = true
        field.forceActiveFocus()
        field.selectAll()
    }
    function finish() {
        var target = escapeTarget()
        if (target)
            target.filteredEscapeWasPressedSignal.disconnect(cancel)
        editorOpen = false
    }
    // The range-end buttons take a frame, not a time, and need no validator.
    function acceptFrame(oneBased) {
        if (!editorOpen)
            return
        writeFrame(oneBased - 1)
        finish()
    }
    function accept() {
        if (!editorOpen || !field.acceptableInput)
            return
        // The player reads the text in the form it gave it: relative or absolute, with the
        // year only where its edit strings carry one.
        filePlayer[timeName + formName + "EditString"] = field.text
        finish()
    }
    function cancel() {
        if (!editorOpen)
            return
        writeFrame(remembered)
        finish()
        editCancelled()
    }

    implicitWidth: editorOpen ? editorWidth : Math.max(Math.min(natural.advanceWidth + 12, maxWidth), 40)

    TextMetrics {
        id: natural
        font: shown.font
        text: shown.text
    }
    // The widest text the editor takes, so that it shows whole, the year first.
    TextMetrics {
        id: widestEdit
        font: field.font
        text: {
            var mask = !control.filePlayer ? ""
                       : control.relative ? control.filePlayer.inputMaskForRelTimeFields
                                          : control.filePlayer.inputMaskForAbsTimeFields
            return mask.split(";")[0].replace(/9/g, "0")
        }
    }
    implicitHeight: 30

    // The range a typed time must lie in, bound only while the editor is open.
    readonly property bool bindRange: filePlayer !== null && editorOpen
    Binding {
        target: irig; property: "fileFirstTime"; when: control.bindRange
        value: control.filePlayer ? control.filePlayer.fileFirstTime : irig.fileFirstTime
    }
    Binding {
        target: irig; property: "fileLastTime"; when: control.bindRange
        value: control.filePlayer ? control.filePlayer.fileLastTime : irig.fileLastTime
    }
    Binding {
        target: irig; property: "earliest"; when: control.bindRange
        value: !control.filePlayer ? irig.earliest
               : control.isStart ? control.filePlayer.fileFirstTime : control.filePlayer.boundStartTime
    }
    Binding {
        target: irig; property: "latest"; when: control.bindRange
        value: !control.filePlayer ? irig.latest
               : control.isEnd ? control.filePlayer.fileLastTime : control.filePlayer.boundEndTime
    }

    Rectangle {
        id: label
        anchors.fill: parent
        visible: !control.editorOpen
        color: hover.hovered ? "black" : "transparent"
        border.width: 1
        border.color: hover.hovered || control.forceBorderHighlight ? control.accentBlue : "transparent"
        Text {
            id: shown
            objectName: "timeLabelText"
            anchors.centerIn: parent
            width: Math.min(natural.advanceWidth + 1, control.width - 12)
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            text: control.shownText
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
        ToolTip.text: control.isStart ? qsTr("First Frame of the Selected Range")
                      : control.isEnd ? qsTr("Last Frame of the Selected Range") : qsTr("Current Frame")
    }

    Row {
        id: editor
        visible: control.editorOpen
        height: parent.height
        spacing: 2
        RangeEndButtons {
            visible: control.isStart
            height: parent.height
            forStart: true
            frameNumber: control.frameNumber
            resetEnabled: control.boundStart !== 0
            onFrameChosen: function(oneBased) { control.acceptFrame(oneBased) }
        }
        TextField {
            id: field
            objectName: "timeField"
            width: Math.max(control.minFieldWidth,
                            Math.ceil(widestEdit.advanceWidth) + leftPadding + rightPadding + 4)
            height: parent.height
            selectByMouse: true
            font.family: "monospace"
            inputMask: !control.filePlayer ? ""
                       : control.relative ? control.filePlayer.inputMaskForRelTimeFields
                                          : control.filePlayer.inputMaskForAbsTimeFields
            validator: IrigRangeValidator {
                id: irig
                // The edit strings always carry microseconds.
                inputHasMicrosecondPrecision: true
                inputHasRelativeTime: control.relative
                inputHasYear: !control.relative && control.filePlayer !== null && control.filePlayer.yearRolloverExists
            }
            background: Rectangle { color: field.acceptableInput ? "black" : "#660000" }
            color: "white"
            Keys.onReturnPressed: control.accept()
            Keys.onEnterPressed: control.accept()
            Keys.onEscapePressed: control.cancel()
        }
        IconButton {
            objectName: "applyTime"
            glyph: "\uf00c"
            enabled: field.acceptableInput
            toolTipText: qsTr("Apply")
            onClicked: control.accept()
        }
        IconButton {
            objectName: "cancelTime"
            glyph: "\uf00d"
            toolTipText: qsTr("Cancel")
            onClicked: control.cancel()
        }
        RangeEndButtons {
            visible: control.isEnd
            height: parent.height
            forStart: false
            frameNumber: control.frameNumber
            numFrames: control.numFrames
            resetEnabled: control.boundEnd !== control.numFrames - 1
            onFrameChosen: function(oneBased) { control.acceptFrame(oneBased) }
        }
    }
}
