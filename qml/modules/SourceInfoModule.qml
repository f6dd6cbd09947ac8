import QtQuick

// The source information of each tracked document.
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
        emptyText: qsTr("This Source Info Module is not tracking any cameras or files")
        rowsFor: function(document) { return document.sourceInfo }
        nameText: function(name, unit) {
            return root.backend ? root.backend.translateFromMetadataModuleContext(name) : name
        }
    }
}
