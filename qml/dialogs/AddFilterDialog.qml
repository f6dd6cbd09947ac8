import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// Picks a filter by name and sets it up before it joins the chain. The new filter lives
// only in this dialog until OK; the model is dropped on Cancel and when the choice changes.
Dialog {
    id: dialog
    property var filterChain: null
    // The detached model of the current choice; null while nothing is chosen.
    property var filterModel: null
    readonly property alias choice: filterChoice
    readonly property alias panel: panelLoader.item

    title: qsTr("Add Filter")
    modal: true
    width: 420
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: {
        filterChoice.currentIndex = -1
        filterChoice.currentIndex = 0
    }
    // Escape closes too; the choice must not survive into the next opening.
    onClosed: filterChoice.currentIndex = -1

    function accept() {
        var model = filterModel
        filterChoice.currentIndex = -1
        if (filterChain && model)
            filterChain.addFilter(model)
        close()
    }
    function cancel() {
        filterChoice.currentIndex = -1
        close()
    }

    // Cleared first: neighbouring names can share a panel, and a loader given its current
    // source again keeps the panel it has, bound to the model just dropped.
    onFilterModelChanged: {
        panelLoader.source = ""
        if (filterModel && filterModel.canConfigure)
            panelLoader.setSource("qrc:" + filterModel.configQml, {"filterModel": filterModel})
    }

    ColumnLayout {
        width: parent.width
        spacing: 12
        focus: true

        ComboBox {
            id: filterChoice
            objectName: "filterChoice"
            Layout.fillWidth: true
            // A glyph in place of the default arrow image, whose texture the software scene graph never releases.
            indicator: GlyphLabel {
                x: parent.width - width - 8
                y: (parent.height - height) / 2
                glyph: Icons.chevronDown
                color: "#6c6c72"
                font.pixelSize: 10
            }
            currentIndex: -1
            model: {
                var names = dialog.filterChain ? dialog.filterChain.filterNames : []
                var shown = []
                for (var i = 0; i < names.length; ++i)
                    shown.push(qsTranslate("MetadataModule", names[i]))
                return shown
            }
            onCurrentIndexChanged: {
                dialog.filterModel = currentIndex >= 0 && dialog.filterChain
                    ? dialog.filterChain.createFilterByIndex(currentIndex) : null
            }
        }

        Loader {
            id: panelLoader
            Layout.fillWidth: true
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.cancel()
        }
        Button {
            objectName: "okButton"
            text: qsTr("OK")
            highlighted: true
            enabled: dialog.filterModel !== null
            onClicked: dialog.accept()
        }
    }
}
