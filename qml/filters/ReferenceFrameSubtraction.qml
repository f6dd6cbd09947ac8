import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// A filter in the chain grabs its reference on request; one still being set up can only
// be told to grab as soon as it joins the chain, since it has no frame to grab from yet.
GridLayout {
    id: panel
    property var filterModel: null
    readonly property bool detached: filterModel !== null && filterModel.isDetached

    columns: 2
    columnSpacing: 12
    rowSpacing: 8

    Button {
        objectName: "grabReferenceButton"
        Layout.columnSpan: 2
        visible: panel.filterModel !== null && !panel.detached
        text: qsTr("Grab Reference")
        onClicked: panel.filterModel.grabReference()
    }
    Switch {
        objectName: "grabImmediatelySwitch"
        Layout.columnSpan: 2
        visible: panel.detached
        text: qsTr("Grab Reference Immediately")
        checked: panel.filterModel ? panel.filterModel.grabInitialReference : false
        onToggled: panel.filterModel.grabInitialReference = checked
    }

    Label { text: qsTr("Method") }
    ComboBox {
        objectName: "methodChoice"
        Layout.fillWidth: true
        // A glyph in place of the default arrow image, whose texture the software scene graph never releases.
        indicator: GlyphLabel {
            x: parent.width - width - 8
            y: (parent.height - height) / 2
            glyph: Icons.chevronDown
            color: "#6c6c72"
            font.pixelSize: 10
        }
        model: [qsTr("Relative"), qsTr("Absolute")]
        currentIndex: panel.filterModel ? (panel.filterModel.isAbsolute ? 1 : 0) : -1
        onActivated: function(index) {
            if (panel.filterModel)
                panel.filterModel.isAbsolute = index === 1
        }
    }
}
