import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs as Dialogs
import com.vyra.zvkui 1.0
import "../dialogs/QuickDialogs.js" as QuickDialogs

// "Gather Information": the facts a support request carries, translated for the screen,
// and saved in English to a text file for support. The list lives only while the dialog
// shows.
Dialog {
    id: dialog
    property var backend: null
    property var window: null
    // True from opening until the facts are gathered, so that "Loading..." is painted first.
    property bool loading: false
    readonly property var rows: backend ? backend.gatherInfoListModel : null
    readonly property color rowBackground: "#666666"

    title: qsTr("Gather Information")
    modal: true
    width: 600
    height: Math.min(520, parent ? parent.height - 40 : 520)
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: {
        loading = true
        gatherLater.restart()
    }
    onClosed: {
        gatherLater.stop()
        loading = false
        if (backend)
            backend.clearGatheredInformation()
    }

    // Gathering runs on this thread: one turn of the event loop lets "Loading..." show first.
    Timer {
        id: gatherLater
        interval: 0
        onTriggered: {
            if (dialog.backend)
                dialog.backend.gatherInformation()
            dialog.loading = false
        }
    }

    function saveTo(url) {
        if (window)
            window.lastDirectoryOpened = DialogPaths.folderUrl(url.toString())
        backend.saveGatheredInformation(url.toString())
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10
        Label {
            text: "Vyra Velmora"
            font.pixelSize: 27
            color: "white"
        }
        Label {
            objectName: "gatherInfoLoading"
            visible: dialog.loading
            text: qsTr("Loading...")
            color: "white"
        }
        ListView {
            id: list
            objectName: "gatherInfoList"
            visible: !dialog.loading
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.rows
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: row
                required property var item
                required property int index
                width: list.width
                implicitHeight: Math.max(nameText.implicitHeight, valueColumn.implicitHeight) + 12
                color: Qt.darker(dialog.rowBackground, index % 2 === 0 ? 1.2 : 1.3)
                readonly property color textColor: item.isWarning ? "#ff9900" : "white"
                Text {
                    id: nameText
                    objectName: "gatherInfoName"
                    x: 6
                    y: 6
                    width: row.width * 0.35 - 12
                    text: row.item.translatedName
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: row.textColor
                }
                Column {
                    id: valueColumn
                    x: row.width * 0.35
                    y: 6
                    width: row.width * 0.65 - 6
                    Text {
                        objectName: "gatherInfoValue"
                        width: parent.width
                        text: row.item.translatedValue
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: row.textColor
                    }
                    Text {
                        visible: row.item.translatedAdditionalInfo.length > 0
                        width: parent.width
                        text: row.item.translatedAdditionalInfo
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: row.textColor
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        background: Rectangle { color: "#22222b" }
        Button {
            objectName: "gatherInfoSave"
            text: qsTr("Save...")
            enabled: !dialog.loading
            onClicked: {
                if (dialog.window && dialog.window.lastDirectoryOpened.toString().length > 0)
                    saveDialog.currentFolder = DialogPaths.existingFolderUrl(dialog.window.lastDirectoryOpened.toString())
                QuickDialogs.show(saveDialog, "FileDialog", dialog.window)
            }
        }
        Button {
            objectName: "gatherInfoClose"
            text: qsTr("Close")
            // Return closes the dialog, as its Close does.
            highlighted: true
            onClicked: dialog.accept()
        }
    }

    Dialogs.FileDialog {
        id: saveDialog
        title: qsTr("Select Info File")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("Text Files") + " (*.txt)", qsTr("All Files") + " (*)"]
        onAccepted: dialog.saveTo(QuickDialogs.savedFile(saveDialog))
    }
}
