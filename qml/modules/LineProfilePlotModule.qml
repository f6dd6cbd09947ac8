import QtQuick
import QtQuick.Controls

// The line profiles of the module. The plot records are kept up to date by the documents; the
// graph that draws them comes with the plot views.
Rectangle {
    id: root
    property var model: null
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null

    readonly property var plots: moduleModel ? moduleModel.lineProfileModel : null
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
            text: root.moduleModel ? root.moduleModel.name : ""
            font.pixelSize: root.moduleModel ? root.moduleModel.pixelSize + 2 : 14
            elide: Text.ElideMiddle
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "#a0a0a6"
            text: root.plots && root.plots.items.size > 0 ? qsTr("%n plot(s); the graph is not available yet.", "", root.plots.items.size)
                                                          : qsTr("No plots")
            font.pixelSize: root.moduleModel ? root.moduleModel.pixelSize : 12
        }
    }
}
