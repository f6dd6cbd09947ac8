import QtQuick
import QtQuick.Controls
import "../controls"

// The frame information of each tracked document, filtered by the document's own
// metadata filter, with a dialog that chooses the fields.
Item {
    id: root
    property var model: null
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null

    function cleanUpBeforeClose() {
        return false
    }

    TrackedDocumentsView {
        anchors.fill: parent
        moduleModel: root.moduleModel
        backend: root.backend
        emptyText: qsTr("This Metadata Module is not tracking any cameras or files")
        rowsFor: function(document) { return document.frameInfoFilter.output }
        nameText: function(name, unit) {
            var text = root.backend ? root.backend.translateFromMetadataModuleContext(name) : name
            return name === "Time" ? text + " " + qsTr("(D:H:M:S.s)") : text
        }
        // The time's form is told by its name's suffix, so its value stands without the unit.
        valueText: function(value, unit, name) { return name !== "Time" && unit && unit.length > 0 ? value + " " + unit : value }
        settingsHandler: function(document) {
            fieldsDialog.document = document
            fieldsDialog.open()
        }
    }

    Dialog {
        id: fieldsDialog
        property var document: null
        title: qsTr("Metadata Fields")
        anchors.centerIn: parent
        standardButtons: Dialog.Close
        Column {
            SelectAllButtons {
                onSelectAll: fieldsDialog.document.frameInfoFilter.selectAll()
                onUnselectAll: fieldsDialog.document.frameInfoFilter.unselectAll()
            }
            Repeater {
                model: fieldsDialog.document ? fieldsDialog.document.frameInfo : null
                delegate: CheckBox {
                    required property string name
                    text: root.backend ? root.backend.translateFromMetadataModuleContext(name) : name
                    checked: fieldsDialog.document.frameInfoFilter.filter.indexOf(name) >= 0
                    onToggled: checked ? fieldsDialog.document.frameInfoFilter.addToFilter(name)
                                       : fieldsDialog.document.frameInfoFilter.removeFromFilter(name)
                }
            }
        }
    }
}
