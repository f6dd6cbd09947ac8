import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The legend of the bad-pixel picker: how to mark pixels and what the two colours mean, the
// column of the view's preset kind picked out.
Popup {
    id: legend
    // 0 or more: a single preset; otherwise a sequence or superframe.
    property int effectivePresetNumber: -1
    readonly property bool singlePreset: effectivePresetNumber >= 0
    readonly property color blue: "#0000ff"
    readonly property color orange: "#ff8000"

    padding: 12
    width: 460
    background: Rectangle { color: "#272727"; border.color: "#555555" }

    component Cell: Label {
        property bool current: false
        color: current ? "white" : "dimgray"
        horizontalAlignment: Text.AlignHCenter
        Layout.preferredWidth: 180
        wrapMode: Text.WordWrap
    }

    ColumnLayout {
        width: parent.width
        spacing: 8
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            color: "white"
            text: qsTr("Pixels can be in a \"good\" or \"bad\" state. Zoom in, select a pixel, and then press the spacebar to toggle the pixel's state.")
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            color: "white"
            text: qsTr("The grayscale palette is shown to highlight bad pixels in color.")
        }
        GridLayout {
            objectName: "legendGrid"
            columns: 3
            columnSpacing: 10
            Item { Layout.preferredWidth: 24 }
            Cell { objectName: "singlePresetHeader"; text: qsTr("Single Preset"); current: legend.singlePreset; font.bold: true }
            Cell { objectName: "multiPresetHeader"; text: qsTr("Superframing or Preset Sequencing"); current: !legend.singlePreset; font.bold: true }
            Item { Layout.preferredWidth: 24 }
            Label { text: "\uf063"; font.family: "FontAwesome"; color: "white"; visible: legend.singlePreset; Layout.alignment: Qt.AlignHCenter }
            Label { text: "\uf063"; font.family: "FontAwesome"; color: "white"; visible: !legend.singlePreset; Layout.alignment: Qt.AlignHCenter }
            Rectangle { width: 20; height: 20; color: legend.blue }
            Cell { text: qsTr("Bad For Current Preset"); current: legend.singlePreset }
            Cell { text: qsTr("Bad For All Presets"); current: !legend.singlePreset }
            Rectangle { width: 20; height: 20; color: legend.orange }
            Cell { text: qsTr("(Not Used)"); current: legend.singlePreset }
            Cell { text: qsTr("Bad For At Least One Preset"); current: !legend.singlePreset }
        }
    }
}
