import QtQuick
import QtQuick.Controls

// A continuous minimum or maximum has no parameters; it can only start over.
Item {
    id: panel
    property var filterModel: null

    implicitWidth: resetButton.implicitWidth
    implicitHeight: resetButton.implicitHeight

    Button {
        id: resetButton
        objectName: "resetButton"
        text: qsTr("Reset")
        onClicked: {
            if (panel.filterModel)
                panel.filterModel.reset()
        }
    }
}
