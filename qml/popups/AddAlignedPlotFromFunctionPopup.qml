import QtQuick
import QtQuick.Controls
import com.vyra 1.0

// How a temporal plot of a function over several recordings lines them up; each choice
// starts placing the plot with that alignment.
Popup {
    id: popup
    property var backend: null
    property var functionModel: null
    property bool showDescriptions: false
    property point openedAt: Qt.point(0, 0)

    readonly property var choices: [
        { text: qsTr("Absolute Time"), alignment: 2,
          description: qsTr("Driven by the slowest data source. If there is no overlap in timestamps, the plot is empty.") },
        { text: qsTr("Relative Time"), alignment: 1,
          description: qsTr("Driven by the slowest data source. Starts the data at the beginning of all files.") },
        { text: qsTr("Frame Number"), alignment: 0,
          description: qsTr("Time is ignored. Frame numbers are used, regardless of the speed of each source.") }
    ]

    width: showDescriptions ? 460 : 220
    padding: 10
    background: Rectangle { color: "#000000"; border.color: "#555859"; border.width: 1 }

    function openFor(func, x, y) {
        functionModel = func
        openedAt = Qt.point(x, y)
        popup.x = x
        popup.y = y
        open()
    }
    function choose(alignment) {
        if (backend && functionModel) {
            backend.newModuleOptions.hasTemporalAlignment = true
            backend.newModuleOptions.temporalAlignment = alignment
            backend.beginNewModuleInsertOnAllTabs(ModuleKind.TEMPORAL_PLOT, null, qsTr("None"), null, functionModel, false)
            backend.workspaceDirty = true
        }
        close()
    }
    onClosed: {
        showDescriptions = false
        x = openedAt.x
        y = openedAt.y
    }

    Column {
        width: parent.width
        spacing: 6
        Row {
            spacing: 8
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Align Temporal Data")
                font.bold: true
            }
            Button {
                objectName: "alignmentInfoButton"
                text: "i"
                flat: true
                checkable: true
                checked: popup.showDescriptions
                onClicked: popup.showDescriptions = checked
            }
        }
        Repeater {
            model: popup.choices
            delegate: Column {
                // A module's teardown takes the choices out of the column before it ends them.
                width: parent ? parent.width : 0
                spacing: 2
                Button {
                    objectName: "alignmentChoice" + modelData.alignment
                    width: parent.width
                    text: modelData.text
                    onClicked: popup.choose(modelData.alignment)
                }
                Label {
                    visible: popup.showDescriptions
                    width: parent.width
                    wrapMode: Text.WordWrap
                    color: "#cccccc"
                    text: modelData.description
                }
            }
        }
    }
}
