import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import com.vyra.zvkui 1.0
import "FramePopups.js" as FramePopups
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The ROI file actions of one document: import (replacing or keeping its ROIs), export,
// and removing every ROI but the whole-image one. The worker's outcome reaches the user as
// the document's message.
Popup {
    id: popup
    property var documentModel: null
    property var backend: null
    // The main window: it keeps the folder the file dialogs start in.
    property var window: null
    // The module's frame, whose neighbours are dimmed while the popup is open.
    property var moduleFrame: null
    readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    readonly property var nameFilters: [qsTr("ROI Files") + " (*.sroi)", qsTr("All files") + " (*.*)"]

    width: 310 + leftPadding + rightPadding
    padding: 4
    closePolicy: defaultClosePolicy
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }
    onAboutToShow: FramePopups.dimOtherFrames(moduleFrame)
    onAboutToHide: FramePopups.clearDimming(moduleFrame)

    // The chosen file's folder becomes the last folder; answers the file's local path.
    function acceptedPath(url) {
        var text = url.toString()
        if (window)
            window.lastDirectoryOpened = backend.directoryFromFullPath(text)
        return backend.localPathAndFileFromQmlPath(text)
    }
    function importFrom(url, clearFirst) {
        if (!documentModel || !backend)
            return
        documentModel.loadRois(acceptedPath(url), clearFirst, true)
        backend.updateGlobalRoiModel(documentModel.rois, documentModel, true)
    }
    function exportTo(url) {
        if (!documentModel || !backend)
            return
        documentModel.saveRois(acceptedPath(url), true)
    }
    function removeAll() {
        if (!documentModel || !backend)
            return
        documentModel.rois.removeAllRois()
        backend.clearRoisForCamera(documentModel, true)
    }
    function openDialog(dialog) {
        if (window && window.lastDirectoryOpened.toString().length > 0)
            dialog.currentFolder = DialogPaths.existingFolderUrl(window.lastDirectoryOpened.toString())
        dialog.selectedNameFilter.index = 0
        return QuickDialogs.show(dialog, "FileDialog", window)
    }

    Column {
        spacing: 2
        Button {
            objectName: "importReplaceButton"
            width: 310
            flat: true
            text: qsTr("Import and Replace Existing ROIs")
            onClicked: {
                popup.close()
                importDialog.clearFirst = true
                popup.openDialog(importDialog)
            }
        }
        Button {
            objectName: "importKeepButton"
            width: 310
            flat: true
            text: qsTr("Import and Keep Existing ROIs")
            onClicked: {
                popup.close()
                importDialog.clearFirst = false
                popup.openDialog(importDialog)
            }
        }
        Button {
            objectName: "exportRoisButton"
            width: 310
            flat: true
            text: qsTr("Export ROIs")
            onClicked: {
                popup.close()
                popup.openDialog(exportDialog)
            }
        }
        Button {
            objectName: "removeAllRoisButton"
            width: 310
            flat: true
            text: qsTr("Remove All ROIs")
            onClicked: {
                popup.close()
                popup.removeAll()
            }
        }
    }

    Dialogs.FileDialog {
        id: importDialog
        property bool clearFirst: true
        title: qsTr("Import ROIs")
        fileMode: Dialogs.FileDialog.OpenFile
        nameFilters: popup.nameFilters
        onAccepted: popup.importFrom(selectedFile, clearFirst)
    }
    Dialogs.FileDialog {
        id: exportDialog
        title: qsTr("Export ROIs")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: popup.nameFilters
        onAccepted: popup.exportTo(QuickDialogs.savedFile(exportDialog))
    }
}
