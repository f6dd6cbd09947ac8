import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import com.vyra.zvkui 1.0
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The export of the current ROI's numeric data as CSV, with or without the header block.
// The document's worker writes the file; its outcome reaches the user as the document's
// export message.
Popup {
    id: popup
    property var documentModel: null
    property var backend: null
    // The main window: where the save dialog starts and where messages are shown.
    property var window: null
    readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    readonly property alias saveDialog: csvDialog
    property bool withHeader: false

    // As wide as the longer entry needs, at least 310.
    width: Math.max(310, csvButton.implicitWidth, headerButton.implicitWidth) + leftPadding + rightPadding
    padding: 4
    closePolicy: defaultClosePolicy
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    function choose(header) {
        withHeader = header
        if (window && window.lastDirectoryOpened && window.lastDirectoryOpened.toString().length > 0)
            csvDialog.currentFolder = DialogPaths.existingFolderUrl(window.lastDirectoryOpened.toString())
        close()
        QuickDialogs.show(csvDialog, "FileDialog", window)
    }
    // The chosen file: the folder is remembered, then the worker writes it, unless it
    // cannot be written.
    function exportTo(url) {
        var text = String(url)
        if (!backend)
            return
        if (window)
            window.lastDirectoryOpened = backend.directoryFromFullPath(text)
        if (backend.fileIsWritableOrDoesntExist(text)) {
            if (documentModel)
                documentModel.exportRoiCSV(text, withHeader)
        } else if (window) {
            window.showMessage(qsTr("Cannot write to file or directory.") + "\n" + backend.localPathAndFileFromQmlPath(text))
        }
    }

    Column {
        spacing: 2
        Button {
            id: csvButton
            objectName: "exportCsvButton"
            width: popup.availableWidth
            flat: true
            text: qsTr("Export ROI Numeric Data (CSV)")
            onClicked: popup.choose(false)
        }
        Button {
            id: headerButton
            objectName: "exportCsvWithHeaderButton"
            width: popup.availableWidth
            flat: true
            text: qsTr("Export ROI Numeric Data (CSV with Header)")
            onClicked: popup.choose(true)
        }
    }

    Dialogs.FileDialog {
        id: csvDialog
        title: qsTr("Export ROI Numeric Data")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("CSV Files") + " (*.csv)"]
        onAccepted: popup.exportTo(QuickDialogs.savedFile(csvDialog))
    }
}
