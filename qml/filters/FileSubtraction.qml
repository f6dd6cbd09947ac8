import QtCore
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The frame subtracted from every image: a file, a frame of it, and whether the sign is kept.
GridLayout {
    id: panel
    property var filterModel: null

    columns: 2
    columnSpacing: 12
    rowSpacing: 8

    Label { text: qsTr("File") }
    RowLayout {
        Layout.fillWidth: true
        TextField {
            objectName: "fileField"
            Layout.fillWidth: true
            readOnly: true
            text: {
                var url = panel.filterModel ? panel.filterModel.file.toString() : ""
                return url.substring(url.lastIndexOf("/") + 1)
            }
        }
        Button {
            objectName: "browseButton"
            text: "..."
            onClicked: QuickDialogs.show(fileDialog, "FileDialog", typeof app !== "undefined" ? app : null)
        }
    }

    Label { text: qsTr("Frame Number") }
    TextField {
        id: frameField
        objectName: "frameNumberField"
        Layout.fillWidth: true
        validator: IntValidator { bottom: 1; top: 2147483647 }
        // Shown one-based, stored zero-based.
        text: panel.filterModel ? (panel.filterModel.frameNumber + 1).toString() : ""
        onEditingFinished: {
            if (!panel.filterModel)
                return
            var entry = parseInt(text.replace(/\D/g, ""), 10)
            if (entry >= 1)
                panel.filterModel.frameNumber = entry - 1
            text = Qt.binding(function() {
                return panel.filterModel ? (panel.filterModel.frameNumber + 1).toString() : ""
            })
        }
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

    Dialogs.FileDialog {
        id: fileDialog
        title: qsTr("Select Subtraction File")
        fileMode: Dialogs.FileDialog.OpenFile
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        nameFilters: [qsTr("Supported Files") + " (*.sfmov *.sfimg *.abmov *.abimg *.seq *.img *.png *.bmp *.jpg *.jpeg"
                      + " *.tif *.tiff *.fts *.ats *.fcf *.csq)",
                      qsTr("All Files") + " (*)"]
        onAccepted: {
            if (panel.filterModel)
                panel.filterModel.file = selectedFile.toString()
        }
    }
}
