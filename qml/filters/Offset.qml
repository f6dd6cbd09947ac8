import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The offset added by an offset filter, typed in the user's number format.
GridLayout {
    id: panel
    property var filterModel: null

    columns: 2
    columnSpacing: 12
    rowSpacing: 8

    Label { text: qsTr("Offset") }
    TextField {
        id: field
        objectName: "offsetField"
        Layout.fillWidth: true
        validator: DoubleValidator {}
        text: panel.filterModel ? panel.filterModel.safeConvertFloatToLocaleString(panel.filterModel.offset, 2) : ""
        onEditingFinished: {
            if (!panel.filterModel)
                return
            try {
                panel.filterModel.offset = Number.fromLocaleString(Qt.locale(), text)
            } catch (error) {
                console.warn("Offset: not a number:", text)
            }
            // Typing replaced the binding; an equal value emits nothing, so show the stored one now.
            text = Qt.binding(function() {
                return panel.filterModel ? panel.filterModel.safeConvertFloatToLocaleString(panel.filterModel.offset, 2)
                                         : ""
            })
        }
    }
}
