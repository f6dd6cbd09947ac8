import QtQuick

// The progress of one batch entry: a bar filled from the left, or, while the part done is
// not known, a block a tenth of the width sweeping back and forth.
Item {
    id: bar
    property real value: 0
    property bool indeterminate: false
    property color fillColor: "#1780EC"
    property real radius: 4
    // The sweep's position, 0 to 0.9, and its direction.
    property real sweep: 0
    property real sweepStep: 0.02

    implicitHeight: 6

    Timer {
        interval: 50
        repeat: true
        running: bar.indeterminate && bar.visible
        onTriggered: {
            var next = bar.sweep + bar.sweepStep
            if (next >= 0.9) {
                next = 0.9
                bar.sweepStep = -0.02
            } else if (next <= 0) {
                next = 0
                bar.sweepStep = 0.02
            }
            bar.sweep = next
        }
    }

    Rectangle {
        objectName: "progressFill"
        x: bar.indeterminate ? bar.sweep * bar.width : 0
        width: bar.indeterminate ? bar.width / 10 : bar.width * Math.max(0, Math.min(1, bar.value))
        height: bar.height
        radius: bar.radius
        color: bar.fillColor
    }
}
