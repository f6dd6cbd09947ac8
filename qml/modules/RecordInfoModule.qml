import QtQuick
import QtQuick.Controls

// The recording-information panel of one document. Recording belongs to the outside
// camera layer, so a recording shows only its document's name here.
Rectangle {
    id: root
    property var model: null
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null

    readonly property var document: moduleModel ? moduleModel.documentModel : null
    color: "#202023"

    function cleanUpBeforeClose() {
        return false
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.document ? root.document.name : qsTr("No source")
            font.pixelSize: root.moduleModel ? root.moduleModel.pixelSize + 2 : 14
            elide: Text.ElideMiddle
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "#a0a0a6"
            text: qsTr("Recording information is shown for live sources.")
            font.pixelSize: root.moduleModel ? root.moduleModel.pixelSize : 12
        }
    }
}
